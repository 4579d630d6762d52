# The Debian package of the station (scripts/package): the programs, the report template, the
# simulator's data, the service description, the desktop entry and its icon.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME profilon)
set(CPACK_PACKAGE_VENDOR Wexmoor)
set(CPACK_PACKAGE_CONTACT "Wexmoor Profilon team <profilon@wexmoor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Operator station of a vehicle outline-dimension measuring lane")
set(CPACK_PACKAGE_DESCRIPTION "The station program, its headless and replay commands, the report
command, the lane simulator, the stand-in inspection service, the site
office's web pages (profilon-office, a systemd service left disabled) and
profilon-db, which copies a station's records into a site's server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link are found by dpkg-shlibdeps; what they load at run time is not:
# Qt's SQLite driver and SVG plugins, Mesa's EGL for the model pictures, and the fonts the
# report and the pictures are drawn with; and zstd, which the passage archive runs beside tar
# (tar is essential in Debian and needs no entry).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, libqt6svg6, libegl-mesa0, libgl1-mesa-dri, fonts-noto-cjk, fonts-dejavu-core, zstd")
# The clock is set through systemd's time service as polkit allows (the rule in
# share/polkit-1/rules.d); the package creates the group that rule names.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "polkitd, systemd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/program/package/postinst)

# What Debian asks of every package: the copyright file and the changelog (native package,
# so changelog.gz), and the office's service unit, installed but not enabled: it starts once an
# administrator has written /etc/profilon/office.ini and enabled it.
set(PROFILON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/profilon)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${PROFILON_DOC_DIR})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${PROFILON_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/profilon-office.service
        DESTINATION /lib/systemd/system)
# Manual pages: help2man makes them from each command's --help; the window and its launcher,
# which have no --help, have pages of their own.
find_program(HELP2MAN help2man)
set(PROFILON_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(PROFILON_MAN_PAGES)
foreach(page profilon profilon-station)
  add_custom_command(OUTPUT ${PROFILON_MAN_DIR}/${page}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROFILON_MAN_DIR}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/${page}.1 > ${PROFILON_MAN_DIR}/${page}.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page}.1)
  list(APPEND PROFILON_MAN_PAGES ${PROFILON_MAN_DIR}/${page}.1.gz)
endforeach()
if(HELP2MAN)
  set(PROFILON_HELP2MAN_NAMES
      "profilon-lane=the station without its window"
      "profilon-replay=evaluate recorded passages as the station does"
      "profilon-report=render a stored record's report to PDF"
      "profilon-net=the station's inspection-network calls"
      "profilon-host=the controlling host's side of the station's UDP link"
      "profilon-scan=print scans of one configured scanner"
      "lanesim=the lane simulator"
      "inspection-service=stand-in inspection-supervision service"
      "profilon-office=read-only web pages of the lanes' records for the site office"
      "profilon-db=copy a station's records into the site's record server")
  foreach(entry IN LISTS PROFILON_HELP2MAN_NAMES)
    string(REGEX MATCH "^[^=]+" program "${entry}")
    string(REGEX REPLACE "^[^=]+=" "" summary "${entry}")
    add_custom_command(OUTPUT ${PROFILON_MAN_DIR}/${program}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROFILON_MAN_DIR}
      # Some commands print their help on standard error; Qt's own warnings are kept out of it.
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=*=false LC_ALL=C.UTF-8
              ${HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --version-string=${PROJECT_VERSION}
              --name=${summary} --output=${PROFILON_MAN_DIR}/${program}.1 $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${PROFILON_MAN_DIR}/${program}.1
      DEPENDS ${program}
      VERBATIM)
    list(APPEND PROFILON_MAN_PAGES ${PROFILON_MAN_DIR}/${program}.1.gz)
  endforeach()
else()
  message(STATUS "help2man not found: the package gets manual pages only for profilon and profilon-station")
endif()
add_custom_target(man_pages ALL DEPENDS ${PROFILON_MAN_PAGES})
install(FILES ${PROFILON_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Packages land in build/package (scripts/package, and the package tests, make them there).
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
