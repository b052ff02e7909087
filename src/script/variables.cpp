// Script variables.
#include "script/variables.h"

#include <atomic>
#include <cstring>

#include "platform/app_services.h"
#include "platform/host/common/process_lock.h"
#include "platform/host/common/test_switches.h"
#include "platform/input.h"
#include "script/tokenizer.h"

VariableTable variables;

namespace {

// There is no bounds check here; GetVariable and SetVariable check with InTable first.
std::atomic_ref<int16_t> ValueOf(int number) {
  return std::atomic_ref<int16_t>(variables.entries[number].value);
}

bool InTable(int number) {
  return number >= 0 && number < kVariables;
}

// The built-in names and the references they set; the others keep their previous reference
// when the file lacks them.
void NoteBuiltIn(const char* name, int number) {
  struct Ref {
    const char* name;
    int VariableTable::*reference;
  };
  static const Ref kRefs[] = {
      {"RAND", &VariableTable::rand},     {"MOUSEX", &VariableTable::mouseX},
      {"MOUSEY", &VariableTable::mouseY}, {"ROOKX", &VariableTable::rookX},
      {"ROOKY", &VariableTable::rookY},   {"MENU", &VariableTable::menu},
      {"SHOOT", &VariableTable::shoot},   {"SLAP", &VariableTable::slap},
      {"LAST", &VariableTable::last},     {"GUN", &VariableTable::gun},
  };
  // Names compare case-sensitively; if the file names a built-in twice, the later number wins.
  for (const Ref& r : kRefs)
    if (std::strcmp(name, r.name) == 0) variables.*(r.reference) = number;
}

}  // namespace

void LoadVariables(int archive) {
  // Only the mouse and rook references are reset to the spare entry here.
  variables.count = 0;
  variables.mouseX = variables.mouseY = kSpareVariable;
  variables.rookX = variables.rookY = kSpareVariable;
  // A missing file leaves TextLen 0, so the loop reads nothing and the table stays empty.
  LoadText(archive, "VARIABLE.ALL", false);
  while (TextPos < TextLen) {
    // The limit is kSpareVariable, so at most 499 entries are filled and entry 499 stays free for
    // missing references.
    if (variables.count >= kSpareVariable) FatalExit("Too many variables in VARIABLE.ALL file");
    Variable& v = variables.entries[variables.count];
    // These are cleared first, so a name with no number after it keeps the value 0.
    v.name[0] = 0;
    v.value = 0;
    ReadWord(TextBuffer, v.name);
    ReadShort(TextBuffer, &v.value);
    // A variable's number is its position in the file, counting from 0.
    NoteBuiltIn(v.name, variables.count);
    ++variables.count;
  }
  // A test run may start the game at a later point of its story.
  for (const auto& [name, value] : host::startVariables) {
    // These run after the file is read, so they override the file's values.
    int number = FindVariable(name.c_str());
    if (number < 0) {
      LogLine("set var: no variable %s in VARIABLE.ALL", name.c_str());
      continue;
    }
    SetVariable(number, static_cast<int16_t>(value));
  }
}

int FindVariable(const char* name) {
  for (int i = 0; i < variables.count; ++i)
    if (std::strcmp(variables.entries[i].name, name) == 0) return i;
  return -1;
}

void SetVariableByName(const char* name, int16_t value) {
  int number = FindVariable(name);
  if (number >= 0) SetVariable(number, value);
}

int16_t GetVariableByName(const char* name) {
  int number = FindVariable(name);
  return number >= 0 ? GetVariable(number) : 0;
}

int16_t GetVariable(int number) {
  return InTable(number) ? ValueOf(number).load(std::memory_order_relaxed) : 0;
}

void SetVariable(int number, int16_t value) {
  if (InTable(number)) ValueOf(number).store(value, std::memory_order_relaxed);
}

void LetVariable(int number, int16_t value) {
  SetVariable(number, value);
}

void IncVariable(int number) {
  IncVariableBy(number, 1);
}

// The sum wraps in 16 bits: 32767 plus 1 gives -32768.
void IncVariableBy(int number, int16_t n) {
  SetVariable(number, static_cast<int16_t>(static_cast<uint16_t>(GetVariable(number)) +
                                           static_cast<uint16_t>(n)));
}

void RandomVariable(int number, int16_t low, int16_t high) {
  // With low 1 and high 6, span is 6 and the value is 1 plus CrtRand() mod 6, which gives 1 to 6.
  int span = high - low + 1;
  // A range that is empty (high below low) gives its low bound instead of dividing by zero.
  int value = span > 0 ? low + host::CrtRand() % span : low;
  SetVariable(number, static_cast<int16_t>(value));
}

void AutoIncRange(int number, int16_t low, int16_t high) {
  // The variable starts at its low bound and the tick count restarts, so its first step comes a
  // full 64 unpaused ticks later.
  SetVariable(number, low);
  variables.autoLow = low;
  variables.autoHigh = high;
  variables.autoTicks = 0;
  // A number outside the table turns the auto-increment off.
  variables.autoVariable = InTable(number) ? number : -1;
}

void AnyKeyVariable(int number) {
  bool any = input.mouseButtons != 0;
  // Any pressed mouse button, or any nonzero state among the 256 key codes, gives 1.
  for (int code = 0; code < 256 && !any; ++code) any = input.keyState[code] != 0;
  SetVariable(number, any ? 1 : 0);
}

void StepAutoIncrement(bool scriptsPaused) {
  int number = variables.autoVariable;
  // Paused ticks are not counted.
  if (scriptsPaused || number < 0) return;
  variables.autoTicks = variables.autoTicks + 1;
  if (variables.autoTicks < kAutoIncrementTicks) return;
  variables.autoTicks = 0;
  int16_t value = static_cast<int16_t>(GetVariable(number) + 1);
  // Past the high bound the value wraps to low. With low 1 and high 3 it goes 1, 2, 3, 1, one step
  // every 64 ticks.
  SetVariable(number, value > variables.autoHigh.Load() ? variables.autoLow.Load() : value);
}

void ClearAutoIncrement() {
  // The bounds and tick count stay as they are; AutoIncRange resets them when it starts a new one.
  variables.autoVariable = -1;
}
