/*
 * Rewrites matching calls from left to right and from the inside out, copying the text between
 * them unchanged. Parentheses are counted without regard to quotes, which is why literals and
 * comments must already be hidden.
 */
#include "ostrel/lineage/parser/preprocess/call_rewrite.hpp"

namespace ostrel::lineage::parser::preprocess {
namespace {

// The offset of the parenthesis that closes the one just before `from`, or npos.
std::size_t closing_parenthesis(std::string_view text, std::size_t from) {
  // Starts at one for the parenthesis already passed: in "a(b))" from 0 the depth goes 2, 1, 0 and
  // the result is 4.
  std::size_t depth = 1;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string rewrite_calls(
    std::string_view masked, const Regex& name_open,
    const std::function<std::optional<std::string>(std::string_view arguments)>& rewrite) {
  std::string out;
  std::size_t at = 0;
  while (at < masked.size()) {
    std::optional<Match> call = name_open.search(masked, at);
    if (!call) break;
    const auto open_end = static_cast<std::size_t>(call->end());
    const std::size_t close = closing_parenthesis(masked, open_end);
    // With no closing parenthesis, everything from `at` on is copied as it stands after the loop.
    if (close == std::string_view::npos) break;
    const std::string arguments =
        rewrite_calls(masked.substr(open_end, close - open_end), name_open, rewrite);
    out.append(masked.substr(at, static_cast<std::size_t>(call->start()) - at));
    if (std::optional<std::string> replaced = rewrite(arguments)) {
      out.append(*replaced);
    } else {
      // The name and its spacing come from the source, but the arguments may still hold rewritten
      // inner calls.
      out.append(masked.substr(static_cast<std::size_t>(call->start()),
                               open_end - static_cast<std::size_t>(call->start())));
      out.append(arguments).push_back(')');
    }
    // Scanning resumes behind the call, so a replacement that spells the same function name is not
    // matched again.
    at = close + 1;
  }
  out.append(masked.substr(std::min(at, masked.size())));
  return out;
}

}  // namespace ostrel::lineage::parser::preprocess
