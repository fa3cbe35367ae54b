// Conversion between the game's CP932 text and the host's Unicode, for the places where
// text leaves the game (window title, message boxes, log output) or enters it.
//
// Never fails: a byte that does not start a valid character becomes U+FFFD (or "?" towards
// CP932) and conversion goes on with the next byte.
#pragma once

#include <string>
#include <string_view>

namespace kit {

std::string Cp932ToUtf8(std::string_view cp932);
std::u32string Cp932ToUtf32(std::string_view cp932);
// A character CP932 cannot hold becomes a single "?".
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace kit
