// The demo's small synthesiser: effects at 22050 Hz mono and the music at 44100 Hz stereo, all
// from oscillators, noise and envelopes with a fixed seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kEffectRate = 22050, kMusicRate = 44100;

std::vector<int16_t> Footstep(int variant);  // a heel on a wooden floor
std::vector<int16_t> ClockTick();            // the probe effect of the audio options
std::vector<int16_t> Murmur();               // a low voice, the probe of the talk volume
std::vector<int16_t> DoorCreak();            // a door opening on old hinges, and its latch
std::vector<int16_t> TelephoneRing();        // two bursts of a bell
std::vector<int16_t> Rain();                 // rain on the window, a loop without a seam
std::vector<int16_t> RadioClick();           // the radio's knob, and a breath of static
std::vector<int16_t> SparkCrackle();         // sparks snapping in a fuse box, over a hum
std::vector<int16_t> NeonBuzz();             // the neon sign's tube buzzing as it flickers
std::vector<int16_t> Gunshot();              // a revolver's crack and the can ringing off
std::vector<int16_t> PaperRustle();          // a photograph turned over on the desk
std::vector<int16_t> Hmm();                  // the hero's doubtful hum, rising at its end
// A line spoken by the demo's own voice at 22050 Hz: syllables shaped from the text, around a
// speaker's pitch in Hz.
std::vector<int16_t> SyntheticVoice(const std::string& text, float pitch, uint32_t seed);

// The pieces, each interleaved left, right, a whole number of bars that loops without a seam.
enum class Piece {
  Menu,    // a slow jazz loop: walking bass, brushed drums and a muted lead
  Office,  // slower and darker, the lead further back
  Radio,   // the radio's second piece: quicker, in a major key, a bright lead
  Street,  // the street: tense, a chromatic bass under a high, thin lead
};
std::vector<int16_t> MusicLoop(Piece piece = Piece::Menu);

// A movie's sound at 44100 Hz stereo: the piece looped, rain under it if asked, and cars passing
// (their engines panned from one side to the other between the given times, in seconds).
struct CarPass {
  float start, end;
  bool leftToRight;
  float pitch;  // the engine's note in Hz
};
std::vector<int16_t> MovieSound(Piece piece, float seconds, bool rain,
                                const std::vector<CarPass>& cars);
