# CPack runs this after installing into its staging folder and before it
# builds a package. In the Debian package the game goes to /usr/games, where
# Debian puts games (its section is "games"), while `cmake --install` keeps
# bin/ under its prefix. Its data stays at ../share/underfoot/data from there.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(NOT EXISTS "${root}/bin/underfoot")
    message(FATAL_ERROR "deb_games.cmake: ${root}/bin/underfoot is missing")
  endif()
  file(MAKE_DIRECTORY "${root}/games")
  file(RENAME "${root}/bin/underfoot" "${root}/games/underfoot")
  file(GLOB left "${root}/bin/*")
  if(NOT left)
    file(REMOVE_RECURSE "${root}/bin")
  endif()
endif()
