// The scene tables: everything the scene files describe, rebuilt by every scene load, and the
// lookups by name and id that the scripts use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "draw/picture_file.h"
#include "formats/picture.h"

constexpr int kMaxSceneEntries = 60;
constexpr int kMaxLights = 16;
constexpr int kMaxWalkTriangles = 100;
constexpr int kMaxDialogueLines = 500;
constexpr int kMaxAnswerGroups = 100;
constexpr int kMaxFaces = 16, kFirstSceneFace = 2;  // slots 0 and 1 hold the global faces
constexpr int kMaxPersons = 17, kMaxSequences = 8, kMaxSequenceFrames = 18;
constexpr int kMaxClickAreas = 30, kMaxAreaTriangles = 15;
constexpr int kMaxAnimas = 60, kMaxAnimaFrames = 300, kMaxTracks = 15;
constexpr int kTrackSize = 300, kMaxTrackValues = 299;
constexpr int kMaxAnimaEffects = 30;
constexpr int kMaxAnimaWorkUnits = 5000;  // n x 200 bytes: room for a full 16-bit back buffer
constexpr int kMaxSceneSounds = 100;
constexpr int kMaxFilms = 20, kFilmSlots = kMaxFilms + 1;  // the last slot plays a global film
constexpr int kMaxFilmEffects = 20;
constexpr int kMaxFrameNames = 2000;
constexpr int kHeroPerson = 102;  // FindPersonByName's answer for the hero
constexpr int kDialogueTextSize = 280, kShortLineText = 260;

struct Point16 {
  int16_t x = 0, y = 0;
};

// A scene entry: a graphic of "[grafiki]" or an element of "[elementy]".
struct SceneEntry {
  char name[14] = {};
  int16_t kind = 0;  // 8 or 16
  bool converted = false;
  bool placeholder = false;
  int16_t x = 0, y = 0;
  float colourParameter = 16.0f;
  float secondFloat = 0;
  Point16 footprint[4];  // relative to x, y
  Point16 footprintCentre;
  bool convex = false;
  Picture16Ptr picture16;  // kind 16 (also converted and placeholder entries)
  Picture8Ptr picture8;    // kind 8
  int16_t sprite = -1;
  uint8_t hidden = 0;         // HIDEE
  uint8_t hiddenByAnima = 0;  // an anima shows its frames in the entry's place
  // SETPOSITIONEMIX: the pixels picture16 was made for (0 until first used; the blend may
  // shrink the picture, never beyond this), and the entry's own picture for a larger blend.
  uint32_t pictureCapacity = 0;
  Picture16Ptr blendPicture;
  uint32_t blendCapacity = 0;
  const void* Picture() const {
    return picture16 ? static_cast<const void*>(picture16.get()) : picture8.get();
  }
};

struct WalkTriangle {
  Point16 p[3];  // sorted by x at load
  int16_t top = 0, bottom = 0;
  bool reordered = false;  // the file listed the points in another order
};

// Scene-wide values of the scene description.
struct SceneView {
  char backgroundName[14] = {};
  Picture16Ptr background;
  bool wide = false;
  int16_t scrollLimit = 376;
  int16_t startScroll = 0;
  int16_t clipLeft = 0, clipTop = 0, clipRight = 640, clipBottom = 480;
  int16_t perspectiveA = 0, yTop = 0, yBottom = 0;  // the first value is kept, not used
  float scaleBottom = 1.0f;
  Point16 lights[kMaxLights];
  int lightCount = 0;
  WalkTriangle walkTriangles[kMaxWalkTriangles];
  int walkTriangleCount = 0;
  int16_t textColours[6] = {};
  bool textColoursGiven = false;  // the scene file has its "[kolor_liter]"
  int graphicsCount = 0;
  int entryCount = 0;
  bool loading = false;
};

struct DialogueLine {
  int16_t width = 0;
  int16_t id = 0;
  uint8_t hidden = 0;
  char text[kDialogueTextSize] = {};
  char speech[kDialogueTextSize] = {};
};

struct AnswerGroup {
  int32_t id = 0;
  int16_t count = 0;
  int16_t first = 0;
  int16_t lastAnswer = -1;  // the index of the line last chosen, -1 before any choice (IFANSWER)
};

struct Face {
  char name[20] = {};
  PackedPicture8 main;
  Point16 eyes;
  PackedPicture8 eyePictures[3];
  Point16 mouth;
  PackedPicture8 mouthPictures[5];
};

struct PersonFrame {
  PackedPicture8 picture;
  uint32_t size = 0;                        // the member's size
  int16_t dxLeft = 0, dxRight = 0, dy = 0;  // offsets for facing +1 and -1, vertical offset
};

struct Person {
  char name[20] = {};
  std::unique_ptr<uint8_t[]> scaledPicture;  // s x 20 bytes, the person's scaled copy
  uint32_t scaledPictureSize = 0;
  int16_t frameCount = 0;
  std::unique_ptr<uint16_t[]> shadowPicture;
  uint32_t shadowPixels = 0;
  int16_t shadowOn = 0;
  float lightRadiusFactor = 1.0f;
  uint8_t scaled = 0;
  int16_t near = 0;  // the perspective top, from the scene's perspective
  bool hasSequence[kMaxSequences] = {};
  PersonFrame frames[kMaxSequences][kMaxSequenceFrames];
};

struct ClickArea {
  char name[20] = {};
  int16_t occurrence = 0;  // how many earlier areas carry the same name
  bool exit = false;
  int16_t triangleCount = 0;
  Point16 triangles[kMaxAreaTriangles][3];
  uint8_t active = 1, pointable = 1, quiet = 0;
  int16_t reordered = 0;  // triangles the file listed out of x order (sorted when read)
};

struct AnimaFrame {
  char name[14] = {};             // a placeholder anima keeps only the names of its streams
  const void* picture = nullptr;  // frame 0: the entry's picture; others: the owned one below
  Picture16Ptr picture16;
  PackedPicture8 packed;
  int16_t dx = 0, dy = 0;
};

// How an anima runs: the mode (1 and 2 its frames, 3 and 4 a REC track, 5 and 6 a stream;
// the even modes repeat), the direction, the track and the place in it, and the ticks between
// two steps.
struct AnimaRun {
  int16_t mode = 0;
  int16_t direction = 1;
  int16_t frame = 0;  // the frame shown when STOPANIMA saved it
  int16_t track = 0, trackPosition = 0;
  int16_t delay = 0;
};

// A sound the anima plays whenever its step (its frame, or its place in a REC track) is `step`
// while `track` is its current track.
struct AnimaEffect {
  int16_t track = 0, step = 0, sound = -1, channel = 0, volume = 0;
};

// An anima of a scene entry, or a shadow track (kind 8, no pictures, offsets only).
struct Anima {
  char name[14] = {};
  int16_t entry = -1;
  int16_t kind = 0;
  bool converted = false, placeholder = false, shadow = false;
  int16_t frameCount = 0;
  AnimaFrame frames[kMaxAnimaFrames];
  int16_t trackCount = 0;
  int16_t trackLength[kMaxTracks] = {};
  int16_t tracks[kMaxTracks][kTrackSize] = {};
  std::unique_ptr<uint8_t[]> workBuffer;
  uint32_t workBufferSize = 0;
  // The run state that the scripts set and the stepping advances.
  uint8_t stopped = 1;  // scene start: every anima stands still
  int16_t currentFrame = 0;
  AnimaRun run;
  AnimaRun saved;           // STOPANIMA's copy for CONTINUEANIMA
  uint8_t savedValid = 0;   // a copy has been saved since the scene began
  uint8_t noContinue = 0;   // STOPANIMANEG: the next CONTINUEANIMA does not resume
  int16_t ownerMacro = -1;  // the macro whose counted action this run is, -1 when none
  int16_t stopAtFrame = -1;
  int16_t darkness = 0;  // shade level 0 .. 32 of the frames shown
  AnimaEffect effects[kMaxAnimaEffects];
  int16_t effectCount = 0;
};

struct SceneSound {
  char name[14] = {};
  std::unique_ptr<uint8_t[]> sample;  // sample header and PCM; none when it could not be had
  uint32_t size = 0;
};

struct Film {
  char name[30] = {};
  uint8_t positioned = 0;
  int16_t delay = 0;
  int16_t firstFrame = 0;
  int16_t frameCount = 0;
  int16_t index = 0;
};

struct FilmEffect {
  int16_t frame = -1;  // -1: empty
  char sound[14] = {};
  int16_t channel = 0;
  int16_t soundNumber = -1;
  uint8_t volume = 0;
};

struct FrameName {
  char name[14] = {};
  int16_t x = 0, y = 0;
};

// All tables of the current scene. Each loader frees and refills its own part.
struct SceneTables {
  SceneView view;
  SceneEntry entries[kMaxSceneEntries];
  DialogueLine lines[kMaxDialogueLines];
  int lineCount = 0;
  AnswerGroup groups[kMaxAnswerGroups];
  int groupCount = 0;
  Face faces[kMaxFaces];
  int faceCount = kFirstSceneFace;
  Person persons[kMaxPersons];
  int personCount = 0;
  ClickArea areas[kMaxClickAreas];
  int areaCount = 0;
  Anima animas[kMaxAnimas];
  int animaCount = 0;
  SceneSound sounds[kMaxSceneSounds];
  int soundCount = 0;
  int16_t stepSounds[2] = {-1, -1};  // KROK1.SND and KROK2.SND
  Film films[kFilmSlots];
  FilmEffect filmEffects[kFilmSlots][kMaxFilmEffects];
  int filmCount = 0;
  FrameName frameNames[kMaxFrameNames];
  int frameNameCount = 0;
};

extern SceneTables scene;

// Lookups: a name is upper-cased before an exact comparison; -1 when nothing matches.
int FindPersonByName(const char* name);  // kHeroPerson for "ROOK"
int FindAnimaByName(const char* name);
int FindEntryByName(const char* name);
int FindDialogueLine(int id);
int FindAnswerGroup(int32_t id);
int FindFaceByName(const char* name);
int FindFilmByName(const char* name);
int FindSceneSoundByName(const char* name);

// The footprint's centre (where its diagonals cross) and whether it turns the same way at every
// corner; a convex footprint then gets equal neighbouring coordinates nudged apart.
void ComputeFootprint(SceneEntry& entry);
// The perspective scale at y, clamped to 0.1 .. 1.0; equal top and bottom give the bottom scale.
float PerspectiveScale(float y, int16_t yTop, int16_t yBottom, float scaleBottom);

// The archive that holds the current scene's files; the scene change opens it.
extern int sceneArchive;

// How a scene load that cannot go on ends: none (the game) ends the program through FatalExit
// with the message; tests and the fuzzer put in a handler that unwinds instead.
using SceneFailHandler = void (*)(const char* message);
extern SceneFailHandler sceneFailHandler;

// Called between the steps of a scene load (none: nothing); the game pumps its messages there,
// so the window stays served and the busy cursor turns.
extern void (*sceneLoadProgress)();

// The whole load of a scene, given its scene file name (for example "SC001.CCG"), and the
// loaders it runs, each given its member name.
void LoadScene(const char* sceneFile);
// Before a between-scene movie: the entries' pictures with their sprites, the persons and the
// films go; the next scene loads its own.
void ReleaseSceneMedia();
void LoadSceneDescription(const char* file);
void LoadDialogueLines(const char* file);
void LoadFaces(const char* file);
void LoadPersons(const char* file);
void LoadClickAreas(const char* file);
void LoadAnimas(const char* file);
void LoadSceneSounds(const char* file);
void LoadFilms(const char* file);

// Reading one film of a film file from the loaded text (the scene's file and "GLOBAL.FCM" share
// the reader). A fault leaves its message in `fault` and the read answers false: the scene's
// loader stops the scene with it, the global film's loader refuses the film.
struct FilmRead {
  const char* file;
  int slot;     // the film slot filled; the global film takes kMaxFilms
  bool global;  // effect sounds are played by name, as "name.S16" from the global archive
  char fault[160];
};
// `word` holds the film's "[NAME]" and becomes the next film's name word, or "" at the end.
// The frame names are appended at scene.frameNameCount.
bool ReadFilm(FilmRead& read, char* word, size_t capacity);
