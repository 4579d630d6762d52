# The Debian package of the station (scripts/package): the programs, the report template, the
# simulator's data, the service description, the desktop entry and its icon.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME profilon)
set(CPACK_PACKAGE_VENDOR Wexmoor)
set(CPACK_PACKAGE_CONTACT "Wexmoor Profilon team <profilon@wexmoor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Operator station of a vehicle outline-dimension measuring lane")
set(CPACK_PACKAGE_DESCRIPTION "The station program, its headless and replay commands, the report \
command, the lane simulator and the stand-in inspection service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link are found by dpkg-shlibdeps; what they load at run time is not:
# Qt's SQLite driver and SVG plugins, Mesa's EGL for the model pictures, and the fonts the
# report and the pictures are drawn with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6svg6, libegl-mesa0, libgl1-mesa-dri, fonts-noto-cjk, fonts-dejavu-core")
# The clock is set through systemd's time service as polkit allows (the rule in
# share/polkit-1/rules.d); the package creates the group that rule names.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "polkitd, systemd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/app/package/postinst)
# Packages land in build/package (scripts/package, and the package tests, make them there).
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
