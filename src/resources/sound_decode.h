// Decoding packed sounds: IMA ADPCM mono and stereo (whole or streamed in pieces, with a loop)
// and GSM 06.10 full rate through libgsm.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/sound_format.h"

// One decoding job: the whole-sound decoder keeps one, each streaming channel another.
struct DecoderState {
  CodecHeader header;
  uint32_t position = 0;  // compressed bytes consumed; 0 at the start
  const uint8_t* input = nullptr;
  uint8_t* output = nullptr;
  uint32_t remaining = 0;  // output bytes still to produce
  int32_t predictedLeft = 0, predictedRight = 0;
  int32_t indexLeft = 0, indexRight = 0;
  int32_t savedLeft = 0, savedRight = 0;  // at the loop start
  int32_t savedIndexLeft = 0, savedIndexRight = 0;
  // Bounds of the current piece: decoding stops rather than read or write outside them.
  const uint8_t* inputStart = nullptr;
  const uint8_t* inputEnd = nullptr;
  uint8_t* outputEnd = nullptr;
};

// Points the state at a piece: count output bytes from `in` (inBytes long) into `out`
// (outBytes long).
void SetDecoderPiece(DecoderState& s, const uint8_t* in, size_t inBytes, uint8_t* out,
                     size_t outBytes, uint32_t count);

// Each produces the state's remaining output bytes; false when a bound stopped it early.
bool DecodeAdpcmMono(DecoderState& s, bool looping);
bool DecodeAdpcmStereo(DecoderState& s, bool looping);
// Whole 65-byte blocks only; the bytes written, 0 when the output cannot hold them all.
uint32_t DecodeGsm8(const uint8_t* data, uint32_t size, uint8_t* out, size_t outCapacity);
uint32_t DecodeGsm16(const uint8_t* data, uint32_t size, uint8_t* out, size_t outCapacity);

// A whole packed sound into a playable sample (sample header, then PCM; stereo ADPCM has no
// sample header and gives bare frames). The bytes written, or -1 when the sound is refused
// (nothing is written then). check receives why.
int64_t DecodeSound(const uint8_t* sound, size_t size, uint8_t* out, size_t outCapacity,
                    SoundCheck* check = nullptr);
// The output bytes DecodeSound needs for this sound, or -1 when it would refuse it.
int64_t DecodedSoundSize(const uint8_t* sound, size_t size);
