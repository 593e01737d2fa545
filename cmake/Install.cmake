# Installs the game like a desktop game, into any prefix (`cmake --install build --prefix DIR`):
#
#   bin/quickhop                                   the game
#   share/quickhop/                                its content (the program finds it as ../share/quickhop)
#   share/applications/<app id>.desktop            the menu entry
#   share/icons/hicolor/scalable/apps/quickhop.svg the icon (content/art/app_icon.svg)
#   share/metainfo/<app id>.metainfo.xml           the AppStream description, for software centres
#   share/man/man6/quickhop.6.gz                   the manual page
#   share/doc/quickhop/{copyright,changelog.gz}    what a Debian package carries
include(GNUInstallDirs)

# The AppStream id: a reverse domain name of the game's home; the menu entry is named after it.
set(QUICKHOP_APP_ID "org.quickhop.Quickhop" CACHE STRING "AppStream id of the game (reverse domain name)")
# Where the screenshots that the AppStream file names (menu.png, level1.png, level2.png; made by
# `make screenshots`) are published.
set(QUICKHOP_SCREENSHOT_URL "https://quickhop.example/screenshots"
    CACHE STRING "web folder holding the screenshots the AppStream file names")
# The day this version was released (the AppStream file's release and the manual page's date).
set(QUICKHOP_RELEASE_DATE "2026-12-25")

set(data ${CMAKE_SOURCE_DIR}/data)
set(generated ${CMAKE_BINARY_DIR}/data)
configure_file(${data}/quickhop.metainfo.xml.in ${generated}/${QUICKHOP_APP_ID}.metainfo.xml @ONLY)
configure_file(${data}/quickhop.6.in ${generated}/quickhop.6 @ONLY)

# Debian wants the manual page and the changelog compressed without a time stamp (gzip -n), so that
# the same sources give the same package.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${generated}/quickhop.6.gz
                   COMMAND ${GZIP_PROGRAM} -9 -n -c ${generated}/quickhop.6 > ${generated}/quickhop.6.gz
                   DEPENDS ${generated}/quickhop.6 VERBATIM)
add_custom_command(OUTPUT ${generated}/changelog.gz
                   COMMAND ${GZIP_PROGRAM} -9 -n -c ${data}/changelog > ${generated}/changelog.gz
                   DEPENDS ${data}/changelog VERBATIM)
add_custom_target(quickhop_data ALL DEPENDS ${generated}/quickhop.6.gz ${generated}/changelog.gz)

install(TARGETS quickhop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quickhop
        PATTERN README.md EXCLUDE)
install(FILES ${data}/quickhop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${QUICKHOP_APP_ID}.desktop)
install(FILES ${CMAKE_SOURCE_DIR}/content/art/app_icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME quickhop.svg)
install(FILES ${generated}/${QUICKHOP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/quickhop.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${data}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
