/*
 * Copies a text through one character at a time, swapping each absolute path it recognises for a
 * placeholder. One test decides where a path starts, and the scan then finds its end.
 */
#include "ostrel/server/api/routers/without_paths.hpp"

#include <cctype>

namespace ostrel::server::api::routers {
namespace {

constexpr std::string_view QUOTES = "'\"`";
constexpr std::string_view BEFORE_PATH = "'\"`(=[";
constexpr std::string_view AFTER_PATH = "'\"`),:;]";

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool starts_path(std::string_view text, std::size_t at) {
  if (text[at] != '/' || at + 1 >= text.size()) return false;
  const char next = text[at + 1];
  if (is_blank(next) || AFTER_PATH.find(next) != std::string_view::npos) return false;
  return at == 0 || is_blank(text[at - 1]) ||
         BEFORE_PATH.find(text[at - 1]) != std::string_view::npos;
}

}  // namespace

std::string without_paths(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    if (!starts_path(text, at)) {
      out += text[at++];
      continue;
    }
    // A quoted path may hold blanks: it runs to its closing quote.
    const char quote =
        at > 0 && QUOTES.find(text[at - 1]) != std::string_view::npos ? text[at - 1] : '\0';
    // Stops on the end mark without taking it: in "/srv/a.db: No" the ": No" is still copied.
    while (at < text.size() &&
           (quote != '\0'
                ? text[at] != quote
                : !is_blank(text[at]) && AFTER_PATH.find(text[at]) == std::string_view::npos)) {
      ++at;
    }
    out += "<path>";
  }
  return out;
}

}  // namespace ostrel::server::api::routers
