// The save and load menus and their file choosers.
#include "frontend/savegame_menus.h"

#include <cstdio>

#include "draw/font.h"
#include "frame/configuration.h"
#include "frontend/gui.h"
#include "frontend/ingame_menu.h"
#include "platform/app_services.h"
#include "platform/frame_clock.h"
#include "platform/host/common/codepage.h"
#include "platform/host/common/spawn.h"
#include "platform/host/host.h"

SavegameMenuHooks savegameMenuHooks;

namespace {

constexpr int kLoadTitleSlot = 1, kSaveTitleSlot = 2, kOkSlot = 35;
constexpr int kWriteErrorSlot = 40, kReadErrorSlot = 41;
constexpr uint32_t kMenuWaitMs = 200;

// The replace question of the save chooser; %s is the file's name.
const char* ReplaceQuestionFormat() {
  switch (languageLetter) {
    case 'D':
      return "%s existiert bereits.\nMöchten Sie die Datei ersetzen?";
    case 'P':
      return "Plik %s już istnieje.\nCzy chcesz go zastąpić?";
    default:
      return "%s already exists.\nDo you want to replace it?";
  }
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name "has an extension" when a dot stands after its first character ("case.sav"), not only
// in front (".hidden") or nowhere ("case one").
bool HasExtension(const std::string& path) {
  std::string name = BaseName(path);
  size_t dot = name.find_last_of('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

bool ReplaceAllowed(const std::string& path, const char* title) {
  // File names are UTF-8 on this system; the box takes the dialog code page.
  char text[400];
  std::snprintf(text, sizeof text, ReplaceQuestionFormat(), BaseName(path).c_str());
  std::string question = host::FromUtf8(host::CodePage::Windows1250, text);
  return host::Get().dialogs->MessageBox(question.c_str(), title, host::BoxButtons::YesNo) ==
         host::kIdYes;
}

bool Choose(bool save, const char* title, const char* folder, std::string& path) {
  host::Dialogs* dialogs = host::Get().dialogs;
  if (!dialogs) return false;
  // The game writes lower-case extensions; the chooser's filter matches either case.
  const char* extension = lightVersion ? "SVL" : "SAV";
  const char* added = lightVersion ? ".svl" : ".sav";
  for (;;) {
    appFrame.chooserOpen = true;
    std::string chosen;
    if (!dialogs->ChooseFile(save, title, folder, extension, chosen) || chosen.empty())
      return false;
    if (!HasExtension(chosen)) chosen += added;
    if (chosen.size() > kChosenPathMost) {
      LogLine("Chosen savegame name of %zu characters is longer than %zu: ignored", chosen.size(),
              kChosenPathMost);
      return false;
    }
    // Replacing a named save loses that game: the player is asked, and "No" goes back to the
    // chooser.
    if (save && host::FileExists(chosen) && !ReplaceAllowed(chosen, title)) continue;
    path = chosen;
    return true;
  }
}

void ShowMenuError(int slot) {
  NoticeBox(InGameMenuText(slot), kLargeFont, gui.labelOutline, gui.labelFill,
            InGameMenuText(kOkSlot));
}

}  // namespace

// The titles go to the system's dialog, in its code page: the menu's own slots are plain ASCII in
// English and German, the Polish ones are not.
std::string SavegameMenuTitle(char letter, bool save) {
  if (letter == 'P')
    return host::FromUtf8(host::CodePage::Windows1250,
                          save ? "Zapisz aktualną grę" : "Załaduj grę");
  return InGameMenuText(save ? kSaveTitleSlot : kLoadTitleSlot);
}

bool ChooseSaveFile(const char* title, const char* folder, std::string& path) {
  return Choose(true, title, folder, path);
}

bool ChooseLoadFile(const char* title, const char* folder, std::string& path) {
  return Choose(false, title, folder, path);
}

void SaveMenu() {
  std::string folder = GamePath("SAVEGAME");
  WaitMs(kMenuWaitMs);
  std::string title = SavegameMenuTitle(languageLetter, true);
  std::string path;
  bool chosen = ChooseSaveFile(title.c_str(), folder.c_str(), path);
  appFrame.chooserOpen = false;
  if (!chosen) return;
  if (!savegameMenuHooks.save || !savegameMenuHooks.save(path)) ShowMenuError(kWriteErrorSlot);
}

void LoadMenu() {
  WaitMs(kMenuWaitMs);
  std::string folder = GamePath("SAVEGAME");
  std::string title = SavegameMenuTitle(languageLetter, false);
  std::string path;
  bool chosen = ChooseLoadFile(title.c_str(), folder.c_str(), path);
  appFrame.chooserOpen = false;
  if (!chosen || !host::FileExists(path) || !savegameMenuHooks.load) return;
  if (savegameMenuHooks.load(path) == LoadResult::Refused) ShowMenuError(kReadErrorSlot);
}
