// Insertions: scripted step sequences a walker plays instead of walking. The scene's groups come
// from its B.ICS; the hero's general moves are read group by group from "GLOBAL.ICS".
#pragma once

#include <cstdint>

#include "world/scene.h"

constexpr int kMaxInsertionSteps = 999;  // the scene's steps
constexpr int kMaxGlobalSteps = 100;     // a global group after them
// The scene's steps, one global group and the record after the last step.
constexpr int kInsertionStepRoom = kMaxInsertionSteps + kMaxGlobalSteps + 1;
constexpr int kMaxInsertionGroups = 59;  // the scene's groups; the global one has its own row
constexpr int kGlobalEffectNames = 10;
constexpr int16_t kHiddenShadowX = 1000;  // a shadow layer's x from here on hides it in the step

struct InsertionStep {
  char name[14] = {};
  int16_t dxLeft = 0, dxRight = 0, dy = 0;
  int16_t shadowX = 0, shadowY = 0, shadow2X = 0, shadow2Y = 0;
  int16_t effectSound = -1;   // a scene sound, or for a global move a global effect name
  int16_t effectChannel = 0;  // 0: channels 1 and 2
  int16_t effectVolume = 0;
};

struct InsertionGroup {
  char name[30] = {};
  int16_t first = 0, count = 0;
};

struct InsertionTables {
  InsertionStep steps[kInsertionStepRoom];
  InsertionGroup groups[kMaxInsertionGroups + 1];  // the last row is the global move's
  int stepCount = 0;                               // the scene's steps
  int groupCount = 0;                              // the scene's groups
  char globalEffects[kGlobalEffectNames][14] = {};
  uint8_t firstStepOnly = 0;  // INITFIRST's mark, one for all walkers
};
extern InsertionTables insertions;
// The scene's data archive, which holds its insertions' pictures; -1 while none is open.
extern int sceneDataArchive;

// What a walker plays. The step timer is the walker's own.
struct InsertionPlay {
  int16_t step = 0, end = 0;
  int16_t facing = 1;  // +1 looking left (dxLeft), -1 looking right (dxRight)
  int16_t ownerMacro = -1;
  uint8_t playing = 0;
  uint8_t global = 0;  // the hero only: a global move, its effects played by file name
};
constexpr int kHeroInsertion = kMaxPersons;  // the hero's row after the persons'
extern InsertionPlay insertionPlays[kMaxPersons + 1];

// Scene start: no walker plays, the mark is clear.
void ResetInsertionPlays();
// B.ICS at scene load. Stops the scene on an unknown sound, too many steps or groups, or a
// malformed group header.
void LoadInsertions(const char* file);
// Reads the group "[name]" of "GLOBAL.ICS" into the global row, its steps after the scene's.
// A missing file changes nothing; a missing group gives a group without steps.
void LoadGlobalInsertion(const char* name);
// Starts the scene group of that exact name (or, for the global row, the loaded global move)
// for walker `who` (a person or kHeroInsertion). False, and nothing changes, for an unknown name.
// The walker's facing chooses dxLeft or dxRight; the steps always run upwards.
bool StartInsertion(int who, const char* name, int16_t ownerMacro, int16_t facing);
// Starts the global row (the move LoadGlobalInsertion read last) for the hero.
void StartGlobalInsertion(int16_t facing);
