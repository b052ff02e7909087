// The build's language, alone in its file: a program in another language is this file compiled
// with another letter (see CMakeLists.txt).
#include "frame/configuration.h"

#ifndef RV_LANGUAGE_LETTER
#define RV_LANGUAGE_LETTER 'E'
#endif

const char languageLetter = RV_LANGUAGE_LETTER;
