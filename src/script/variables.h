// Script variables: the table of named 16-bit values loaded from VARIABLE.ALL, the engine's
// built-in references into it, the variable commands and the auto-increment.
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"

constexpr int kVariables = 500;
constexpr int kSpareVariable = 499;  // where references to a variable the file lacks point
constexpr int kVariableNameSize = 30;
constexpr int kAutoIncrementTicks = 64;

struct Variable {
  char name[kVariableNameSize] = {};
  int16_t value = 0;
};

struct VariableTable {
  Variable entries[kVariables];
  int count = 0;
  // Built-in references: the numbers of the variables the engine itself reads or writes.
  int rand = kSpareVariable, mouseX = kSpareVariable, mouseY = kSpareVariable;
  int rookX = kSpareVariable, rookY = kSpareVariable, menu = kSpareVariable;
  int shoot = kSpareVariable, slap = kSpareVariable, last = kSpareVariable;
  int gun = kSpareVariable;
  // The auto-increment variable, or -1, with its bounds and its tick counter (the game clock's
  // thread steps them).
  Shared<int> autoVariable{-1};
  Shared<int16_t> autoLow{0}, autoHigh{0};
  Shared<uint32_t> autoTicks{0};
};

extern VariableTable variables;

// Reads VARIABLE.ALL (stored plain) from the open archive. A file of more names than the table
// holds, leaving the spare entry free, stops the program with a message.
void LoadVariables(int archive);
int FindVariable(const char* name);  // -1 when no variable has the name
void SetVariableByName(const char* name, int16_t value);
int16_t GetVariableByName(const char* name);

// By number; a number outside the table reads 0 and writes nothing. The game clock's thread
// writes the auto-increment variable, so every access is a single atomic 16-bit one.
int16_t GetVariable(int number);
void SetVariable(int number, int16_t value);

// The variable commands that need nothing but the table.
void LetVariable(int number, int16_t value);
void IncVariable(int number);
void IncVariableBy(int number, int16_t n);
void RandomVariable(int number, int16_t low, int16_t high);
void AutoIncRange(int number, int16_t low, int16_t high);
void AnyKeyVariable(int number);
// One game tick of the auto-increment (called by the game clock).
void StepAutoIncrement(bool scriptsPaused);
// Scene start: no auto-increment variable.
void ClearAutoIncrement();
