// The launcher's form logic: installation check, its two settings, and starting the game.
#include "launcher/launcher_model.h"

namespace {

constexpr const char* kStartError = "Error while opening file!";

// An integer value as the launcher reads it; missing or of another type counts as unread.
std::optional<bool> ReadFlag(LauncherRegistry& reg, const char* name) {
  std::optional<host::RegValue> v = reg.Query(name);
  if (!v || v->type != host::RegType::Dword) return std::nullopt;
  return v->dword != 0;
}

// Writes 1 or 0, but only over a value that is already there: the launcher creates none.
void WriteFlagIfPresent(LauncherRegistry& reg, const char* name, bool on) {
  if (!reg.Query(name)) return;
  host::RegValue v;
  v.type = host::RegType::Dword;
  v.dword = on ? 1 : 0;
  reg.Set(name, v);
}

// Starts a program the way every button does; a failure shows the error box.
bool StartProgram(Launcher& l, const std::string& program, const std::string& workDir) {
  if (l.system.startProgram(program, workDir)) return true;
  l.system.errorBox(l.applicationTitle, kStartError);
  return false;
}

void Close(Launcher& l) {
  l.form.closed = true;
  l.form.timer1Enabled = false;
}

}  // namespace

bool FileRegistry::KeyExists() {
  return file_.KeyExists(host::kGameKey);
}

std::optional<host::RegValue> FileRegistry::Query(const std::string& name) {
  return file_.Query(host::kGameKey, name);
}

void FileRegistry::Set(const std::string& name, const host::RegValue& value) {
  file_.Set(host::kGameKey, name, value);
}

bool IsInstalled(Launcher& l) {
  l.state.installDir.clear();
  if (!l.registry->KeyExists()) return false;
  std::optional<host::RegValue> dir = l.registry->Query("Directory");
  if (!dir || dir->type != host::RegType::String || dir->str.empty()) return false;
  l.state.installDir = dir->str;
  // A relative folder would depend on where the launcher happens to be started from.
  if (l.state.installDir[0] != '/') return false;
  return l.system.fileExists(l.state.installDir + "/" + kGameProgram);
}

void ReadLauncherSettings(Launcher& l) {
  if (!l.registry->KeyExists()) return;
  if (std::optional<bool> on = ReadFlag(*l.registry, "InWindow")) l.state.inWindowSetting = *on;
  if (std::optional<bool> on = ReadFlag(*l.registry, "EasyVer")) l.state.easyVersionSetting = *on;
}

void WriteLauncherSettings(Launcher& l) {
  if (!l.registry->KeyExists()) return;
  WriteFlagIfPresent(*l.registry, "InWindow", l.state.inWindowSetting);
  WriteFlagIfPresent(*l.registry, "EasyVer", l.state.easyVersionSetting);
}

void FormCreate(Launcher& l) {
  l.applicationTitle = "Rook Vantell Demo";
  l.form.caption = l.applicationTitle;
  l.form.button3.caption = "Install Direct&X";
  l.form.button4.caption = "Install &Acrobat Reader";
  l.form.checkBox1.caption = "Run In &Window";
  l.form.checkBox2.caption = "&Easy Version";
  l.form.button2.caption = "Cancel";
  l.state.isNT = true;  // only picks which hidden DirectX installer would run
  l.form.checkBox2.visible = false;
  l.form.button3.visible = false;
  l.form.button4.visible = false;
  if (IsInstalled(l)) {
    ReadLauncherSettings(l);
    l.form.checkBox1.checked = l.state.inWindowSetting;
    l.form.checkBox2.checked = l.state.easyVersionSetting;
  }
  Timer1Timer(l);
  l.form.timer1Enabled = true;
}

void Timer1Timer(Launcher& l) {
  int depth = l.system.desktopDepth();
  l.state.colourDepthOk = depth == 15 || depth == 16;
  bool installed = IsInstalled(l);
  l.form.button1.caption = "&Start game";
  l.form.button1.enabled = installed;
  l.form.checkBox1.enabled = installed && l.state.colourDepthOk;
  l.form.checkBox2.enabled = installed;
}

void CheckBox1Click(Launcher& l, bool checked) {
  l.form.checkBox1.checked = checked;
  l.state.inWindowSetting = checked;
  WriteLauncherSettings(l);
}

void CheckBox2Click(Launcher& l, bool checked) {
  l.form.checkBox2.checked = checked;
  l.state.easyVersionSetting = checked;
  WriteLauncherSettings(l);
}

void Button1Click(Launcher& l) {
  if (IsInstalled(l))
    StartProgram(l, l.state.installDir + "/" + kGameProgram, l.state.installDir);
  else
    StartProgram(l, l.system.ownDir + "/" + kInstallerProgram, l.system.ownDir);
  Close(l);
}

void Button2Click(Launcher& l) {
  Close(l);
}

void Button3Click(Launcher& l) {
  const char* program = l.state.isNT ? "/DirectX/Dx80nt.exe" : "/DirectX/Dx80.exe";
  StartProgram(l, l.system.ownDir + program, l.system.ownDir);
}

void Button4Click(Launcher& l) {
  StartProgram(l, l.system.ownDir + "/Acrobat/Areader.exe", l.system.ownDir);
}
