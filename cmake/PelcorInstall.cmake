# What `cmake --install` puts into an FHS prefix, and the .deb that CPack
# makes of it (`cpack` in the build folder).

set(PELCOR_APP_ID "com.pelcor.author")
set(PELCOR_DATA "${PROJECT_SOURCE_DIR}/data")
set(PELCOR_SCREENSHOT_URL "${PROJECT_HOMEPAGE_URL}/author-window.png"
    CACHE STRING "Where the published copy of docs/author-window.png is, for the AppStream data")
set(PELCOR_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(PELCOR_PACKAGE_MAINTAINER "The Pelcor Author developers <support@pelcor.example>"
    CACHE STRING "Maintainer field of the .deb")

# The icon also where the programs in the build tree look for it (bin/../share).
configure_file("${PELCOR_DATA}/${PELCOR_APP_ID}.svg"
  "${PROJECT_BINARY_DIR}/share/icons/hicolor/scalable/apps/${PELCOR_APP_ID}.svg" COPYONLY)
configure_file("${PELCOR_DATA}/${PELCOR_APP_ID}.metainfo.xml.in"
  "${PROJECT_BINARY_DIR}/data/${PELCOR_APP_ID}.metainfo.xml" @ONLY)
foreach(page pelcor-author remitto-tool)
  configure_file("${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in"
    "${PROJECT_BINARY_DIR}/data/man/${page}.1" @ONLY)
endforeach()

install(TARGETS pelcor-author remitto-tool RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PELCOR_DATA}/${PELCOR_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PELCOR_DATA}/${PELCOR_APP_ID}.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${PELCOR_DATA}/${PELCOR_APP_ID}.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(FILES "${PROJECT_BINARY_DIR}/data/${PELCOR_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${PROJECT_BINARY_DIR}/data/man/pelcor-author.1" "${PROJECT_BINARY_DIR}/data/man/remitto-tool.1"
  DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/pelcor-author" RENAME copyright)

# The package's dependencies are what dpkg-shlibdeps finds the programs
# linked against; the desktop, MIME, icon and man databases are brought up
# to date by those packages' own triggers.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "pelcor-author")
set(CPACK_PACKAGE_VENDOR "The Pelcor Author developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Pelcor Author edits the product entries and the administrative texts that a\n"
  "Remitto payment-form application file holds as resources, validates them with\n"
  "questions before anything is stored, and exports and imports one entry as a\n"
  "text file. remitto-tool does the same from scripts.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own plugin for Wayland sessions; without it the window goes through
# XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELCOR_PACKAGE_MAINTAINER}")
include(CPack)
