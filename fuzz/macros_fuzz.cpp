// Fuzz target: the fuzzer's bytes as a macro source, compiled against a small scene and run for
// a few hundred frames, every macro started in turn, with actions ending and out-macros
// interrupted along the way.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "anim/stepping.h"
#include "audio/effects.h"
#include "audio/sound_output.h"
#include "fuzz_support.h"
#include "platform/app_services.h"
#include "platform/frame_clock.h"
#include "script/interpreter.h"
#include "script/macro_compiler.h"
#include "script/macros.h"
#include "script/tokenizer.h"
#include "script/variables.h"
#include "session/game_loop.h"
#include "session/session_state.h"
#include "world/scene.h"
#include "world/walkers.h"

namespace {

constexpr int kFrames = 300;

struct SceneStop {};

void Unwind(const char*) {
  throw SceneStop{};
}

template <typename Row, size_t N>
void Name(Row (&rows)[N], int& count, std::initializer_list<const char*> names) {
  count = 0;
  for (const char* name : names) std::strncpy(rows[count++].name, name, sizeof rows[0].name - 1);
}

// The names the seeds use, so that the fuzzer meets resolved operands as well as missing ones.
void SmallScene() {
  variables.count = 0;
  for (const char* name : {"ZERO", "X", "Y", "LAST"}) {
    std::strncpy(variables.entries[variables.count].name, name, kVariableNameSize - 1);
    ++variables.count;
  }
  Name(scene.persons, scene.personCount, {"ANNA", "BOB"});
  Name(scene.animas, scene.animaCount, {"FLAG", "SHAD1"});
  // FLAG runs through three frames (none drawn) and one track naming a frame, none, and one
  // beyond the frames.
  scene.animas[0].frameCount = 3;
  scene.animas[0].trackCount = 1;
  scene.animas[0].trackLength[0] = 3;
  scene.animas[0].tracks[0][0] = 2;
  scene.animas[0].tracks[0][2] = 5;
  Name(scene.entries, scene.view.entryCount, {"DESK"});
  Name(scene.sounds, scene.soundCount, {"ZEGAR.SND", "TELEFON.SND"});
  Name(scene.faces, scene.faceCount, {"ROOK", "ROOKWOJ", "ANNAF"});
  Name(scene.areas, scene.areaCount, {"DOOR", "WINDOW"});
  scene.lineCount = 1;
  scene.lines[0].id = 100;
  scene.groupCount = 1;
  scene.groups[0].id = 7;
}

// Starts PRE and INIT and runs the frames, every macro started in turn.
void RunFrames() {
  RunMacroToEnd("PRE");
  ActivateMacro("INIT");
  int macros = macroTables.macroCount;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (macros > 0 && frame % 10 == 0) ActivateMacro(macroTables.macros[frame / 10 % macros].name);
    if (frame % 7 == 0) ActionEnded(frame % (macros + 1));
    if (frame % 50 == 49) InterruptOutMacros(-1);
    gameLoop.clockCountdown = static_cast<int16_t>(gameLoop.clockCountdown - 40);
    RunPeriodicMacros();
    RunDelayedMacro();
    ActivateAnimaFrameMacro(frame % 3, frame % 20, frame % 2);
    RunMacrosForFrame();
    StepHero();
    StepPersons();
    gameClock.animaFrameTimers[frame % 2] = 0;
    StepAnimas();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartHeadless();
  static const bool ready = [] {
    sceneFailHandler = Unwind;
    // A command that stops the game (a film the scene lacks) ends the run instead; the clock
    // and the sound keep running for the next one.
    InstallAppServices({.releaseForExit = [] {}});
    headless::TheBackend().onExit = [](int) -> int { throw SceneStop{}; };
    SmallScene();
    // Sound on, so that the sound commands choose channels and play; ZEGAR has a sample,
    // TELEFON none (a sound whose member could not be loaded).
    StartFrameClock([] { return 0; });
    SoundInit([] { return 0; }, 44100);
    static uint8_t tick[12 + 400] = {0x90, 0x01};  // 400 bytes of silence
    SetEffectSample(0, tick, "ZEGAR.SND");
    SetEffectSample(1, nullptr, "TELEFON.SND");
    return true;
  }();
  (void)ready;
  if (size > size_t{kTextBufferSize}) return 0;
  std::memcpy(TextBuffer, data, size);
  TextLen = static_cast<int32_t>(size);
  TextPos = 0;
  try {
    CompileMacroText();
  } catch (const SceneStop&) {
    return 0;
  }
  ResetMacroStates();
  ResetWalkersForScene();
  gameLoop.scriptsPaused = 0;
  try {
    RunFrames();
  } catch (const SceneStop&) {
  }
  return 0;
}
