// rvtool text: a scrambled text reads back plain through the engine's loader.
#include <algorithm>
#include <string>
#include <vector>

#include "formats/pak_format.h"
#include "io_fixture.h"
#include "script/tokenizer.h"

namespace {

class RvtoolTextTest : public IoTest {};

TEST_F(RvtoolTextTest, ScrambledTextsLoadPlainAndRoundTrip) {
  // The text holds a byte above 0x7F, so the round trip also covers bytes outside ASCII.
  std::string plain = "[grafiki] TLO.BM+ 40\n[elementy] \xA5 LAMP.BM 16\n";
  Write("sc001.txt", plain);
  ASSERT_EQ(Tool("text scramble '" + Path("sc001.txt") + "' '" + Path("SC001.CCG") + "'").status,
            0);
  std::string stored = Slurp(Path("SC001.CCG"));
  // A scramble that left the bytes as they were would still pass the round trip, so the stored
  // bytes must differ.
  EXPECT_NE(stored, plain);
  ASSERT_EQ(Tool("text unscramble '" + Path("SC001.CCG") + "' '" + Path("back.txt") + "'").status,
            0);
  EXPECT_EQ(Slurp(Path("back.txt")), plain);

  std::vector<uint8_t> bytes, member(stored.begin(), stored.end());
  std::string error;
  // The scrambled bytes go into an archive as they are. LoadText must give back the plain text, so
  // the engine's loader undoes what the tool's scramble did.
  ASSERT_TRUE(WritePak({{"SC001.CCG", member}}, bytes, error)) << error;
  int pak = OpenPak(Write("SCENE.PAK", bytes).c_str());
  ASSERT_EQ(LoadText(pak, "SC001.CCG"), TextLoad::Loaded);
  EXPECT_EQ(std::string(TextBuffer, TextLen), plain);
}

TEST_F(RvtoolTextTest, BadInputEndsWithOneLine) {
  // No subcommand, an unknown subcommand and a missing input file each end with code 1 and one
  // line.
  for (const std::string& args : {std::string("text"), std::string("text shuffle a b"),
                                  "text scramble '" + Path("missing") + "' '" + Path("x") + "'"}) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(Tool("text --help").status, 0);
}

}  // namespace
