// Reading scenario scripts and turning their items into scheduled input.
#include "platform/host/headless/script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/host/common/host_file.h"
#include "platform/host/common/keymap.h"

namespace headless {

namespace {

// Splits a line into words; double quotes group a word and are removed.
std::vector<std::string> SplitWords(const std::string& line) {
  // A quote toggles quoting and marks a word as present, so "" yields an empty word and quotes in
  // the middle of a word join it: ab"c d"e gives the single word "abc de".
  std::vector<std::string> words;
  std::string cur;
  bool quoted = false, have = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      have = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (have) words.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) words.push_back(cur);
  return words;
}

// Statements are separated by line ends and by ';' outside quotes; '#' starts a comment.
std::vector<std::pair<int, std::string>> SplitStatements(const std::string& text) {
  // Returns pairs of line number and statement; statements split by ';' share the number of their
  // line.
  std::vector<std::pair<int, std::string>> out;
  std::string cur;
  int line = 1;
  bool quoted = false, comment = false;
  for (char c : text) {
    if (c == '\n') {
      // A line end always closes the statement and clears both quoting and comment, so an
      // unbalanced quote never spills onto the next line.
      out.emplace_back(line++, cur);
      cur.clear();
      quoted = comment = false;
      continue;
    }
    // Comment text is dropped up to the line end. '\r' is dropped so that scripts with CRLF line
    // ends read the same.
    if (comment || c == '\r') continue;
    // The quote itself stays in the statement for SplitWords to group on. Inside quotes, '#' and
    // ';' are plain text.
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '#') {
      comment = true;
      continue;
    }
    if (!quoted && c == ';') {
      out.emplace_back(line, cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  // The text after the last newline becomes a statement too, possibly an empty one, which
  // ParseScenario skips.
  out.emplace_back(line, cur);
  return out;
}

// The whole string must be a base-10 integer: "12x" and "" fail, while leading blanks are accepted
// by strtol.
bool ParseInt(const std::string& s, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 10);
  return *end == 0;
}

// "1500ms", "5s", "2.5s", "200f"
bool ParseTime(const std::string& s, uint64_t& t, bool& atPresent) {
  // A number followed directly by its unit. "2.5s" gives 2.5e9 + 0.5, which is 2,500,000,000 ns;
  // "1500ms" gives 1,500,000,000 ns; "200f" gives 200 presents with atPresent set. Fractions of f
  // are cut off, so "2.7f" is 2. A bare "5" has no unit and fails.
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || v < 0) return false;
  std::string unit = end;
  // atPresent is set before the unit is checked; callers rely on it only when the parse returns
  // true.
  atPresent = unit == "f";
  if (unit == "ms")
    t = static_cast<uint64_t>(v * 1e6 + 0.5);
  else if (unit == "s")
    t = static_cast<uint64_t>(v * 1e9 + 0.5);
  else if (unit == "f")
    t = static_cast<uint64_t>(v);
  else
    return false;
  return true;
}

// Callers treat 0 as an unknown word.
int AnswerId(const std::string& w) {
  if (w == "ok") return host::kIdOk;
  if (w == "cancel") return host::kIdCancel;
  if (w == "retry") return host::kIdRetry;
  if (w == "yes") return host::kIdYes;
  if (w == "no") return host::kIdNo;
  return 0;
}

// The indices follow Backend::Button's order; -1 marks an unknown word.
int ButtonIndex(const std::string& w) {
  if (w == "left") return 0;
  if (w == "right") return 1;
  if (w == "middle") return 2;
  return -1;
}

// Reads w[0], so the caller must pass a non-empty list.
bool KnownAction(const std::vector<std::string>& w) {
  static const char* kActions[] = {"mouse",   "press",   "release",   "click",   "key",
                                   "keydown", "keyup",   "text",      "window",  "answer",
                                   "chooser", "capture", "inputlost", "slowread"};
  for (const char* a : kActions)
    if (w[0] == a) return true;
  return false;
}

// Keys with their own syntax are handled first; every other key takes a single integer. Words
// after the ones a key reads are ignored.
bool ParseSet(Scenario& s, const std::vector<std::string>& w) {
  if (w.size() < 3) return false;
  const std::string& key = w[1];
  long v = 0;
  if (key == "desktop") {
    // "800x600" sets width 800 and height 600.
    return std::sscanf(w[2].c_str(), "%dx%d", &s.env.desktop.width, &s.env.desktop.height) == 2;
  }
  if (key == "refresh") {
    // The list is replaced, not extended. w has at least three words, so index 0 exists, and the
    // first rate doubles as the desktop's reported rate.
    s.env.refreshSequence.clear();
    for (size_t i = 2; i < w.size(); ++i) {
      if (!ParseInt(w[i], v)) return false;
      s.env.refreshSequence.push_back(static_cast<int>(v));
    }
    s.env.desktop.refreshHz = s.env.refreshSequence[0];
    return true;
  }
  if (key == "wallclock") {
    host::WallTime& t = s.env.wallClockStart;
    // The result must be at least 5, so the seconds may be left out: "2001-05-17T10:30" keeps the
    // second already in wallClockStart.
    return std::sscanf(w[2].c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour,
                       &t.minute, &t.second) >= 5;
  }
  if (key == "audio") {
    if (w[2] == "wav")
      s.env.audioSink = AudioSink::Wav;
    else if (w[2] == "hash")
      s.env.audioSink = AudioSink::Hash;
    else if (w[2] == "none")
      s.env.audioSink = AudioSink::None;
    else
      return false;
    return true;
  }
  if (key == "mainmenu") {
    if (w[2] != "start") return false;
    s.mainMenuStart = true;
    return true;
  }
  if (key == "slowread") {
    // Needs exactly a name and 0 to 60000 ms. Entries are appended, so several files can be
    // slowed.
    if (w.size() != 4 || !ParseInt(w[3], v) || v < 0 || v > 60000) return false;
    s.env.slowFiles.push_back({w[2], static_cast<uint32_t>(v)});
    return true;
  }
  if (key == "missing") {
    if (w.size() != 3) return false;
    s.env.missingFiles.push_back(w[2]);
    return true;
  }
  if (key == "var") {
    // The value must fit a signed 16-bit range, -32768 to 32767.
    if (w.size() != 4 || !ParseInt(w[3], v) || v < -32768 || v > 32767) return false;
    s.startVariables.emplace_back(w[2], static_cast<int>(v));
    return true;
  }
  if (key == "timeout") {
    bool frames = false;
    uint64_t t = 0;
    // The limit is virtual time, so a count of presents ("f") is refused.
    if (!ParseTime(w[2], t, frames) || frames) return false;
    s.env.timeLimit = t;
    return true;
  }
  // An unknown key fails here too, but only after its value has parsed as an integer.
  if (!ParseInt(w[2], v)) return false;
  if (key == "depth")
    s.env.desktop.depth = static_cast<int>(v);
  else if (key == "windowed")
    s.windowed = v != 0;
  else if (key == "bullet")
    s.bullet = v != 0;
  else if (key == "revstereo")
    s.revStereo = v != 0;
  else if (key == "seed")
    s.env.seed = static_cast<uint32_t>(v);
  else if (key == "sound")
    s.env.soundAvailable = v != 0;
  else if (key == "keyboard")
    s.env.keyboardAvailable = v != 0;
  else
    return false;
  return true;
}

bool ParseExpect(Scenario& s, const std::vector<std::string>& w) {
  long v = 0;
  // samelines needs a count above 0, file a size of 0 or more, and same the names of two captures.
  if (w.size() == 4 && w[1] == "samelines" && ParseInt(w[3], v) && v > 0) {
    s.expect.sameLines.push_back({w[2], v});
    return true;
  }
  if (w.size() == 4 && w[1] == "file" && ParseInt(w[3], v) && v >= 0) {
    s.expect.files.push_back({w[2], v});
    return true;
  }
  if (w.size() == 4 && w[1] == "same") {
    s.expect.samePictures.push_back({w[2], w[3]});
    return true;
  }
  // The remaining forms take exactly one argument.
  if (w.size() != 3) return false;
  if (w[1] == "dialogs" && ParseInt(w[2], v) && v >= 0)
    s.expect.dialogCount = v;
  else if (w[1] == "exit" && ParseInt(w[2], v))
    s.expect.exitCode = static_cast<int>(v);
  else if (w[1] == "stdout")
    s.expect.stdoutContains.push_back(w[2]);
  else if (w[1] == "nostdout")
    s.expect.stdoutLacks.push_back(w[2]);
  else if (w[1] == "dialog")
    s.expect.dialogContains.push_back(w[2]);
  else if (w[1] == "sound")
    s.expect.soundContains.push_back(w[2]);
  else if (w[1] == "registry")
    s.expect.registryContains.push_back(w[2]);
  else if (w[1] == "file")
    s.expect.files.push_back({w[2], -1});
  else if (w[1] == "nofile")
    s.expect.noFiles.push_back(w[2]);
  else
    return false;
  return true;
}

// Keyboard state the script keeps between items: held modifiers and Num Lock.
struct KeyContext {
  // Starts with Num Lock on. One shared context serves every item of a run, so a key held by one
  // item changes the text of later ones.
  uint32_t mods = host::kModNum;
};

// Both shift usages map to one bit, as do both control usages; the two alts have a bit each, and
// other usages add no modifier.
uint32_t ModifierOf(int usage) {
  switch (usage) {
    case 225:
    case 229:
      return host::kModShift;
    case 224:
    case 228:
      return host::kModCtrl;
    case 226:
      return host::kModLAlt;
    case 230:
      return host::kModRAlt;
  }
  return 0;
}

// The text a US layout gives a key, for letters, digits and space.
std::string TextFor(int usage, uint32_t mods) {
  // Control or left Alt held gives no text; right Alt does not suppress it.
  if (mods & (host::kModCtrl | host::kModLAlt)) return std::string();
  if (usage >= 4 && usage <= 29) {
    // Shift XOR Caps chooses the case: usage 6 with Shift gives 'C', and with Shift and Caps
    // together gives 'c'.
    bool upper = ((mods & host::kModShift) != 0) != ((mods & host::kModCaps) != 0);
    return std::string(1, static_cast<char>((upper ? 'A' : 'a') + usage - 4));
  }
  // Usages 30 to 38 type '1' to '9' and 39 types '0', only without Shift; shifted digits give no
  // text.
  if (usage >= 30 && usage <= 38 && !(mods & host::kModShift))
    return std::string(1, static_cast<char>('1' + usage - 30));
  if (usage == 39 && !(mods & host::kModShift)) return "0";
  if (usage == 44) return " ";
  return std::string();
}

// The lock toggles and the modifier bit are applied before KeyDown, so the press itself already
// reports the new state; empty text is passed as null.
void KeyDownWith(Backend& b, KeyContext& k, int usage, const std::string& text) {
  if (usage == 83) k.mods ^= host::kModNum;  // Num Lock toggles on its press
  if (usage == 57) k.mods ^= host::kModCaps;
  k.mods |= ModifierOf(usage);
  b.KeyDown(usage, k.mods, text.empty() ? nullptr : text.c_str());
}

void KeyUpWith(Backend& b, KeyContext& k, int usage) {
  // Clearing the shared bit means that releasing one shift drops Shift even while the other is
  // still held.
  k.mods &= ~ModifierOf(usage);
  b.KeyUp(usage);
}

// The usage that types a character of a text item; other characters come from the A key.
int UsageForChar(char c) {
  // Upper and lower case share a usage; the case travels in the text item's own character. Any
  // other character, multi-byte ones included, is sent on usage 4.
  if (c >= 'a' && c <= 'z') return 4 + c - 'a';
  if (c >= 'A' && c <= 'Z') return 4 + c - 'A';
  if (c >= '1' && c <= '9') return 30 + c - '1';
  if (c == '0') return 39;
  if (c == ' ') return 44;
  return 4;
}

void WindowEvent(Backend& b, const std::string& what) {
  using host::Msg;
  // Minimise deactivates before shrinking, and restore resizes before activating. enter and leave
  // only set the cursor flag and post no message; unknown names do nothing.
  if (what == "close")
    b.PostMessage({Msg::Destroy, 0, 0, 0});
  else if (what == "deactivate")
    b.PostMessage({Msg::Activate, host::kWaInactive, 0, 0});
  else if (what == "activate")
    b.PostMessage({Msg::Activate, host::kWaActive, 0, 0});
  else if (what == "minimise") {
    b.PostMessage({Msg::Activate, host::kWaInactive, 0, 0});
    b.PostMessage({Msg::Size, host::kSizeMinimized, 0, 0});
  } else if (what == "restore") {
    b.PostMessage({Msg::Size, host::kSizeRestored, 0, 0});
    b.PostMessage({Msg::Activate, host::kWaActive, 0, 0});
  } else if (what == "displaychange")
    b.PostMessage({Msg::DisplayChange, 0, 0, 0});
  else if (what == "enter")
    b.SetCursorInClient(true);
  else if (what == "leave")
    b.SetCursorInClient(false);
  else if (what == "menuloop")
    b.PostMessage({Msg::EnterMenuLoop, 0, 0, 0});
  else if (what == "endmenuloop")
    b.PostMessage({Msg::ExitMenuLoop, 0, 0, 0});
}

// Checks word counts and values at parse time, so ScheduleScenario can index and convert words
// without further checks.
bool ValidAction(const std::vector<std::string>& w) {
  const std::string& a = w[0];
  if (a == "mouse") return w.size() == 3;
  if (a == "press" || a == "release" || a == "click")
    return w.size() == 2 && ButtonIndex(w[1]) >= 0;
  if (a == "key" || a == "keydown" || a == "keyup") {
    if (w.size() != 2) return false;
    std::stringstream chord(w[1]);
    // Every part of a '+' chord such as a two-key chord must be a name UsageForKeyName accepts.
    for (std::string part; std::getline(chord, part, '+');)
      if (host::UsageForKeyName(part) < 0) return false;
    return true;
  }
  if (a == "text" || a == "capture" || a == "chooser") return w.size() == 2;
  if (a == "window") {
    static const char* kWhat[] = {"close",    "deactivate",    "activate", "minimise",
                                  "restore",  "displaychange", "enter",    "leave",
                                  "menuloop", "endmenuloop"};
    for (const char* k : kWhat)
      if (w.size() == 2 && w[1] == k) return true;
    return false;
  }
  // Either a known button word, or "choice" followed by a label.
  if (a == "answer")
    return (w.size() == 2 && AnswerId(w[1]) != 0) || (w.size() == 3 && w[1] == "choice");
  if (a == "inputlost") return w.size() == 1;
  long ms = 0;
  if (a == "slowread") return w.size() == 3 && ParseInt(w[2], ms) && ms >= 0 && ms <= 60000;
  return false;
}

constexpr uint64_t kTapLength = 60 * kMs;  // a key tap or click spans more than one poll

}  // namespace

// The first word chooses the statement's kind. answer and chooser outside at are queued up front;
// at schedules an item. Any other first word leaves ok false. Errors are collected and reading
// goes on, so one pass reports every bad line.
Scenario ParseScenario(const std::string& text) {
  Scenario s;
  for (auto& [line, statement] : SplitStatements(text)) {
    std::vector<std::string> w = SplitWords(statement);
    if (w.empty()) continue;
    bool ok = false;
    if (w[0] == "set") {
      ok = ParseSet(s, w);
    } else if (w[0] == "expect") {
      ok = ParseExpect(s, w);
    } else if (w[0] == "answer" && w.size() == 3 && w[1] == "choice") {
      s.choiceAnswers.push_back(w[2]);
      ok = true;
    } else if (w[0] == "answer" && w.size() == 2) {
      int id = AnswerId(w[1]);
      if (id) s.answers.push_back(id);
      ok = id != 0;
    } else if (w[0] == "chooser" && w.size() == 2) {
      s.chooserAnswers.push_back(w[1]);
      ok = true;
    } else if (w[0] == "at" && w.size() >= 3) {
      Scenario::Item item;
      item.line = line;
      size_t first = 2;
      // "at present N" needs action words after it. "at 200f" sets atPresent through ParseTime
      // instead; both forms keep the present count in time.
      if (w[1] == "present" && w.size() >= 4) {
        long v = 0;
        ok = ParseInt(w[2], v) && v >= 0;
        item.atPresent = true;
        item.time = static_cast<uint64_t>(v);
        first = 3;
      } else {
        ok = ParseTime(w[1], item.time, item.atPresent);
      }
      item.words.assign(w.begin() + static_cast<long>(first), w.end());
      // The empty check comes first because KnownAction and ValidAction read words[0].
      ok = ok && !item.words.empty() && KnownAction(item.words) && ValidAction(item.words);
      if (ok) s.items.push_back(item);
    }
    // The statement is quoted as written, quotes included, with the number of its line.
    if (!ok)
      s.errors.push_back("line " + std::to_string(line) + ": cannot read \"" + statement + "\"");
  }
  return s;
}

// The up-front answers go in first, ahead of anything a timed answer item adds later. The
// callbacks hold b by reference, so the backend must outlive the run.
void ScheduleScenario(const Scenario& s, Backend& b, const std::string& outDir) {
  for (int id : s.answers) b.QueueAnswer(id);
  for (const std::string& path : s.chooserAnswers) b.QueueChooserAnswer(path);
  for (const std::string& label : s.choiceAnswers) b.QueueChoiceAnswer(label);
  auto keys = std::make_shared<KeyContext>();
  for (const Scenario::Item& item : s.items) {
    std::vector<std::string> w = item.words;
    // A time item runs at item.time plus delay. A present item waits for its present count; delay
    // is then measured from the virtual time of that moment, so "at present 5 key a" releases the
    // key 60 ms after present 5.
    auto at = [&b, &item](uint64_t delay, std::function<void()> fn) {
      if (item.atPresent) {
        b.ScheduleAtPresent(static_cast<uint32_t>(item.time), [&b, delay, fn] {
          if (delay == 0)
            fn();
          else
            b.Schedule(b.VirtualNow() + delay, fn);
        });
      } else {
        b.Schedule(item.time + delay, fn);
      }
    };
    const std::string& a = w[0];
    if (a == "mouse") {
      int x = std::atoi(w[1].c_str()), y = std::atoi(w[2].c_str());
      // atoi turns non-numeric coordinates into 0; ValidAction checks only the count of words.
      at(0, [&b, x, y] { b.MouseMove(x, y); });
    } else if (a == "press" || a == "release" || a == "click") {
      int button = ButtonIndex(w[1]);
      // click is a press at the item time and a release 60 ms later; press and release each send
      // only their half.
      if (a != "release") at(0, [&b, button] { b.Button(button, true); });
      if (a != "press")
        at(a == "click" ? kTapLength : 0, [&b, button] { b.Button(button, false); });
    } else if (a == "key" || a == "keydown" || a == "keyup") {
      std::vector<int> chord;
      std::stringstream ss(w[1]);
      for (std::string part; std::getline(ss, part, '+');)
        chord.push_back(host::UsageForKeyName(part));
      if (a != "keyup") {
        // Keys go down in written order and come up in reverse. The text takes the key's own
        // modifier into account, and mods are read when the item runs, so with shift+a the shift
        // key types nothing and a then types "A".
        at(0, [&b, keys, chord] {
          for (int u : chord) KeyDownWith(b, *keys, u, TextFor(u, keys->mods | ModifierOf(u)));
        });
      }
      if (a != "keydown") {
        at(a == "key" ? kTapLength : 0, [&b, keys, chord] {
          for (auto it = chord.rbegin(); it != chord.rend(); ++it) KeyUpWith(b, *keys, *it);
        });
      }
    } else if (a == "text") {
      // Each character is a tap of its own, 100 ms apart, so every poll sees one transition.
      const std::string& text = w[1];
      uint64_t delay = 0;
      // Each character starts two tap lengths after the one before: down at 0, 120 and 240 ms for
      // three characters, each up 60 ms after its down. The lead byte sets the UTF-8 length: 0xF0
      // and above is 4, 0xE0 is 3, 0xC0 is 2, otherwise 1, so a two-byte letter is a single tap
      // carrying both bytes as its text.
      for (size_t i = 0; i < text.size(); delay += 2 * kTapLength) {
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0)
          len = 4;
        else if (c >= 0xE0)
          len = 3;
        else if (c >= 0xC0)
          len = 2;
        std::string ch = text.substr(i, len);
        // The usage comes from the lead byte only; the exact text is passed alongside it.
        int usage = UsageForChar(text[i]);
        at(delay, [&b, keys, usage, ch] { KeyDownWith(b, *keys, usage, ch); });
        at(delay + kTapLength, [&b, keys, usage] { KeyUpWith(b, *keys, usage); });
        i += len;
      }
    } else if (a == "window") {
      std::string what = w[1];
      at(0, [&b, what] { WindowEvent(b, what); });
    } else if (a == "answer" && w.size() == 3) {
      std::string label = w[2];
      // Timed answers join the same queues as the up-front ones, behind them.
      at(0, [&b, label] { b.QueueChoiceAnswer(label); });
    } else if (a == "answer") {
      int id = AnswerId(w[1]);
      at(0, [&b, id] { b.QueueAnswer(id); });
    } else if (a == "chooser") {
      std::string path = w[1];
      at(0, [&b, path] { b.QueueChooserAnswer(path); });
    } else if (a == "capture") {
      // Captures go under OUT. A failed write is only reported on standard error, and the run goes
      // on.
      std::string path = outDir + "/" + w[1];
      at(0, [&b, path] {
        if (!b.CapturePng(path))
          std::fprintf(stderr, "rvheadless: cannot write %s\n", path.c_str());
      });
    } else if (a == "inputlost") {
      at(0, [&b] { b.InjectInputLost(); });
    } else if (a == "slowread") {
      // atol needs no check here because ValidAction already limited the value to 0 to 60000.
      SlowFile slow{w[1], static_cast<uint32_t>(std::atol(w[2].c_str()))};
      at(0, [&b, slow] { b.SetSlowRead(slow); });
    }
  }
}

// Each expected file must exist in the folder, and when its size is 0 or more it must match: a
// 1000-byte file expected at 1024 reports "has 1000 bytes, expected 1024". Each nofile name must
// be absent.
std::vector<std::string> CheckSavegameFiles(const Expectations& e, const std::string& folder) {
  std::vector<std::string> failed;
  for (const Expectations::File& f : e.files) {
    struct stat st;
    if (stat((folder + "/" + f.name).c_str(), &st) != 0)
      failed.push_back("no savegame file \"" + f.name + "\"");
    else if (f.size >= 0 && st.st_size != f.size)
      failed.push_back("savegame file \"" + f.name + "\" has " + std::to_string(st.st_size) +
                       " bytes, expected " + std::to_string(f.size));
  }
  for (const std::string& name : e.noFiles) {
    struct stat st;
    if (stat((folder + "/" + name).c_str(), &st) == 0)
      failed.push_back("savegame file \"" + name + "\" exists");
  }
  return failed;
}

// The two captures are compared byte for byte; when either cannot be read, one failure names both.
std::vector<std::string> CheckSamePictures(const Expectations& e, const std::string& outDir) {
  std::vector<std::string> failed;
  for (const auto& [first, second] : e.samePictures) {
    std::vector<uint8_t> a, b;
    if (!host::ReadWholeFile(outDir + "/" + first, a) ||
        !host::ReadWholeFile(outDir + "/" + second, b))
      failed.push_back("no capture " + first + " or " + second);
    else if (a != b)
      failed.push_back("the captures " + first + " and " + second + " differ");
  }
  return failed;
}

// The exit code and the dialog count are checked only when the script set them. The text checks
// are substring searches in standard output, the dialog transcript and the sound trace.
std::vector<std::string> CheckExpectations(const Expectations& e, int exitCode, const Backend& b) {
  std::vector<std::string> failed;
  if (e.exitCode && *e.exitCode != exitCode)
    failed.push_back("exit code " + std::to_string(exitCode) + ", expected " +
                     std::to_string(*e.exitCode));
  for (const std::string& text : e.stdoutContains)
    if (b.StdoutText().find(text) == std::string::npos)
      failed.push_back("standard output lacks \"" + text + "\"");
  for (const std::string& text : e.stdoutLacks)
    if (b.StdoutText().find(text) != std::string::npos)
      failed.push_back("standard output holds \"" + text + "\"");
  // Collects the output lines that contain the text. Their count must equal the expected one, and
  // adjacent_find with not_equal_to finds the first neighbouring pair that differs, so "score 10"
  // and "score 12" fail where two identical lines pass.
  for (const Expectations::SameLines& same : e.sameLines) {
    std::vector<std::string> lines;
    std::istringstream out(b.StdoutText());
    for (std::string line; std::getline(out, line);)
      if (line.find(same.text) != std::string::npos) lines.push_back(line);
    if (long(lines.size()) != same.count)
      failed.push_back(std::to_string(lines.size()) + " lines of standard output hold \"" +
                       same.text + "\", expected " + std::to_string(same.count));
    else if (std::adjacent_find(lines.begin(), lines.end(), std::not_equal_to<>()) != lines.end())
      failed.push_back("the lines holding \"" + same.text + "\" differ");
  }
  // The count is the number of entries in the dialog transcript.
  if (e.dialogCount && long(b.DialogTranscript().size()) != *e.dialogCount)
    failed.push_back(std::to_string(b.DialogTranscript().size()) +
                     " dialogs were shown, expected " + std::to_string(*e.dialogCount));
  for (const std::string& text : e.dialogContains) {
    bool found = false;
    for (const std::string& line : b.DialogTranscript())
      found = found || line.find(text) != std::string::npos;
    if (!found) failed.push_back("no dialog showed \"" + text + "\"");
  }
  for (const std::string& text : e.soundContains) {
    bool found = false;
    for (const std::string& line : b.SoundTrace())
      found = found || line.find(text) != std::string::npos;
    if (!found) failed.push_back("no sound event showed \"" + text + "\"");
  }
  return failed;
}

}  // namespace headless
