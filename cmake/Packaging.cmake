# Installing the program and making the Debian package (cpack, from the build folder).
include(GNUInstallDirs)
# The program.
if(TARGET tessul)
  install(TARGETS tessul RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessul)
set(CPACK_PACKAGE_VENDOR "The Tessul developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Mechanical keyboard sounds while you type")
set(CPACK_PACKAGE_DESCRIPTION "Tessul plays the sound of a mechanical keyboard for every key \
pressed in any application, with a few milliseconds of latency, and lets you build \
keyboards part by part.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build carries debug information; the package does not.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tessul developers <tessul@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# The shared libraries the program links (add one here when the program links a new
# library), and the Qt plugins it loads: the X11 platform and the tray's SVG icons.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), \
libqt6dbus6 (>= 6.4), libqt6svg6 (>= 6.4), qt6-qpa-plugins, libpulse0, \
libpipewire-0.3-0, libsndfile1, libsoxr0, libx11-6, libxi6, libxtst6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pipewire-pulse | pulseaudio, qt6-wayland")
include(CPack)
