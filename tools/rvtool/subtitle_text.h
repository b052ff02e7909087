// A subtitle line as a movie's subtitle record: the text in the game's large font, yellow with a
// black outline and 0 around it (or, for mode 1, the record's colour, black and transparent
// bytes). rvtool dlg and the demo generator make their records with it.
#pragma once

#include <string>

#include "formats/dlg_format.h"

// The text in the font's code page; its place and frames as given, its size the text's.
DlgRecordIn SubtitleRecord(const std::string& text, int segment, int first, int last, int x, int y);
