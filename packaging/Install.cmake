# Install rules and packages of classdevs: `cmake --install` lays the program out by GNUInstallDirs
# with its desktop integration on Linux, or flat for a Windows folder; the `package` target (CPack)
# makes a .deb and a .tar.gz on Linux and a .zip on Windows.
include(GNUInstallDirs)

# The application id names the desktop entry, the icon and the AppStream component alike.
set(CLASSDEVS_APP_ID io.github.classdevs.classdevs)
set(CLASSDEVS_MAINTAINER "The classdevs authors <classdevs@example.org>"
    CACHE STRING "Name and address of the package's maintainer (Debian control file and changelog)")
set(CLASSDEVS_ICON_SIZES 32 48 64 128 256)
set(classdevs_packaging ${CMAKE_CURRENT_LIST_DIR})
set(classdevs_generated ${CMAKE_CURRENT_BINARY_DIR}/packaging)

if(WIN32)
  # One folder to unpack anywhere: the program with its licence, and the README with the docs/ it
  # links to, beside it.
  install(TARGETS classdevs RUNTIME DESTINATION .)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md DESTINATION .)
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/docs DESTINATION . FILES_MATCHING PATTERN "*.md")
else()
  install(TARGETS classdevs RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${classdevs_packaging}/linux/${CLASSDEVS_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${classdevs_packaging}/linux/${CLASSDEVS_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size IN LISTS CLASSDEVS_ICON_SIZES)
    install(FILES ${classdevs_packaging}/icons/classdevs-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${CLASSDEVS_APP_ID}.png)
  endforeach()

  # Debian's form of the documentation: a machine-readable copyright file made from LICENSE, and
  # the changelog and manual page compressed with gzip -9n (no name or time stamp in the header,
  # so the package's bytes do not change from one build to the next).
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE licence)
  string(REGEX REPLACE "\n+$" "" licence "${licence}")
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
  set(copyright_holders "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" licence_terms "${licence}")
  string(REPLACE "\n\n" "\n.\n" licence_terms "${licence_terms}")
  string(REPLACE "\n" "\n " licence_terms "${licence_terms}")
  file(WRITE ${classdevs_generated}/copyright.new
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: classdevs\n\n"
       "Files: *\n"
       "Copyright: ${copyright_holders}\n"
       "License: Expat\n"
       " ${licence_terms}\n")
  configure_file(${classdevs_generated}/copyright.new ${classdevs_generated}/copyright COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)

  configure_file(${classdevs_packaging}/debian/changelog.in ${classdevs_generated}/changelog @ONLY)
  configure_file(${classdevs_packaging}/linux/classdevs.1 ${classdevs_generated}/classdevs.1 COPYONLY)
  find_program(CLASSDEVS_GZIP gzip REQUIRED)
  foreach(file changelog classdevs.1)
    execute_process(COMMAND ${CLASSDEVS_GZIP} -9n -c ${classdevs_generated}/${file}
                    OUTPUT_FILE ${classdevs_generated}/${file}.gz COMMAND_ERROR_IS_FATAL ANY)
  endforeach()

  install(FILES ${classdevs_generated}/classdevs.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/README.md
                ${classdevs_generated}/copyright ${classdevs_generated}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The README's links lead into docs/, installed beside it.
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.md")
endif()

if(NOT PROJECT_IS_TOP_LEVEL)
  return()  # a parent project packs itself
endif()

set(CPACK_PACKAGE_NAME classdevs)
set(CPACK_PACKAGE_VENDOR "the classdevs authors")
set(CPACK_PACKAGE_CONTACT "${CLASSDEVS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list the devices of one device setup class")
# Debian's tools want the long description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "classdevs is a small desktop tool with one window. Type the name of a device\n"
    "setup class (USB, Net, DiskDrive, Display, Processor, System, ...) and press\n"
    "the button: the list shows the class GUID, then the description of every\n"
    "device of that class present now, one line each.\n"
    "\n"
    "It reads the machine's devices through libudev, sysfs and the udev hardware\n"
    "database, and changes nothing: it has no command line, no settings and writes\n"
    "no file.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME classdevs-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME classdevs-${PROJECT_VERSION}-win32)
  endif()
  # The release executable is linked with -s already (cmake/mingw-common.cmake).
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_PACKAGE_FILE_NAME classdevs-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # A cross build's package is of the target's architecture; CPack would take the machine's from dpkg.
  if(CLASSDEVS_DEBIAN_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CLASSDEVS_DEBIAN_ARCH})
  endif()
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Added to what dpkg-shlibdeps finds: Qt loads its platform plugin (xcb, wayland) at run time, so
  # no ELF dependency names the package that holds it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  # The hwdb that names devices by their IDs comes with udev; without it the devices' own strings
  # and the classes' generic texts remain.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS udev)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
include(CPack)
