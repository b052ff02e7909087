// Tests of the launcher: its form logic over a fake registry and file system, the registry file
// it shares with the game, the desktop depth rule, and starting programs for real.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "launcher/launcher_model.h"
#include "platform/host/common/desktop_depth.h"
#include "platform/host/common/spawn.h"

namespace {

namespace fs = std::filesystem;

// Builds a value with only its string set and its type left at RegValue's default. The "Directory
// not a string" case relies on Dword below setting a different type.
host::RegValue Str(const std::string& s) {
  host::RegValue v;
  v.str = s;
  return v;
}
// Builds a value typed Dword that carries d. The form reads its checkbox marks from these, and any
// nonzero value counts as ticked: EasyVer 7 shows checked.
host::RegValue Dword(uint32_t d) {
  host::RegValue v;
  v.type = host::RegType::Dword;
  v.dword = d;
  return v;
}

// Keeps the registry in a map, so tests can set values, hide the whole key and see each write the
// launcher makes.
struct MemoryRegistry : LauncherRegistry {
  // When false, the key counts as absent and Query returns nothing, even for names present in
  // values. This is how the "no key" case is modelled.
  bool keyExists = true;
  std::map<std::string, host::RegValue> values;
  // Each Set appends "name=dword" in call order. Tests check that it stays empty to show that a
  // path wrote nothing.
  std::vector<std::string> writes;
  bool KeyExists() override { return keyExists; }
  std::optional<host::RegValue> Query(const std::string& name) override {
    auto it = values.find(name);
    if (!keyExists || it == values.end()) return std::nullopt;
    return it->second;
  }
  // Stores and logs without looking at keyExists. The tests' claim that ticking creates nothing
  // therefore rests on the launcher not calling Set for absent names.
  void Set(const std::string& name, const host::RegValue& v) override {
    values[name] = v;
    writes.push_back(name + "=" + std::to_string(v.dword));
  }
};

// One record per startProgram call, kept in call order.
struct Started {
  std::string program, workDir;
};

// Wires a Launcher to this fixture's fields through lambdas. Each test edits files, depth or
// startWorks and then drives the form handlers directly.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default install: the key is present, Directory is a string, InWindow is ticked (1) and
    // EasyVer is unticked (0). The game's program sits in that folder.
    reg.values = {{"Directory", Str("/games/rv")}, {"InWindow", Dword(1)}, {"EasyVer", Dword(0)}};
    files = {"/games/rv/RookVantell"};
    l.registry = &reg;
    // The lambdas capture this, so later edits to files, depth and startWorks are seen at the
    // launcher's next call, for example on a timer tick.
    l.system.fileExists = [this](const std::string& p) { return files.count(p) > 0; };
    l.system.desktopDepth = [this] { return depth; };
    l.system.startProgram = [this](const std::string& program, const std::string& dir) {
      started.push_back({program, dir});
      // startWorks is the result the launcher gets back; false drives the error-box path.
      return startWorks;
    };
    l.system.errorBox = [this](const std::string& title, const std::string& text) {
      errors.push_back(title + ": " + text);
    };
    // The folder the installers are found beside: Start without an installation runs ownDir +
    // "/Setup", and the hidden buttons run paths under it.
    l.system.ownDir = "/opt/launcher";
  }

  MemoryRegistry reg;
  std::set<std::string> files;
  int depth = 16;
  bool startWorks = true;
  std::vector<Started> started;
  std::vector<std::string> errors;
  // Declared last, so it is destroyed before the fields its lambdas capture.
  Launcher l;
};

// FormCreate only reads. The captions and hidden buttons are fixed, while the marks and installDir
// come from the default registry.
TEST_F(LauncherTest, FormCreateShowsTheEnglishFormAndTheSettings) {
  reg.values["EasyVer"] = Dword(7);
  FormCreate(l);
  EXPECT_EQ(l.form.caption, "Rook Vantell Demo");
  EXPECT_EQ(l.form.button1.caption, "&Start game");
  EXPECT_EQ(l.form.button2.caption, "Cancel");
  EXPECT_EQ(l.form.checkBox1.caption, "Run In &Window");
  EXPECT_EQ(l.form.checkBox2.caption, "&Easy Version");
  EXPECT_EQ(l.form.button3.caption, "Install Direct&X");
  EXPECT_EQ(l.form.button4.caption, "Install &Acrobat Reader");
  EXPECT_FALSE(l.form.checkBox2.visible || l.form.button3.visible || l.form.button4.visible);
  EXPECT_TRUE(l.form.button1.enabled && l.form.checkBox1.enabled && l.form.checkBox2.enabled);
  EXPECT_TRUE(l.form.checkBox1.checked);
  EXPECT_TRUE(l.form.checkBox2.checked);  // any nonzero value
  EXPECT_TRUE(l.form.timer1Enabled);
  EXPECT_EQ(l.state.installDir, "/games/rv");
  EXPECT_TRUE(reg.writes.empty());  // opening the launcher writes nothing
}

// A game counts as installed only with the key present, Directory a non-empty absolute string, and
// the program inside that folder. Otherwise Start and both boxes are disabled and the marks stay
// unread.
TEST_F(LauncherTest, InstalledOnlyWithKeyDirectoryAndProgram) {
  struct Case {
    const char* what;
    bool key;
    std::optional<host::RegValue> directory;
    bool installed;
  };
  const Case cases[] = {
      {"no key", false, Str("/games/rv"), false},
      {"no Directory", true, std::nullopt, false},
      {"empty Directory", true, Str(""), false},
      {"Directory not a string", true, Dword(1), false},
      {"folder lacks the program", true, Str("/games/other"), false},
      {"relative folder", true, Str("games/rv"), false},
      {"installed", true, Str("/games/rv"), true},
  };
  // Puts the program under the relative folder too, so "relative folder" fails because the path is
  // relative, not because the file is missing.
  files.insert("games/rv/RookVantell");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reg.keyExists = c.key;
    // Removes Directory each round, so a nullopt case really has none instead of the previous
    // case's value.
    reg.values.erase("Directory");
    if (c.directory) reg.values["Directory"] = *c.directory;
    // Resets form and state between cases, so no flag from an installed round leaks into the next
    // one.
    l.form = {};
    l.state = {};
    FormCreate(l);
    EXPECT_EQ(IsInstalled(l), c.installed);
    EXPECT_EQ(l.form.button1.enabled, c.installed);
    EXPECT_EQ(l.form.checkBox1.enabled, c.installed);
    EXPECT_EQ(l.form.checkBox2.enabled, c.installed);
    // Settings are read only for an installed game.
    EXPECT_EQ(l.form.checkBox1.checked, c.installed);
  }
}

// Depth only governs whether the window box is enabled; its mark and Start stay as read. For
// example, 24 disables the box and 16 enables it.
TEST_F(LauncherTest, RunInWindowNeedsADesktopOf15Or16BitsAndKeepsItsMark) {
  for (int d : {8, 15, 16, 24, 32}) {
    SCOPED_TRACE(d);
    depth = d;
    l.form = {};
    FormCreate(l);
    bool ok = d == 15 || d == 16;
    EXPECT_EQ(l.state.colourDepthOk, ok);
    EXPECT_EQ(l.form.checkBox1.enabled, ok);
    EXPECT_TRUE(l.form.checkBox1.checked);
    EXPECT_TRUE(l.form.button1.enabled);
  }
  // The desktop changes while the launcher is open.
  depth = 16;
  // The loop's last round left depth 32 and the box disabled. A tick rereads the depth, now 16,
  // and enables the box again, so the rule is not applied only at creation.
  Timer1Timer(l);
  EXPECT_TRUE(l.form.checkBox1.enabled);
}

// Click handlers write 0 or 1 to their own value, and only when that value already exists.
TEST_F(LauncherTest, TickingWritesOnlyValuesThatExist) {
  FormCreate(l);
  CheckBox1Click(l, false);
  EXPECT_EQ(reg.values["InWindow"].dword, 0u);
  CheckBox2Click(l, true);
  EXPECT_EQ(reg.values["EasyVer"].dword, 1u);
  EXPECT_EQ(reg.values["InWindow"].dword, 0u);

  // No "InWindow": ticking creates nothing and changes nothing.
  reg.values.erase("InWindow");
  reg.values["EasyVer"] = Dword(0);
  // Fresh state and form, so that FormCreate reads a registry that has no InWindow.
  l.state = {};
  l.form = {};
  FormCreate(l);
  // Taken after FormCreate, so only the click's effect is compared; the size check shows that no
  // name was added.
  std::map<std::string, host::RegValue> before = reg.values;
  CheckBox1Click(l, true);
  EXPECT_EQ(reg.values.count("InWindow"), 0u);
  ASSERT_EQ(reg.values.size(), before.size());
  EXPECT_EQ(reg.values["EasyVer"].dword, 0u);

  // Neither value: nothing is written at all.
  reg.values.erase("EasyVer");
  // Cleared so that only the two clicks below can add entries.
  reg.writes.clear();
  CheckBox1Click(l, false);
  CheckBox2Click(l, true);
  EXPECT_TRUE(reg.writes.empty());
}

// Installation is rechecked at every tick in both directions: an appearing program enables Start,
// and a vanishing one disables it again.
TEST_F(LauncherTest, InstallingWhileOpenEnablesStartAtTheNextTick) {
  files.clear();
  FormCreate(l);
  EXPECT_FALSE(l.form.button1.enabled);
  files.insert("/games/rv/RookVantell");
  Timer1Timer(l);
  EXPECT_TRUE(l.form.button1.enabled);
  EXPECT_TRUE(l.form.checkBox1.enabled);
  EXPECT_FALSE(l.form.checkBox1.checked);  // settings were not read at creation
  files.clear();
  Timer1Timer(l);
  EXPECT_FALSE(l.form.button1.enabled);
}

// The game starts with its own folder as working directory. The form then closes and stops its
// timer.
TEST_F(LauncherTest, StartRunsTheGameInItsFolderAndCloses) {
  FormCreate(l);
  Button1Click(l);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, "/games/rv/RookVantell");
  EXPECT_EQ(started[0].workDir, "/games/rv");
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(l.form.closed);
  EXPECT_FALSE(l.form.timer1Enabled);
}

// A failed start still closes the launcher. The error box takes the form caption as its title.
TEST_F(LauncherTest, AFailedStartShowsTheErrorAndStillCloses) {
  startWorks = false;
  FormCreate(l);
  Button1Click(l);
  EXPECT_EQ(errors, std::vector<std::string>{"Rook Vantell Demo: Error while opening file!"});
  EXPECT_TRUE(l.form.closed);
}

// Start rechecks the installation when clicked instead of trusting the enabled flag from the last
// tick. It then runs the installer from ownDir.
TEST_F(LauncherTest, WithoutAnInstallationStartRunsTheInstallerBesideTheLauncher) {
  FormCreate(l);
  files.clear();  // the game vanished between two ticks
  Button1Click(l);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, "/opt/launcher/Setup");
  EXPECT_EQ(started[0].workDir, "/opt/launcher");
  EXPECT_TRUE(l.form.closed);
}

// The hidden installer buttons still launch when called. Their failures show errors but leave the
// form open, unlike Start, and Cancel closes without launching anything.
TEST_F(LauncherTest, CancelClosesAndHiddenInstallersStayOpen) {
  startWorks = false;
  FormCreate(l);
  Button3Click(l);
  Button4Click(l);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].program, "/opt/launcher/DirectX/Dx80nt.exe");
  EXPECT_EQ(started[1].program, "/opt/launcher/Acrobat/Areader.exe");
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_FALSE(l.form.closed);
  Button2Click(l);
  EXPECT_TRUE(l.form.closed);
  EXPECT_EQ(started.size(), 2u);
}

// A scratch folder per test.
class LauncherFilesTest : public ::testing::Test {
 protected:
  // The folder name joins the pid and the test name, so concurrent runs and this fixture's tests
  // never share one. It is wiped first to drop leftovers of an aborted run.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("rv_launcher_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Writes the text. With executable set, adds owner read, write and execute to the file's
  // existing permissions.
  void Write(const fs::path& p, const std::string& text, bool executable = false) {
    std::ofstream(p) << text;
    if (executable) fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
  }
  std::string Read(const fs::path& p) {
    std::ifstream in(p);
    // Reads the whole file into one string; a missing file gives an empty one.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
};

TEST_F(LauncherFilesTest, TheRegistryFileIsTheGames) {
  fs::path file = dir / "registry.reg";
  // Uses the registry file format: a header, a bracketed key, then quoted names with string or
  // dword:hex values. InWindow 5 is nonzero, so the box shows ticked.
  Write(file,
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"
        "\"Directory\"=\"" +
            dir.string() + "\"\n\"InWindow\"=dword:00000005\n");
  // An empty file is enough, since only the program's existence is checked.
  Write(dir / "RookVantell", "");
  FileRegistry reg(file.string());
  Launcher l;
  l.registry = &reg;
  l.system.fileExists = host::FileExists;
  l.system.desktopDepth = [] { return 16; };
  FormCreate(l);
  EXPECT_TRUE(l.form.button1.enabled);
  EXPECT_TRUE(l.form.checkBox1.checked);
  // Unticking must rewrite InWindow as eight hex zeros and add no EasyVer line, because ticking
  // writes only values that already exist.
  CheckBox1Click(l, false);
  std::string text = Read(file);
  EXPECT_NE(text.find("\"InWindow\"=dword:00000000"), std::string::npos) << text;
  EXPECT_EQ(text.find("EasyVer"), std::string::npos) << text;
}

// RV_DESKTOP_DEPTH decides the result: unset or empty gives 16, a number is used as it is, and
// "real" returns the depth passed in. For example, "24" with a real 16 gives 24.
TEST_F(LauncherFilesTest, DesktopDepthFollowsTheGamesRule) {
  struct Case {
    const char* env;  // null: unset
    int real, expected;
  };
  const Case cases[] = {{nullptr, 32, 16}, {"", 24, 16},     {"24", 16, 24},
                        {"15", 32, 15},    {"real", 32, 32}, {"real", 16, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env ? c.env : "unset");
    if (c.env)
      setenv("RV_DESKTOP_DEPTH", c.env, 1);
    else
      unsetenv("RV_DESKTOP_DEPTH");
    EXPECT_EQ(host::EffectiveDesktopDepth(c.real), c.expected);
  }
  // Unset again, so later tests see the default rule.
  unsetenv("RV_DESKTOP_DEPTH");
}

TEST_F(LauncherFilesTest, SpawnStartsInTheGivenFolderOrFails) {
  fs::path work = dir / "inst";
  fs::create_directories(work);
  fs::path record = dir / "started";
  // The script writes pwd to a temporary name and then renames it, so the poll below never reads a
  // half-written record.
  Write(work / "prog",
        "#!/bin/sh\npwd > '" + record.string() + ".tmp'\nmv '" + record.string() + ".tmp' '" +
            record.string() + "'\n",
        true);
  // No executable flag, since Write adds permissions only when asked.
  Write(work / "plain", "#!/bin/sh\n");
  EXPECT_TRUE(host::FileExists((work / "prog").string()));
  EXPECT_FALSE(host::FileExists(work.string()));  // a folder is no file
  EXPECT_FALSE(host::FileExists((work / "none").string()));

  struct Case {
    const char* what;
    std::string program, workDir;
  };
  const Case failures[] = {
      {"relative program", "inst/prog", dir.string()},
      {"missing program", (work / "none").string(), work.string()},
      {"not executable", (work / "plain").string(), work.string()},
      {"missing folder", (work / "prog").string(), (dir / "gone").string()},
      {"no folder", (work / "prog").string(), ""},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(host::Spawn(c.program, c.workDir));
  }
  // None of the failing calls ran the script, so no record can exist.
  EXPECT_FALSE(fs::exists(record));

  ASSERT_TRUE(host::Spawn((work / "prog").string(), work.string()));
  // Spawn returns without waiting for the child, so this polls up to 1000 times at 10 ms, about 10
  // seconds, for the record.
  for (int i = 0; i < 1000 && !fs::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The child's pwd output must equal work, showing that it started in the given folder.
  EXPECT_EQ(Read(record), work.string() + "\n");
}

}  // namespace
