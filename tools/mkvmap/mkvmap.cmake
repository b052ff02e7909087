# The symbol map: rv_mkvmap writes vmap.map beside RookVantell after every link, from the
# program's symbols and line table. Included from the top CMakeLists.txt after RookVantell.
add_executable(rv_mkvmap ${CMAKE_CURRENT_LIST_DIR}/mkvmap.cpp)
add_dependencies(RookVantell rv_mkvmap)
# Code addresses fit the crash report's eight hex digits in a program linked at a fixed address.
target_link_options(RookVantell PRIVATE -no-pie)
add_custom_command(TARGET RookVantell POST_BUILD
                   COMMAND rv_mkvmap --nm ${CMAKE_NM} --objdump ${CMAKE_OBJDUMP}
                           --root ${CMAKE_SOURCE_DIR} $<TARGET_FILE:RookVantell>
                           $<TARGET_FILE_DIR:RookVantell>/vmap.map
                   COMMENT "Writing the symbol map vmap.map" VERBATIM)
install(FILES $<TARGET_FILE_DIR:RookVantell>/vmap.map DESTINATION ${RV_INSTALL_GAME_DIR})
