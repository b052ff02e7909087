// Tests of the options record layout and of reading and writing the settings in the registry.
#include "frame/configuration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/host/common/registry_file.h"
#include "platform/host/host.h"
#include "registry_fixture.h"

namespace {

namespace fs = std::filesystem;

// The section line of the game's key, shared by every registry text built below.
const std::string kHeader = std::string("[") + host::kGameKey + "]\n";

// The bytes of the record a first start writes: the defaults, with soundAvailable and mediaRoot
// still zero.
const char* kDefaultHex =
    "hex:00,00,01,00,01,00,01,00,01,00,23,00,20,00,40,00,00,00,01,00,01,00,01,00,"
    "00,00,00,00,00,00,00,00,00,00,00,00,00,00";

// The record's bytes as EncodeConfig lays them out. Comparing two encodings compares every field
// and every byte of mediaRoot, past its terminator too.
std::vector<uint8_t> Encoded(const Config& c) {
  std::vector<uint8_t> bytes(kConfigSize);
  EncodeConfig(c, bytes.data());
  return bytes;
}

// What a read leaves in memory when it falls back to the defaults: SetConfigDefaults plus
// mediaRoot set to "C:\".
Config Defaults() {
  Config c{};
  SetConfigDefaults(c);
  std::strcpy(c.mediaRoot, "C:\\");
  return c;
}

// Field i holds 0x0100 * (i + 1) + 0x80 + i. For i = 2 the value 0x0382 must appear as 0x82 at
// offset 4 and 0x03 at offset 5, proving both the field order and that the low byte comes first.
TEST(ConfigRecord, FieldsSitAtTheirOffsetsLittleEndian) {
  Config c{};
  uint16_t Config::*fields[] = {
      &Config::soundAvailable, &Config::TalkOnOff,    &Config::DialogOnOff,   &Config::WalkSpeed,
      &Config::BulletOnOff,    &Config::MusicVol,     &Config::SFXVol,        &Config::TalkVol,
      &Config::RevStereoOnOff, &Config::introPending, &Config::SurroundOnOff, &Config::MusDownOnOff,
  };
  for (size_t i = 0; i < std::size(fields); ++i) {
    c.*fields[i] = static_cast<uint16_t>(0x0100 * (i + 1) + 0x80 + i);
  }
  std::memcpy(c.mediaRoot, "ABCDEFGHIJKLM", 14);
  std::vector<uint8_t> bytes = Encoded(c);
  for (size_t i = 0; i < std::size(fields); ++i) {
    EXPECT_EQ(bytes[2 * i], 0x80 + i) << "offset " << 2 * i;
    EXPECT_EQ(bytes[2 * i + 1], i + 1) << "offset " << 2 * i + 1;
  }
  // The twelve fields fill offsets 0 to 23, and from 24 to the end the record holds exactly the 14
  // bytes of mediaRoot.
  EXPECT_EQ(std::string(bytes.begin() + 24, bytes.end()), std::string("ABCDEFGHIJKLM\0", 14));
  // Decoding and encoding again must give back the same bytes.
  EXPECT_EQ(Encoded(DecodeConfig(bytes.data())), bytes);
}

// Points the host at the fixture's registry file for the test and restores the old path
// afterwards. The configuration globals are reset on both sides so no read carries over.
class ConfigurationTest : public RegistryFolderTest {
 protected:
  void SetUp() override {
    RegistryFolderTest::SetUp();
    savedPath_ = host::Get().registryPath;
    host::Get().registryPath = path_;
    ResetConfigurationState();
  }
  void TearDown() override {
    host::Get().registryPath = savedPath_;
    ResetConfigurationState();
    RegistryFolderTest::TearDown();
  }

  // Reads the stored record straight from the file, not through the code under test.
  std::optional<host::RegValue> StoredConfig() const {
    return host::RegistryFile(path_).Query(host::kGameKey, "Config");
  }

  std::string savedPath_;
};

// True only when a read left nothing behind: the record, inWindow and lightVersion all zero and
// dataRoot empty.
bool AllZero() {
  Config zero{};
  return Encoded(config) == Encoded(zero) && inWindow == 0 && lightVersion == 0 &&
         dataRoot[0] == '\0';
}

// Every file here lacks a usable Directory string. It sits under another key, is absent, is empty,
// is a dword, is binary, or is too long. Each read answers 0 and leaves both the state zero and
// the file's text unchanged. With no file, none is created.
TEST_F(ConfigurationTest, WithoutADirectoryNothingIsReadOrWritten) {
  const std::string files[] = {
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"Directory\"=\"C:\\\\x\"\n",
      "REGEDIT4\n\n" + kHeader + "\"InWindow\"=dword:00000001\n\"Config\"=" + kDefaultHex + "\n",
      "REGEDIT4\n\n" + kHeader + "\"Directory\"=\"\"\n\"InWindow\"=dword:00000001\n",
      "REGEDIT4\n\n" + kHeader + "\"Directory\"=dword:00000001\n",
      "REGEDIT4\n\n" + kHeader + "\"Directory\"=hex:43,3a,00\n",
      // 512 characters need 513 bytes with the terminator: one too many.
      "REGEDIT4\n\n" + kHeader + "\"Directory\"=\"" + std::string(512, 'd') + "\"\n",
  };
  EXPECT_EQ(ReadConfiguration(), 0u);  // no file at all
  EXPECT_TRUE(AllZero());
  EXPECT_FALSE(fs::exists(path_));
  for (const std::string& text : files) {
    Write(text);
    EXPECT_EQ(ReadConfiguration(), 0u) << text;
    EXPECT_TRUE(AllZero()) << text;
    EXPECT_EQ(Read(), text);
  }
}

TEST_F(ConfigurationTest, FirstStartWritesTheDefaultRecordAndKeepsTheRest) {
  const std::string before =
      "REGEDIT4\n\n"
      "; written by the installer\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Other]\n"
      "\"Config\"=hex:ff\n\n" +
      kHeader +
      "\"Directory\"=\"C:\\\\Games\\\\Rook\"\n"
      "\"InWindow\"=dword:00000001\n"
      "\"Extra\"=hex(2):43,00\n"
      "\n"
      "[HKEY_CURRENT_USER\\Last]\n";
  Write(before);
  EXPECT_EQ(ReadConfiguration(), 1u);
  EXPECT_EQ(inWindow, 1);
  EXPECT_EQ(lightVersion, 0u);
  EXPECT_EQ(Encoded(config), Encoded(Defaults()));
  // Directory gains a trailing backslash as the data root.
  EXPECT_STREQ(dataRoot, "C:\\Games\\Rook\\");
  // The new Config value goes at the end of the game's section, after Extra and before the blank
  // line ahead of the next section. The other key's Config and the comment line stay untouched.
  std::string after = before;
  after.insert(after.find("\n\n[HKEY_CURRENT_USER") + 1,
               std::string("\"Config\"=") + kDefaultHex + "\n");
  EXPECT_EQ(Read(), after);
  // The registry file and nothing else: no temporary left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // The second start finds the record and writes nothing.
  ResetConfigurationState();
  EXPECT_EQ(ReadConfiguration(), 1u);
  EXPECT_EQ(Encoded(config), Encoded(Defaults()));
  EXPECT_EQ(Read(), after);
}

// Stores the directory "/opt/rook" and the record; answers the registry file's text.
std::string StoreRecord(const std::string& path, const Config& stored) {
  host::RegValue directory, record;
  directory.str = "/opt/rook";
  record.type = host::RegType::Binary;
  record.bytes = Encoded(stored);
  host::RegistryFile reg(path);
  EXPECT_TRUE(reg.Set(host::kGameKey, "Directory", directory));
  EXPECT_TRUE(reg.Set(host::kGameKey, "Config", record));
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The record is taken as stored: only mediaRoot is replaced, only in memory, and the file keeps
// its text.
TEST_F(ConfigurationTest, AStoredRecordIsUsedAsItIs) {
  Config stored{};
  stored.soundAvailable = 1;
  stored.MusicVol = 0x34;
  stored.introPending = 0;
  std::strcpy(stored.mediaRoot, "D:\\MEDIA\\");
  const std::string before = StoreRecord(path_, stored);
  EXPECT_EQ(ReadConfiguration(), 1u);
  Config want = stored;
  std::strcpy(want.mediaRoot, "C:\\");        // a string copy: the bytes after its terminator stay
  EXPECT_EQ(Encoded(config), Encoded(want));  // only mediaRoot is replaced, and only in memory
  EXPECT_STREQ(dataRoot, "/opt/rook\\");
  EXPECT_EQ(Read(), before);
}

// A record edited by hand: each option out of its range is held to it, in memory only, so that
// no knob of the option pages stands off its track.
TEST_F(ConfigurationTest, OptionsOutOfRangeAreHeld) {
  Config stored{};
  stored.soundAvailable = 1;
  stored.MusicVol = 0x1234;
  stored.WalkSpeed = 9;
  stored.TalkOnOff = 2;
  stored.SFXVol = 64;
  stored.RevStereoOnOff = 0xFFFF;
  const std::string before = StoreRecord(path_, stored);
  EXPECT_EQ(ReadConfiguration(), 1u);
  // Each value is held to its range: MusicVol 0x1234 to 64, WalkSpeed 9 to 6, and TalkOnOff 2 and
  // RevStereoOnOff 0xFFFF to 1. SFXVol 64 is already in range and stays.
  EXPECT_EQ(config.MusicVol, 64);
  EXPECT_EQ(config.WalkSpeed, 6);
  EXPECT_EQ(config.TalkOnOff, 1);
  EXPECT_EQ(config.SFXVol, 64);
  EXPECT_EQ(config.RevStereoOnOff, 1);
  EXPECT_EQ(Read(), before);
}

TEST_F(ConfigurationTest, TheDirectoryBecomesTheDataRoot) {
  const std::string longest(511, 'd');  // 512 bytes with the terminator: just fits
  struct Case {
    std::string stored, want;
  } cases[] = {
      {"C:\\\\Games\\\\Rook", "C:\\Games\\Rook\\"},
      {"/opt/rook", "/opt/rook\\"},
      {longest, std::string(255, 'd')},  // cut to the buffer, never past it
  };
  for (const Case& c : cases) {
    // The registry text escapes each backslash, so the first case reads as C:\Games\Rook, to which
    // a backslash is appended.
    Write("REGEDIT4\n\n" + kHeader + "\"Directory\"=\"" + c.stored + "\"\n");
    ResetConfigurationState();
    EXPECT_EQ(ReadConfiguration(), 1u) << c.stored;
    EXPECT_EQ(std::string(dataRoot), c.want);
  }
  // ReadInstallDirectory gives back all 511 characters; only the copy into dataRoot is cut, and
  // that copy gets no trailing backslash.
  EXPECT_EQ(ReadInstallDirectory(), longest);
}

TEST_F(ConfigurationTest, ARecordOfAnotherSizeOrTypeIsReplacedByTheDefaults) {
  // Skipping "hex:" and taking 36 * 3 - 1 characters keeps 36 two-digit bytes with their 35
  // commas; appending ",00" to the whole string gives 39.
  const std::string values[] = {
      "hex:" + std::string(kDefaultHex + 4, 36 * 3 - 1),  // 36 bytes
      std::string(kDefaultHex) + ",00",                   // 39 bytes
      "hex:",
      "dword:00000001",
      "\"text\"",
      "hex:zz",
  };
  for (const std::string& v : values) {
    Write("REGEDIT4\n\n" + kHeader + "\"Directory\"=\"C:\\\\R\"\n\"Config\"=" + v + "\n");
    ResetConfigurationState();
    // SetConfigDefaults leaves soundAvailable alone, so the 9 set before the read must survive it.
    config.soundAvailable = 9;  // not part of the defaults: survives them
    EXPECT_EQ(ReadConfiguration(), 1u) << v;
    Config want = Defaults();
    want.soundAvailable = 9;
    EXPECT_EQ(Encoded(config), Encoded(want)) << v;
    // Each wrong record is replaced in the file by a binary one of the full size.
    std::optional<host::RegValue> stored = StoredConfig();
    ASSERT_TRUE(stored) << v;
    EXPECT_EQ(stored->type, host::RegType::Binary);
    EXPECT_EQ(stored->bytes.size(), kConfigSize) << v;
  }
}

// The record is two bytes short. ReadSettings answers 0 and leaves every 0x5A byte of the target
// as it was.
TEST_F(ConfigurationTest, ReadSettingsLeavesTheRecordAloneUnlessItReadsAWholeOne) {
  Write("REGEDIT4\n\n" + kHeader + "\"Config\"=hex:" + std::string(kDefaultHex + 4, 36 * 3 - 1) +
        "\n");
  Config c{};
  std::memset(&c, 0x5A, sizeof c);
  const std::vector<uint8_t> before = Encoded(c);
  EXPECT_EQ(ReadSettings(c), 0u);
  EXPECT_EQ(Encoded(c), before);
}

// InWindow keeps only the low 16 bits of a dword, so 0x00010000 reads 0 and 0x00010001 reads 1.
// EasyVer is 1 for any set bit, 0x80000000 included. Four binary bytes are read as a little-endian
// dword, while strings, shorter binary and missing values read 0.
TEST_F(ConfigurationTest, InWindowKeepsTheLowHalfAndEasyVerAnyBit) {
  struct Case {
    std::string inWindowValue, easyVerValue;
    uint16_t wantInWindow;
    uint32_t wantLight;
  } cases[] = {
      {"dword:00010000", "dword:00010000", 0, 1},
      {"dword:00010001", "dword:00000000", 1, 0},
      {"dword:0000ffff", "dword:80000000", 0xFFFF, 1},
      {"hex:02,00,00,00", "hex:00,00,00,01", 2, 1},  // four bytes of binary read as a dword
      {"hex:02,00", "hex:01", 0, 0},                 // shorter binary does not
      {"\"1\"", "\"1\"", 0, 0},
      {"", "", 0, 0},  // missing
  };
  for (const Case& c : cases) {
    std::string text = "REGEDIT4\n\n" + kHeader + "\"Directory\"=\"C:\\\\R\"\n";
    if (!c.inWindowValue.empty()) text += "\"InWindow\"=" + c.inWindowValue + "\n";
    if (!c.easyVerValue.empty()) text += "\"EasyVer\"=" + c.easyVerValue + "\n";
    Write(text);
    ResetConfigurationState();
    inWindow = 77;  // a value that is missing reads as 0, not as what was there
    lightVersion = 77;
    EXPECT_EQ(ReadConfiguration(), 1u);
    EXPECT_EQ(inWindow, c.wantInWindow) << c.inWindowValue;
    EXPECT_EQ(lightVersion, c.wantLight) << c.easyVerValue;
  }
}

// --window and --fullscreen win over "InWindow" for the run, with or without a key, and are
// never written.
TEST_F(ConfigurationTest, ACommandLineDisplayChoiceHoldsForTheRunOnly) {
  const std::string withKey =
      "REGEDIT4\n\n" + kHeader +
      "\"Directory\"=\"C:\\\\R\"\n\"InWindow\"=dword:00000001\n\"Config\"=" + kDefaultHex + "\n";
  struct Case {
    std::string file;  // empty: no registry file
    std::optional<bool> choice;
    uint16_t wantInWindow;
  } cases[] = {{withKey, false, 0}, {withKey, true, 1}, {withKey, std::nullopt, 1}, {"", true, 1}};
  // A false choice beats the stored 1 and a true one gives 1. With no choice the stored 1 holds,
  // and with no file at all a true choice still gives 1.
  for (const Case& c : cases) {
    std::error_code ignored;
    fs::remove(path_, ignored);
    if (!c.file.empty()) Write(c.file);
    ResetConfigurationState();
    // The override is set only around the read and reset at once, so it reaches no other test.
    host::Get().inWindowOverride = c.choice;
    ReadConfiguration();
    host::Get().inWindowOverride.reset();
    EXPECT_EQ(inWindow, c.wantInWindow) << c.file;
    if (c.file.empty())
      EXPECT_FALSE(fs::exists(path_));
    else
      EXPECT_EQ(Read(), c.file);
  }
}

// The stored record is a single byte, and the file is made readable but not writable by its owner
// before the read.
TEST_F(ConfigurationTest, AReadOnlyKeyGivesDefaultsAndStaysUntouched) {
  const std::string before = "REGEDIT4\n\n" + kHeader +
                             "\"Directory\"=\"C:\\\\Games\"\n"
                             "\"InWindow\"=dword:00000001\n"
                             "\"EasyVer\"=dword:00000001\n"
                             "\"Config\"=hex:01\n";
  Write(before);
  fs::permissions(path_, fs::perms::owner_read);
  EXPECT_TRUE(RunAsOwner(dir_, [] {
    // Not writable, so InWindow and EasyVer are not read either.
    Config want = Defaults();
    return ReadConfiguration() == 1 && Encoded(config) == Encoded(want) && inWindow == 0 &&
           lightVersion == 0 && std::strcmp(dataRoot, "C:\\Games\\") == 0 &&
           WriteConfig(config, kConfigSize) == 0;
  }));
  // The file keeps its text: the one-byte record was not replaced.
  EXPECT_EQ(Read(), before);
}

TEST_F(ConfigurationTest, SaveConfigurationWritesTheWholeRecord) {
  SaveConfiguration();  // no key: nothing is created
  EXPECT_FALSE(fs::exists(path_));
  // With no key to open, WriteConfig answers 0.
  EXPECT_EQ(WriteConfig(config, kConfigSize), 0u);

  Write("REGEDIT4\n\n" + kHeader + "\"Directory\"=\"C:\\\\R\"\n");
  ASSERT_EQ(ReadConfiguration(), 1u);
  config.soundAvailable = 1;
  config.MusicVol = 50;
  SaveConfiguration();
  std::optional<host::RegValue> stored = StoredConfig();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->bytes, Encoded(config));
  // Byte 0 is soundAvailable's low byte; bytes 24 to 27 are "C:\" and its terminator.
  EXPECT_EQ(stored->bytes[0], 1);
  EXPECT_EQ(std::string(stored->bytes.begin() + 24, stored->bytes.begin() + 28),
            std::string("C:\\\0", 4));

  // A size of zero opens the key and writes nothing.
  config.MusicVol = 60;
  EXPECT_EQ(WriteConfig(config, 0), 1u);
  // Offset 10 holds MusicVol's low byte, so finding the 50 saved earlier proves the 60 was not
  // written.
  EXPECT_EQ(StoredConfig()->bytes[10], 50);
}

}  // namespace
