# The desktop's parts of an installation, beside the game directory (RV_INSTALL_GAME_DIR):
# P/bin/rookvantell, the menu entry, the icons, the AppStream file; and `uninstall`.

# Published with the AppStream file: the homepage (the screenshots lie under it) and the licence.
set(RV_PROJECT_URL "https://rookvantell.example/" CACHE STRING
    "The game's homepage; the AppStream screenshots are docs/images/*.png under it")
set(RV_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING
    "The game's licence as an SPDX expression, for the AppStream file")
set(RV_APP_ID "com.velmora.rookvantell")
# The release date is the date of the commit the build is made from, so that the same commit
# always gives the same file.
execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%cs
                OUTPUT_VARIABLE RV_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET RESULT_VARIABLE rv_no_git)
if(rv_no_git OR RV_RELEASE_DATE STREQUAL "")
  string(TIMESTAMP RV_RELEASE_DATE "%Y-%m-%d" UTC)
endif()

set(RV_INSTALL_PARTS ${CMAKE_BINARY_DIR}/install-parts)
# The wrapper finds the game directory relative to itself, so that a DESTDIR or a moved prefix
# keeps working.
file(RELATIVE_PATH RV_BIN_TO_GAME /${CMAKE_INSTALL_BINDIR} /${RV_INSTALL_GAME_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/rookvantell.sh.in ${RV_INSTALL_PARTS}/rookvantell @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rookvantell.metainfo.xml.in
               ${RV_INSTALL_PARTS}/rookvantell.metainfo.xml @ONLY)

install(PROGRAMS ${RV_INSTALL_PARTS}/rookvantell DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/rookvantell.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${RV_INSTALL_PARTS}/rookvantell.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${RV_ICON_THEME_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# Removes exactly what the last `cmake --install` wrote, as install_manifest.txt lists it.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DOWNED=${RV_INSTALL_GAME_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the installed files" VERBATIM)
