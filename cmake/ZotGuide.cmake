# The operator's guide: docs/guide/*.md (Russian) made into one HTML page by pandoc, with the
# program's pictures beside it, in guide/ beside the program (F1 finds it there in the build
# tree). Without pandoc the guide is left out and said so; the program still builds.
find_program(ZOT_PANDOC pandoc)
set(ZOT_GUIDE_DIR ${CMAKE_CURRENT_BINARY_DIR}/guide CACHE INTERNAL "The operator's guide as made")
if(NOT ZOT_PANDOC)
  message(STATUS "pandoc not found: the operator's guide is not built (apt-get install pandoc)")
  return()
endif()

set(guide_source ${PROJECT_SOURCE_DIR}/docs/guide)
file(GLOB guide_pages CONFIGURE_DEPENDS ${guide_source}/*.md)
list(SORT guide_pages)
# The pictures the pages name, as ![...](place.png) relative to docs/guide/; read again when a page
# changes.
set(guide_pictures)
foreach(page ${guide_pages})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
  file(READ ${page} text)
  string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\.png\\)" named "${text}")
  foreach(picture ${named})
    string(REGEX REPLACE "^.*\\(([^)]+)\\)$" "\\1" place "${picture}")
    get_filename_component(place ${guide_source}/${place} ABSOLUTE)
    list(APPEND guide_pictures ${place})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES guide_pictures)
set(guide_html ${ZOT_GUIDE_DIR}/index.html)
add_custom_command(OUTPUT ${guide_html}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZOT_GUIDE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${guide_pictures} ${ZOT_GUIDE_DIR}
  COMMAND ${ZOT_PANDOC} --from=gfm --to=html5 --standalone --shift-heading-level-by=-1
          --toc --toc-depth=1 --metadata=lang:ru
          --lua-filter=${guide_source}/pictures-beside.lua
          --template=${guide_source}/template.html
          --output=${guide_html} ${guide_pages}
  DEPENDS ${guide_pages} ${guide_pictures} ${guide_source}/pictures-beside.lua
          ${guide_source}/template.html
  COMMENT "Making the operator's guide (pandoc)"
  VERBATIM)
add_custom_target(zot_guide ALL DEPENDS ${guide_html})
