# Install rules and the Debian package (cpack -G DEB): the three programs, the menu entry and
# icon, man pages made from the tools' --help, the README and the docs.
include(GNUInstallDirs)
set(ZOT_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ZOT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})

install(TARGETS zotctl zotsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET zot1c)
  install(TARGETS zot1c RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES README.md DESTINATION ${ZOT_DOC_DIR})
install(DIRECTORY docs/ DESTINATION ${ZOT_DOC_DIR}/docs PATTERN guide EXCLUDE)
# The operator's guide, made at build time (F1 opens it).
if(TARGET zot_guide)
  install(DIRECTORY ${ZOT_GUIDE_DIR}/ DESTINATION ${ZOT_DOC_DIR}/guide)
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(ZotLinuxDesktop)
endif()
include(ZotPackage)
