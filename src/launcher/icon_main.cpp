// rv_icons: renders the program icon at build time, as the desktop's icon theme wants it
// (OUT/NxN/apps/rookvantell.png at every size), and as a source file that puts the same
// picture into the game's window.
#include <cstdio>
#include <fstream>
#include <string>

#include "launcher/launcher_art.h"
#include "platform/host/common/paths.h"
#include "platform/host/common/png_writer.h"

namespace {

constexpr int kWindowIconSize = 64;

bool WriteIconSource(const std::string& path) {
  RgbPicture icon = DrawLauncherIcon(kWindowIconSize);
  std::ofstream out(path);
  out << "// Written by rv_icons: the program icon for the game's window.\n"
      << "#include \"platform/host/sdl/app_icon.h\"\n\n"
      << "namespace sdlhost {\n\nconst int kAppIconSize = " << kWindowIconSize << ";\n"
      << "const unsigned char kAppIconRgb[] = {";
  for (size_t i = 0; i < icon.rgb.size(); ++i)
    out << (i % 24 == 0 ? "\n    " : " ") << static_cast<int>(icon.rgb[i]) << ",";
  out << "\n};\n\n}  // namespace sdlhost\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: rv_icons THEME_DIR ICON_SOURCE\n");
    return 1;
  }
  std::string theme = argv[1];
  for (int size : kDesktopIconSizes) {
    RgbPicture icon = DrawLauncherIcon(size);
    std::string folder = theme + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    if (!host::MakeFolders(folder) ||
        !host::WritePngRgb(folder + "/rookvantell.png", icon.rgb.data(), size, size)) {
      std::fprintf(stderr, "rv_icons: cannot write %s/rookvantell.png\n", folder.c_str());
      return 1;
    }
  }
  if (!WriteIconSource(argv[2])) {
    std::fprintf(stderr, "rv_icons: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
