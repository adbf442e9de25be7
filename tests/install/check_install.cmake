# Installs the build into PREFIX and checks the tree, file by file.
# Usage: cmake -DBUILD_DIR= -DPREFIX= -DVERSION= -DGUI=ON|OFF -DGZ=.gz|
#              -DDESKTOP_FILE_VALIDATE= -P check_install.cmake

# Every file, under the prefix, and nothing else: no libraries, no headers.
set(cli_files
  bin/tarnelo-convert
  share/man/man1/tarnelo-convert.1${GZ}
  share/bash-completion/completions/tarnelo-convert
  share/doc/tarnelo/changelog${GZ}
  share/doc/tarnelo/copyright
)
set(gui_files
  bin/tarnelo
  share/man/man1/tarnelo.1${GZ}
  share/applications/tarnelo.desktop
  share/icons/hicolor/16x16/apps/tarnelo.png
  share/icons/hicolor/22x22/apps/tarnelo.png
  share/icons/hicolor/24x24/apps/tarnelo.png
  share/icons/hicolor/32x32/apps/tarnelo.png
  share/icons/hicolor/48x48/apps/tarnelo.png
  share/icons/hicolor/64x64/apps/tarnelo.png
  share/icons/hicolor/128x128/apps/tarnelo.png
  share/icons/hicolor/256x256/apps/tarnelo.png
)

set(failures 0)
macro(fail)
  string(JOIN "" text ${ARGN})
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

set(expected ${cli_files})
if(GUI)
  list(APPEND expected ${gui_files})
endif()
list(SORT expected)

# A DESTDIR from the caller's environment would move the whole tree.
unset(ENV{DESTDIR})
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed:\n${log}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(unexpected ${installed})
list(REMOVE_ITEM unexpected ${expected})
foreach(path IN LISTS missing)
  fail("not installed: ${path}")
endforeach()
foreach(path IN LISTS unexpected)
  fail("installed but not expected: ${path}")
endforeach()

# The installed converter runs and names the project's version.
execute_process(COMMAND "${PREFIX}/bin/tarnelo-convert" --version
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out STREQUAL "tarnelo-convert ${VERSION}\n")
  fail("bin/tarnelo-convert --version: status ${status}, printed \"${out}\" \"${err}\"; "
       "expected \"tarnelo-convert ${VERSION}\"")
endif()

# The manual pages carry the same version.
function(read_installed path out)
  if(GZ STREQUAL ".gz")
    execute_process(COMMAND gzip -dc "${PREFIX}/${path}" OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      set(text "")
    endif()
  else()
    file(READ "${PREFIX}/${path}" text)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
string(REPLACE "." "\\." version_pattern "${VERSION}")
foreach(path IN LISTS expected)
  if(path MATCHES "^share/man/man1/(.*)\\.1${GZ}$" AND EXISTS "${PREFIX}/${path}")
    string(TOUPPER "${CMAKE_MATCH_1}" title)
    string(REPLACE "-" "\\\\-" title "${title}")
    read_installed("${path}" text)
    if(NOT text MATCHES "\n\\.TH ${title} 1 [^\n]* \"Tarnelo ${version_pattern}\"")
      fail("${path}: no .TH line for ${title} naming Tarnelo ${VERSION}")
    endif()
  endif()
endforeach()

# The package's changelog names the version.
if(EXISTS "${PREFIX}/share/doc/tarnelo/changelog${GZ}")
  read_installed("share/doc/tarnelo/changelog${GZ}" text)
  if(NOT text MATCHES "^tarnelo \\(${version_pattern}\\) ")
    fail("share/doc/tarnelo/changelog${GZ} does not start with tarnelo (${VERSION})")
  endif()
endif()

# The completion registers itself for the command it is named after.
set(completion "${PREFIX}/share/bash-completion/completions/tarnelo-convert")
if(EXISTS "${completion}")
  execute_process(COMMAND bash -c "source \"$1\" && complete -p tarnelo-convert" bash "${completion}"
                  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("the bash completion does not complete tarnelo-convert: ${err}")
  endif()
endif()

if(GUI)
  execute_process(COMMAND test -x "${PREFIX}/bin/tarnelo" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("bin/tarnelo is not executable")
  endif()

  # A valid entry whose command and icon are the installed ones.
  set(entry "${PREFIX}/share/applications/tarnelo.desktop")
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    fail("desktop-file-validate: ${out}${err}")
  endif()
  file(STRINGS "${entry}" exec REGEX "^Exec=")
  file(STRINGS "${entry}" icon REGEX "^Icon=")
  if(NOT exec STREQUAL "Exec=tarnelo")
    fail("the desktop entry runs \"${exec}\", not the installed bin/tarnelo")
  endif()
  if(NOT icon STREQUAL "Icon=tarnelo")
    fail("the desktop entry shows \"${icon}\", not the installed tarnelo.png icons")
  endif()

  # Each icon is a PNG of the size its folder names.
  foreach(path IN LISTS gui_files)
    if(path MATCHES "/([0-9]+)x([0-9]+)/apps/" AND EXISTS "${PREFIX}/${path}")
      set(size_x ${CMAKE_MATCH_1})
      set(size_y ${CMAKE_MATCH_2})
      file(READ "${PREFIX}/${path}" head LIMIT 24 HEX)
      # Signature, IHDR length and type, then width and height, 4 bytes each.
      string(SUBSTRING "${head}" 0 32 signature)
      string(SUBSTRING "${head}" 32 8 width)
      string(SUBSTRING "${head}" 40 8 height)
      math(EXPR width "0x${width}")
      math(EXPR height "0x${height}")
      if(NOT signature STREQUAL "89504e470d0a1a0a0000000d49484452"
         OR NOT width EQUAL size_x OR NOT height EQUAL size_y)
        fail("${path}: not a ${size_x}x${size_y} PNG (${width}x${height})")
      endif()
    endif()
  endforeach()
endif()

if(failures)
  message(FATAL_ERROR "${failures} problem(s) in the installed tree, left in ${PREFIX}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
