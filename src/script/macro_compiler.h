// The macro compiler: a scene's macro source (B.MCC) into the macro and command tables, with
// every name resolved against the scene tables and the variables.
#pragma once

#include <cstdint>

// Compiles the scene archive's member (a scrambled text), replacing the previous scene's
// macros. A missing or empty member leaves the scene without macros.
void CompileMacros(const char* member);
// Compiles the text now in TextBuffer (TextLen bytes) from its start.
void CompileMacroText();

// Strict compiling, for the tools: while a handler is set, every mistake an author can make is
// handed to it, and the faults that would stop the game (an ENDIF without IF, too many macros
// or commands) are reported instead; the tables then keep what fitted.
struct MacroProblem {
  const char* macro;  // the macro being compiled, "" before the first header
  int line;           // the line of the word, from 1
  int32_t position;   // the word's byte offset in the text
  const char* text;   // what is wrong, in one line
};
using MacroProblemHandler = void (*)(const MacroProblem& problem);
extern MacroProblemHandler macroProblemHandler;

// The dump of the compiled tables for authors: a line "MACRO index NAME first count" per
// macro, then a line per command of it, "index KEYWORD code" and the operands in source order.
// Returns the whole text.
const char* DumpMacros();
