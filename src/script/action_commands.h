// The hero's actions: a blow, a shot, picking up, giving, and EXTRA's moves, outfits and music.
// Each builds its move's name from his pose (0 front, 1 profile, 2 back, 3 three-quarter
// front, 4 three-quarter back), his facing and whether he is armed (the second outfit), and
// plays it from "GLOBAL.ICS" with StartHeroMove.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "script/interpreter.h"

// The move an action asks for; an empty name asks for none.
struct ActionMove {
  char name[30] = {};
  int facing = 1;
  float factor = 1.0f;
};
// The names, by pose, facing (+1 or -1) and arming. `variant` is PICKUP's, GIVE's, SHOOTF's or
// SLAPF's number; SLAP and SHOOT have none (-1).
ActionMove SlapMove(int pose, int facing, bool armed, int variant);
ActionMove ShootMove(int pose, int facing, bool armed, int variant);
ActionMove PickUpMove(int pose, int facing, bool armed, int variant);
ActionMove GiveMove(int pose, int facing, bool armed, int variant);
// EXTRA 7 (`nine` false) and 9: the gun moves; `randomZero` is the random bit, `gun` the
// variable GUN.
ActionMove GunMove(int pose, int facing, bool armed, bool nine, bool randomZero, bool gun);

// Every move an action or the idle animation can ask "GLOBAL.ICS" for, normal and armed, each
// once, with the pose and outfit it is asked for in.
struct NamedMove {
  std::string name;
  int pose = 0;
  bool armed = false;
};
std::vector<NamedMove> AllHeroMoves();

// SLAP and SHOOT: in poses 1, 3 and 4 the variable becomes 1 and the move plays; no waiting.
void SlapCommand(int m, Command& c);
void ShootCommand(int m, Command& c);
// PICKUP, GIVE, SHOOTF and SLAPF wait for their move through the hero's move handshake
// (anim/hero_moves.h). A SHOOTF or SLAPF variant without a move completes at once.
void PickUpCommand(int m, Command& c);
void GiveCommand(int m, Command& c);
void ShootFCommand(int m, Command& c);
void SlapFCommand(int m, Command& c);
// EXTRA 4 (nothing), 6 and 8 (arm and disarm), 7 and 9 (the gun moves), 10 (the music stops
// and its name is forgotten). Answers whether the value is one of these.
bool ExtraAction(int value);

constexpr void AddActionCommands(std::array<CommandHandler, code::kCodes>& t) {
  t[113] = SlapCommand;
  t[114] = ShootCommand;
  t[144] = PickUpCommand;
  t[146] = GiveCommand;
  t[147] = ShootFCommand;
  t[148] = SlapFCommand;
}
