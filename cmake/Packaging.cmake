# Installing the program and making the Debian package (`make package`, which runs
# cpack in the build folder and then lintian on the package).
include(GNUInstallDirs)
# The program.
if(TARGET tessul)
  install(TARGETS tessul RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped install also drops the compilers' version notes, as Debian's own strip
  # does; cpack's strip keeps them.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tessul\")
  endif()")
endif()

# Whoever builds the package signs it: -DTESSUL_MAINTAINER="Name <address>". The
# default is a valid address on a domain kept for examples.
set(TESSUL_MAINTAINER "The Tessul developers <tessul@example.org>"
    CACHE STRING "The Debian package's maintainer, as \"Name <address>\"")

# The changelog and the software-centre listing name this version first: a new
# version needs its entry in both.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/data/org.tessul.Tessul.metainfo.xml listed_release
     REGEX "<release " LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^tessul \\(${PROJECT_VERSION}\\) "
   OR NOT listed_release MATCHES "version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "packaging/changelog and data/org.tessul.Tessul.metainfo.xml "
                      "need an entry for version ${PROJECT_VERSION} at their top")
endif()

# The manual page and the changelog, compressed as Debian has them (-n: no time stamp
# inside, so that every build makes the same files).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
function(tessul_gzipped template name destination)
  configure_file(${template} ${CMAKE_BINARY_DIR}/packaging/${name} @ONLY)
  execute_process(COMMAND ${GZIP_EXECUTABLE} -9n -c ${CMAKE_BINARY_DIR}/packaging/${name}
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/${name}.gz
                  RESULT_VARIABLE zipped)
  if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${name}")
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${name}.gz DESTINATION ${destination})
endfunction()
tessul_gzipped(${PROJECT_SOURCE_DIR}/packaging/tessul.1 tessul.1 ${CMAKE_INSTALL_MANDIR}/man1)
tessul_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog changelog
               ${CMAKE_INSTALL_DATADIR}/doc/tessul)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessul)
set(CPACK_PACKAGE_VENDOR "The Tessul developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Mechanical keyboard sounds while you type")
# One line of the package's description a line (Debian wraps none).
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build carries debug information; the package does not.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSUL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# The libraries come from dpkg-shlibdeps; the Qt SVG plugin, which draws the tray and
# window icons, is loaded at run time and so named here. The X11 platform plugin
# comes with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6 (>= 6.4)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pipewire-pulse | pulseaudio, qt6-wayland")
include(CPack)
