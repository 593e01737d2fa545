# Run by CPack on the staged package tree, before the .deb is made: Debian keeps the programs of
# games in /usr/games (policy 11.11), where `cmake --install` puts it in bin/. /usr/games/quickhop
# still finds its content as ../share/quickhop.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(EXISTS "${staged}/bin/quickhop")
  file(MAKE_DIRECTORY "${staged}/games")
  file(RENAME "${staged}/bin/quickhop" "${staged}/games/quickhop")
  file(GLOB left "${staged}/bin/*")
  if(NOT left)
    file(REMOVE_RECURSE "${staged}/bin")
  endif()
endif()
