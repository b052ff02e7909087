// The demo's pictures, each painted from shapes by code: the office, the farewell picture, the
// hero and his shadows, faces, cursors, icons and menu pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "formats/avx_format.h"

// A scene element: its picture and where its top-left corner lies in the scene.
struct Element {
  Canvas picture;
  int x, y;
};

struct Office {
  Canvas background;
  Element desk, lamp, cabinet;
  Element chair;           // against the wall left of the desk, where the client sits down
  Element rug;             // the rug's border and fringes, lying flat: the shadows fall onto it
  Element matches;         // a tool: the matchbox on the spare hat, not part of the painted room
  Element drawer;          // the desk's top right drawer front, lit as the desk
  Element paper, blotter;  // a loose letter and the blotter it lies under, on the desk top
  Element basket;          // the wastebasket right of the filing cabinet: the torn photograph
  Element hat;             // the client's hat, laid on the desk when he takes it off
};
Office PaintOffice();
// The wall clock, an anima of four frames: its minute hand at 12, 3, 6 and 9 o'clock.
constexpr int kClockFrames = 4;
Canvas PaintClock(int quarter);
// The ceiling fan, an anima: its blades turned by an eighth of a turn a frame (0 to 3).
constexpr int kFanFrames = 4;
Canvas PaintFan(int frame);
// The desk lamp as the window glass mirrors it (the scripts blend it faintly over the glass),
// and the empty glass it is shown in.
Canvas PaintLampReflection();
Canvas PaintGlass();
// The street outside, 1016 wide, everything painted into the background.
Canvas PaintStreet();
// The neon sign over the jeweller's shop, a stream of kNeonFrames frames that loops; its board
// covers the sign painted into the street. Frame -1: the board unlit.
constexpr int kNeonFrames = 24, kNeonX = 436, kNeonY = 96, kNeonWidth = 248, kNeonHeight = 56;
Canvas PaintNeon(int frame);
// The shop alarm's lamp beside the jeweller's door (an element, an anima of two frames): lit
// bright or dimmed; the background holds it dark.
constexpr int kAlarmX = 694, kAlarmY = 176, kAlarmWidth = 12, kAlarmHeight = 14;
Canvas PaintAlarmLight(bool bright);
// The taxi that drives through the street now and then (an element).
Canvas PaintPassingCar();
// The tin can on the crate in the street (an element the hero can shoot off).
Canvas PaintTinCan();
// The jeweller's door as the lock pick leaves it: open on the dark shop (an element).
Canvas PaintOpenShopDoor();
// The picture of an episode's opening scene (1 to 4), and the watchman's lantern of the third.
Canvas PaintEpisodeScene(int episode);
Canvas PaintLantern();
Canvas PaintFarewell();
Canvas PaintMenuBackground();
Canvas PaintToolScreen(bool coat);
Canvas PaintTool(const std::string& name);
Canvas PaintToolButton(const std::string& kind, bool pressed);

// The hero's picture size and where his feet stand in it.
constexpr int kHeroWidth = 100, kHeroHeight = 272, kHeroFootX = 48, kHeroFootY = 266;
// A direction class (0 front, 1 profile looking left, 2 back, 3 front diagonal looking left,
// 4 back diagonal looking right) at a walking phase (0..1 through two steps; standing: -1).
Canvas PaintHero(int directionClass, float phase, bool coat = true);
// Standing in front view with the arm on the picture's left raised to wave: the hand at the
// elbow's height (stage 0), swung out (1) or in (2).
Canvas PaintHeroWaving(int stage, bool coat = true);
// A figure of the hero's size with its upper body lowered by `depth` pixels over its legs: how
// he bends, and how the client sits down behind the desk.
Canvas Lowered(const Canvas& figure, int depth);
// The shadow on the floor beneath him, the same size as his picture.
Canvas PaintHeroShadow(int directionClass, float phase);
Canvas PaintGeneralShadow();
// A person of the hero's build in other clothes (the office's client, the street's passer-by):
// his coat's colour, and a checked cap in place of the brown hat.
struct PersonLook {
  Rgb coat;
  bool checkedCap;
};
extern const PersonLook kClientLook, kPasserbyLook;
// The person in a direction class at a walking phase, the same size and feet point as the
// hero's pictures.
Canvas PaintPerson(const PersonLook& look, int directionClass, float phase);
// The client's insertions (the office's B.ICS): waving (stages as PaintHeroWaving) and sitting
// down behind the desk, lowered by `depth`.
Canvas PaintClientWaving(int stage);
Canvas PaintClientSitting(int depth);
// A face portrait (128 x 128, the background transparent) with its eyes open and its mouth
// shut at the given places, and the pictures laid over them: eyes stage 0..2 (open to shut),
// mouth stage 0..4 (shut to wide open), each for its place (x, y) and as wide as the place lies
// from the face's middle on both sides.
Canvas PaintFace(bool coat, Pt eyes, Pt mouth);
Canvas PaintEyes(int x, int y, int stage);
Canvas PaintMouth(int x, int y, int stage);
// A person's face portrait and parts, laid out as the hero's: the client's thin face with grey
// hair, spectacles and a bow tie; the passer-by's broad, stubbled one under a checked cap.
struct FaceLook {
  Rgb skin, hair, suit, shirt, tie;
  bool spectacles, checkedCap;
};
extern const FaceLook kClientFace, kPasserbyFace;
Canvas PaintPersonFace(const FaceLook& look, Pt eyes, Pt mouth);
Canvas PaintPersonEyes(const FaceLook& look, int x, int y, int stage);
Canvas PaintPersonMouth(const FaceLook& look, int x, int y, int stage);

// A small picture by its member name's family (cursor frames, selector buttons, the tool strip
// and others); frame is the number in the name.
Canvas PaintIcon(const std::string& family, int frame, int width, int height);

// Films. The photograph turned over: ten frames of one size. The client's cigarette: a base
// 240 x 160 (an oval window's width) and smoke frames with their places in it. The hero's
// question mark: its base first, then the frames over it.
struct PlacedFrame {
  Canvas picture;
  int x, y;
};
std::vector<Canvas> PaintPhotoFilm();
Canvas PaintSmokeBase();
std::vector<PlacedFrame> PaintSmokeFrames();
std::vector<Canvas> PaintHmmFilm();
// The street's fuse box hit: sparks arcing between its fuses, dying down; eight frames.
std::vector<Canvas> PaintSparksFilm();
// The fuse box by a match's light: the match flares, then its flame shows the switches and
// their labels, the given words in the game's small font; eight frames.
std::vector<Canvas> PaintFuseLabelsFilm(const std::vector<std::string>& labels);

// The oval window of a width: its clearing counts (80 rows of the upper half of an oval 160
// rows high) and its border ring's blend levels (0 .. 31), w x h, 6 pixels round the oval.
std::vector<uint16_t> OvalClearCounts(int width);
std::vector<uint8_t> OvalRingLevels(int width, int& w, int& h);

// The movies with their sound: the chase after the taxi through the rain (two shots of five
// seconds, 10 frames a second, palette triples), and the city at dawn under the end credits
// (20 short segments with 5-6-5 palettes; the seventh is long and still).
AvxMovieIn PaintChaseMovie();
AvxMovieIn PaintOutroMovie();
// The credits' film reel, three pictures that turn it by a third of its holes' spacing.
std::vector<Canvas> PaintFilmReel();
