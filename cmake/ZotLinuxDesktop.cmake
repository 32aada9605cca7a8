# The Linux desktop side of the installation: menu entry, AppStream metainfo, icon in the
# hicolor theme (SVG and PNG sizes drawn from it), gzipped man pages (zot1c's written, the
# tools' from help2man), zotctl's bash completion, the changelog (changelog.gz, as a package
# without a Debian revision is native), copyright.
find_program(ZOT_HELP2MAN help2man)
find_program(ZOT_RSVG rsvg-convert)
find_program(ZOT_GZIP gzip REQUIRED)
set(out ${CMAKE_BINARY_DIR}/packaging)
set(generated)

if(TARGET zot1c)
  install(FILES ${ZOT_PACKAGING_DIR}/zot1c.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${ZOT_PACKAGING_DIR}/zot1c.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${ZOT_PACKAGING_DIR}/zot1c.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  set(page ${out}/man/zot1c.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${ZOT_PACKAGING_DIR}/zot1c.1 ${out}/man/zot1c.1
    COMMAND ${ZOT_GZIP} -9nf ${out}/man/zot1c.1
    DEPENDS ${ZOT_PACKAGING_DIR}/zot1c.1 VERBATIM)
  list(APPEND generated ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(ZOT_RSVG)
    foreach(size 16 24 32 48 64 128 256)
      set(png ${out}/icons/${size}/zot1c.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons/${size}
        COMMAND ${ZOT_RSVG} -w ${size} -h ${size} -o ${png} ${ZOT_PACKAGING_DIR}/zot1c.svg
        DEPENDS ${ZOT_PACKAGING_DIR}/zot1c.svg VERBATIM)
      list(APPEND generated ${png})
      install(FILES ${png}
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  else()
    message(WARNING "rsvg-convert (librsvg2-bin) not found: the icon is installed as SVG only")
  endif()
endif()

# Man pages: help2man runs each tool's --help and --version.
if(ZOT_HELP2MAN)
  set(zotctl_summary "the ZOT-1C flow-measurement unit from the command line")
  set(zotsim_summary "a simulated ZOT-1C unit on a pseudo-terminal or a serial port")
  foreach(tool zotctl zotsim)
    set(page ${out}/man/${tool}.1.gz)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/man
      COMMAND ${ZOT_HELP2MAN} --no-info --no-discard-stderr --section=1
              --name=${${tool}_summary} --output=${out}/man/${tool}.1 $<TARGET_FILE:${tool}>
      COMMAND ${ZOT_GZIP} -9nf ${out}/man/${tool}.1
      DEPENDS ${tool} VERBATIM)
    list(APPEND generated ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
else()
  message(WARNING "help2man not found: no man pages for zotctl and zotsim")
endif()

install(FILES ${ZOT_PACKAGING_DIR}/zotctl.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zotctl)

set(changelog ${out}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZOT_PACKAGING_DIR}/changelog ${out}/changelog
  COMMAND ${ZOT_GZIP} -9nf ${out}/changelog
  DEPENDS ${ZOT_PACKAGING_DIR}/changelog VERBATIM)
list(APPEND generated ${changelog})
install(FILES ${changelog} ${ZOT_PACKAGING_DIR}/copyright DESTINATION ${ZOT_DOC_DIR})

add_custom_target(zot_install_files ALL DEPENDS ${generated})
