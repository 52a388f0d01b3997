#pragma once
// Folding for names that must compare equal however they were typed.
#include <string>
#include <string_view>

namespace ostrel::text {

// NFKC case folding: compatibility forms (fullwidth letters, ligatures) and case folded in one
// step, so names that read alike compare equal: compatibility_fold("Ｋ") == "k".
std::string compatibility_fold(std::string_view s);
// Whether a code point may continue an identifier as SQL reads one unquoted: ASCII letters,
// digits, `_` and `$`, and beyond ASCII every letter, mark and digit (Unicode ID_Continue).
bool continues_identifier(char32_t cp);

}  // namespace ostrel::text
