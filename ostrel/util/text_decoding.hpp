#pragma once
// Bytes of a script file as UTF-8 text: UTF-16 when its byte-order mark says so, else UTF-8 with
// what does not decode read as U+FFFD, so that one stray byte never costs the whole file.
#include <cstddef>
#include <string>
#include <vector>

namespace ostrel::text {

struct DecodedText {
  std::string text;      // UTF-8; a byte-order mark becomes U+FEFF, as a UTF-8 one stays
  std::string encoding;  // "utf-8", "utf-16-le" or "utf-16-be"
  // The byte offset in the input of each run read as U+FFFD: a maximal ill-formed UTF-8
  // subsequence, or a UTF-16 unit that is no code point (a lone surrogate, an odd last byte).
  std::vector<std::size_t> replaced_offsets;
};

DecodedText decode_script_bytes(std::string bytes);

}  // namespace ostrel::text
