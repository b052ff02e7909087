// The hero's actions.
#include "script/action_commands.h"

#include <cstdio>
#include <cstring>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_moves.h"
#include "anim/hero_sets.h"
#include "audio/music.h"
#include "platform/host/common/process_lock.h"
#include "script/variables.h"

namespace {

// The poses are 0 to 4; this is also the size of PickUpMove's and GiveMove's tables.
constexpr int kPoses = 5;
// The EXTRA values that ExtraAction answers.
constexpr int kExtraNothing = 4, kExtraArm = 6, kExtraGunMove = 7, kExtraDisarm = 8,
              kExtraCoinMove = 9, kExtraMusicOff = 10;

// The name is cut to 29 characters to fit ActionMove's buffer.
ActionMove Named(const char* name, int facing, float factor) {
  ActionMove a;
  std::snprintf(a.name, sizeof a.name, "%s", name);
  a.facing = facing;
  a.factor = factor;
  return a;
}

// Only the profile and the two three-quarter poses have blows and shots. SLAP, SHOOT, SHOOTF and
// SLAPF do nothing in the other poses.
bool Striking(int pose) {
  return pose == 1 || pose == 3 || pose == 4;
}

// The blow's stem by pose: the profile and the two three-quarter views.
const char* SlapStem(int pose, bool armed) {
  if (pose == 1) return armed ? "BWPRO" : "BOPRO";
  if (pose == 3) return armed ? "BW34P" : "BO34P";
  return armed ? "BW34T" : "BO34T";
}

// The shot's stem carries its direction: the first name looking left (+1), the second right;
// armed, the second letter P becomes W.
const char* ShootStem(int pose, int facing, bool armed) {
  static const char* const kStems[2][3][2] = {
      {{"SPPRL", "SPPRP"}, {"SPSPL", "SPSPP"}, {"SPSTP", "SPSTL"}},
      {{"SWPRL", "SWPRP"}, {"SWSPL", "SWSPP"}, {"SWSTP", "SWSTL"}}};
  // Pose 1 is row 0, pose 3 is row 1 and any other pose is row 2 (that is pose 4, since Striking
  // filters the rest). For example, pose 3, facing -1, armed gives "SWSPP".
  int row = pose == 1 ? 0 : pose == 3 ? 1 : 2;
  return kStems[armed ? 1 : 0][row][facing > 0 ? 0 : 1];
}

bool Armed() {
  return heroOutfit.second;
}

// An empty name starts nothing and gives false, which Handshake treats as done at once.
bool Play(const ActionMove& a) {
  if (!a.name[0]) return false;
  StartHeroMove(a.name, a.facing, a.factor);
  return true;
}

// The handshake: idle starts the move and waits, playing waits, ended completes. A move the
// command cannot name completes at once (a SHOOTF or SLAPF variant without one would otherwise
// wait for an end that never comes). A blow SLAPF 1 started without waiting is waited out
// first by the other commands; SLAPF itself starts from there.
void Handshake(int m, const ActionMove& a, bool slapf, bool noWait) {
  // The command is repeated while its move plays, so each repeat comes back here until the state
  // reads Ended. That run sets the state back to Idle and lets the command finish without starting
  // the move again.
  HeroMoveState& state = heroMoves.state;
  switch (state) {
    case HeroMoveState::Playing:
      RepeatCommand(m);
      return;
    case HeroMoveState::Ended:
      state = HeroMoveState::Idle;
      return;
    case HeroMoveState::StartedNoWait:
      if (!slapf) {
        RepeatCommand(m);
        return;
      }
      break;
    case HeroMoveState::Idle:
      break;
  }
  // Reached from Idle, or from StartedNoWait for SLAPF, which starts a new blow in place of the
  // unwaited one.
  if (!Play(a)) return;
  // noWait leaves the state at StartedNoWait and does not repeat the command, so the macro goes on
  // while the blow plays.
  if (noWait) {
    state = HeroMoveState::StartedNoWait;
    return;
  }
  state = HeroMoveState::Playing;
  RepeatCommand(m);
}

// The pose is stored in hero.facing. The facing is the sign of hero.side, with 0 counting as +1.
int Pose() {
  return hero.facing;
}

int Facing() {
  return hero.side < 0 ? -1 : 1;
}

// Arming and disarming load the other outfit; a standing hero is shown in it at once.
void Dress(bool armed) {
  // If he is already in the requested outfit, nothing is loaded.
  if (Armed() == armed) return;
  LoadHeroOutfit(armed);
  hero.outfit = armed ? 1 : 0;
  if (hero.standing && !hero.walking && !HeroPlaysInsertion()) ShowStandingHero(hero.facing, false);
}

}  // namespace

// Variant -1 gives the bare stem, 0 to 2 give the stem with that digit, and anything else gives no
// move. For example, pose 1, unarmed, variant 2 gives "BOPRO2".
ActionMove SlapMove(int pose, int facing, bool armed, int variant) {
  if (!Striking(pose)) return {};
  char name[30];
  if (variant < 0)
    std::snprintf(name, sizeof name, "%s", SlapStem(pose, armed));
  else if (variant <= 2)
    std::snprintf(name, sizeof name, "%s%d", SlapStem(pose, armed), variant);
  else
    return {};
  return Named(name, facing, 1.0f);
}

// Variants 0 and 1 add a digit; 2 and above give no move.
ActionMove ShootMove(int pose, int facing, bool armed, int variant) {
  if (!Striking(pose)) return {};
  char name[30];
  if (variant < 0)
    std::snprintf(name, sizeof name, "%s", ShootStem(pose, facing, armed));
  else if (variant <= 1)
    std::snprintf(name, sizeof name, "%s%d", ShootStem(pose, facing, armed), variant);
  else
    return {};
  return Named(name, 1, 1.0f);  // the direction is in the name
}

// Variant 0 appends 0, and every other value, -1 included, appends 1. For example, pose 3,
// unarmed, variant 5 gives "SC34P1". Poses outside 0..4 give no move.
ActionMove PickUpMove(int pose, int facing, bool armed, int variant) {
  static const char* const kStems[2][kPoses] = {{"PP_D", "PP_L", "PP_U", "SC34P", "PP_RU"},
                                                {"PM_D", "PM_L", "PM_U", "PM_LD", "PM_RU"}};
  if (pose < 0 || pose >= kPoses) return {};
  char name[30];
  std::snprintf(name, sizeof name, "%s%d", kStems[armed ? 1 : 0][pose], variant == 0 ? 0 : 1);
  return Named(name, facing, 1.0f);
}

// Variants 0, 1 and 2 each pick their word, and any other value picks the fourth. For example,
// pose 4, armed, variant 1 gives "CHOWA_WYC_DM_RU".
ActionMove GiveMove(int pose, int facing, bool armed, int variant) {
  static const char* const kSides[kPoses] = {"D", "L", "U", "LD", "RU"};
  if (pose < 0 || pose >= kPoses) return {};
  const char* word = variant == 0   ? "DAJE_DO_WYC"
                     : variant == 1 ? "CHOWA_WYC"
                     : variant == 2 ? "STAY_DO_WYC"
                                    : "OPUSZCZA_WYC";
  char name[30];
  std::snprintf(name, sizeof name, "%s_%s_%s", word, armed ? "DM" : "DP", kSides[pose]);
  return Named(name, facing, 1.0f);
}

// When armed, only pose 3 has a move. In pose 0, either `nine`, or the random bit together with
// GUN, picks KOLT over KLFR. For example, nine false, randomZero true and gun false gives KLFR.
ActionMove GunMove(int pose, int facing, bool armed, bool nine, bool randomZero, bool gun) {
  if (armed && pose != 3) return {};
  switch (pose) {
    case 0:
      if (nine || (randomZero && gun)) return Named("KOLT", 1, 0.985f);
      return Named("KLFR", 1, 0.97f);
    case 1:
      return Named("KLPRO", facing, 1.0f);
    case 2:
      return Named("KLTYL", 1, 0.975f);
    case 3:
      if (armed) return Named("MOW34", facing, 1.0f);
      return Named(nine ? "MONETA" : "34PKL", facing, 0.98f);
    case 4:
      return Named("34TKL", facing, 1.0f);
  }
  return {};
}

// Walks every input the builders accept: both outfits, every pose and facing, variants -1 to 3
// (which reach every branch), and all eight flag combinations for GunMove.
std::vector<NamedMove> AllHeroMoves() {
  std::vector<NamedMove> moves;
  int pose = 0;
  bool armed = false;
  // The lambda reads pose and armed by reference, so each name records the loop values in which it
  // first appeared. Later duplicates are dropped after a linear search.
  auto add = [&](const ActionMove& a) {
    if (!a.name[0]) return;
    for (const NamedMove& m : moves)
      if (m.name == a.name) return;
    moves.push_back({a.name, pose, armed});
  };
  // Runs once unarmed, then once armed, and stops after the armed pass.
  for (armed = false;; armed = true) {
    for (pose = 0; pose < kPoses; ++pose)
      for (int facing : {1, -1}) {
        for (int variant = -1; variant <= 3; ++variant) {
          add(SlapMove(pose, facing, armed, variant));
          add(ShootMove(pose, facing, armed, variant));
          add(PickUpMove(pose, facing, armed, variant));
          add(GiveMove(pose, facing, armed, variant));
        }
        // The gun moves, which are also the first outfit's idle moves.
        for (int bits = 0; bits < 8; ++bits)
          add(GunMove(pose, facing, armed, bits & 1, bits & 2, bits & 4));
      }
    if (armed) break;
  }
  return moves;
}

void SlapCommand(int, Command&) {
  // If the pose has no move, the variable SLAP is left unchanged.
  ActionMove a = SlapMove(Pose(), Facing(), Armed(), -1);
  if (!a.name[0]) return;
  SetVariable(variables.slap, 1);
  Play(a);
}

void ShootCommand(int, Command&) {
  ActionMove a = ShootMove(Pose(), Facing(), Armed(), -1);
  if (!a.name[0]) return;
  SetVariable(variables.shoot, 1);
  Play(a);
}

void PickUpCommand(int m, Command& c) {
  Handshake(m, PickUpMove(Pose(), Facing(), Armed(), c.a), false, false);
}

void GiveCommand(int m, Command& c) {
  Handshake(m, GiveMove(Pose(), Facing(), Armed(), c.a), false, false);
}

void ShootFCommand(int m, Command& c) {
  // A non-striking pose completes the command at once without touching the handshake state.
  if (!Striking(Pose())) return;
  Handshake(m, ShootMove(Pose(), Facing(), Armed(), c.a), false, false);
}

void SlapFCommand(int m, Command& c) {
  if (!Striking(Pose())) return;
  // Only SLAPF 1 does not wait for its blow.
  Handshake(m, SlapMove(Pose(), Facing(), Armed(), c.a), true, c.a == 1);
}

// EXTRA values not handled here return false, for the caller to deal with.
bool ExtraAction(int value) {
  switch (value) {
    case kExtraNothing:
      return true;
    case kExtraArm:
    case kExtraDisarm:
      Dress(value == kExtraArm);
      return true;
    case kExtraGunMove:
    case kExtraCoinMove:
      // The random bit is whether CrtRand() is even. Any nonzero GUN counts as set.
      Play(GunMove(Pose(), Facing(), Armed(), value == kExtraCoinMove, host::CrtRand() % 2 == 0,
                   GetVariable(variables.gun) != 0));
      return true;
    case kExtraMusicOff:
      StopMusic();
      music.name[0] = 0;
      return true;
  }
  return false;
}
