# The two built-in fonts: rv_fontgen rasterises a free TrueType font (Debian's DejaVu) into the
# font blocks, written into the build tree and compiled into rv_game. Included from the top
# CMakeLists.txt, so that the generated source belongs to the directory of rv_game.
find_package(Freetype REQUIRED)
find_file(RV_FONT_LARGE NAMES DejaVuSansCondensed-Bold.ttf
          PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
find_file(RV_FONT_SMALL NAMES DejaVuSansCondensed.ttf
          PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)

add_executable(rv_fontgen ${CMAKE_CURRENT_LIST_DIR}/fontgen.cpp
                          ${CMAKE_SOURCE_DIR}/src/platform/host/common/codepage.cpp)
target_include_directories(rv_fontgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(rv_fontgen PRIVATE Freetype::Freetype)

set(RV_FONTS_SOURCE ${CMAKE_BINARY_DIR}/generated/fonts.cpp)
add_custom_command(OUTPUT ${RV_FONTS_SOURCE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
                   COMMAND rv_fontgen ${RV_FONT_LARGE} ${RV_FONT_SMALL} ${RV_FONTS_SOURCE}
                   DEPENDS rv_fontgen ${RV_FONT_LARGE} ${RV_FONT_SMALL}
                   COMMENT "Generating the built-in fonts")
