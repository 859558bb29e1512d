# Shared by ./run and ./test: install what is missing, then configure and build in build/.
# Sourced, not run; expects to be in the project root.

# fonts-liberation2 brings the face made to Courier New's measure; fonts-jetbrains-mono the
# signs for NUL, CR and LF (U+2400, U+240D, U+240A) in bold, one column wide, which the depth-map
# box shows for those characters.
tiefbild_packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6svg6 qt6-translations-l10n
  libsimpleini-dev libgtest-dev googletest
  fonts-liberation2 fonts-jetbrains-mono
)
# Only ./test needs these: PDF text for the printing tests, the desktop entry check, clang
# with its libFuzzer runtime for the fuzz targets, Xvfb for the X11 pass of the window tests,
# a browser for the web-page test, and aa3d, another generator's text stereograms for reveal.
if [ -n "${TIEFBILD_FOR_TESTS:-}" ]; then
  tiefbild_packages+=(poppler-utils desktop-file-utils clang libclang-rt-dev xvfb xauth chromium
    aa3d)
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

tiefbild_build() {
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  if [ ! -f build/CMakeCache.txt ]; then
    echo "Configuring and building in build/ (a few minutes the first time)."
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  # The build's own chatter goes to a log; it is shown only when the build fails.
  if ! cmake --build build -j "$jobs" >build/build.log 2>&1; then
    tail -n 40 build/build.log
    echo "The build failed; the whole log is in build/build.log."
    return 1
  fi
}

tiefbild_install_missing
tiefbild_build
