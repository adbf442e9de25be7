# The Debian package (cpack -G DEB, see scripts/package): everything the
# install rules put under the prefix, /usr in the package.
set(CPACK_PACKAGE_NAME tarnelo)
set(CPACK_PACKAGE_VENDOR "The Tarnelo developers")
set(CPACK_PACKAGE_CONTACT "The Tarnelo developers <developers@tarnelo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "raw DEM to ESRI ASCII grid converter")
set(CPACK_PACKAGE_DESCRIPTION [=[
Tarnelo turns raw digital elevation models into georeferenced ESRI ASCII
grids (.asc) that GIS software reads: bare raw files whose frame size lies in
a .txt file beside them, and the raw files that describe themselves, such as
SRTM and NASADEM .hgt tiles, ESRI .bil/.bip/.bsq/.flt rasters with their .hdr,
ENVI rasters with their .hdr, and rasters placed by a world file. Integer
samples of 1 to 4 bytes and 32- or 64-bit floats, in either byte order, are
read; the coordinate system, from the file or given as an EPSG code, is
written beside the grid as an ESRI .prj file through PROJ.

The package holds the desktop program, tarnelo, which leads through a chain
of dialogs and shows the DEM as a shaded relief, and the batch converter,
tarnelo-convert, which converts large DEMs and tile sets in parallel in flat
memory.]=])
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

# Debian's machine-readable copyright file (uncompressed, as Debian asks),
# made from LICENSE so that the licence text is kept in one place.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: tarnelo\n"
     "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n\n"
     "Files: *\n"
     "Copyright: 2026 The Tarnelo developers\n"
     "License: Expat\n"
     " ${licence}\n")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarnelo)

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
