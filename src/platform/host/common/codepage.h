// Conversions between UTF-8 and the game's 8-bit code pages, one table per code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

enum class CodePage { Windows1250, Cp437, Mazovia };

// The first code point of a UTF-8 string; `used` gets the bytes it took (0 when empty/invalid).
uint32_t DecodeUtf8(std::string_view s, size_t* used);
// One code point to the code page; 0 when the page has no such character.
uint8_t FromUnicode(CodePage page, uint32_t codePoint);
// U+FFFD for the few bytes a page leaves undefined.
uint32_t ToUnicode(CodePage page, uint8_t byte);
// Whole strings; characters a page lacks, undefined bytes and malformed UTF-8 become '?'.
std::string FromUtf8(CodePage page, std::string_view utf8);
std::string ToUtf8(CodePage page, std::string_view bytes);

}  // namespace host
