// Oscillators, noise and envelopes for the demo's effects and music.
#include "synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr float kTau = 6.2831853f;

struct Noise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return ((state >> 8) & 0xFFFF) / 32768.0f - 1;
  }
};

int16_t Clip(float v) {
  return int16_t(std::clamp(v, -1.0f, 1.0f) * 32000);
}

float Midi(int note) {
  return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

}  // namespace

std::vector<int16_t> Footstep(int variant) {
  std::vector<int16_t> out(kEffectRate / 6);
  Noise noise{uint32_t(17 + variant)};
  float low = 0, pitch = variant ? 95.0f : 110.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kEffectRate;
    low += (noise.Next() - low) * 0.12f;  // a dull knock rather than a hiss
    float thump = std::sin(kTau * pitch * t) * std::exp(-t * 45);
    out[i] = Clip((low * 1.6f * std::exp(-t * 60) + thump * 0.6f) * 0.8f);
  }
  return out;
}

std::vector<int16_t> ClockTick() {
  std::vector<int16_t> out(kEffectRate / 10);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kEffectRate;
    out[i] = Clip((std::sin(kTau * 2400 * t) + 0.5f * std::sin(kTau * 3900 * t)) *
                  std::exp(-t * 90) * 0.6f);
  }
  return out;
}

std::vector<int16_t> Murmur() {
  std::vector<int16_t> out(kEffectRate * 3 / 4);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kEffectRate;
    float pitch = 120 + 15 * std::sin(kTau * 3 * t);
    float vowel = 0.5f + 0.5f * std::sin(kTau * 4.5f * t);
    float voice = 0;
    for (int h = 1; h <= 8; ++h)
      voice += std::sin(kTau * pitch * h * t) / h * (h == 3 || h == 5 ? 1 + vowel : 1);
    float envelope = std::min(1.0f, t * 20) * std::min(1.0f, (0.75f - t) * 10);
    out[i] = Clip(voice * 0.25f * envelope);
  }
  return out;
}

std::vector<int16_t> DoorCreak() {
  std::vector<int16_t> out(kEffectRate * 6 / 5);
  Noise noise{5};
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kEffectRate;
    // The hinge: a rough tone that bends upwards, made of short scrapes.
    phase += kTau * (180 + 140 * t) / kEffectRate;
    float scrape = 0.5f + 0.5f * std::sin(kTau * 23 * t);
    float creak = std::sin(phase) * scrape * (t < 0.9f ? 1 : 0) * std::min(1.0f, t * 8);
    float latch = t > 1.0f ? noise.Next() * std::exp(-(t - 1.0f) * 60) : 0;
    out[i] = Clip(creak * 0.35f + latch * 0.8f);
  }
  return out;
}

std::vector<int16_t> TelephoneRing() {
  std::vector<int16_t> out(kEffectRate * 2);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kEffectRate;
    bool ringing = (t < 0.4f) || (t > 0.6f && t < 1.0f);
    // The clapper strikes the bell twenty times a second.
    float strike = std::exp(-std::fmod(t, 0.05f) * 40);
    float bell = std::sin(kTau * 1400 * t) + 0.6f * std::sin(kTau * 2150 * t);
    out[i] = Clip(ringing ? bell * strike * 0.35f : 0);
  }
  return out;
}

std::vector<int16_t> Rain() {
  const size_t loop = kEffectRate * 2, fade = kEffectRate / 4;
  std::vector<float> hiss(loop + fade);
  Noise noise{91};
  float low = 0, high = 0, drop = 0;
  for (size_t i = 0; i < hiss.size(); ++i) {
    // A soft band of noise, and now and then a drop striking the glass.
    float n = noise.Next();
    low += (n - low) * 0.35f;
    high = low - high * 0.6f;
    drop = noise.Next() > 0.9993f ? 1.0f : drop * 0.995f;
    hiss[i] = high * 0.22f + n * drop * 0.4f;
  }
  std::vector<int16_t> out(loop);
  for (size_t i = 0; i < loop; ++i) {
    // The tail is folded over the head, so the loop's end runs on into its start.
    float v = hiss[i];
    if (i < fade) {
      float w = float(i) / fade;
      v = hiss[i] * w + hiss[loop + i] * (1 - w);
    }
    out[i] = Clip(v);
  }
  return out;
}

std::vector<int16_t> RadioClick() {
  std::vector<int16_t> out(kEffectRate * 3 / 10);
  Noise noise{23};
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kEffectRate;
    float click = std::sin(kTau * 900 * t) * std::exp(-t * 300);
    float hiss = noise.Next() * 0.25f * std::exp(-t * 12) * std::min(1.0f, t * 60);
    out[i] = Clip(click * 0.8f + hiss);
  }
  return out;
}

std::vector<int16_t> SparkCrackle() {
  std::vector<int16_t> out(kEffectRate * 7 / 10);
  Noise noise{57};
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kEffectRate;
    // Sharp snaps at uneven times over a mains hum that dies away.
    float env = 0;
    for (float start : {0.0f, 0.05f, 0.17f, 0.22f, 0.4f, 0.46f})
      if (t >= start) env += std::exp(-(t - start) * 90);
    float hum = std::sin(kTau * 100 * t) * 0.25f * std::exp(-t * 4);
    out[i] = Clip(noise.Next() * env * 0.7f + hum);
  }
  return out;
}

std::vector<int16_t> NeonBuzz() {
  std::vector<int16_t> out(kEffectRate * 4 / 10);
  Noise noise{61};
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kEffectRate;
    // A tube's mains buzz, clipped square and rough, swelling in and dying out.
    float wave = std::sin(kTau * 100 * t) + 0.5f * std::sin(kTau * 200 * t + 0.3f);
    float env = std::min(1.0f, t * 20) * std::exp(-t * 6);
    out[i] = Clip(std::clamp(wave * 1.6f, -1.0f, 1.0f) * env * 0.35f + noise.Next() * env * 0.05f);
  }
  return out;
}

std::vector<int16_t> Gunshot() {
  std::vector<int16_t> out(kEffectRate * 9 / 10);
  Noise noise{73};
  float low = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kEffectRate;
    // The crack: loud noise that dies within a tenth of a second, darkened as it goes; then the
    // can's ring as it hits the stones.
    float n = noise.Next();
    low += (n - low) * std::max(0.05f, 1.0f - t * 12);
    float crack = low * std::exp(-t * 30) * 1.4f;
    float ring = t > 0.35f ? std::sin(kTau * 1850 * t) * 0.2f * std::exp(-(t - 0.35f) * 9) : 0;
    out[i] = Clip(crack + ring);
  }
  return out;
}

std::vector<int16_t> PaperRustle() {
  std::vector<int16_t> out(kEffectRate * 4 / 10);
  Noise noise{31};
  float low = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kEffectRate;
    // Three crackles of dry paper, each a burst of bright noise.
    float env = 0;
    for (float start : {0.0f, 0.09f, 0.21f})
      if (t >= start) env += std::exp(-(t - start) * 35) * std::min(1.0f, (t - start) * 400);
    float n = noise.Next();
    low += (n - low) * 0.3f;
    out[i] = Clip((n - low) * env * 0.6f);
  }
  return out;
}

std::vector<int16_t> Hmm() {
  std::vector<int16_t> out(kEffectRate * 6 / 10);
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kEffectRate;
    float pitch = 110 + 30 * std::max(0.0f, t - 0.35f) / 0.25f;
    phase += kTau * pitch / kEffectRate;
    float env = std::min(1.0f, t * 20) * std::min(1.0f, (0.6f - t) * 10);
    float voice = std::sin(phase) + 0.5f * std::sin(2 * phase) + 0.25f * std::sin(3 * phase);
    out[i] = Clip(voice * env * 0.35f);
  }
  return out;
}

namespace {

struct Tune {
  float bpm;
  int bass[4][4];
  int lead[16];
  int leadShift;     // semitones added to the lead
  float brightness;  // the lead's third harmonic
  float leadLevel;   // how far forward the lead stands
  uint32_t seed;
};

// Minor ii-V-i-i in D: each bar a chord root and its walking bass line.
constexpr Tune kMenuTune = {
    72,
    {{40, 43, 45, 47}, {43, 47, 50, 49}, {38, 41, 45, 43}, {38, 45, 41, 37}},
    {62, 65, 69, 67, 65, 64, 62, 0, 67, 65, 64, 62, 61, 62, 0, 0},
    0,
    0.2f,
    1.0f,
    47};
// Minor i-iv-V-i in A, slower, with the lead muted further.
constexpr Tune kOfficeTune = {
    64,
    {{45, 48, 52, 50}, {38, 41, 45, 43}, {40, 44, 47, 44}, {45, 43, 41, 40}},
    {64, 0, 67, 69, 67, 64, 0, 0, 62, 64, 65, 64, 60, 59, 57, 0},
    -12,
    0.1f,
    0.8f,
    53};
// Major I-vi-ii-V in F, quicker and bright.
constexpr Tune kRadioTune = {
    104,
    {{41, 45, 48, 45}, {38, 41, 45, 41}, {43, 46, 50, 46}, {36, 40, 43, 40}},
    {72, 74, 76, 77, 76, 74, 72, 69, 70, 72, 74, 72, 71, 72, 0, 0},
    0,
    0.6f,
    1.2f,
    61};

// Minor in E, a creeping chromatic bass and a high, thin lead: the street.
constexpr Tune kStreetTune = {
    88,
    {{40, 41, 40, 39}, {40, 43, 42, 41}, {45, 44, 43, 42}, {47, 46, 45, 44}},
    {76, 0, 0, 75, 76, 0, 79, 0, 78, 0, 76, 0, 75, 0, 71, 0},
    0,
    0.4f,
    0.7f,
    67};

const Tune& TuneOf(Piece piece) {
  switch (piece) {
    case Piece::Office:
      return kOfficeTune;
    case Piece::Radio:
      return kRadioTune;
    case Piece::Street:
      return kStreetTune;
    default:
      return kMenuTune;
  }
}

}  // namespace

std::vector<int16_t> MusicLoop(Piece piece) {
  const Tune& tune = TuneOf(piece);
  const float beat = 60.0f / tune.bpm;
  const int bars = 4, beatsPerBar = 4;
  const size_t frames = size_t(beat * bars * beatsPerBar * kMusicRate) / 8 * 8;
  std::vector<float> left(frames), right(frames);
  const auto& bass = tune.bass;
  const int* lead = tune.lead;
  Noise noise{tune.seed};
  for (size_t i = 0; i < frames; ++i) {
    float t = float(i) / kMusicRate;
    int b = int(t / beat);
    float inBeat = t - b * beat;
    int bar = (b / beatsPerBar) % bars, step = b % beatsPerBar;
    // The walking bass: a plucked sine with a little second harmonic.
    float f = Midi(bass[bar][step]);
    float pluck = std::exp(-inBeat * 3.5f);
    float bassVoice =
        (std::sin(kTau * f * inBeat) + 0.3f * std::sin(kTau * 2 * f * inBeat)) * pluck;
    // Brushes: soft noise on every beat, a swung stroke before beats 2 and 4.
    float n = noise.Next();
    float brush = n * 0.25f * std::exp(-inBeat * 14);
    float swing = inBeat - beat * 2 / 3;
    if (swing > 0 && (step == 1 || step == 3)) brush += n * 0.15f * std::exp(-swing * 20);
    // The muted lead: a sine with vibrato that swells on each note.
    int note = lead[b % 16];
    float leadVoice = 0;
    if (note) {
      float lf = Midi(note + tune.leadShift) * (1 + 0.004f * std::sin(kTau * 5 * t));
      float swell = std::min(1.0f, inBeat * 6) * std::exp(-inBeat * 1.2f);
      leadVoice = (std::sin(kTau * lf * t) + tune.brightness * std::sin(kTau * 3 * lf * t)) *
                  swell * tune.leadLevel;
    }
    left[i] = bassVoice * 0.45f + brush * 0.7f + leadVoice * 0.22f;
    right[i] = bassVoice * 0.45f + brush * 0.5f + leadVoice * 0.32f;
  }
  std::vector<int16_t> out(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    // A short fade at both ends keeps the loop's seam quiet.
    float edge = std::min({1.0f, i / 400.0f, (frames - i) / 400.0f});
    out[2 * i] = Clip(left[i] * 0.7f * edge);
    out[2 * i + 1] = Clip(right[i] * 0.7f * edge);
  }
  return out;
}

// A synthetic voice: the text read letter by letter as voiced and noisy segments. Vowels are
// sung on harmonics weighted towards the vowel's two formants, voiced consonants hum, the hissing
// ones are noise, stops a short break and a burst; blanks and punctuation pause. The pitch falls
// through the sentence and rises at a question mark; the loudness swells on each vowel.
std::vector<int16_t> SyntheticVoice(const std::string& text, float pitch, uint32_t seed) {
  struct Formants {
    float f1, f2;
  };
  auto vowel = [](char c) -> Formants {
    switch (c) {
      case 'a':
        return {750, 1200};
      case 'e':
        return {500, 1900};
      case 'i':
      case 'y':
        return {300, 2300};
      case 'o':
        return {500, 900};
      case 'u':
        return {320, 800};
      default:
        return {600, 1500};  // the letters of the code pages above 127
    }
  };
  std::vector<int16_t> out;
  Noise noise{seed};
  float phase = 0;
  float total = std::max<size_t>(text.size(), 1);
  auto segment = [&](float seconds, float voiced, float hiss, Formants f, float at) {
    size_t n = size_t(seconds * kEffectRate);
    bool question = !text.empty() && text.back() == '?';
    for (size_t i = 0; i < n; ++i) {
      float u = float(i) / std::max<size_t>(n, 1);
      float progress = (at + u) / total;
      float p = pitch * (1.1f - 0.25f * progress +
                         (question && progress > 0.8f ? 0.6f * (progress - 0.8f) * 5 : 0));
      phase += kTau * p / kEffectRate;
      float v = 0;
      for (int h = 1; h * p < 3400; ++h) {
        float fh = h * p;
        float weight = std::exp(-std::pow((fh - f.f1) / 180, 2)) +
                       0.6f * std::exp(-std::pow((fh - f.f2) / 260, 2)) + 0.08f;
        v += std::sin(phase * h) * weight / std::sqrt(float(h));
      }
      float swell = std::sin(3.1415926f * u);
      out.push_back(
          Clip((v * voiced * 0.22f + noise.Next() * hiss * 0.35f) * (0.35f + 0.65f * swell)));
    }
  };
  for (size_t k = 0; k < text.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(text[k]);
    char l = static_cast<char>(std::tolower(c));
    float at = float(k);
    if (c >= 128 || std::strchr("aeiouy", l))
      segment(0.085f, 1.0f, 0.0f, vowel(c >= 128 ? 0 : l), at);
    else if (std::strchr("lmnrwvj", l))
      segment(0.045f, 0.45f, 0.0f, {300, 1200}, at);
    else if (std::strchr("szfhcx", l))
      segment(0.05f, 0.0f, 0.5f, {0, 0}, at);
    else if (std::strchr("ptkbdgq", l)) {
      segment(0.03f, 0.0f, 0.0f, {0, 0}, at);
      segment(0.015f, 0.0f, 0.8f, {0, 0}, at);
    } else if (std::strchr(",.;:!?", l))
      segment(0.18f, 0.0f, 0.0f, {0, 0}, at);
    else
      segment(0.04f, 0.0f, 0.0f, {0, 0}, at);
  }
  segment(0.1f, 0, 0, {0, 0}, total);
  return out;
}

// A movie's sound: the piece looped for the movie's length, the rain under it, and each car's
// engine swelling and panning across as it passes. The last half second fades out.
std::vector<int16_t> MovieSound(Piece piece, float seconds, bool rain,
                                const std::vector<CarPass>& cars) {
  std::vector<int16_t> music = MusicLoop(piece), drops = rain ? Rain() : std::vector<int16_t>{};
  const size_t frames = size_t(seconds * kMusicRate), loop = music.size() / 2;
  std::vector<int16_t> out(frames * 2);
  Noise noise{57};
  float rumble = 0;
  for (size_t i = 0; i < frames; ++i) {
    float t = float(i) / kMusicRate;
    float left = music[(i % loop) * 2] / 32000.0f, right = music[(i % loop) * 2 + 1] / 32000.0f;
    left *= 0.8f, right *= 0.8f;
    if (!drops.empty()) {
      float d = drops[(i / 2) % drops.size()] / 32000.0f * 0.7f;
      left += d, right += d;
    }
    rumble += (noise.Next() - rumble) * 0.05f;
    for (const CarPass& car : cars) {
      if (t < car.start - 0.6f || t > car.end + 0.6f) continue;
      float across = std::clamp((t - car.start) / (car.end - car.start), 0.0f, 1.0f);
      float pan = car.leftToRight ? across : 1 - across;
      float near = std::exp(-std::pow((across - 0.5f) * 3.0f, 2.0f));
      float fade =
          std::clamp(std::min(t - car.start + 0.6f, car.end + 0.6f - t) / 0.6f, 0.0f, 1.0f);
      float f = car.pitch * (1 + 0.15f * (0.5f - across));  // higher coming, lower going
      float engine = (std::sin(kTau * f * t) + 0.5f * std::sin(kTau * 2 * f * t) + rumble * 2) *
                     near * fade * 0.35f;
      left += engine * (1 - pan), right += engine * pan;
    }
    float edge = std::min(1.0f, (frames - i) / (kMusicRate * 0.5f));
    out[2 * i] = Clip(left * edge);
    out[2 * i + 1] = Clip(right * edge);
  }
  return out;
}
