// Script variables: loading VARIABLE.ALL, the built-in references, the commands and the
// auto-increment.
#include "script/variables.h"

#include <set>
#include <string>
#include <vector>

#include "formats/pak_format.h"
#include "io_fixture.h"
#include "platform/host/common/process_lock.h"

namespace {

class VariablesTest : public IoTest {
 protected:
  // Packs the given text as VARIABLE.ALL into a fresh GLOBAL.PAK and returns the opened archive's
  // handle.
  int Archive(const std::string& variablesText) {
    std::vector<uint8_t> bytes;
    std::string error;
    std::vector<uint8_t> text(variablesText.begin(), variablesText.end());
    EXPECT_TRUE(WritePak({{"VARIABLE.ALL", text}}, bytes, error)) << error;
    return OpenPak(Write("GLOBAL.PAK", bytes).c_str());
  }
};

TEST_F(VariablesTest, LoadsNamesValuesAndReferences) {
  variables.menu = 7;  // an earlier reference stays when the file lacks the name
  // Names and values come in pairs separated by any whitespace, numbered in file order: MARZECZY
  // 0, LAST 1, ROOKX 2, ROOKY 3, GUN 4.
  LoadVariables(Archive("MARZECZY 1\nLAST 33 ROOKX 0\nROOKY -5\nGUN 0\n"));
  EXPECT_EQ(variables.count, 5);
  EXPECT_EQ(FindVariable("LAST"), 1);
  EXPECT_EQ(GetVariableByName("LAST"), 33);
  EXPECT_EQ(GetVariableByName("ROOKY"), -5);
  EXPECT_EQ(variables.rookX, 2);
  EXPECT_EQ(variables.gun, 4);
  EXPECT_EQ(variables.menu, 7);
  EXPECT_EQ(variables.mouseX, kSpareVariable) << "no MOUSEX: the engine writes the spare entry";
  // Writing through the spare reference leaves every loaded entry unchanged.
  SetVariable(variables.mouseX, 123);
  for (int i = 0; i < variables.count; ++i) EXPECT_NE(GetVariable(i), 123);
  SetVariableByName("MARZECZY", 0);
  EXPECT_EQ(GetVariableByName("MARZECZY"), 0);
  // An unknown name is ignored on write and read back as 0, FindVariable gives -1 for it, and a
  // negative index also reads 0.
  SetVariableByName("NOSUCH", 5);
  EXPECT_EQ(GetVariableByName("NOSUCH"), 0);
  EXPECT_EQ(FindVariable("NOSUCH"), -1);
  EXPECT_EQ(GetVariable(-3), 0);
  SetVariable(kVariables, 1);  // outside the table: nothing happens
}

TEST_F(VariablesTest, Commands) {
  LoadVariables(Archive("X 0 Y 0"));
  int x = FindVariable("X");
  // Values wrap in 16 bits: 32767 + 1 gives -32768, and -32768 − 2 gives 32766.
  LetVariable(x, 32767);
  IncVariable(x);
  EXPECT_EQ(GetVariable(x), -32768);
  IncVariableBy(x, -2);
  EXPECT_EQ(GetVariable(x), 32766);
  // Seeding makes the 200 draws repeatable. Both bounds are inclusive, so 1, 2 and 3 all appear.
  host::CrtSeed(5);
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    RandomVariable(x, 1, 3);
    seen.insert(GetVariable(x));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  RandomVariable(x, 5, 2);
  EXPECT_EQ(GetVariable(x), 5) << "an empty range gives its low bound";
  input.mouseButtons = 0;
  // The result is 0 with no mouse button down and 1 with the first one down. The buttons are
  // cleared afterwards.
  AnyKeyVariable(x);
  EXPECT_EQ(GetVariable(x), 0);
  input.mouseButtons = 1;
  AnyKeyVariable(x);
  EXPECT_EQ(GetVariable(x), 1);
  input.mouseButtons = 0;
}

TEST_F(VariablesTest, AutoIncrementStepsEvery64Ticks) {
  LoadVariables(Archive("OCHR 9"));
  int v = FindVariable("OCHR");
  // 9 lies outside 0..2. After the first 64 ticks it reads 1, then it steps to 2 and wraps to 0.
  AutoIncRange(v, 0, 2);
  std::vector<int> values;
  for (int tick = 1; tick <= 64 * 4; ++tick) {
    StepAutoIncrement(false);
    if (tick % 64 == 0) values.push_back(GetVariable(v));
  }
  EXPECT_EQ(values, (std::vector<int>{1, 2, 0, 1}));
  for (int tick = 0; tick < 200; ++tick) StepAutoIncrement(true);
  EXPECT_EQ(GetVariable(v), 1) << "paused scripts stop it";
  ClearAutoIncrement();
  for (int tick = 0; tick < 200; ++tick) StepAutoIncrement(false);
  EXPECT_EQ(GetVariable(v), 1);
}

TEST_F(VariablesTest, TooManyNamesStopWithAMessage) {
  std::string text;
  // With 500 names, more than the table holds, LoadVariables ends the process with code 1, which
  // EXPECT_EXIT checks in a separate child process.
  for (int i = 0; i < 500; ++i) text += "V" + std::to_string(i) + " 0\n";
  int pak = Archive(text);
  EXPECT_EXIT(LoadVariables(pak), ::testing::ExitedWithCode(1), "") << "ends the program";
}

}  // namespace
