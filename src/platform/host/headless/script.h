// Scenario scripts of the headless runner: the environment, timed input and expectations.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/headless/headless_host.h"

namespace headless {

struct Expectations {
  std::optional<int> exitCode;
  std::vector<std::string> stdoutContains;
  std::vector<std::string> stdoutLacks;
  // Exactly `count` lines of standard output hold the text, and they are all equal.
  struct SameLines {
    std::string text;
    long count = 0;
  };
  std::vector<SameLines> sameLines;
  std::vector<std::string> dialogContains;
  std::optional<long> dialogCount;            // exactly this many system dialogs were shown
  std::vector<std::string> soundContains;     // some line of the sound trace holds each
  std::vector<std::string> registryContains;  // the registry file holds each after the run
  // The run's savegame folder holds each file (of the size, when one is given) after the run,
  // and none of `noFiles`.
  struct File {
    std::string name;
    long size = -1;
  };
  std::vector<File> files;
  std::vector<std::string> noFiles;
  // Pairs of captures that must be the same picture.
  std::vector<std::pair<std::string, std::string>> samePictures;
};

struct Scenario {
  Environment env;
  std::optional<bool> windowed;   // set windowed: the InWindow value of a generated registry
  std::optional<bool> bullet;     // set bullet: the options record's "Show bullet" in it
  std::optional<bool> revStereo;  // set revstereo: the options record's "Reverse stereo"
  bool mainMenuStart = false;     // set mainmenu start
  std::vector<std::pair<std::string, int>> startVariables;  // set var NAME VALUE
  Expectations expect;
  std::vector<std::string> errors;  // "line N: ..." for every line that could not be read
  // Timed items, applied to the backend by Schedule().
  struct Item {
    int line = 0;
    bool atPresent = false;
    uint64_t time = 0;  // ns, or the present count
    std::vector<std::string> words;
  };
  std::vector<Item> items;
  std::vector<int> answers;                 // message-box answers queued from the start
  std::vector<std::string> chooserAnswers;  // file-chooser answers queued from the start
  std::vector<std::string> choiceAnswers;   // button-box labels queued from the start
};

Scenario ParseScenario(const std::string& text);
// Puts every timed item into the backend's schedule. outDir receives the captures.
void ScheduleScenario(const Scenario& s, Backend& b, const std::string& outDir);
// The failed expectations, one line each.
std::vector<std::string> CheckExpectations(const Expectations& e, int exitCode, const Backend& b);
// The failed file expectations on the run's savegame folder.
std::vector<std::string> CheckSavegameFiles(const Expectations& e, const std::string& folder);
// The pairs of captures in `outDir` that differ (or are missing).
std::vector<std::string> CheckSamePictures(const Expectations& e, const std::string& outDir);

}  // namespace headless
