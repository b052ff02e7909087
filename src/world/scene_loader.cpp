// LoadScene and the scene description (.CCG): background, graphics and elements, perspective,
// lights, walk area and text colours.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound_output.h"
#include "draw/sprites.h"
#include "formats/picture_format.h"
#include "script/macro_compiler.h"
#include "script/tokenizer.h"
#include "world/insertions.h"
#include "world/scene.h"
#include "world/scene_reader.h"
#include "world/walk_area.h"

namespace {

// The right clip edge of entry sprites when the background is wide; a narrow scene keeps the
// clipRight that the view reset leaves.
constexpr int16_t kWideClipRight = 1016;
// The upper bound of both the start scroll and the scroll limit, so a wide view never scrolls more
// than 376 pixels.
constexpr int16_t kMaxScroll = 376;
// The buffer size for the scene name and for each sibling file name; CopyName and ReplaceExtension
// truncate longer names to fit.
constexpr size_t kSceneNameSize = 64;

// Reports a loading step through the optional hook; LoadScene calls it between its stages.
void Progress() {
  if (sceneLoadProgress) sceneLoadProgress();
}

// The previous scene's entries leave the sprite list before their pictures go.
void FreeSceneDescription() {
  for (SceneEntry& e : scene.entries) {
    if (e.sprite >= 0) RemoveSprite(e.sprite);
    e = SceneEntry{};
  }
  // The view reset below releases the background picture, so the compositor's two pointers to it
  // are cleared first and never point at a freed picture.
  if (compositor.background == scene.view.background.get()) compositor.background = nullptr;
  if (compositor.captureBackground == scene.view.background.get())
    compositor.captureBackground = nullptr;
  // LoadScene raises the loading flag before it calls LoadSceneDescription, so the flag must
  // outlive the reset.
  bool loading = scene.view.loading;
  scene.view = SceneView{};
  scene.view.loading = loading;
}

// Clears the low two bits, so a non-negative value rounds down to a multiple of 4: 203 gives 200.
int16_t RoundDownTo4(int v) {
  return static_cast<int16_t>(v & ~3);
}

void ReadBackground(const char* file) {
  SceneView& v = scene.view;
  char name[40];
  NeedWord(file, name);
  size_t length = std::strlen(name);
  // A trailing '+' marks a wide background, and a start scroll follows the name: 250 gives 248,
  // 500 is capped to 376, and -5 gives 0.
  if (length > 0 && name[length - 1] == '+') {
    name[length - 1] = 0;
    v.wide = true;
    v.clipRight = kWideClipRight;
    int start = NeedShort(file);
    v.startScroll = RoundDownTo4(start < 0 ? 0 : (start > kMaxScroll ? kMaxScroll : start));
  }
  UpperCase(name);
  CopyName(v.backgroundName, name);
  v.background = NeedPicture16(file, v.backgroundName);
  // What lies under the sprites, and what compositions below a depth start from.
  compositor.background = compositor.captureBackground = v.background.get();
  if (v.wide) {
    // The limit is how far the background reaches past a 640-pixel view: width 900 gives 260,
    // width 1100 gives 460, which is capped to 376, and a width under 640 gives 0.
    int limit = v.background->width - 640;
    v.scrollLimit = limit > kMaxScroll ? kMaxScroll : RoundDownTo4(limit < 0 ? 0 : limit);
  }
}

// A packed 8-bit member unpacked into a picture of its own size; the capacity bounds the unpack,
// and any result other than Ok stops the scene.
Picture8Ptr Unpacked8(const char* file, const char* name) {
  PackedPicture8 packed = NeedPackedPicture8(file, name);
  Picture8Ptr picture = NewPicture8(packed.Width(), packed.Height());
  size_t capacity = Picture8Bytes(packed.Width(), packed.Height());
  if (UnpackPicture8(packed.bytes.get(), packed.size, picture.get(), capacity) != PictureCheck::Ok)
    SceneFail("Bad picture %s in %s file\n", name, file);
  return picture;
}

// An 8-bit picture turned into 16-bit colours through its table.
Picture16Ptr Converted16(const Picture8& source) {
  Picture16Ptr picture = NewPicture16(source.width, source.height);
  // The pixel count is computed in size_t, so width times height cannot overflow int.
  size_t pixels = size_t{source.width} * source.height;
  for (size_t i = 0; i < pixels; ++i) picture->Pixels()[i] = source.Colour(source.Pixels()[i]);
  return picture;
}

// The kind chooses the picture: 8 keeps it unpacked; -8 converts it and rewrites the kind to 16
// with converted set, which ReadAnima later copies; 16 loads a 16-bit picture; anything else stops
// the scene.
void LoadEntryPicture(const char* file, SceneEntry& e, bool graphics) {
  if (e.kind == 8) {
    e.picture8 = Unpacked8(file, e.name);
  } else if (e.kind == -8) {
    e.picture16 = Converted16(*Unpacked8(file, e.name));
    e.kind = 16;
    e.converted = true;
  } else if (e.kind == 16 && graphics && std::strncmp(e.name, "FLX", 3) == 0) {
    e.picture16 = NewPicture16(4, 1);  // a stream draws into it later
    e.placeholder = true;
  } else if (e.kind == 16) {
    e.picture16 = NeedPicture16(file, e.name);
  } else {
    SceneFail("Bad kind %d of %s in %s file\n", e.kind, e.name, file);
  }
}

// Entries until a section word or the end of the text; an entry the text ends inside stops
// the scene.
void ReadEntries(const char* file, bool graphics) {
  // A reference to entryCount, so the elements section appends after the graphics entries;
  // graphicsCount keeps the split.
  int& count = scene.view.entryCount;
  char word[40];
  while (NextWord(word)) {
    if (IsSectionWord(word)) break;
    CheckRoom(file, count, kMaxSceneEntries, "entries");
    SceneEntry& e = scene.entries[count];
    UpperCase(word);
    CopyName(e.name, word);
    // The fields come in a fixed order: name, kind, then the picture is loaded, then x, y, two
    // floats and the footprint points.
    e.kind = NeedShort(file);
    LoadEntryPicture(file, e, graphics);
    e.x = NeedShort(file);
    e.y = NeedShort(file);
    e.colourParameter = NeedFloat(file);
    e.secondFloat = NeedFloat(file);
    for (Point16& p : e.footprint) {
      p.x = NeedShort(file);
      p.y = NeedShort(file);
    }
    // An 8-bit sprite takes the parameter as its scale, and 16.0 would make it a 16-bit one.
    if (e.picture8 && (!std::isfinite(e.colourParameter) || e.colourParameter == 16.0f))
      SceneFail("Bad colour parameter of %s in %s file\n", e.name, file);
    // A placeholder's footprint from the file is discarded and zeroed.
    if (e.placeholder)
      for (Point16& p : e.footprint) p = {};
    ++count;
  }
}

void ReadPerspective(const char* file) {
  // Each optional section leaves the reset values of the view when it is absent.
  if (!FindSection("[perspektywa]")) return;
  scene.view.perspectiveA = NeedShort(file);
  scene.view.yTop = NeedShort(file);
  scene.view.yBottom = NeedShort(file);
  scene.view.scaleBottom = NeedFloat(file);
}

void ReadLights(const char* file) {
  if (!FindSection("[swiatlo]")) return;
  char word[40];
  while (NextWord(word)) {
    if (IsSectionWord(word)) break;
    CheckRoom(file, scene.view.lightCount, kMaxLights, "lights");
    Point16& light = scene.view.lights[scene.view.lightCount];
    // The word that NextWord already read is the light's x, so a section word can end the list.
    light.x = DecimalOf(word);
    light.y = NeedShort(file);
    ++scene.view.lightCount;
  }
}

void ReadWalkArea(const char* file) {
  if (!FindSection("[obszar_chodu]")) return;
  // The count is limited to kMaxWalkTriangles; walkTriangleCount always equals the number of
  // triangles filled so far.
  int count = NeedCount(file, kMaxWalkTriangles, "triangles");
  for (int i = 0; i < count; ++i) {
    WalkTriangle& t = scene.view.walkTriangles[i];
    for (Point16& p : t.p) {
      p.x = NeedShort(file);
      p.y = NeedShort(file);
    }
    // The area tests assume x1 <= x2 <= x3; a triangle listed otherwise is sorted here, and
    // `rvtool walk check` names it.
    t.reordered = SortTriangleByX(t);
    ComputeTriangleBounds(t);
    scene.view.walkTriangleCount = i + 1;
  }
}

void ReadTextColours(const char* file) {
  // textColoursGiven is true only after every colour has been read.
  scene.view.textColoursGiven = false;
  if (!FindSection("[kolor_liter]")) return;
  for (int16_t& colour : scene.view.textColours) colour = NeedShort(file);
  scene.view.textColoursGiven = true;
}

// One sprite per entry, each clipped to the view's rectangle. An 8-bit entry passes its colour
// parameter as the scale marker, a 16-bit entry passes kKeepStep, and the sprite index is kept so
// that it can be removed later.
void CreateEntrySprites(const char* file) {
  const SceneView& v = scene.view;
  for (int i = 0; i < v.entryCount; ++i) {
    SceneEntry& e = scene.entries[i];
    if (spriteList.count >= kMaxSprites) SceneFail("Too many sprites in %s file\n", file);
    float marker = e.picture8 ? e.colourParameter : kKeepStep;
    e.sprite =
        CreateSprite(e.Picture(), i, marker, v.clipLeft, v.clipTop, v.clipRight, v.clipBottom, 0);
  }
}

}  // namespace

// The graphics section is required and read first, background word included; the elements section
// is optional.
void LoadSceneDescription(const char* file) {
  FreeSceneDescription();
  if (LoadText(sceneArchive, file) != TextLoad::Loaded) SceneFail("Error dlugosci: %s \n", file);
  if (!FindSection("[grafiki]")) SceneFail("NO [graphisc] SECTION %s\n", file);
  ReadBackground(file);
  ReadEntries(file, true);
  scene.view.graphicsCount = scene.view.entryCount;
  if (FindSection("[elementy]")) ReadEntries(file, false);
  ReadPerspective(file);
  ReadLights(file);
  ReadWalkArea(file);
  ReadTextColours(file);
}

// Removes the sprites and drops the pictures while keeping the entries, then clears the persons
// and films. The sprite is set to -1, so a later FreeSceneDescription does not remove it a second
// time.
void ReleaseSceneMedia() {
  for (SceneEntry& e : scene.entries) {
    if (e.sprite >= 0) RemoveSprite(e.sprite);
    e.sprite = -1;
    e.picture16.reset();
    e.picture8.reset();
  }
  for (Person& p : scene.persons) p = Person{};
  scene.personCount = 0;
  for (auto& slot : scene.filmEffects)
    for (FilmEffect& e : slot) e = FilmEffect{};
  for (Film& f : scene.films) f = Film{};
  scene.filmCount = 0;
}

void LoadScene(const char* sceneFile) {
  char name[kSceneNameSize];
  CopyName(name, sceneFile);
  UpperCase(name);
  scene.view.loading = true;
  size_t length = std::strlen(name);
  // "hall.cxg" becomes "HALL.CCG", the description file.
  if (length >= 2) name[length - 2] = 'C';  // the middle letter of the extension
  Progress();
  LoadSceneDescription(name);
  Progress();
  // Footprints are computed after the whole description is read and before the sprites are
  // created.
  for (int i = 0; i < scene.view.entryCount; ++i) ComputeFootprint(scene.entries[i]);
  CreateEntrySprites(name);

  char other[kSceneNameSize];
  // Every call rewrites the one buffer, so each returned name holds only until the next call; each
  // loader uses it within its own call.
  auto with = [&](const char* extension) {
    ReplaceExtension(other, sizeof other, name, extension);
    return other;
  };
  Progress();
  LoadDialogueLines(with("DCN"));
  LoadFaces(with("FCC"));
  Progress();
  LoadPersons(with("PCS"));
  Progress();
  LoadClickAreas(with("ACE"));
  LoadAnimas(with("ACI"));
  Progress();
  // Channels 1 to 4 are silenced before the effects reset and before the sound list is reloaded.
  for (int channel = 1; channel <= 4; ++channel) StopChannel(channel);
  ResetEffects();  // before the old samples go
  // LoadSceneSounds must see the new archive in the effects.
  effects.sceneArchive = sceneArchive;
  LoadSceneSounds(with("SSD"));
  Progress();
  LoadInsertions(with("ICS"));
  LoadFilms(with("FCM"));
  Progress();
  CompileMacros(with("MCC"));
  StartSceneMusic(name);
  // The loading flag drops only after the music has started.
  scene.view.loading = false;
}
