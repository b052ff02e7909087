// Movies: the AVX and DLG files through their writers and readers, and the player stepped on
// the headless backend: its frames, times, sound, subtitles, the credits, and hostile files.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audio/sound_output.h"
#include "formats/avx_format.h"
#include "formats/dlg_format.h"
#include "formats/picture_format.h"
#include "frame/configuration.h"
#include "frontend/movie_player.h"
#include "io_fixture.h"
#include "movie_samples.h"
#include "platform/display.h"
#include "resources/sound_decode.h"
#include "sound_samples.h"

namespace {

// Reads a little-endian 32-bit value: bytes 01 02 03 04 give 0x04030201. The top byte is widened
// to uint32_t before its shift, so a top byte of 0x80 or more does not go through a signed int
// shift.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | uint32_t(b[at + 3]) << 24;
}
// The inverse of Get32: writes the four bytes of v low byte first. There is no bounds check, so
// callers pass offsets they took from LayoutOf on a file at least that long.
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Writes only the low 16 bits of v, low byte first; higher bits are dropped. For example, 2000 is
// written as D0 07.
void Set16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}

// The 565 colour the player should show for an index in a given segment. It rebuilds the palette
// that SampleMovie gives that segment, shifted by segment * 8. For index 1 in segment 0 the triple
// is (1, 254, 7).
uint16_t SampleColour(int segment, uint8_t index) {
  std::array<uint8_t, 768> p = SamplePalette(segment * 8);
  return AvxTripleTo565(p[size_t(3 * index)], p[size_t(3 * index + 1)], p[size_t(3 * index + 2)]);
}

// Where the parts of a movie lie: the first page, and each record's start and parts.
struct Layout {
  // Pages begin only after the head and the first sound block; nothing before this offset is
  // walked.
  size_t firstPage = kAvxHeadBytes + kAvxFirstBlockBytes;
  std::vector<size_t> records;   // offsets of the records' size fields
  std::vector<size_t> sounds;    // offsets of the sound chunks' size fields
  std::vector<size_t> pictures;  // offsets of the picture chunks
};
// Walks a well-formed movie page by page. Each page opens with a 32-bit length that spans the
// whole page, including that field, and the records follow it. Each record opens with a 32-bit
// size that covers its own 4 bytes. SplitAvxRecord finds each record's sound and picture. The
// offsets it gives back are turned into the offsets of the size fields that the hostile cases
// overwrite.
Layout LayoutOf(const std::vector<uint8_t>& m) {
  Layout l;
  size_t pos = l.firstPage;
  uint32_t frame = 0, frames = 0;
  // The walk stops once fewer than 4 bytes remain for another page length.
  while (pos + 4 <= m.size()) {
    uint32_t page = Get32(m, pos);
    for (size_t r = pos + 4; r < pos + page;) {
      uint32_t size = Get32(m, r);
      AvxRecord rec;
      // The third argument asks for a segment header whenever the last segment's frames are used
      // up. For the first record both counters are 0, so it always starts a segment.
      SplitAvxRecord(&m[r + 4], size - 4, frame >= frames, rec);
      // A segment header resets the frame counter and takes the segment's frame count, so the
      // header of the next segment is expected after that many records.
      if (rec.startsSegment) frames = rec.segment.frames, frame = 0;
      ++frame;
      l.records.push_back(r);
      // The sound pointer is turned back into a file offset, and 4 is taken off to land on its
      // size field.
      l.sounds.push_back(size_t(rec.sound - m.data()) - 4);
      l.pictures.push_back(size_t(rec.picture - m.data()) - kAvxChunkHead);
      r += size;
    }
    pos += page;
  }
  return l;
}

// Both layouts are checked. Mode 0 uses an RGB palette and mode 1 does not. Two segments of 4 and
// 3 frames at rate 20 are written, read back frame by frame, and then the collected sound is
// decoded.
TEST(AvxFormatTest, FramesAndSoundComeBackAsWritten) {
  for (bool mode1 : {false, true}) {
    AvxMovieIn in = SampleMovie({4, 3}, 20, !mode1, mode1);
    std::string error;
    std::vector<uint8_t> file = WriteAvx(in, &error);
    ASSERT_FALSE(file.empty()) << error;
    struct Seen {
      bool mode1;
      int frames = 0, wrong = 0;
      std::vector<uint8_t> adpcm;
    } seen{mode1, 0, 0, {}};
    AvxInfo info;
    // The callback has no captures, so it can decay to a plain function pointer. Its state
    // therefore travels through the user pointer.
    ASSERT_EQ(ReadAvx(
                  file.data(), file.size(), mode1 ? 1 : 0, info,
                  [](const AvxFrameOut& f, void* user) {
                    Seen& s = *static_cast<Seen*>(user);
                    std::vector<uint8_t> want = SampleFrame(int(f.segment), int(f.frame));
                    // The index rows handed out are 640 bytes apart in mode 1 and 1024 apart
                    // otherwise, while SampleFrame rows are always 640.
                    uint32_t stride = s.mode1 ? 640 : 1024;
                    for (int y = 0; y < kAvxHeight; ++y)
                      for (int x = 0; x < kAvxWidth; ++x)
                        if ((*f.indices)[size_t(y) * stride + x] != want[size_t(y) * 640 + x] ||
                            f.palette[want[size_t(y) * 640 + x]] !=
                                SampleColour(int(f.segment), want[size_t(y) * 640 + x]))
                          ++s.wrong;
                    // Each record's ADPCM slice is appended in order, so the bytes rebuild the
                    // stream the decoder will read.
                    s.adpcm.insert(s.adpcm.end(), f.sound, f.sound + f.soundBytes);
                    ++s.frames;
                  },
                  &seen),
              AvxCheck::Ok);
    // 4 + 3 frames across both segments.
    EXPECT_EQ(seen.frames, 7);
    EXPECT_EQ(seen.wrong, 0);
    EXPECT_EQ(info.segments, 2u);
    // At rate 20 a frame is 10 ticks, so 7 frames give 70 ticks.
    EXPECT_EQ(info.ticks, 70u);
    EXPECT_EQ(info.dataAfterEnd, 0u);
    // The sound as the decoder gives it: the first block, the ring's gap, then the slices, 2.5 s
    // ahead of the pictures and one frame's worth (10 ticks, 2,205 stereo frames) a record.
    EXPECT_EQ(seen.adpcm.size(), size_t(AvxSoundFramesAfter(70)));
    // The first sound block starts right after the 4-byte field at the front of the file. Its
    // codec header is left out here and parsed on its own below.
    std::vector<uint8_t> stream(file.begin() + 4 + kCodecHeaderSize,
                                file.begin() + 4 + kAvxFirstBlockBytes);
    stream.insert(stream.end(), seen.adpcm.begin(), seen.adpcm.end());
    DecoderState d;
    d.header = ReadCodecHeader(&file[4]);
    // Each ADPCM byte holds two 4-bit samples, which become two 16-bit samples. That is 4 output
    // bytes per input byte.
    std::vector<uint8_t> out(stream.size() * 4);
    SetDecoderPiece(d, stream.data(), stream.size(), out.data(), out.size(), uint32_t(out.size()));
    ASSERT_TRUE(DecodeAdpcmStereo(d, false));
    std::vector<int16_t> got = Pcm16(out.data(), out.size());
    // got counts int16 samples, so the byte offset kAvxFirstDecoded is halved. Four zero samples
    // are two stereo frames.
    got.insert(got.begin() + kAvxFirstDecoded / 2, 4, 0);
    // ADPCM is lossy, so the check asks for a signal-to-noise ratio above 20 dB rather than equal
    // samples.
    EXPECT_GT(SnrDb(in.pcm, std::vector<int16_t>(got.begin(), got.end())), 20.0);
  }
}

// Each of the three rates must give an empty file and a non-empty message.
TEST(AvxFormatTest, WriterRefusesWhatThePlayerCannotPlay) {
  for (uint16_t rate : {0, 1, 201}) {
    std::string error;
    EXPECT_TRUE(WriteAvx(SampleMovie({1}, rate), &error).empty()) << rate;
    EXPECT_FALSE(error.empty());
  }
}

// The first record (x 10, 20 wide) fits the 640-wide frame. The second starts at x 630, and 20
// more pixels reach x 650, so it is refused as outside the frame. A third read then reports the
// end.
TEST(DlgFormatTest, RecordsAreCheckedAgainstFileAndFrame) {
  std::vector<uint8_t> file = WriteDlg(
      {SampleSubtitle(0, 3, 10, 400, 20, 8, 0), SampleSubtitle(4, 5, 630, 0, 20, 8, 0)}, 0);
  size_t at = 0;
  DlgRecord r;
  EXPECT_EQ(ReadDlgRecord(file.data(), file.size(), 0, &at, r), DlgCheck::Ok);
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.last, 3);
  EXPECT_EQ(ReadDlgRecord(file.data(), file.size(), 0, &at, r), DlgCheck::OutsideFrame);
  EXPECT_EQ(ReadDlgRecord(file.data(), file.size(), 0, &at, r), DlgCheck::End);
  at = 0;
  // The length drops the second record's head and 16-bit pixels, plus one more byte. This leaves
  // the first record one byte short, so a fresh read from 0 reports it truncated.
  EXPECT_EQ(ReadDlgRecord(file.data(), file.size() - 1 - 20 * 8 * 2 - kDlgHead, 0, &at, r),
            DlgCheck::Truncated);
  // Mode 1: 8-bit pixels, twice their count in the subtitle picture.
  std::vector<uint8_t> big = WriteDlg({SampleSubtitle(0, 1, 0, 0, 640, 81, 1)}, 1);
  at = 0;
  // 640 × 81 = 51,840 pixels, counted twice as 103,680, is refused as too large.
  EXPECT_EQ(ReadDlgRecord(big.data(), big.size(), 1, &at, r), DlgCheck::TooLarge);
}

// --- The player ------------------------------------------------------------------------------

class MovieTest : public IoTest {
 protected:
  // The sound settings are written before IoTest::SetUp runs. The mixer starts only in the sound
  // subclass. MusicVol 30 is what the late-data test expects to see doubled to 60. DialogOnOff 1
  // lets subtitles show.
  void SetUp() override {
    environment.soundAvailable = WithSound();
    environment.audioSink = headless::AudioSink::Wav;
    IoTest::SetUp();
    ASSERT_TRUE(StartTestDisplay());
    if (WithSound()) SoundInit(IdleForTests, 44100);
    config.MusicVol = 30;
    config.DialogOnOff = 1;
    AllocateMovieBuffers();
  }
  // The movie is closed before its buffers are freed, and sound is shut down before the base tears
  // down the backend.
  void TearDown() override {
    CloseMovie();
    FreeMovieBuffers();
    SoundShutdown();
    IoTest::TearDown();
  }
  // Overridden by MovieSoundTest to run the same fixture with sound.
  virtual bool WithSound() const { return false; }

  // A writer failure is reported by the expectation, but the returned, empty bytes are still
  // written, so the open that follows sees an empty file.
  std::string PutMovie(const std::string& name, const AvxMovieIn& in) {
    std::string error;
    std::vector<uint8_t> bytes = WriteAvx(in, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return Write(name, bytes);
  }
  // Steps until the player answers other than 1 (that answer), or 2 when the budget runs out.
  int Play(int budget, const std::function<void()>& afterFrame = {}) {
    for (int i = 0; i < budget; ++i) {
      uint32_t drawn = movie.framesDrawn;
      int r = PlayMovieStep();
      if (movie.framesDrawn != drawn && afterFrame) afterFrame();
      if (r != 1) return r;
      IdleForTests();
    }
    return 2;
  }
  // Pixels of the visible back buffer that differ from frame k of the sample movie.
  static int WrongPixels(int segment, int k) {
    std::vector<uint8_t> want = SampleFrame(segment, k);
    int wrong = 0;
    for (int y = 0; y < kAvxHeight; ++y)
      for (int x = 0; x < kAvxWidth; ++x)
        if (backBuffer[size_t(y) * kBufferWidth + x] !=
            SampleColour(segment, want[size_t(y) * kAvxWidth + x]))
          ++wrong;
    return wrong;
  }
  // The default step budget. The hostile cases use a smaller budget of 20,000.
  static constexpr int kBudget = 200000;
};

TEST_F(MovieTest, DrawsEveryFrameAtItsTimeAndEndsAfterTheLast) {
  AvxMovieIn in = SampleMovie({5, 4}, 20);
  std::string error;
  std::vector<uint8_t> bytes = WriteAvx(in, &error);
  // Data after the last frame of the last segment are not played.
  std::vector<uint8_t> more = WriteAvx(SampleMovie({3}, 20), &error);
  // The records of a second, 3-frame movie are appended, skipping its head and first sound block.
  // The player must still stop after the 9 frames its own segments announce.
  bytes.insert(bytes.end(), more.begin() + long(kAvxHeadBytes + kAvxFirstBlockBytes), more.end());
  std::string path = Write("MOVIE16.AVX", bytes);
  ASSERT_EQ(OpenMovie(path.c_str(), kMovieNormal), 1);
  std::vector<double> times;
  std::vector<int> wrong;
  int k = 0;
  EXPECT_EQ(Play(kBudget,
                 [&] {
                   times.push_back(NowMs());
                   // Draws 0 to 4 belong to segment 0. Draws 5 to 8 map to segment 1, frames k -
                   // 5.
                   wrong.push_back(WrongPixels(k < 5 ? 0 : 1, k < 5 ? k : k - 5));
                   ++k;
                 }),
            0);
  ASSERT_EQ(times.size(), 9u);
  for (size_t i = 0; i < times.size(); ++i) {
    EXPECT_EQ(wrong[i], 0) << "frame " << i;
    // 10 ticks (50 ms) a frame from the first one on.
    EXPECT_NEAR(times[i] - times[0], 50.0 * double(i), 10.0) << "frame " << i;
  }
  // Once closed, both calls answer 1, whereas a redraw of an open movie answers 0.
  EXPECT_EQ(CloseMovie(), 1);
  EXPECT_EQ(RedrawMovieFrame(), 1);
}

// Subtitle one covers frames 1 to 3 in red, and the probe (120, 405) lies inside its 50 × 10 box
// at (100, 400). Subtitle two covers frames 5 to 6 in green, with the probe (310, 425) inside its
// box at (300, 420). Neither probe falls on the square, which stays within rows 100 to 139.
TEST_F(MovieTest, SubtitlesShowFromTheirFirstToTheirLastFrame) {
  std::string path = PutMovie("MOVIE16.AVX", SampleMovie({8}, 20));
  Write("MOVIE16.DLG", WriteDlg({SampleSubtitle(1, 3, 100, 400, 50, 10, 0, 0xF800),
                                 SampleSubtitle(5, 6, 300, 420, 30, 10, 0, 0x07E0)},
                                0));
  ASSERT_EQ(OpenMovie(path.c_str(), kMovieNormal), 1);
  std::vector<std::pair<bool, bool>> shown;
  std::vector<uint16_t> capture;
  EXPECT_EQ(Play(kBudget,
                 [&] {
                   shown.push_back({backBuffer[405 * kBufferWidth + 120] == 0xF800,
                                    backBuffer[425 * kBufferWidth + 310] == 0x07E0});
                   // The third frame drawn is frame 2, while the red subtitle is up.
                   if (movie.framesDrawn == 3) {
                     // A repaint after the display was away gives the same picture.
                     capture.assign(backBuffer, backBuffer + kBufferWidth * kBufferHeight);
                     std::fill(backBuffer, backBuffer + kBufferWidth * kBufferHeight, 0);
                     EXPECT_EQ(RedrawMovieFrame(), 0);
                     EXPECT_TRUE(std::equal(capture.begin(), capture.end(), backBuffer));
                   }
                 }),
            0);
  // One entry per frame 0 to 7, red then green, matching each record's first and last frame.
  std::vector<std::pair<bool, bool>> want = {{false, false}, {true, false},  {true, false},
                                             {true, false},  {false, false}, {false, true},
                                             {false, true},  {false, false}};
  EXPECT_EQ(shown, want);
  // Where the subtitles stood, the frame shows again.
  EXPECT_EQ(WrongPixels(0, 7), 0);
}

TEST_F(MovieTest, AMovieWithoutSubtitlesPlaysWithout) {
  std::string path = PutMovie("MOVIE16.AVX", SampleMovie({3}, 20));
  ASSERT_EQ(OpenMovie(path.c_str(), kMovieNormal), 1);
  int wrong = 0, k = 0;
  EXPECT_EQ(Play(kBudget, [&] { wrong += WrongPixels(0, k++); }), 0);
  EXPECT_EQ(k, 3);
  EXPECT_EQ(wrong, 0);
}

// Segments 0 and 1 have 2 frames each. The byte subtitle belongs to segment 1, frames 0 to 1, at
// (200, 300) and 20 × 6. Draws 2 and 3 are that segment's frames, and each carries the subtitle's
// 120 pixels, which are taken off the wrong count.
TEST_F(MovieTest, PaletteRefreshModeRedrawsAllRowsAndShowsByteSubtitles) {
  std::string path = PutMovie("MOVIE16.AVX", SampleMovie({2, 2}, 20, true, true));
  Write("MOVIE16.DLG", WriteDlg({SampleSubtitle(0, 1, 200, 300, 20, 6, 1, 0, 1)}, 1));
  ASSERT_EQ(OpenMovie(path.c_str(), kMovieWithPaletteRefresh), 1);
  int k = 0, wrong = 0;
  uint16_t edge = 0, inside = 0, before = 0;
  EXPECT_EQ(Play(kBudget,
                 [&] {
                   // The second segment's palette recolours every row, the unchanged ones too.
                   if (k == 1) before = backBuffer[303 * kBufferWidth + 210];
                   if (k >= 2) {
                     // There are only 4 draws, so k - 2 is 0 or 1 here, and both segment-1 frames
                     // have their subtitle subtracted.
                     wrong += WrongPixels(1, k - 2) - (k - 2 <= 1 ? 20 * 6 : 0);
                     edge = backBuffer[300 * kBufferWidth + 200];
                     inside = backBuffer[303 * kBufferWidth + 210];
                   }
                   ++k;
                 }),
            0);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(edge, 1);  // black, which is not transparent
  EXPECT_EQ(inside, AvxTripleTo565(255, 255, 0));
  // During segment 0 the probe shows the frame's own colour. A subtitle of segment 1 does not
  // appear in another segment, even though its frame numbers match.
  EXPECT_EQ(before, SampleColour(0, SampleFrame(0, 1)[303 * 640 + 210]));
}

// The open succeeds; only the first step looks at the changed byte and answers -1.
TEST_F(MovieTest, HeadNotSixteenFailsAtTheFirstStep) {
  std::string error;
  std::vector<uint8_t> bytes = WriteAvx(SampleMovie({2}, 20), &error);
  bytes[3] = 15;
  std::string path = Write("MOVIE16.AVX", bytes);
  ASSERT_EQ(OpenMovie(path.c_str(), kMovieNormal), 1);
  EXPECT_EQ(PlayMovieStep(), -1);
}

// Both the normal and credits modes answer -1 without a dialog box, and the file error handler is
// back to the default afterwards.
TEST_F(MovieTest, AMissingMovieFailsQuietlyAndPutsTheDefaultHandlerBack) {
  EXPECT_EQ(OpenMovie(Path("NONE16.AVX").c_str(), kMovieNormal), -1);
  EXPECT_EQ(OpenMovie(Path("NONE16.AVX").c_str(), kMovieCredits), -1);
  EXPECT_TRUE(b().DialogTranscript().empty());
  EXPECT_EQ(fileErrorHandler, DefaultIoErrorHandler);
}

// Hostile files: each ends with the answer given, within the budget, with a logged line when
// the player refuses.
TEST_F(MovieTest, HostileFilesEndWithinTheBudget) {
  // Every case runs in both modes against a good movie of two 3-frame segments.
  for (int mode : {kMovieNormal, kMovieWithPaletteRefresh}) {
    SCOPED_TRACE(mode);
    std::string error;
    const std::vector<uint8_t> good =
        WriteAvx(SampleMovie({3, 3}, 20, true, mode == kMovieWithPaletteRefresh), &error);
    const Layout l = LayoutOf(good);
    // The first record starts the first segment, so its segment header follows that record's size
    // field.
    const size_t head = l.records[0] + 4;  // the segment header
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
      const char* name;
      Edit edit;
      int result;
    };
    // Each case edits one field of a copy of the good file. Most target the second record, so the
    // first frame is whole and the failure comes while playing. Only "no segments" and "rate 0"
    // end with 0; every other case must answer -1 and log a refusal.
    const std::vector<Case> cases = {
        // The last segment ends with the first frame.
        {"no segments", [](auto& m) { m[0] = 0; }, 0},
        {"cut in the head", [](auto& m) { m.resize(3); }, -1},
        {"cut in the first sound block", [](auto& m) { m.resize(50000); }, -1},
        {"cut in a page", [&](auto& m) { m.resize(l.firstPage + 1000); }, -1},
        {"cut in a record", [](auto& m) { m.resize(m.size() - 10); }, -1},
        {"page above the buffer",
         [&](auto& m) { Set32(m, l.firstPage, kMoviePageBufferBytes + 100); }, -1},
        {"record size 0", [&](auto& m) { Set32(m, l.records[0], 0); }, -1},
        {"record size 3", [&](auto& m) { Set32(m, l.records[1], 3); }, -1},
        {"record past its page", [&](auto& m) { Set32(m, l.records[1], 0x7FFFFFF0); }, -1},
        {"chunk size 0", [&](auto& m) { Set32(m, head + kAvxSegmentHeadBytes + 2, 0); }, -1},
        {"chunk size 3", [&](auto& m) { Set32(m, l.pictures[1] + 2, 3); }, -1},
        {"chunk past its record", [&](auto& m) { Set32(m, l.pictures[1] + 2, 0x10000000); }, -1},
        {"sound size 0", [&](auto& m) { Set32(m, l.sounds[1], 0); }, -1},
        {"sound size 3", [&](auto& m) { Set32(m, l.sounds[1], 3); }, -1},
        {"sound not whole words",
         [&](auto& m) { Set32(m, l.sounds[1], Get32(m, l.sounds[1]) - 4); }, -1},
        {"sound past its record", [&](auto& m) { Set32(m, l.sounds[1], 0x7FFFFFF8 + 4); }, -1},
        {"sound above the decoding buffer",
         [&](auto& m) { Set32(m, l.sounds[1], kAvxDecodeBytes / 4 + 8 + 4); }, -1},
        {"rate 0", [&](auto& m) { Set16(m, head + 10, 0); }, 0},
        {"row length 2000", [&](auto& m) { Set16(m, head + 6, 2000); }, -1},
        {"row length 0", [&](auto& m) { Set16(m, head + 6, 0); }, -1},
        {"delta past the frame buffer",
         [&](auto& m) { Set32(m, l.pictures[1] + kAvxChunkHead, 0x7FFFFFF0); }, -1},
        {"short palette",
         [&](auto& m) { Set32(m, head + kAvxSegmentHeadBytes + 2, kAvxChunkHead + 100); }, -1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<uint8_t> bytes = good;
      c.edit(bytes);
      std::string path = Write("HOSTILE16.AVX", bytes);
      // Only log text written after this mark is searched, so a refusal from an earlier case
      // cannot satisfy this one.
      size_t logged = b().StdoutText().size();
      // Even broken files open; the refusal is expected from stepping, within a budget where an
      // answer of 2 would mean no end.
      ASSERT_EQ(OpenMovie(path.c_str(), mode), 1);
      EXPECT_EQ(Play(20000), c.result);
      EXPECT_EQ(CloseMovie(), 1);
      if (c.result < 0) {
        EXPECT_NE(b().StdoutText().find("Movie refused", logged), std::string::npos);
      }
    }
  }
}

// Three subtitle files that cannot be shown: 500,000 bytes of 1, a record cut short by 7 pixel
// bytes, and a 40 × 40 box at (620, 470) past both edges. In each case the movie plays to its end
// and every frame matches with no subtitle drawn.
TEST_F(MovieTest, SubtitlesThatDoNotFitAreLeftOut) {
  std::string path = PutMovie("MOVIE16.AVX", SampleMovie({4}, 20));
  struct Case {
    const char* name;
    std::vector<uint8_t> dlg;
  };
  std::vector<uint8_t> cut = WriteDlg({SampleSubtitle(0, 3, 10, 10, 40, 40, 0)}, 0);
  cut.resize(cut.size() - 7);
  const std::vector<Case> cases = {
      {"larger than its buffer", std::vector<uint8_t>(500000, 1)},
      {"pixels past the end", cut},
      {"outside the frame", WriteDlg({SampleSubtitle(0, 3, 620, 470, 40, 40, 0)}, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("MOVIE16.DLG", c.dlg);
    ASSERT_EQ(OpenMovie(path.c_str(), kMovieNormal), 1);
    int wrong = 0, k = 0;
    EXPECT_EQ(Play(kBudget, [&] { wrong += WrongPixels(0, k++); }), 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(CloseMovie(), 1);
  }
}

// The end credits: the background named like the movie, credits.pbm from segment 4, the cycle
// pictures in segments 7 to 18.
class CreditsTest : public MovieTest {
 protected:
  // Writes a blue 1024 × 480 background under the movie's name, three flat 40 × 30 cycle pictures
  // (the second only on request), and a 100 × 50 8-bit credits picture.
  void PutPictures(bool withCycle2) {
    auto put16 = [&](const std::string& name, int w, int h, uint16_t colour) {
      Picture16Ptr p = NewPicture16(uint16_t(w), uint16_t(h));
      std::fill(p->Pixels(), p->Pixels() + w * h, colour);
      Write(name, WritePicture16(*p));
    };
    put16("OUTRO16.BM", 1024, 480, 0x001F);
    put16("cykl1.bm", 40, 30, 0x1111);
    if (withCycle2) put16("cykl2.bm", 40, 30, 0x2222);
    put16("cykl3.bm", 40, 30, 0x3333);
    Picture8Ptr credits = NewPicture8(100, 50);
    credits->colours[1] = 0xFFFF;
    std::fill(credits->Pixels(), credits->Pixels() + 100 * 50, 2);
    Write("credits.pbm", WritePicture8(*credits));
  }
};

// 20 segments of 2 frames, except segment 7 with 80, at rate 100 with a non-RGB palette.
TEST_F(CreditsTest, OverlaysFollowTheSegments) {
  PutPictures(true);
  std::vector<int> frames(20, 2);
  frames[7] = 80;
  std::string path = PutMovie("OUTRO16.AVX", SampleMovie(frames, 100, false));
  ASSERT_EQ(OpenMovie(path.c_str(), kMovieCredits), 1);
  std::vector<bool> quiet;
  std::vector<std::pair<int, int>> order;  // segment and frame of each frame drawn
  for (size_t s = 0; s < frames.size(); ++s)
    for (int f = 0; f < frames[s]; ++f) order.push_back({int(s), f});
  EXPECT_EQ(Play(kBudget,
                 [&] {
                   // framesDrawn counts from 1, so the frame just drawn is order[framesDrawn - 1].
                   auto [s, f] = order[movie.framesDrawn - 1];
                   if (s >= 4) {
                     EXPECT_EQ(backBuffer[10 * kBufferWidth + 10], 0xFFFF) << s;
                   }
                   uint16_t at = backBuffer[10 * kBufferWidth + 40];
                   // In segments 7 to 18 the cycle picture at (40, 10) follows the frame number: f
                   // % 3 picks 0x1111, 0x2222 or 0x3333.
                   if (s >= 7 && s <= 18) {
                     EXPECT_EQ(at, (std::array<uint16_t, 3>{0x1111, 0x2222, 0x3333})[size_t(f % 3)])
                         << s << " " << f;
                   }
                   // Frames 1 to 74 of segment 7 leave the picture as it was: the square does
                   // not move on (looked at while it is still in view).
                   if (s == 7 && f >= 1 && f <= 74 && 16 * f + 30 < kAvxWidth)
                     quiet.push_back(backBuffer[120 * kBufferWidth + 16 * f + 30] !=
                                     SampleColour(7, uint8_t(207)));
                 }),
            0);
  // The probe x = 16f + 30 stays below 640 up to f = 38 (638), so frames 1 to 38 are sampled.
  EXPECT_EQ(quiet.size(), 38u);
  for (size_t i = 0; i < quiet.size(); ++i) EXPECT_TRUE(quiet[i]) << "frame " << i + 1;
}

// Without cykl2.bm the credits movie is refused at open, quietly and with the default handler
// back.
TEST_F(CreditsTest, AMissingCyclePictureRefusesTheMovie) {
  PutPictures(false);
  std::string path = PutMovie("OUTRO16.AVX", SampleMovie({1}, 20, false));
  EXPECT_EQ(OpenMovie(path.c_str(), kMovieCredits), -1);
  EXPECT_TRUE(b().DialogTranscript().empty());
  EXPECT_EQ(fileErrorHandler, DefaultIoErrorHandler);
}

// With sound: the ring plays on channel 1 and the pictures follow it.
class MovieSoundTest : public MovieTest {
 protected:
  bool WithSound() const override { return true; }
};

// At rate 10 a frame is 0.1 s: 4,410 stereo frames of 4 bytes make 17,640 bytes. The channel
// position within the ring, minus k such spans, must stay within one frame's sound.
TEST_F(MovieSoundTest, TheSoundOfFrameKPlaysWhileFrameKShows) {
  std::string path = PutMovie("MOVIE16.AVX", SampleMovie({30}, 10));
  ASSERT_EQ(OpenMovie(path.c_str(), kMovieNormal), 1);
  std::vector<int64_t> offsets;
  int k = 0;
  EXPECT_EQ(Play(kBudget,
                 [&] {
                   // Frame k's sound starts 17,640 bytes (20 ticks) a frame into the ring.
                   int64_t played = ChannelPosition(1) % kAvxRingBytes;
                   offsets.push_back(played - int64_t(k) * 17640);
                   ++k;
                 }),
            0);
  ASSERT_EQ(offsets.size(), 30u);
  for (size_t i = 0; i < offsets.size(); ++i)
    EXPECT_LE(std::abs(offsets[i]), 17640) << "frame " << i;
}

// Data 3.5 s (700 ticks) late: the sound is muted while the player catches up, then comes back at
// the starting volume (twice the music volume), and every frame is still shown.
TEST_F(MovieSoundTest, LateDataMuteTheSoundUntilThePlayerCatchesUp) {
  // 20 frames at rate 10. After the fifth frame the virtual clock jumps 3.5 s, so the player runs
  // late.
  std::string path = PutMovie("MOVIE16.AVX", SampleMovie({20}, 10));
  ASSERT_EQ(OpenMovie(path.c_str(), kMovieNormal), 1);
  EXPECT_EQ(Play(kBudget,
                 [&] {
                   if (movie.framesDrawn == 5)
                     b().AdvanceTo(b().VirtualNow() + 3500 * headless::kMs);
                 }),
            0);
  EXPECT_EQ(movie.framesDrawn, 20u);
  std::vector<std::string> volumes;
  std::vector<long> times;
  for (const std::string& line : b().SoundTrace())
    if (size_t at = line.find(" ms 1 volume "); at != std::string::npos) {
      volumes.push_back(line.substr(at + 4));
      times.push_back(std::stol(line));
    }
  ASSERT_GE(volumes.size(), 3u);
  // The first volume set on channel 1 is 60, twice MusicVol.
  EXPECT_EQ(volumes[0], "1 volume 60");
  auto muted = std::find(volumes.begin(), volumes.end(), "1 volume 0");
  ASSERT_NE(muted, volumes.end());
  auto back = std::find(muted, volumes.end(), "1 volume 60");
  ASSERT_NE(back, volumes.end());
  EXPECT_EQ(std::count(volumes.begin(), volumes.end(), "1 volume 0"), 1) << "muted once";
  // It stays muted until a frame's sound is fed ahead of the channel again, not merely until
  // the read-ahead ends.
  EXPECT_GT(times[size_t(back - volumes.begin())], times[size_t(muted - volumes.begin())]);
}

// The same 4-frame movie, with one red subtitle covering frames 0 to 3, is played with subtitles
// off and then on. The red probe shows on all 4 frames only when DialogOnOff is 1.
TEST_F(MovieSoundTest, SubtitlesFollowTheSettingWhileThereIsSound) {
  std::string path = PutMovie("MOVIE16.AVX", SampleMovie({4}, 20));
  Write("MOVIE16.DLG", WriteDlg({SampleSubtitle(0, 3, 100, 400, 50, 10, 0, 0xF800)}, 0));
  for (int onOff : {0, 1}) {
    config.DialogOnOff = uint16_t(onOff);
    ASSERT_EQ(OpenMovie(path.c_str(), kMovieNormal), 1);
    int shown = 0;
    EXPECT_EQ(Play(kBudget, [&] { shown += backBuffer[405 * kBufferWidth + 120] == 0xF800; }), 0);
    EXPECT_EQ(shown, onOff ? 4 : 0);
    EXPECT_EQ(CloseMovie(), 1);
  }
}

}  // namespace
