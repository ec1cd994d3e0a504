#pragma once
// Stems (tm) and explanations (jx) are stored scrambled: each byte of the text
// in the Chinese code page becomes two characters of a 62-character alphabet.
// The code page is GB18030, the superset of CP936: every CP936 text reads the
// same, and no character a learner types is lost on save.
#include <string>
#include <string_view>

#include "store/Value.h"

namespace codec {
// UTF-8 <-> GB18030 bytes. Return false on a fault (out is then empty).
bool ToCodePage(std::string_view utf8, std::string& out);
bool FromCodePage(std::string_view bytes, std::string& out);
// GB18030 bytes as UTF-8, reading what can be read: each byte that starts no
// character, and a character cut short at the end, gives U+FFFD.
std::string ReadCodePage(std::string_view bytes);
// U+FFFD, the character shown for what cannot be read.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
}  // namespace codec

namespace MyFnMdl {

// The alphabet, built from four stored pieces (62 distinct characters).
std::string BuildTextAlphabet();

// Plain UTF-8 text of a scrambled text; empty on any fault (the checks of
// tiku, which must know that a text is whole).
std::string UnscrambleText(std::string_view scrambled, std::string_view alphabet);
// The same for showing a stored text: whatever can be read is kept, and each
// pair of characters or code page byte that cannot be read shows as U+FFFD,
// so that one damaged byte never blanks a whole stem or explanation.
std::string UnscrambleReadable(std::string_view scrambled, std::string_view alphabet);
// Scrambled form of a plain UTF-8 text; empty for empty input and on any fault.
// Two scrambles of one text differ (a random key per byte).
std::string ScrambleText(std::string_view plain, std::string_view alphabet);

// "  【正确答案：" + letters of AnswerKey(CurrentPos) + "】 ".
std::string CorrectAnswerText();
// The same line for a given code (CorrectAnswerText uses it).
std::string CorrectAnswerTextFor(std::string_view code);

// An answer is right exactly when it is not empty and equals the key as text.
bool IsRightAnswer(std::string_view answer, std::string_view key);

}  // namespace MyFnMdl
