// Movies between scenes in whole sessions of the demo game: a missing movie is skipped without a
// box, a movie after a scrolled scene shows whole, and Escape ends one.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frontend/movie_player.h"
#include "movie_samples.h"
#include "platform/display.h"
#include "resources/file_layer.h"
#include "script/scene_commands.h"
#include "script/game_loop_state.h"
#include "session_fixture.h"

namespace {

constexpr int kUsageEscape = 41;

// The in-game menu that a movie requests is noted and taken back before the frame that would
// open it (the menu's own tests play it), so that the session runs on to its end.
void TakeMenuRequest(std::vector<std::pair<double, std::function<void()>>>& during, bool* seen,
                     double from, double to) {
  for (double t = from; t < to; t += 5)
    during.push_back({t, [seen] {
                        if (seen) *seen |= gameLoop.menuRequested != 0;
                        gameLoop.menuRequested = 0;
                      }});
}

void RunAvx(const char* name) {
  Command c;
  std::snprintf(c.text1, sizeof c.text1, "%s", name);
  RunAvxCommand(0, c);
}

namespace fs = std::filesystem;

class MovieSessionTest : public SessionTest {
 protected:
  void TearDown() override {
    SessionTest::TearDown();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The demo game with a movies folder of its own: links to everything else.
  void PutMovie(const std::string& file, int frames) {
    dir_ = fs::temp_directory_path() /
           ("rv_movie_game_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "MOVIES");
    for (const fs::directory_entry& e : fs::directory_iterator(RV_DEMO_GAME_DIR))
      if (e.path().filename() != "MOVIES")
        fs::create_symlink(fs::absolute(e.path()), dir_ / e.path().filename());
    std::string error;
    std::vector<uint8_t> bytes = WriteAvx(SampleMovie({frames}, 10), &error);
    std::ofstream((dir_ / "MOVIES" / file).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    gameDir = dir_.string();
  }
  fs::path dir_;
};

TEST_F(MovieSessionTest, AMissingMovieIsSkippedWithoutABoxAndTheGameGoesOnInTheOffice) {
  struct Seen {
    std::string scene;
    bool menu = false;
    bool defaultHandler = false;
  } seen;
  std::vector<std::pair<double, std::function<void()>>> during = {
      {1000, [] { RunAvx("NOSUCH.AVX"); }}, {3000, [&] {
                                               seen.scene = sceneLoop.sceneFile;
                                               seen.defaultHandler =
                                                   fileErrorHandler == DefaultIoErrorHandler;
                                             }}};
  // The in-game menu is requested for the office's first frame.
  TakeMenuRequest(during, &seen.menu, 1005, 3900);
  PlaySession(4000, during);
  EXPECT_EQ(seen.scene, "SC034.CCG");
  EXPECT_TRUE(seen.menu);
  EXPECT_TRUE(seen.defaultHandler) << "a later file error still shows the box";
  EXPECT_TRUE(b().DialogTranscript().empty());
  EXPECT_NE(b().StdoutText().find("NOSUCH16.AVX cannot be opened"), std::string::npos);
}

TEST_F(MovieSessionTest, AMovieAfterAScrolledSceneShowsWholeAndEscapeEndsIt) {
  PutMovie("TSCROLL16.AVX", 60);
  int openSamples = 0, scrolledSamples = 0;
  uint32_t framesAtEscape = 0;
  bool released = false;
  std::vector<std::pair<double, std::function<void()>>> during = {{1000, [] {
                                                                     view.scrollX = 376;
                                                                     display.viewX = 376;
                                                                     RunAvx("TSCROLL.AVX");
                                                                   }}};
  for (double t = 1020; t < 9000; t += 20)
    during.push_back({t, [&] {
                        if (framesAtEscape && !released && !movie.open) {
                          released = true;
                          b().KeyUp(kUsageEscape);
                        }
                        if (!movie.open) return;
                        ++openSamples;
                        scrolledSamples += display.viewX != 0;
                        if (movie.framesDrawn >= 10 && !framesAtEscape) {
                          framesAtEscape = movie.framesDrawn;
                          b().KeyDown(kUsageEscape);
                        }
                      }});
  TakeMenuRequest(during, nullptr, 1005, 9900);
  PlaySession(10000, during);
  EXPECT_GT(openSamples, 5);
  EXPECT_EQ(scrolledSamples, 0);
  ASSERT_GT(framesAtEscape, 0u);
  EXPECT_LE(movie.framesDrawn, framesAtEscape + 1) << "Escape ends the movie at the next frame";
  EXPECT_TRUE(b().DialogTranscript().empty());
}

}  // namespace
