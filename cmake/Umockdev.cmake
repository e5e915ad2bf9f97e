# umockdev for the tests and the benchmarks: the library that builds a testbed, and the command that runs
# a program with umockdev's preload, which redirects the program's /sys and /dev to its testbed.
# Sets UMOCKDEV_FOUND, the target PkgConfig::UMOCKDEV and CLASSDEVS_UMOCKDEV_RUN, the command to put
# before the program; UMOCKDEV_FOUND is false when any part is missing, and CLASSDEVS_UMOCKDEV_NEEDS
# names the packages.
find_package(PkgConfig REQUIRED)

if(NOT CMAKE_CROSSCOMPILING)
  set(CLASSDEVS_UMOCKDEV_NEEDS "libumockdev-dev, umockdev-wrapper")
  pkg_check_modules(UMOCKDEV IMPORTED_TARGET umockdev-1.0)
  find_program(UMOCKDEV_WRAPPER umockdev-wrapper)
  set(CLASSDEVS_UMOCKDEV_RUN ${UMOCKDEV_WRAPPER})
  if(NOT UMOCKDEV_WRAPPER)
    set(UMOCKDEV_FOUND FALSE)
  endif()
  return()
endif()

# A cross build. Debian's umockdev and libumockdev-dev of one architecture exclude the other's, so beside
# the machine's own only the target's library is installed (libumockdev0:arm64), and its preload is
# unpacked from umockdev:arm64 into /var/cache/classdevs/ (scripts/install-deps). The headers are the
# machine's: they are the same for every architecture.
set(CLASSDEVS_UMOCKDEV_NEEDS "libumockdev-dev, libumockdev0:${CLASSDEVS_DEBIAN_ARCH}, the preload of umockdev:${CLASSDEVS_DEBIAN_ARCH}")
pkg_check_modules(UMOCKDEV QUIET IMPORTED_TARGET umockdev-1.0)
if(NOT UMOCKDEV_FOUND)
  find_path(CLASSDEVS_UMOCKDEV_INCLUDE umockdev.h PATH_SUFFIXES umockdev-1.0)
  find_library(CLASSDEVS_UMOCKDEV_LIBRARY NAMES libumockdev.so.0)
  pkg_check_modules(UMOCKDEV_GLIB QUIET IMPORTED_TARGET glib-2.0 gobject-2.0)
  if(CLASSDEVS_UMOCKDEV_INCLUDE AND CLASSDEVS_UMOCKDEV_LIBRARY AND UMOCKDEV_GLIB_FOUND)
    if(NOT TARGET PkgConfig::UMOCKDEV)
      add_library(PkgConfig::UMOCKDEV INTERFACE IMPORTED)
      target_include_directories(PkgConfig::UMOCKDEV INTERFACE ${CLASSDEVS_UMOCKDEV_INCLUDE})
      target_link_libraries(PkgConfig::UMOCKDEV INTERFACE ${CLASSDEVS_UMOCKDEV_LIBRARY} PkgConfig::UMOCKDEV_GLIB)
    endif()
    set(UMOCKDEV_FOUND TRUE)
  endif()
endif()

# The preload goes to the emulated program alone, by the emulator's own option (QEMU's -E): in the
# environment it would be loaded into the emulator, a program of the machine's architecture.
find_library(CLASSDEVS_UMOCKDEV_PRELOAD NAMES libumockdev-preload.so.0
             PATHS /var/cache/classdevs/umockdev-${CLASSDEVS_DEBIAN_ARCH}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}
             DOC "umockdev's preload library of the target's architecture")
if(CLASSDEVS_UMOCKDEV_PRELOAD AND CMAKE_CROSSCOMPILING_EMULATOR)
  set(CLASSDEVS_UMOCKDEV_RUN ${CMAKE_CROSSCOMPILING_EMULATOR} -E LD_PRELOAD=${CLASSDEVS_UMOCKDEV_PRELOAD})
else()
  set(UMOCKDEV_FOUND FALSE)
endif()
if(NOT UMOCKDEV_FOUND)
  message(STATUS "umockdev of ${CMAKE_SYSTEM_PROCESSOR}: not found (${CLASSDEVS_UMOCKDEV_NEEDS})")
endif()
