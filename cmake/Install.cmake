# Installation on Linux and other Unix systems, and the Debian package built from it by CPack.
#
#   bin/pommavel                     launcher script: prepares the user's working folder, then
#                                    runs the program there
#   lib/pommavel/pommavel            the program itself
#   share/pommavel/resources/        images, fonts (with their licence) and sounds; never a
#                                    settings file, which each user keeps in the working folder
#   share/pommavel/Help/             the help page and its pictures
#   share/applications/, share/icons/hicolor/, share/metainfo/   desktop integration
if(WIN32)
  return()
endif()

include(GNUInstallDirs)

set(POMMAVEL_INSTALL_PROGRAMDIR "lib/pommavel" CACHE STRING
    "Folder, relative to the prefix, of the Pommavel program that the launcher runs")
set(POMMAVEL_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/pommavel" CACHE STRING
    "Folder, relative to the prefix, of Pommavel's resources and help page")

# The launcher finds the program and its data relative to its own folder, so the paths are
# baked in relative to bin/ and the installation can be staged under any prefix or DESTDIR.
foreach(dir CMAKE_INSTALL_BINDIR POMMAVEL_INSTALL_PROGRAMDIR POMMAVEL_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the installation prefix")
  endif()
endforeach()
file(RELATIVE_PATH POMMAVEL_DATA_FROM_BIN "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${POMMAVEL_INSTALL_DATADIR}")
file(RELATIVE_PATH POMMAVEL_PROGRAM_FROM_BIN "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${POMMAVEL_INSTALL_PROGRAMDIR}/pommavel")
configure_file(${PROJECT_SOURCE_DIR}/packaging/pommavel.sh.in
               ${PROJECT_BINARY_DIR}/packaging/pommavel-launcher @ONLY)

install(TARGETS pommavel RUNTIME DESTINATION ${POMMAVEL_INSTALL_PROGRAMDIR})
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/pommavel-launcher
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME pommavel)

# Run-time files. The settings file in the source tree is a developer's own and stays there.
foreach(sub images fonts sounds)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/${sub}
          DESTINATION ${POMMAVEL_INSTALL_DATADIR}/resources
          PATTERN ".*" EXCLUDE)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Help
        DESTINATION ${POMMAVEL_INSTALL_DATADIR}
        PATTERN ".*" EXCLUDE)

# Desktop integration.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pommavel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.github.tallowick.Pommavel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 32x32 64x64 128x128 256x256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/${size}/apps/pommavel.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()

# Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME "pommavel")
set(CPACK_PACKAGE_VENDOR "Tallowick")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Tallowick <pommavel@tallowick.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "practise long multiplication by the written column method")
set(CPACK_PACKAGE_DESCRIPTION
    "Pommavel is a practice worksheet for multiplying two whole numbers of up to six digits \
the way it is done on paper: the learner writes the question down in columns, then works \
through it one digit at a time, with every step checked at once. Questions come at five \
difficulty levels or are typed in, and teaching aids such as automatic shift zeros, \
highlighting and crossed-out carries can be switched on and off.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# dpkg-shlibdeps (from dpkg-dev) derives the SFML, C++ and C library dependencies from the
# program's linked libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open shows the help page.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
