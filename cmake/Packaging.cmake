# The Debian package, made by CPack from the same install rules as `cmake --install`:
#   cmake --build build --target package      (or: cd build && cpack -G DEB)
# gives build/torqvista_VERSION_ARCH.deb, installed with `sudo apt install ./torqvista_….deb`.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torqvista)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora <support@velmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "engine power and torque from a pulse-sensor recording (acceleration method)")
set(CPACK_PACKAGE_DESCRIPTION
    "Torqvista measures a car's engine power and torque by the acceleration method, without a
roller dynamometer. A pulse sensor on the drivetrain is recorded through the sound input
during a full-throttle run in one gear; Torqvista finds the pulses, turns them into engine
speed over time and computes power and torque from the acceleration and the vehicle's data.
It prints a report, exports the chart and data, and speaks Czech, English and Slovak.
The package holds the desktop program and the command-line tool torqvista-cli.")
# The package installs into the system's own folders: the programs find their translation files
# and the tool its modules from their own folder, so the prefix must be the one the files go to.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.velmora.example")
# Libraries from what the programs and the tool's modules link (Qt, libsndfile, libsoxr).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but needed at run time: the windows draw in the classic Windows fonts that the
# program looks up as "wine/fonts" among the system's data folders, and the windows need a Qt
# platform plugin to open at all (Qt itself only recommends them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, qt6-qpa-plugins")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)

include(CPack)
