# The Debian package: cpack -G DEB in the build tree writes tiefbild_<version>_<arch>.deb with
# what cmake --install puts under /usr. The libraries the programs link are worked out from the
# binaries by dpkg-shlibdeps (package dpkg-dev); what they load at run time is named here: Qt's
# platform plugins (a window, and the offscreen one tiefbild-map draws with), the SVG icon engine
# for the toolbar pictures, and the fonts the boxes need (a face made to Courier New's measure,
# and one with the one-column signs for NUL, CR and LF).
#
# What Debian's helpers would do to the staged tree before packing (cmake/debianstage.cmake):
# manual pages and the changelog compressed with gzip -9n, folders rwxr-xr-x. The package is
# reproducible: every time inside it (archive members, files, gzip headers) is
# SOURCE_DATE_EPOCH, taken from the changelog's newest entry unless the caller sets one, the
# members are sorted by name, and no mode follows the packer's umask (cmake/debianarchive.cmake
# sets the archive members' own), so the same tree packed twice gives the same bytes.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tiefbild)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tiefbild-Projekt")
set(CPACK_PACKAGE_CONTACT "Tiefbild-Projekt <tiefbild@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make stereograms out of plain text")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6svg6, fonts-liberation2, fonts-jetbrains-mono")
# Qt's own dialogs (file, print) in German when the window speaks German.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The long description below the summary (CPack puts the summary first): plain lines of at most
# 80 characters, CPack indents them by one blank and turns an empty line into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tiefbild makes text stereograms: pictures made only of printable characters
which, looked at cross-eyed or wall-eyed, show raised and sunken areas. A depth
map of digits 0 to 9 is typed into the window's upper box, and the build button
writes the stereogram into the lower one.

Levels can be raised, deepened and changed into one another, a code word can
replace the random characters, and depth maps are saved as plain text and
printed. The window speaks German and English.

The command-line tools tiefbild-build and tiefbild-map build stereograms (also
as PNG or SVG pictures and as web pages with guide dots and a viewing hint),
reveal the depth map of one, and draw depth maps from words and pictures,
without a display.")

# The time of the newest changelog entry, as dpkg-buildpackage takes it.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/changelog trailers REGEX "^ -- ")
list(GET trailers 0 newest)
string(REGEX REPLACE "^ -- .*>  " "" newest_date "${newest}")
execute_process(COMMAND date -d "${newest_date}" +%s OUTPUT_VARIABLE CPACK_TIEFBILD_DATE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE date_rc)
if(NOT date_rc EQUAL 0 OR NOT CPACK_TIEFBILD_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "data/changelog: no date in its newest entry ('${newest}')")
endif()
find_program(TIEFBILD_GZIP gzip REQUIRED)
set(CPACK_TIEFBILD_GZIP ${TIEFBILD_GZIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debianstage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debianarchive.cmake)

include(CPack)
