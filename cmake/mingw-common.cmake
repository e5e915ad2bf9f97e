# Shared part of the mingw-w64 cross toolchains; the per-target files set CLASSDEVS_MINGW_TRIPLE first.
#
# The -posix compilers are used: their libstdc++ has std::thread and std::mutex (over winpthread),
# which GoogleTest and any later threading code may use; -static below keeps winpthread out of the
# DLL list, so a clean Windows needs nothing beyond its own system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)  # Windows 7, the oldest system the manifest declares

set(CMAKE_C_COMPILER ${CLASSDEVS_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CLASSDEVS_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CLASSDEVS_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CLASSDEVS_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in: the executables import system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A release executable carries no symbols (the static runtime's would triple its size).
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
