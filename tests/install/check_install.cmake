# Installs the built tree into a staging directory (DESTDIR) under the prefix a distribution
# package uses and checks the result the way a desktop and a user meet it: the programs in
# bin, each answering --version with the project's version and the window program --help
# without a display, the help pages where the program looks for them from bin, an icon for the
# name the menu entry asks for, a menu entry without a single hint that starts an installed
# program, software-centre metadata that validates under the same id and names the licence, a
# man page for each program that renders without warnings, the licence terms, changelog and
# example depth maps in the documentation folder, and nothing installed beyond these.
#
#   cmake -DBUILD_DIR=<build tree> -DSTAGE=<scratch dir> -DVERSION=<x.y.z> -DAPP_ID=<id>
#         -P check_install.cmake
#
# Optional tools (desktop-file-validate, appstreamcli, groff) are used when present and skipped
# otherwise.

cmake_minimum_required(VERSION 3.25)

foreach(var BUILD_DIR STAGE VERSION APP_ID)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_install.cmake needs -D${var}=...")
  endif()
endforeach()

set(prefix /usr)
set(root ${STAGE}${prefix})
set(failures)

macro(fail text)
  list(APPEND failures "${text}")
  message(STATUS "FAIL: ${text}")
endmacro()

file(REMOVE_RECURSE ${STAGE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

# --- everything lands where it belongs, and only there
set(expected
  bin/tiefbild
  bin/tiefbild-build
  bin/tiefbild-map
  libexec/tiefbild/tiefbild-picture
  share/tiefbild/help/en/index.html
  share/tiefbild/help/de/index.html
  share/icons/hicolor/scalable/apps/${APP_ID}.svg
  share/icons/hicolor/48x48/apps/${APP_ID}.png
  share/icons/hicolor/128x128/apps/${APP_ID}.png
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/man/man1/tiefbild.1
  share/man/man1/tiefbild-build.1
  share/man/man1/tiefbild-map.1
  share/doc/tiefbild/copyright
  share/doc/tiefbild/changelog
  share/doc/tiefbild/examples/pyramid.txt
  share/doc/tiefbild/examples/square.txt
  share/doc/tiefbild/examples/word.txt)
foreach(path IN LISTS expected)
  if(NOT EXISTS ${root}/${path} OR IS_DIRECTORY ${root}/${path})
    fail("missing ${prefix}/${path}")
  endif()
endforeach()
foreach(program tiefbild tiefbild-build tiefbild-map ../libexec/tiefbild/tiefbild-picture)
  if(EXISTS ${root}/bin/${program})
    file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${root}/bin/${program}
         UNRESOLVED_DEPENDENCIES_VAR unresolved RESOLVED_DEPENDENCIES_VAR ignored)
    if(unresolved)
      fail("${program} needs libraries the system cannot find: ${unresolved}")
    endif()
  endif()
endforeach()

set(allowed_dirs bin libexec/tiefbild share/tiefbild/help share/icons/hicolor share/applications share/metainfo
  share/man/man1 share/doc/tiefbild)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
foreach(path IN LISTS installed)
  set(known FALSE)
  foreach(dir IN LISTS allowed_dirs)
    string(FIND "${path}" "usr/${dir}/" at)
    if(at EQUAL 0)
      set(known TRUE)
    endif()
  endforeach()
  if(NOT known)
    fail("installed outside the program's places: /${path}")
  endif()
endforeach()

# --- the program finds its help from bin: help/ beside it would win over ../share/tiefbild/help
if(EXISTS ${root}/bin/help)
  fail("${prefix}/bin/help exists; the program would take it instead of the installed pages")
endif()
get_filename_component(help_root ${root}/bin/../share/tiefbild/help ABSOLUTE)
foreach(language en de)
  if(NOT EXISTS ${help_root}/${language}/index.html)
    fail("no ${language}/index.html under <bin>/../share/tiefbild/help")
  endif()
endforeach()

# Every page the program opens by name (the contents, help on help and the context-help topics
# of platform/qtplatform.cpp) and every relative link and picture of the installed pages is
# there, so nothing the build tree's copy has is missing from the installed one.
foreach(language en de)
  foreach(page index usinghelp mainwindow file edit options changelevel about)
    if(NOT EXISTS ${help_root}/${language}/${page}.html)
      fail("help page ${language}/${page}.html not installed")
    endif()
  endforeach()
endforeach()
file(GLOB_RECURSE pages ${help_root}/*.html)
foreach(page IN LISTS pages)
  file(READ ${page} html)
  get_filename_component(page_dir ${page} DIRECTORY)
  string(REGEX MATCHALL "(src|href)=\"[^\"#]*" refs "${html}")
  foreach(ref IN LISTS refs)
    string(REGEX REPLACE "^(src|href)=\"" "" target "${ref}")
    if(target STREQUAL "" OR target MATCHES "^[a-zA-Z][a-zA-Z0-9+.-]*:")
      continue()  # same-page anchor or an outside address
    endif()
    if(NOT EXISTS ${page_dir}/${target})
      file(RELATIVE_PATH shown ${help_root} ${page})
      fail("help page ${shown} refers to ${target}, which is not installed")
    endif()
  endforeach()
endforeach()

# --- icons: the right picture under each size (a swapped or mis-sized PNG blurs in menus)
foreach(size 48 128)
  set(png ${root}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  if(EXISTS ${png})
    file(READ ${png} header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 32 8 width_hex)
    string(SUBSTRING "${header}" 40 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT header MATCHES "^89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
      fail("${size}x${size}/apps/${APP_ID}.png is not a ${size}x${size} PNG (${width}x${height})")
    endif()
  endif()
endforeach()
set(svg ${root}/share/icons/hicolor/scalable/apps/${APP_ID}.svg)
if(EXISTS ${svg})
  file(READ ${svg} svg_text)
  if(NOT svg_text MATCHES "<svg")
    fail("scalable/apps/${APP_ID}.svg holds no SVG")
  endif()
endif()

# --- the menu entry: valid, and naming an installed icon and an installed program
set(desktop ${root}/share/applications/${APP_ID}.desktop)
if(EXISTS ${desktop})
  file(STRINGS ${desktop} entry)
  set(icon "")
  set(exec "")
  foreach(line IN LISTS entry)
    if(line MATCHES "^Icon=(.*)$")
      set(icon ${CMAKE_MATCH_1})
    elseif(line MATCHES "^Exec=([^ ]+)")
      set(exec ${CMAKE_MATCH_1})
    endif()
  endforeach()
  # Depth maps are plain .txt files that no MIME type tells apart from any other text: a claim
  # on text/plain would offer Tiefbild for every text file, so the entry claims none. Without
  # StartupWMClass a desktop cannot tie the window (class Tiefbild, the application's name) to
  # the entry, whose id is another name.
  if(entry MATCHES "(^|;)MimeType=")
    fail("the menu entry claims file types: ${entry}")
  endif()
  if(NOT entry MATCHES "(^|;)StartupWMClass=Tiefbild(;|$)")
    fail("the menu entry has no StartupWMClass=Tiefbild")
  endif()
  if(NOT icon STREQUAL APP_ID)
    fail("the menu entry asks for icon '${icon}', installed is '${APP_ID}'")
  endif()
  if(exec STREQUAL "" OR NOT EXISTS ${root}/bin/${exec})
    fail("the menu entry starts '${exec}', which is not installed in ${prefix}/bin")
  endif()
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # A hint (two main categories, say) is printed but does not fail the tool; here it does.
    if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
      fail("desktop-file-validate has something to say about the menu entry:\n${out}${err}")
    endif()
  else()
    message(STATUS "desktop-file-validate not found; menu entry not validated")
  endif()
endif()

# --- the software centre's metadata: valid, under the id the menu entry and icons share, both
# languages' summaries, and the project's version as its newest release
set(metainfo ${root}/share/metainfo/${APP_ID}.metainfo.xml)
if(EXISTS ${metainfo})
  file(READ ${metainfo} meta)
  if(NOT meta MATCHES "<id>${APP_ID}</id>")
    fail("the metainfo's id is not ${APP_ID}")
  endif()
  if(NOT meta MATCHES "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>")
    fail("the metainfo does not launch ${APP_ID}.desktop")
  endif()
  foreach(summary "<summary>" "<summary xml:lang=\"de\">")
    if(NOT meta MATCHES "${summary}[^<]+</summary>")
      fail("the metainfo has no ${summary}")
    endif()
  endforeach()
  if(NOT meta MATCHES "<project_license>GPL-3.0-or-later</project_license>")
    fail("the metainfo does not name the licence GPL-3.0-or-later")
  endif()
  # Addresses the project does not have are left out, not pointed at a placeholder.
  if(meta MATCHES "example\\.(org|com|net)" OR meta MATCHES "<screenshot")
    fail("the metainfo points at placeholder addresses")
  endif()
  string(REGEX MATCH "<release version=\"([^\"]*)\"" newest "${meta}")
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    fail("the metainfo's newest release is '${CMAKE_MATCH_1}', the project is ${VERSION}")
  endif()
  find_program(APPSTREAMCLI appstreamcli)
  if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${metainfo}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      fail("appstreamcli refuses the metainfo:\n${out}${err}")
    endif()
  else()
    message(STATUS "appstreamcli not found; metainfo not validated")
  endif()
endif()

# --- every program answers --version with the project's version, and the window program its
# --help and a mistyped option, all without a display
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
               --unset=QT_QPA_PLATFORM)
foreach(program tiefbild tiefbild-build tiefbild-map)
  if(EXISTS ${root}/bin/${program})
    execute_process(COMMAND ${no_display} ${root}/bin/${program} --version
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL "${program} (Tiefbild) ${VERSION}\n")
      fail("installed ${program} --version: exit ${rc}\n${out}${err}")
    endif()
  endif()
endforeach()
# tiefbild-build finds its picture helper from its installed place, and the PNG is drawn there
# without a display.
if(EXISTS ${root}/bin/tiefbild-build)
  file(WRITE ${STAGE}/map.txt "0000111100\n0000111100\n")
  execute_process(COMMAND ${no_display} ${root}/bin/tiefbild-build --seed 1 --png
                          -o ${STAGE}/picture.png ${STAGE}/map.txt
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(signature "")
  if(EXISTS ${STAGE}/picture.png)
    file(READ ${STAGE}/picture.png signature LIMIT 8 HEX)
  endif()
  if(NOT rc EQUAL 0 OR NOT signature STREQUAL "89504e470d0a1a0a")
    fail("installed tiefbild-build --png: exit ${rc}, signature '${signature}'\n${out}${err}")
  endif()
  file(REMOVE ${STAGE}/map.txt ${STAGE}/picture.png)
endif()
if(EXISTS ${root}/bin/tiefbild)
  execute_process(COMMAND ${no_display} ${root}/bin/tiefbild --frobnicate
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "Usage: tiefbild")
    fail("installed tiefbild --frobnicate: exit ${rc}, not 2 with the usage\n${out}${err}")
  endif()
endif()

# --- each program's man page renders without a single groff warning, has the usual sections, and
# names every option the installed tool's --help offers; the tool runs from its new place
# without a display
find_program(GROFF groff)
if(NOT GROFF)
  message(STATUS "groff not found; man pages not rendered")
endif()
foreach(tool tiefbild tiefbild-build tiefbild-map)
  set(man ${root}/share/man/man1/${tool}.1)
  if(EXISTS ${man} AND GROFF)
    execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${man}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
      fail("the man page of ${tool} does not render cleanly:\n${err}")
    endif()
    file(READ ${man} man_text)
    foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES)
      if(NOT man_text MATCHES "\n\\.SH \"?${section}\"?\n")
        fail("the man page of ${tool} has no ${section} section")
      endif()
    endforeach()
  endif()

  if(EXISTS ${root}/bin/${tool})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                            --unset=QT_QPA_PLATFORM ${root}/bin/${tool} --help
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "^Usage: ${tool}")
      fail("installed ${tool} --help: exit ${rc}\n${out}${err}")
    endif()
    if(EXISTS ${man})
      file(READ ${man} man_text)
      string(REGEX MATCHALL "\n  (--?[a-z]+)" offered "${out}")
      foreach(option IN LISTS offered)
        string(STRIP "${option}" option)
        string(REPLACE "-" "\\\\-" roff_option "${option}")
        if(NOT man_text MATCHES "${roff_option}")
          fail("option ${option} of ${tool} --help is missing from its man page")
        endif()
      endforeach()
    endif()
  endif()
endforeach()

# --- the licence: the full text at the source's root, and the same terms in the copyright file
get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
file(READ ${source_dir}/LICENSE licence LIMIT 200)
if(NOT licence MATCHES "^ +GNU GENERAL PUBLIC LICENSE\n +Version 3, 29 June 2007")
  fail("LICENSE does not hold the GNU General Public License, version 3")
endif()
if(EXISTS ${root}/share/doc/tiefbild/copyright)
  file(READ ${root}/share/doc/tiefbild/copyright terms)
  if(NOT terms MATCHES "\nFiles: \\*\n[^\n]*\nLicense: GPL-3\\+\n")
    fail("the copyright file does not put every file under GPL-3+")
  endif()
endif()

# --- the example depth maps the man pages name are installed
foreach(tool tiefbild tiefbild-build)
  if(EXISTS ${root}/share/man/man1/${tool}.1)
    file(READ ${root}/share/man/man1/${tool}.1 man_text)
    string(REGEX MATCHALL "/usr/share/doc/tiefbild/examples/[a-z]+\\.txt" named "${man_text}")
    if(NOT named)
      fail("the man page of ${tool} names no installed example")
    endif()
    foreach(path IN LISTS named)
      string(REPLACE "/usr/" "" relative "${path}")
      if(NOT EXISTS ${root}/${relative})
        fail("the man page of ${tool} names ${path}, which is not installed")
      endif()
    endforeach()
  endif()
endforeach()

if(failures)
  list(LENGTH failures count)
  message(FATAL_ERROR "${count} install check(s) failed")
endif()
message(STATUS "staged install in ${STAGE} is complete")
