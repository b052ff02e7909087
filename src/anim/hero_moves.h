// The hero's moves: the general moves of "GLOBAL.ICS" (hitting, shooting, picking up, giving,
// the idle moves) and the scene's insertions played by the hero, one step whenever his step
// timer runs out. While one plays he neither turns nor walks.
#pragma once

#include <cstdint>

// The handshake of PICKUP, GIVE, SHOOTF and SLAPF on the hero's move.
enum class HeroMoveState : uint8_t {
  Idle,           // no command waits for a move
  Playing,        // a command started a move and repeats until it ends
  Ended,          // the game loop saw the move end; the waiting command completes
  StartedNoWait,  // SLAPF 1 started a blow without waiting for it
};

struct HeroMoves {
  HeroMoveState state = HeroMoveState::Idle;
  // The move asked for last, as StartHeroMove was given it.
  char name[30] = {};
  int16_t facing = 1;
  float factor = 1.0f;
  uint32_t started = 0;  // counts the moves started
};
extern HeroMoves heroMoves;

// Loads the group `name` of "GLOBAL.ICS" and starts it for the hero with that facing (+1 as
// stored, -1 mirrored); his step timer is his step delay and his perspective scale is
// multiplied by `factor` while it plays (clamped to 0.1 .. 1.0). A group without steps ends at
// its first step.
void StartHeroMove(const char* name, int facing, float factor);
// A scene insertion (B.ICS) played by the hero, owned by the macro (-1: none). False, and
// nothing changes, for an unknown group.
bool StartHeroInsertion(const char* name, int16_t ownerMacro, int facing);
// Whether the hero plays an insertion or a move.
bool HeroPlaysInsertion();
// StepHero's part: one step of the hero's insertion when his step timer has run out. A scene
// insertion's end tells its owner; a global move's end clears "SLAP" and "SHOOT", marks the
// handshake ended and shows him standing again.
void StepHeroInsertion();
// Scene start: no move plays, the handshake is idle, the move factor 1.0.
void ResetHeroMoves();
