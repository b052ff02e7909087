// A fixture for the script tests: a small scene whose tables the macros' names resolve
// against, a few variables, and the ways to compile a source (as the game does, stopping, or
// strictly with the problems collected).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "headless_fixture.h"
#include "script/macro_compiler.h"
#include "script/macros.h"
#include "script/tokenizer.h"
#include "script/variables.h"
#include "world/scene.h"

// Gives each script test a named scene and the variables ZERO, X and Y at indices 0 to 2. It also
// turns the scene's fatal stop into a thrown Stop.
class MacroTest : public HeadlessTest {
 protected:
  struct Stop {
    std::string message;
  };

  void SetUp() override {
    HeadlessTest::SetUp();
    // Throwing lets CompileStops catch the stop inside the test instead of the handler ending the
    // process.
    sceneFailHandler = [](const char* message) { throw Stop{message}; };
    variables.count = 0;
    // This order fixes the indices the dumps show: X is 1 and Y is 2.
    for (const char* name : {"ZERO", "X", "Y"}) AddVariable(name, 0);
    Name(scene.persons, scene.personCount, {"ANNA", "BOB"});
    Name(scene.animas, scene.animaCount, {"FLAG", "SHAD1"});
    Name(scene.entries, scene.view.entryCount, {"DESK"});
    Name(scene.sounds, scene.soundCount, {"ZEGAR.SND"});
    Name(scene.faces, scene.faceCount, {"ROOK", "ROOKWOJ", "ANNAF"});
    // Two areas are named DOOR, the second with occurrence 1. So "DOOR 1" finds index 2, and "DOOR
    // 2" finds none and compiles to -1.
    Name(scene.areas, scene.areaCount, {"DOOR", "WINDOW", "DOOR"});
    scene.areas[2].occurrence = 1;
    scene.lineCount = 2;
    scene.lines[0].id = 100;
    scene.lines[1].id = 101;
    scene.groupCount = 1;
    scene.groups[0].id = 7;
  }
  // Clears every count the tests or the compiler may have changed. faceCount returns to
  // kFirstSceneFace rather than 0.
  void TearDown() override {
    sceneFailHandler = nullptr;
    macroProblemHandler = nullptr;
    macroTables.macroCount = macroTables.commandCount = 0;
    scene.personCount = scene.animaCount = scene.view.entryCount = scene.soundCount = 0;
    scene.areaCount = scene.lineCount = scene.groupCount = 0;
    scene.faceCount = kFirstSceneFace;
    variables.count = 0;
    HeadlessTest::TearDown();
  }

  // Returns the index the new variable took, the count before it was raised.
  static int AddVariable(const char* name, int16_t value) {
    ::Variable& v = variables.entries[variables.count];
    std::strncpy(v.name, name, sizeof v.name - 1);
    v.value = value;
    return variables.count++;
  }
  template <typename Row, size_t N>
  static void Name(Row (&rows)[N], int& count, std::initializer_list<const char*> names) {
    count = 0;
    for (const char* name : names) {
      rows[count].name[0] = 0;
      std::strncat(rows[count].name, name, sizeof rows[count].name - 1);
      ++count;
    }
  }

  // Loads the source into the tokenizer's buffer and rewinds it. No terminator is written; TextLen
  // bounds the reading.
  static void SetText(const std::string& text) {
    std::memcpy(TextBuffer, text.data(), text.size());
    TextLen = static_cast<int32_t>(text.size());
    TextPos = 0;
  }
  static void Compile(const std::string& source) {
    SetText(source);
    CompileMacroText();
  }
  // The message the scene load stopped with, or "" when it went through.
  static std::string CompileStops(const std::string& source) {
    try {
      Compile(source);
    } catch (const Stop& stop) {
      return stop.message;
    }
    return "";
  }
  // Each problem as "MACRO:LINE: text".
  static std::vector<std::string> CompileStrictly(const std::string& source) {
    // A captureless lambda cannot capture problems, so a static pointer carries it to the handler.
    // It points at this local only while Compile runs.
    static std::vector<std::string>* sink;
    std::vector<std::string> problems;
    sink = &problems;
    macroProblemHandler = [](const MacroProblem& p) {
      sink->push_back(std::string(p.macro) + ":" + std::to_string(p.line) + ": " + p.text);
    };
    Compile(source);
    // TearDown clears the handler as well, which covers a Compile that throws.
    macroProblemHandler = nullptr;
    return problems;
  }
};
