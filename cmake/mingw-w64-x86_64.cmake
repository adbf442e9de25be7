# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (package
# g++-mingw-w64-x86-64-posix, whose threads are those std::thread needs):
#   cmake -S . -B build/windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTARNELO_BUILD_GUI=OFF
# scripts/test-windows builds this way and runs the tests under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNELO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNELO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNELO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNELO_MINGW_TRIPLE}-windres)

# Libraries and headers of the target only, never the host's; programs
# (pkg-config, the shell's tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TARNELO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime and the threads library linked in, so the programs run
# without MinGW's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built here (the tests, and their listing at build time) run
# under Wine; wine64 is not on PATH in Debian unless the wine package is.
find_program(TARNELO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TARNELO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARNELO_WINE})
endif()
