# Manual pages as installed: the project's version stamped into the .TH line
# (cmake/stamp_manual_page.cmake), so a new version needs no edit of a page,
# and compressed with gzip where it exists, as Debian ships them.
find_program(TARNELO_GZIP gzip)
mark_as_advanced(TARNELO_GZIP)
if(TARNELO_GZIP)
  set(TARNELO_COMPRESSED_SUFFIX .gz)
else()
  set(TARNELO_COMPRESSED_SUFFIX "")
endif()

# tarnelo_install_manual_page(<page>): <page> is e.g. tarnelo-convert.1, beside
# the calling CMakeLists.txt; the number after the dot is its section.
function(tarnelo_install_manual_page page)
  if(NOT page MATCHES "\\.([1-9])$")
    message(FATAL_ERROR "${page}: a manual page's name ends in its section, e.g. .1")
  endif()
  set(section ${CMAKE_MATCH_1})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${page}${TARNELO_COMPRESSED_SUFFIX})
  set(script ${PROJECT_SOURCE_DIR}/cmake/stamp_manual_page.cmake)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/${page} -DOUTPUT=${output}
            -DVERSION=${PROJECT_VERSION} -DGZIP=${TARNELO_GZIP} -P ${script}
    DEPENDS ${page} ${script}
    COMMENT "Manual page ${page}, version ${PROJECT_VERSION}"
    VERBATIM)
  add_custom_target(manual-${page} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
