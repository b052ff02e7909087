// The movie player: streams an AVX movie from its file while it plays, keeps its sound running
// on channel 1 as a five-second ring, paces the pictures against the sound and lays the
// subtitles of the movie's .DLG file over them. The caller opens a movie, steps it once a pass
// of its loop until it reports the end, and closes it.
#pragma once

#include <cstdint>
#include <memory>

#include "formats/avx_format.h"
#include "formats/picture.h"
#include "resources/sound_decode.h"

constexpr int kMovieNormal = 0, kMovieWithPaletteRefresh = 1, kMovieCredits = 2;
constexpr int kMovieStallLimit = 1000;
constexpr int kMovieLateTicks = 600;
constexpr int32_t kMovieOverdue = -9999;

// The buffers a caller gives the player (AllocateMovieBuffers makes them).
struct MovieBuffers {
  std::unique_ptr<uint8_t[]> page;  // kMoviePageBufferBytes
  std::unique_ptr<uint8_t[]> workPicture, frame, ring, decode, subtitles;
};
extern MovieBuffers movieBuffers;
void AllocateMovieBuffers();
void FreeMovieBuffers();

struct MoviePlayer {
  bool open = false;
  int step = 0;  // 1..5 opening, 0 playing
  int mode = kMovieNormal;
  int file = -1;
  uint32_t fileSize = 0, fileRead = 0;
  // Pages: the one being read (its body size and the bytes read) and the one being shown.
  uint32_t pageSize = 0, pageRead = 0;
  bool pagesEnded = false;  // no page follows the one being read
  uint32_t shownPageSize = 0, framePos = 0;
  uint32_t pageReading = 0, pageShown = 0;
  uint32_t segments = 0;
  AvxSegmentHead segment;
  uint32_t frameNumber = 0, segmentNumber = 0;
  int32_t frameTicks = 10;
  int32_t due = 0;  // ticks after the frame start mark
  uint32_t ringWrite = 0, lastChannelPos = 0;
  // The sound fed into the ring and the sound the channel has played, in bytes since it started,
  // so that the lead is known even after the channel has run past what was fed; and whether the
  // channel is muted because the movie fell behind.
  uint64_t soundFed = 0, soundPlayed = 0;
  uint32_t channelSeen = 0;  // the channel's ring position when soundPlayed was last counted
  bool muted = false;
  DecoderState decoder;
  uint16_t palette[256] = {};      // 5-6-5, as loaded
  uint16_t drawPalette[256] = {};  // in the display's form
  // Subtitles: the file's bytes, the current record's offset, and whether it shows.
  uint32_t subtitleBytes = 0, subtitleAt = 0;
  bool subtitleShowing = false;
  int subtitleX = 0, subtitleY = 0, subtitleW = 0, subtitleH = 0;  // drawn last frame
  int stall = 0;
  uint32_t framesDrawn = 0;  // since the movie opened
  int deadEnds = 0;          // stalls at the end of the file without a frame to show
  // Mode 1: a record's pixels converted to 16 bits. Mode 2: the credits pictures.
  std::unique_ptr<uint16_t[]> subtitlePicture;
  Picture16Ptr background, cycle[3];
  Picture8Ptr credits;
};
extern MoviePlayer movie;

// 1 opened, -1 failed.
int OpenMovie(const char* path, int mode);
// 1 carry on, 0 ended, -1 refused or a read failed.
int PlayMovieStep();
// 1, or -1 when closing the file failed.
int CloseMovie();
// 0 after redrawing the last frame; 1 when no movie is open.
int RedrawMovieFrame();
