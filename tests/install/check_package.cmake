# Makes the Debian package of a built tree with cpack and checks it with dpkg-deb the way apt
# meets it: the file name apt and people expect, the control fields (name, version, a short and
# a long description, the libraries the programs link worked out from the binaries, and the
# plugins and fonts they load at run time), and the files a desktop and a user need, under /usr
# and nowhere else; then as a distribution would: lintian without an error or a warning, the
# licence terms and changelog where Debian keeps them, manual pages compressed, and the same
# bytes when the same tree is packed again a second later (no time and no build path inside).
#
#   cmake -DBUILD_DIR=<build tree> -DOUT=<scratch dir> -DVERSION=<x.y.z> -DAPP_ID=<id>
#         -P check_package.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var BUILD_DIR OUT VERSION APP_ID)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_package.cmake needs -D${var}=...")
  endif()
endforeach()

set(failures)
macro(fail text)
  list(APPEND failures "${text}")
  message(STATUS "FAIL: ${text}")
endmacro()

find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
  message(FATAL_ERROR "making the package needs dpkg-deb and dpkg-shlibdeps (package dpkg-dev)")
endif()
get_filename_component(cmake_dir ${CMAKE_COMMAND} DIRECTORY)
find_program(CPACK cpack HINTS ${cmake_dir} REQUIRED)

# Packed twice, a second apart, with no SOURCE_DATE_EPOCH from outside, the second time under a
# umask that lets no one else read: the package must not depend on the moment it was made nor
# on who made it how.
file(REMOVE_RECURSE ${OUT} ${OUT}-again)
foreach(dir ${OUT} ${OUT}-again)
  set(umask 022)
  if(dir STREQUAL "${OUT}-again")
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
    set(umask 077)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH
            sh -c "umask ${umask} && exec \"$0\" \"$@\""
            ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${dir}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack -G DEB failed (${rc}):\n${out}\n${err}")
  endif()
endforeach()

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb ${OUT}/tiefbild_${VERSION}_${arch}.deb)
if(NOT EXISTS ${deb})
  file(GLOB made ${OUT}/*.deb)
  message(FATAL_ERROR "no ${deb}; cpack made: ${made}")
endif()

# --- control fields
execute_process(COMMAND ${DPKG_DEB} -f ${deb} Package Version Architecture Depends Recommends
                        Section Description
                RESULT_VARIABLE rc OUTPUT_VARIABLE control)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot read the control fields of ${deb}")
endif()
foreach(field "Package: tiefbild\n" "Version: ${VERSION}\n" "Architecture: ${arch}\n"
              "Section: graphics\n")
  string(FIND "${control}" "${field}" at)
  if(at EQUAL -1)
    string(STRIP "${field}" shown)
    fail("the package's control has no '${shown}'")
  endif()
endforeach()
string(REGEX MATCH "\nDepends: ([^\n]*)" depends_line "\n${control}")
set(depends "${CMAKE_MATCH_1}")
# From the binaries (dpkg-shlibdeps), and what is loaded at run time (named in the build).
foreach(package libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6
                qt6-qpa-plugins libqt6svg6 fonts-liberation2 fonts-jetbrains-mono)
  if(NOT depends MATCHES "(^|, )${package}( |,|$)")
    fail("the package does not depend on ${package}: Depends: ${depends}")
  endif()
endforeach()
if(NOT control MATCHES "Description: [^\n]+\n [^\n]+")
  fail("the package has no long description:\n${control}")
endif()
# apt show prints the description as it stands: the summary once, paragraphs parted by " .".
string(REGEX MATCH "Description: ([^\n]*)\n(.*)" ignored "${control}")
set(summary "${CMAKE_MATCH_1}")
set(long "${CMAKE_MATCH_2}")
string(FIND "${long}" "${summary}" repeated)
if(NOT repeated EQUAL -1)
  fail("the long description repeats the summary '${summary}'")
endif()
string(REPLACE "\n" ";" long_lines "${long}")
foreach(line IN LISTS long_lines)
  string(LENGTH "${line}" length)
  if(line MATCHES "^[^ ]" OR line MATCHES "^  +\\.$" OR length GREATER 80)
    fail("the long description has the line '${line}'")
  endif()
endforeach()

# --- contents
execute_process(COMMAND ${DPKG_DEB} -c ${deb} RESULT_VARIABLE rc OUTPUT_VARIABLE listing)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot list ${deb}")
endif()
set(expected
  usr/bin/tiefbild
  usr/bin/tiefbild-build
  usr/bin/tiefbild-map
  usr/libexec/tiefbild/tiefbild-picture
  usr/share/applications/${APP_ID}.desktop
  usr/share/metainfo/${APP_ID}.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg
  usr/share/icons/hicolor/48x48/apps/${APP_ID}.png
  usr/share/icons/hicolor/128x128/apps/${APP_ID}.png
  usr/share/man/man1/tiefbild.1.gz
  usr/share/man/man1/tiefbild-build.1.gz
  usr/share/man/man1/tiefbild-map.1.gz
  usr/share/doc/tiefbild/copyright
  usr/share/doc/tiefbild/changelog.gz
  usr/share/doc/tiefbild/examples/pyramid.txt
  usr/share/tiefbild/help/en/index.html
  usr/share/tiefbild/help/de/index.html
  usr/share/tiefbild/help/images/tiefbild.svg)
foreach(path IN LISTS expected)
  string(REPLACE "+" "\\+" pattern "${path}")
  string(REPLACE "." "\\." pattern "${pattern}")
  if(NOT listing MATCHES "[ ]\\./${pattern}\n")
    fail("the package does not hold /${path}")
  endif()
endforeach()
# Programs executable by everyone; nothing outside /usr (a package that writes to /opt or /etc
# behind the user's back would not be like any other).
foreach(program bin/tiefbild bin/tiefbild-build bin/tiefbild-map libexec/tiefbild/tiefbild-picture)
  if(NOT listing MATCHES "\n-rwxr-xr-x [^\n]* \\./usr/${program}\n")
    fail("/usr/${program} is not an executable file for everyone")
  endif()
endforeach()
string(REGEX MATCHALL "\\./[^\n]*" paths "${listing}")
foreach(path IN LISTS paths)
  if(NOT path MATCHES "^\\./(usr/.*)?$")
    fail("the package installs outside /usr: ${path}")
  endif()
endforeach()


# --- the same bytes twice; nothing of the build machine inside
file(SHA256 ${deb} first)
file(GLOB again ${OUT}-again/*.deb)
if(NOT again)
  fail("the second cpack made no package")
else()
  file(SHA256 ${again} second)
  if(NOT first STREQUAL second)
    fail("the same tree packed twice gives two different packages (diffoscope shows where)")
  endif()
endif()
set(contents ${OUT}/contents)
file(MAKE_DIRECTORY ${contents})
execute_process(COMMAND ${DPKG_DEB} -x ${deb} ${contents} RESULT_VARIABLE rc)
execute_process(COMMAND ${DPKG_DEB} -e ${deb} ${contents}/DEBIAN RESULT_VARIABLE rc2)
if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot unpack ${deb}")
endif()
get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
foreach(place ${BUILD_DIR} ${source_dir})
  execute_process(COMMAND grep -rlF ${place} ${contents} OUTPUT_VARIABLE holders)
  if(NOT holders STREQUAL "")
    fail("files of the package name the build machine's ${place}:\n${holders}")
  endif()
endforeach()

# --- the licence, in Debian's machine-readable form, and the changelog, compressed as policy
# wants (gzip -9n: no name, no time)
set(copyright ${contents}/usr/share/doc/tiefbild/copyright)
if(EXISTS ${copyright})
  file(READ ${copyright} terms)
  foreach(field "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
                "\nFiles: \\*\nCopyright: [^\n]+\nLicense: GPL-3\\+\n"
                "\nLicense: GPL-3\\+\n( [^\n]*\n)* [^\n]*either version 3 of the License"
                "/usr/share/common-licenses/GPL-3")
    if(NOT terms MATCHES "${field}")
      fail("the copyright file does not match '${field}'")
    endif()
  endforeach()
endif()
foreach(gz usr/share/doc/tiefbild/changelog.gz usr/share/man/man1/tiefbild.1.gz)
  if(EXISTS ${contents}/${gz})
    file(READ ${contents}/${gz} header LIMIT 10 HEX)
    # Bytes 4 to 7 hold the time; 0 means none was written.
    if(NOT header MATCHES "^1f8b08..00000000")
      fail("/${gz} is not gzip without a time (header ${header})")
    endif()
  endif()
endforeach()

# --- lintian, as a distribution runs it: no error and no warning
find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND ${LINTIAN} --tag-display-limit 0 ${deb}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" complaints "${out}")
  if(complaints OR NOT rc EQUAL 0)
    fail("lintian complains (exit ${rc}):\n${out}${err}")
  endif()
else()
  message(STATUS "lintian not found; the package is not linted")
endif()

if(failures)
  list(LENGTH failures count)
  message(FATAL_ERROR "${count} package check(s) failed")
endif()
message(STATUS "package ${deb} is complete")
