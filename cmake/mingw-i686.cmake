# Cross toolchain for 32-bit Windows (i686-w64-mingw32): the target the program was designed for.
# Built and checked here, not run: there is no 32-bit Wine on the build machines.
set(CLASSDEVS_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
