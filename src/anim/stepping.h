// Stepping: the hero and the scene's persons advance one step whenever their step timers have
// run out; the persons' walks, the player's walks and stepping aside from a passing person.
#pragma once

#include <cstdint>

// Steps 24 and 25 of a frame: the hero (his shadow's fade-in, then a turn or a walk step) and
// every person whose timer has run out or whose step is forced.
void StepHero();
void StepPersons();
// Step 25, after StepPersons: every person playing an insertion whose timer has run out shows
// its next step; past the group's last step the insertion ends and its owner is told.
void StepPersonActions();
// Step 26: every running anima whose frame timer has run out plays its step's sounds, shows its
// frame and moves on; a counted run that ends tells its owner (anim/animas.h).
void StepAnimas();

// Starts a scene insertion for a person, facing as it stands; false for an unknown group.
bool StartPersonInsertion(int person, const char* name, int16_t ownerMacro);
// A step's effect: a scene sound, or for a global move the global effect name spoken from the
// global archive; channel 0 plays on channels 1 and 2.
struct InsertionStep;
void PlayInsertionEffect(const InsertionStep& s, bool global);
// A scene sound on an effect channel: channel 0 plays it on channels 1 and 2, channels 1 to 4
// and 11 to 14 on that channel, any other on none.
void PlaySceneEffect(int channel, int sound, int volume);

// The hero's step timer: 1.3 x the walk period less the player's walking-speed setting (not at
// the slow tempo), at least 1; 2 in the walk phase while he steps aside.
int HeroStepTicks(bool walkPhase);

// The stereo pair of a sound of volume v (already scaled) made at x: the left and right
// volumes, each kept within 0 .. v.
struct StereoVolumes {
  int left = 0, right = 0;
};
StereoVolumes StereoAt(float v, float x, int scrollX);

// Starts person i walking to (x, y) in the walking direction its pictures allow; false when it
// stands there already (within the arrival distance) or has no direction to walk in.
bool StartPersonWalk(int person, float x, float y);
// A person's walk has ended or been replaced: the owner is told.
void EndPersonWalk(int person);

// The end of a rotation frame 0 .. 10: the hero moves by the frame's displacement x scale (x
// also x the side) and keeps the facing code 0, 3, 6 or 9.
void DisplaceAfterRotation(int frame, int side);

// The hero's walk ends on its target: the owner is told, the turn-on-the-spot flag restored,
// the stepped-aside mark cleared, and he stands.
void EndHeroWalk();
// A new walk or turn takes the hero over: the macro that owned the running one is told, so that
// none waits for an action that no longer runs.
void ReleaseHeroOwner();

// Every walk planned for the player: out-macros interrupted, the walk planned in mode 1 and
// started, the turn-on-the-spot flag set for a plan of more than two points. Whether a walk
// started.
bool StartPlayerWalk(float x, float y);

// A person with the distance check has come close: the hero stands, or steps aside to the first
// free candidate point. Answers the candidate walked to (0 .. 3), -1 when he stood or nothing
// happened.
int StepAside(int person);

// A stepping walker's place in depth: above the flat entries (no convex footprint), then
// against the entries it stands in front of or behind, then against the other walkers.
void SortWalker(int16_t sprite, float footX, float footY);
// Orders a walker's sprite against the persons by the y of the feet: the one with the smaller y
// lies behind. (SortWalkerInDepth orders it against the hero.)
void SortAmongWalkers(int16_t sprite, float footY);
