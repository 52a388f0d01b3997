/*
 * Copies the message in one pass, putting three stars, whatever the secret's length, in place of
 * each occurrence that has a boundary on both sides.
 */
#include "ostrel/server/quality/secret_mask.hpp"

#include <cctype>

namespace ostrel::server::quality {
namespace {

// The cast matters: isspace is undefined for negative char values, which bytes outside ASCII can
// be.
bool is_boundary(char c) {
  if (std::isspace(static_cast<unsigned char>(c)) != 0) return true;
  static constexpr std::string_view PUNCTUATION = "'\"`,;:=()[]{}<>@/&?";
  return PUNCTUATION.find(c) != std::string_view::npos;
}

bool whole_at(std::string_view message, std::size_t at, std::size_t length) {
  const bool starts = at == 0 || is_boundary(message[at - 1]);
  const bool ends = at + length == message.size() || is_boundary(message[at + length]);
  return starts && ends;
}

}  // namespace

std::string mask_secret(std::string_view message, std::string_view secret) {
  // An empty secret would be found at every position.
  if (secret.empty()) return std::string(message);
  std::string out;
  std::size_t from = 0;
  // The search moves on by one character, not past the hit, so a rejected hit cannot hide an
  // overlapping whole one.
  for (std::size_t at = message.find(secret); at != std::string_view::npos;
       at = message.find(secret, at + 1)) {
    // `from` is the end of the last masked occurrence. A hit starting before it overlaps text
    // already replaced, and `at - from` would wrap around.
    if (at < from || !whole_at(message, at, secret.size())) continue;
    out.append(message.substr(from, at - from)).append("***");
    from = at + secret.size();
  }
  return out.append(message.substr(from));
}

}  // namespace ostrel::server::quality
