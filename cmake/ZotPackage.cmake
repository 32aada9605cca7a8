# CPack: the Debian package zot1c_<version>_amd64.deb (cpack -G DEB in the build folder).
# Settings named CPACK_DEBIAN_* apply to that generator only; others (a ZIP) ignore them.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZOT-1C developers")
set(CPACK_PACKAGE_CONTACT "ZOT-1C developers <zot1c@zot1c.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "operator's tool for the ZOT-1C flow-measurement unit")
set(CPACK_PACKAGE_DESCRIPTION
"With the unit on a serial port, the program zot1c (Qt 6, Russian interface)
reads and sets the unit's parameters, clock and network settings, reads and
edits the per-sensor tables, pulls the archive of measurement records into a
table and saves it to files, and shows every byte exchanged. zotctl does the
same from the command line; zotsim simulates a unit on a pseudo-terminal.
The user must be allowed to open the serial port: on Debian, a member of the
group dialout.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libmosquitto1 comes in through the shared-library dependencies; the broker is for a site
# that has none of its own.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-translations-l10n, mosquitto")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_STRIP_FILES ON)
endif()
include(CPack)
