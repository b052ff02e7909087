// The scene files of talk and people: dialogue lines (.DCN), faces (.FCC), persons (.PCS) and
// click areas (.ACE).
#include <cstdlib>
#include <cstring>
#include <memory>

#include "script/tokenizer.h"
#include "world/scene.h"
#include "world/scene_reader.h"
#include "world/walk_area.h"

namespace {

// An area whose name is one of these is flagged as an exit.
constexpr const char* kExitNames[] = {"LEWO", "PRAWO", "DOL", "TO_IN", "UP", "TO_OUT"};

void UnderscoresToSpaces(char* text) {
  for (; *text; ++text)
    if (*text == '_') *text = ' ';
}

// Text word, width and speech name of a line.
void ReadLineBody(const char* file, DialogueLine& line) {
  // Underscores become spaces, so a line's text is a single word in the file; width and speech
  // name follow in that order.
  NeedWord(file, line.text);
  UnderscoresToSpaces(line.text);
  line.width = NeedShort(file);
  NeedWord(file, line.speech);
  line.hidden = 0;
}

// Stops the scene when the table is full, then hands back a reset line.
DialogueLine& NewLine(const char* file) {
  CheckRoom(file, scene.lineCount, kMaxDialogueLines, "dialogue lines");
  DialogueLine& line = scene.lines[scene.lineCount++];
  line = DialogueLine{};
  return line;
}

// After the 'Q' or 'R' word come a group id and a line count. Lines get consecutive ids: id 100
// with count 3 gives 100, 101 and 102, and first records where they start.
void ReadAnswerGroup(const char* file) {
  CheckRoom(file, scene.groupCount, kMaxAnswerGroups, "answer groups");
  char word[40];
  NeedWord(file, word);
  AnswerGroup& group = scene.groups[scene.groupCount++];
  group = AnswerGroup{};
  group.id = static_cast<int32_t>(std::strtol(word, nullptr, 10));
  // The count is checked alone; NewLine still stops the scene when the lines of all groups exceed
  // the table.
  group.count = static_cast<int16_t>(NeedCount(file, kMaxDialogueLines, "dialogue lines"));
  group.first = static_cast<int16_t>(scene.lineCount);
  for (int k = 0; k < group.count; ++k) {
    DialogueLine& line = NewLine(file);
    line.id = static_cast<int16_t>(int64_t{group.id} + k);  // low 16 bits, no overflow
    ReadLineBody(file, line);
  }
}

// Eye pictures are upper-cased here; main and mouth names are used as written.
void ReadFacePicture(const char* file, PackedPicture8& picture, bool upper) {
  char name[40];
  NeedWord(file, name);
  if (upper) UpperCase(name);
  picture = NeedPackedPicture8(file, name);
}

// A person's groups: a sequence number and frameCount pictures each, until the next person's
// name (returned in `next`) or the end of the text.
void ReadSequences(const char* file, Person& p, char* next, size_t capacity) {
  next[0] = 0;
  char word[40];
  while (NextWord(word)) {
    if (IsSectionWord(word)) {
      CopyName(next, capacity, word);
      return;
    }
    // Sequence numbers may come in any order or repeat; a repeat overwrites that sequence's
    // frames.
    int16_t k = DecimalOf(word);
    if (k < 0 || k >= kMaxSequences) SceneFail("Bad sequence %d in %s file\n", k, file);
    p.hasSequence[k] = true;
    // frameCount comes from ReadPersonSettings, which must run first.
    for (int j = 0; j < p.frameCount; ++j) {
      PersonFrame& f = p.frames[k][j];
      char name[40];
      NeedWord(file, name);
      UpperCase(name);
      f.picture = NeedPackedPicture8(file, name);
      f.size = f.picture.size;
      f.dxLeft = NeedShort(file);
      f.dxRight = NeedShort(file);
      f.dy = NeedShort(file);
    }
  }
}

void ReadPersonSettings(const char* file, Person& p) {
  // Picture size units times 20 bytes: 150 gives 3000.
  int16_t s = NeedShort(file);
  if (s < 0) SceneFail("Bad picture size %d in %s file\n", s, file);
  p.scaledPictureSize = static_cast<uint32_t>(s) * 20;
  p.scaledPicture = std::make_unique<uint8_t[]>(p.scaledPictureSize);
  p.frameCount = static_cast<int16_t>(NeedCount(file, kMaxSequenceFrames, "frames"));
  int16_t n = NeedShort(file);
  // n up to 1 gives 6000 shadow pixels and shadowOn = n; n of 2 gives 2 pixels with the shadow
  // off; n of 4000 gives 4000 pixels with the shadow on.
  p.shadowPixels = n <= 1 ? 6000 : static_cast<uint32_t>(n);
  p.shadowPicture = std::make_unique<uint16_t[]>(p.shadowPixels);
  p.shadowOn = n <= 1 ? n : (n == 2 ? 0 : 1);
  p.lightRadiusFactor = NeedFloat(file);
  p.scaled = static_cast<uint8_t>(NeedShort(file) & 0xFF);
  // near starts at the view's yTop, so persons must load after the scene description, as LoadScene
  // orders them.
  p.near = scene.view.yTop;
}

}  // namespace

void LoadDialogueLines(const char* file) {
  scene.lineCount = 0;
  scene.groupCount = 0;
  if (LoadText(sceneArchive, file) != TextLoad::Loaded) return;
  char word[40];
  while (NextWord(word)) {
    // A word starting with Q or R opens an answer group; any other word is a line id.
    if (word[0] == 'Q' || word[0] == 'R') {
      ReadAnswerGroup(file);
      continue;
    }
    int16_t id = DecimalOf(word);
    DialogueLine& line = NewLine(file);
    line.id = id;
    ReadLineBody(file, line);
    if (std::strlen(line.text) > kShortLineText) line.text[kShortLineText - 1] = 0;
  }
}

void LoadFaces(const char* file) {
  // Faces below kFirstSceneFace are kept across scenes; this scene's faces are numbered from
  // there.
  for (int i = kFirstSceneFace; i < kMaxFaces; ++i) scene.faces[i] = Face{};
  scene.faceCount = kFirstSceneFace;
  if (LoadText(sceneArchive, file) != TextLoad::Loaded) return;
  char word[40];
  while (NextWord(word)) {
    CheckRoom(file, scene.faceCount, kMaxFaces, "faces");
    Face& f = scene.faces[scene.faceCount];
    size_t length = std::strlen(word);
    // "[F1]" gives "F1"; a one-character word leaves the name empty, as the reset left it.
    if (length >= 2) {  // the name without its first and last character
      word[length - 1] = 0;
      CopyName(f.name, word + 1);
    }
    ReadFacePicture(file, f.main, false);
    f.eyes.x = NeedShort(file);
    f.eyes.y = NeedShort(file);
    for (PackedPicture8& eye : f.eyePictures) ReadFacePicture(file, eye, true);
    f.mouth.x = NeedShort(file);
    f.mouth.y = NeedShort(file);
    for (PackedPicture8& mouth : f.mouthPictures) ReadFacePicture(file, mouth, false);
    ++scene.faceCount;
  }
}

void LoadPersons(const char* file) {
  for (Person& p : scene.persons) p = Person{};
  scene.personCount = 0;
  if (LoadText(sceneArchive, file) != TextLoad::Loaded) return;
  char word[40];
  NextWord(word);
  // The first word is a bracketed name; ReadSequences returns the next person's name word, and an
  // empty word ends the loop.
  while (word[0]) {
    CheckRoom(file, scene.personCount, kMaxPersons, "persons");
    Person& p = scene.persons[scene.personCount];
    StripBrackets(p.name, word);
    ReadPersonSettings(file, p);
    ReadSequences(file, p, word, sizeof word);
    ++scene.personCount;
  }
}

void LoadClickAreas(const char* file) {
  for (ClickArea& a : scene.areas) a = ClickArea{};
  scene.areaCount = 0;
  if (LoadText(sceneArchive, file) != TextLoad::Loaded) return;
  int count = NeedCount(file, kMaxClickAreas, "areas");
  for (int i = 0; i < count; ++i) {
    ClickArea& a = scene.areas[i];
    a.reordered = 0;
    char word[40];
    NeedWord(file, word);
    StripBrackets(a.name, word);
    for (const char* exit : kExitNames) a.exit = a.exit || std::strcmp(a.name, exit) == 0;
    // Counts the earlier areas with the same name: the third "DOOR" gets occurrence 2.
    for (int j = 0; j < i; ++j)
      if (std::strcmp(scene.areas[j].name, a.name) == 0) ++a.occurrence;
    a.triangleCount = static_cast<int16_t>(NeedCount(file, kMaxAreaTriangles, "triangles"));
    for (int t = 0; t < a.triangleCount; ++t) {
      for (Point16& p : a.triangles[t]) {
        p.x = NeedShort(file);
        p.y = NeedShort(file);
      }
      // The hit test wants the points from left to right; some files list them otherwise, and
      // those parts of the area could never be hit. A sorted triangle stays as it is.
      WalkTriangle sorted;
      for (int k = 0; k < 3; ++k) sorted.p[k] = a.triangles[t][k];
      if (SortTriangleByX(sorted)) ++a.reordered;
      for (int k = 0; k < 3; ++k) a.triangles[t][k] = sorted.p[k];
    }
    // areaCount tracks the areas filled so far.
    scene.areaCount = i + 1;
  }
}
