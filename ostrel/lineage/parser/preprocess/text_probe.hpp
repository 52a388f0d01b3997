#pragma once
// A quick exact probe that lets a rewrite or scan acting only on a few markers skip a text that
// cannot hold any of them.
#include <initializer_list>
#include <string_view>

namespace ostrel::lineage::parser::preprocess {

// Whether `text` holds one of `markers`, ASCII letters matched in either case. Any byte outside
// ASCII counts as a hit too: Unicode case mapping can form a keyword from other letters, so only
// the full scan can tell.
bool may_contain_any(std::string_view text, std::initializer_list<std::string_view> markers);

// The same for words: a marker counts only where no ASCII letter stands directly before or
// after it, so that short keywords ("IF", "DO") are not found inside other words. Anything but a
// letter bounds a word here, digits and "_" included, which finds a superset of the words any
// tokenizer reads.
bool may_contain_any_word(std::string_view text, std::initializer_list<std::string_view> words);

}  // namespace ostrel::lineage::parser::preprocess
