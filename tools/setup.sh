# Shared by ./run and ./test: installs what is missing; tiefbild_build builds in build/.
# Sourced, not run; expects to be in the project root.

# fonts-liberation2 brings the face made to Courier New's measure; fonts-jetbrains-mono the
# signs for NUL, CR and LF (U+2400, U+240D, U+240A) in bold, one column wide, which the depth-map
# box shows for those characters.
tiefbild_packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6svg6 qt6-translations-l10n
  fonts-liberation2 fonts-jetbrains-mono
)
# Only ./test needs these: GoogleTest, PDF text for the printing tests, the desktop entry and
# metainfo checks, dpkg-shlibdeps and file (CPack's shared-library scan needs both) and lintian
# for the Debian package, clang with its libFuzzer runtime for the fuzz targets, Xvfb for the X11
# pass of the window tests, a browser for the web-page test, and aa3d, another generator's text
# stereograms for reveal, and e2fsprogs for the saving tests' ext2 file system without fallocate.
if [ -n "${TIEFBILD_FOR_TESTS:-}" ]; then
  tiefbild_packages+=(libgtest-dev googletest poppler-utils desktop-file-utils appstream dpkg-dev
    file lintian clang libclang-rt-dev xvfb xauth chromium aa3d e2fsprogs)
fi

tiefbild_install_missing() {
  local missing=()
  local p
  for p in "${tiefbild_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Shows the build's "[ 42%] Building ..." lines: on a terminal as one line that counts up, else
# as they come. Everything else the build says goes only to its log.
tiefbild_progress() {
  local line shown="" width
  width=$(tput cols 2>/dev/null || echo 80)
  while IFS= read -r line; do
    [[ "$line" =~ ^\[\ *[0-9]+%\] ]] || continue
    if [ -t 1 ]; then
      printf '\r\033[K%s' "${line:0:$((width - 1))}"
      shown=1
    else
      printf '%s\n' "$line"
    fi
  done
  [ -n "$shown" ] && printf '\r\033[K'
  return 0
}

# tiefbild_build [TARGET...]: configures build/ when it is new and builds the targets, or
# everything when none are named. ./run names the program, its two tools and the help pages,
# and configures a new tree without the tests; ./test turns them on.
tiefbild_build() {
  local jobs testing=OFF
  jobs=$(nproc 2>/dev/null || echo 2)
  [ -n "${TIEFBILD_FOR_TESTS:-}" ] && testing=ON
  if [ ! -f build/CMakeCache.txt ]; then
    echo "Configuring build/."
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$testing >/dev/null
  elif [ "$testing" = ON ] && grep -q '^BUILD_TESTING:BOOL=OFF$' build/CMakeCache.txt; then
    cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
  fi
  # For the tests a compiler warning fails the build, so that none slips in unseen.
  if [ -n "${TIEFBILD_FOR_TESTS:-}" ] && ! grep -q '^TIEFBILD_WERROR:BOOL=ON$' build/CMakeCache.txt; then
    cmake -S . -B build -DTIEFBILD_WERROR=ON >/dev/null
  fi
  local what=(--target all)
  [ $# -gt 0 ] && what=(--target "$@")
  echo "Building in build/ with $jobs jobs: ${*:-everything} (log: build/build.log)."
  local started=$SECONDS
  # The build's own chatter goes to the log; it is shown only when the build fails.
  local status
  set +e
  cmake --build build -j "$jobs" "${what[@]}" 2>&1 | tee build/build.log | tiefbild_progress
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    tail -n 40 build/build.log
    echo "The build failed; the whole log is in build/build.log."
    return 1
  fi
  echo "Built in $((SECONDS - started)) s."
}

tiefbild_install_missing
