// The launcher's state and the logic of its form, free of any toolkit so that tests can drive it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/host/common/registry_file.h"

// The game's registry key, as the launcher reads and writes it.
class LauncherRegistry {
 public:
  virtual ~LauncherRegistry() = default;
  virtual bool KeyExists() = 0;
  virtual std::optional<host::RegValue> Query(const std::string& name) = 0;
  virtual void Set(const std::string& name, const host::RegValue& value) = 0;  // failures silent
};

// The key in the registry file the game uses ($RV_REGISTRY_FILE honoured).
class FileRegistry : public LauncherRegistry {
 public:
  explicit FileRegistry(std::string path) : file_(std::move(path)) {}
  bool KeyExists() override;
  std::optional<host::RegValue> Query(const std::string& name) override;
  void Set(const std::string& name, const host::RegValue& value) override;

 private:
  host::RegistryFile file_;
};

// The rest of the launcher's outside world.
struct LauncherSystem {
  std::function<bool(const std::string& path)> fileExists;
  std::function<int()> desktopDepth;  // the effective depth, as the game sees it
  std::function<bool(const std::string& program, const std::string& workDir)> startProgram;
  std::function<void(const std::string& title, const std::string& text)> errorBox;
  std::string ownDir;  // the launcher's own folder, where its installer lives
};

// The launcher's globals.
struct LauncherState {
  std::string installDir;
  bool inWindowSetting = false;
  bool easyVersionSetting = false;
  bool colourDepthOk = false;
  bool isNT = false;
};

// One button or check box as the form shows it.
struct Control {
  std::string caption;
  bool enabled = true;
  bool visible = true;
  bool checked = false;  // check boxes only
};

// What the form shows; the view copies it onto its widgets after every event.
struct FormState {
  std::string caption;
  Control button1, button2, checkBox1, checkBox2, button3, button4;
  bool timer1Enabled = false;
  bool closed = false;
};

struct Launcher {
  LauncherRegistry* registry = nullptr;
  LauncherSystem system;
  std::string applicationTitle = "Rook Vantell";
  LauncherState state;
  FormState form;
};

inline constexpr const char* kGameProgram = "RookVantell";
inline constexpr const char* kInstallerProgram = "Setup";
inline constexpr int kTimer1IntervalMs = 500;

bool IsInstalled(Launcher& l);
void ReadLauncherSettings(Launcher& l);
void WriteLauncherSettings(Launcher& l);

// The form's events.
void FormCreate(Launcher& l);
void Timer1Timer(Launcher& l);
void CheckBox1Click(Launcher& l, bool checked);
void CheckBox2Click(Launcher& l, bool checked);
void Button1Click(Launcher& l);
void Button2Click(Launcher& l);
void Button3Click(Launcher& l);
void Button4Click(Launcher& l);
