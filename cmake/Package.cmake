# The Debian package (`make package`, or `cpack -G DEB` in a build folder): what `cmake --install`
# installs, under /usr, with the program in /usr/games as Debian wants it. Its dependencies are the shared libraries the game links, as dpkg-shlibdeps
# finds them, and a sans-serif font.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quickhop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quickhop developers")
set(CPACK_PACKAGE_CONTACT "Quickhop developers <maintainers@quickhop.example>"
    CACHE STRING "maintainer of the Debian package (name <address>)")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger platform game with a running rabbit")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageGamesDir.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-freefont-ttf | fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description, under the summary line; CPack indents it as Debian's control file wants.
set(CPACK_PACKAGE_DESCRIPTION
    "A rabbit runs through each level by itself and turns around at walls; you
only tap. A tap on the ground jumps, a second tap in the air jumps again, and
a tap while the rabbit slides down a wall kicks it off the other way.

Carrots, keys, checkpoints, springs, levers and moving platforms, crumbling
sand and enemies lie on the way; a portal ends each level.")
include(CPack)
