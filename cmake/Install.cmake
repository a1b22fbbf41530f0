# Installation on Linux and other Unix systems, and the Debian package built from it by CPack.
#
#   bin/pommavel                     launcher script: prepares the user's working folder, then
#                                    runs the program there
#   bin/pommavel-school              the school administrator's tool for the class server
#   lib/pommavel/pommavel            the program itself
#   share/pommavel/resources/        images, fonts (with their licence), sounds and the
#                                    compiled message catalogues (locale/); never a
#                                    settings file, which each user keeps in the working folder
#   share/pommavel/Help/             the help page and its pictures
#   share/applications/, share/icons/hicolor/, share/metainfo/   desktop integration
#   share/doc/pommavel/copyright     the licences: MIT for the program, its art and help page,
#                                    the font's own licence for the font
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
install(TARGETS pommavel-school RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Run-time files. The settings file in the source tree is a developer's own and stays there.
foreach(sub images fonts sounds)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/${sub}
          DESTINATION ${POMMAVEL_INSTALL_DATADIR}/resources
          PATTERN ".*" EXCLUDE)
endforeach()
# The compiled message catalogues, when there are any.
install(DIRECTORY ${POMMAVEL_LOCALE_DIR}
        DESTINATION ${POMMAVEL_INSTALL_DATADIR}/resources
        OPTIONAL)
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

# The copyright file in Debian's machine-readable form, made from LICENSE and the font's
# licence text; a licence text's lines are indented by one space and its blank lines are " .".
function(pommavel_copyright_text file out)
  file(READ ${file} text)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${out} " ${text}" PARENT_SCOPE)
endfunction()
pommavel_copyright_text(${PROJECT_SOURCE_DIR}/LICENSE POMMAVEL_MIT_TEXT)
pommavel_copyright_text(${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-LiberationSans.txt
                        POMMAVEL_FONT_TEXT)
file(WRITE ${PROJECT_BINARY_DIR}/packaging/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Pommavel
Comment: The program, its pictures and sounds and its help page are released under the MIT
 licence; the font keeps its own licence.

Files: *
Copyright: 2026 The Pommavel developers
License: MIT

Files: resources/fonts/*
Copyright: 2010 Google Corporation; 2012 Red Hat, Inc.
License: OFL-1.1

License: MIT
${POMMAVEL_MIT_TEXT}

License: OFL-1.1
${POMMAVEL_FONT_TEXT}
")
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pommavel)

# Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME "pommavel")
set(CPACK_PACKAGE_VENDOR "Tallowick")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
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
# dpkg-shlibdeps (from dpkg-dev) derives the SFML, libpq, C++ and C library dependencies from
# the programs' linked libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open shows the help page.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
