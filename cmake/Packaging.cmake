# The Debian package (cpack -G DEB, see scripts/package): everything the
# install rules put under the prefix, /usr in the package.
set(CPACK_PACKAGE_NAME tarnelo)
set(CPACK_PACKAGE_VENDOR "The Tarnelo developers")
set(CPACK_PACKAGE_CONTACT "The Tarnelo developers <developers@tarnelo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "raw DEM to ESRI ASCII grid converter")
set(CPACK_PACKAGE_DESCRIPTION [=[
Tarnelo turns a headerless raw digital elevation model (2-byte unsigned or
4-byte signed little-endian samples, its frame size in a .txt file beside it)
into an ESRI ASCII grid (.asc) that GIS software reads, georeferenced in UTM
coordinates.

The package holds the desktop program, tarnelo, and the batch converter,
tarnelo-convert, which converts tile sets in parallel in flat memory, reads
other sample types, byte orders and headers, and writes the coordinate system
beside the grid as an ESRI .prj file through PROJ.]=])
set(CPACK_STRIP_FILES ON)

# Debian asks every package for a changelog in its documentation folder: one
# entry for this version, dated at configure time (SOURCE_DATE_EPOCH when set,
# for builds that must repeat byte for byte). The project's history is its git log.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog ${PROJECT_BINARY_DIR}/changelog)
file(WRITE ${changelog}
     "tarnelo (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Tarnelo ${PROJECT_VERSION}, built from its sources.\n\n"
     " -- ${CPACK_PACKAGE_CONTACT}  ${changelog_date}\n")
if(TARNELO_GZIP)
  execute_process(COMMAND ${TARNELO_GZIP} -9 -n -c ${changelog}
                  OUTPUT_FILE ${changelog}.gz COMMAND_ERROR_IS_FATAL ANY)
endif()
install(FILES ${changelog}${TARNELO_COMPRESSED_SUFFIX}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarnelo)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Dependencies dpkg-shlibdeps cannot see, so they are named here.
set(tarnelo_depends)
# PROJ is opened with dlopen only when a coordinate system is asked for, so no
# binary links it. The package is the one holding the library the program
# opens (core/CMakeLists.txt takes its name from the development link), with
# the version bound that package declares for its users.
find_program(TARNELO_DPKG_QUERY dpkg-query)
mark_as_advanced(TARNELO_DPKG_QUERY)
if(TARNELO_DPKG_QUERY AND TARNELO_PROJ_LINK AND TARNELO_PROJ_SONAME)
  get_filename_component(proj_dir "${TARNELO_PROJ_LINK}" DIRECTORY)
  set(proj_soname ${TARNELO_PROJ_SONAME})
  execute_process(COMMAND ${TARNELO_DPKG_QUERY} -S "${proj_dir}/${proj_soname}"
                  OUTPUT_VARIABLE proj_owner RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND proj_owner MATCHES "^([^:,]+)")
    set(proj_package ${CMAKE_MATCH_1})
    # e.g. "libproj 25 libproj25 (>= 9.1.1)"
    execute_process(COMMAND ${TARNELO_DPKG_QUERY} --control-show ${proj_package} shlibs
                    OUTPUT_VARIABLE proj_shlibs ERROR_QUIET)
    if(proj_shlibs MATCHES "[^\n ]+ [^\n ]+ (${proj_package} \\([^)\n]+\\))")
      list(APPEND tarnelo_depends "${CMAKE_MATCH_1}")
    else()
      list(APPEND tarnelo_depends ${proj_package})
    endif()
  else()
    message(WARNING "No Debian package holds ${proj_dir}/${proj_soname}; "
                    "the package will not depend on PROJ")
  endif()
endif()
if(TARNELO_BUILD_GUI)
  # Qt finds its window system plugins at run time; without them the desktop
  # program cannot open a window. Its dialogs were laid out for DejaVu Sans
  # Condensed, which the form layer asks for.
  list(APPEND tarnelo_depends qt6-qpa-plugins)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-extra)
endif()
list(JOIN tarnelo_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
