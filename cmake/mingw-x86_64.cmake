# Cross toolchain for 64-bit Windows (x86_64-w64-mingw32); its tests run under wine64.
set(CLASSDEVS_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# CTest runs the test executables through Wine; the private prefix and WINEDEBUG come from the tests.
# Without Wine the emulator keeps Debian's path: the tests then say loudly that it is missing.
find_program(CLASSDEVS_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(CLASSDEVS_WINE64 NAMES wine64)
if(CLASSDEVS_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CLASSDEVS_WINE64})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
endif()
