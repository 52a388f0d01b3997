#pragma once
// Rewrites of one function call at a time: the call's argument text runs to its own closing
// parenthesis, so a rewrite never reaches into the text after the call.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::preprocess {

// Each call whose name and opening parenthesis `name_open` matches, in text whose literals and
// comments are hidden (MaskedText), is handed its argument text (with the calls inside it
// rewritten first); a returned text replaces the whole call, none leaves it as it stands.
// A call with no closing parenthesis is left alone.
std::string rewrite_calls(
    std::string_view masked, const Regex& name_open,
    const std::function<std::optional<std::string>(std::string_view arguments)>& rewrite);

}  // namespace ostrel::lineage::parser::preprocess
