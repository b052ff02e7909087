// The animas' run: starting, stopping and resuming them, the frame they show and the step of
// every running anima (frame step 26).
#pragma once

#include <cstdint>

struct Anima;

// What ANIMA asked for; `owner` is the macro that started it (-1: none).
struct AnimaRequest {
  int anima = -1;
  int first = 0;  // 0: forward from the start; otherwise backward from the end
  int delay = 0;
  int mode = 1;
  int track = 0;  // modes 3 to 6
  int owner = -1;
};

enum class AnimaStart {
  Refused,      // an operand is out of range: nothing happens
  Running,      // the anima runs
  EndedAtOnce,  // an empty track: nothing to show, the run is over already
  NoStream,     // a stream mode started backward: no stream is set up, nothing plays
};

// The modes that count as an action of the starting macro.
bool AnimaModeCounts(int mode);
// Starts the anima. A counted run still pending for a macro is ended first, so that its macro
// does not wait for ever; the new run's owner is told when it ends, when the mode counts.
AnimaStart StartAnima(const AnimaRequest& request);
// STOPANIMA: stops the anima and saves its run. A counted action stays pending: the run it
// belongs to can still be resumed.
void StopAnima(int anima);
// CONTINUEANIMA: resumes the saved run unless STOPANIMANEG marked the anima, then clears the
// mark; a run that is not resumed tells its owner.
void ContinueAnima(int anima);
// The frame a REC track's value names (its absolute value less 1), -1 when it names none.
int TrackFrame(const Anima& a, int track, int position);
// Shows the anima's current frame at its entry's place plus the frame's offset; 8-bit frames
// are unpacked into the work buffer first, and the darkness shades what is shown.
void ShowAnimaFrame(Anima& a);
// Unpacks an 8-bit frame into the anima's work buffer; false when it has none or the frame does
// not fit.
bool UnpackAnimaFrame(Anima& a, int frame);
// ANIMASHADOW: the walker whose shadow an anima places at each of its steps, the shadow track
// that gives the offsets and the size in hundredths; `who` -1 when none.
struct AnimaShadowBinding {
  int16_t who = -1, track = -1, size = 0;
};
extern AnimaShadowBinding animaShadows[];  // one per anima of the scene
// Binds the walker's shadow to the anima; a track of -1 ("NULL") ends the binding.
void BindAnimaShadow(int anima, int who, int track, int n);
// Every anima stopped, its owner forgotten and its sound effects emptied (scene start).
void ResetAnimasForScene();
