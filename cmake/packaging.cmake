# The Debian package: cpack -G DEB in the build tree writes tiefbild_<version>_<arch>.deb with
# what cmake --install puts under /usr. The libraries the programs link are worked out from the
# binaries by dpkg-shlibdeps (package dpkg-dev); what they load at run time is named here: Qt's
# platform plugins (a window, and the offscreen one tiefbild-map draws with), the SVG icon engine
# for the toolbar pictures, and the fonts the boxes need (a face made to Courier New's measure,
# and one with the one-column signs for NUL, CR and LF).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tiefbild)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tiefbild-Projekt")
set(CPACK_PACKAGE_CONTACT "Tiefbild-Projekt <tiefbild@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tiefbild.example.org")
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
# The long description: a first line, then lines that start with a blank; " ." is an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "make stereograms out of plain text
 Tiefbild makes text stereograms: pictures made only of printable characters
 which, looked at cross-eyed or wall-eyed, show raised and sunken areas. A depth
 map of digits 0 to 9 is typed into the window's upper box, and the build button
 writes the stereogram into the lower one.
 .
 Levels can be raised, deepened and changed into one another, a code word can
 replace the random characters, and depth maps are saved as plain text and
 printed. The window speaks German and English.
 .
 The command-line tools tiefbild-build and tiefbild-map build stereograms (also
 as PNG or SVG pictures and as web pages with guide dots and a viewing hint),
 reveal the depth map of one, and draw depth maps from words and pictures,
 without a display.")

include(CPack)
