/*
 * Works out from a request's raw head where its body ends, and decodes chunked bodies as they
 * arrive. Framing that two readers could understand differently is refused rather than
 * interpreted. A decoded body can then be described by a rewritten head that states a plain
 * length. The helpers return views into the caller's buffer, which must outlive them; the decoder
 * keeps its place between calls as an offset, not a view.
 */
#include "ostrel/server/api/routing/request_framing.hpp"

#include <strings.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "ostrel/server/api/routing/request_head.hpp"

namespace ostrel::server::api::routing {
namespace {

bool is_token_char(char c) {
  static constexpr std::string_view SPECIALS = "!#$%&'*+-.^_`|~";
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         SPECIALS.find(c) != std::string_view::npos;
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The sizes are compared first because a view has no terminating NUL; the comparison then stays
// within both strings.
bool named(std::string_view name, const char* wanted) {
  return name.size() == std::string_view(wanted).size() &&
         ::strncasecmp(name.data(), wanted, name.size()) == 0;
}

// The comma-separated members of a header value, trimmed.
std::vector<std::string_view> members(std::string_view value) {
  std::vector<std::string_view> out;
  // An empty value or a trailing comma yields an empty member: "5," gives "5" and "". The number
  // and coding checks refuse it, so such headers are invalid.
  for (std::size_t start = 0;;) {
    const std::size_t comma = value.find(',', start);
    out.push_back(trim_blanks(value.substr(start, comma - start)));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

std::optional<std::uint64_t> decimal(std::string_view text) {
  // Eighteen digits stay below 10^18 and so fit 64 bits, which lets the loop go without an
  // overflow check. Signs and inner blanks are refused as non-digits.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

std::optional<std::uint64_t> hexadecimal(std::string_view text) {
  // Fifteen hex digits are 60 bits, so the value cannot overflow; leading zeros count towards the
  // limit.
  if (text.empty() || text.size() > 15) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

// The header lines of a head, without the request line, the final empty line or line breaks.
std::vector<std::string_view> header_lines(std::string_view head) {
  std::vector<std::string_view> lines;
  std::size_t start = head.find('\n');
  while (start != std::string_view::npos) {
    ++start;
    const std::size_t end = head.find('\n', start);
    if (end == std::string_view::npos) break;
    std::string_view line = head.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    lines.push_back(line);
    start = end;
  }
  return lines;
}

}  // namespace

BodyFraming read_body_framing(std::string_view head) {
  constexpr BodyFraming invalid{.kind = BodyFraming::Kind::INVALID};
  std::optional<std::uint64_t> length;
  bool chunked = false;
  bool coded = false;
  bool host = false;
  // A CR alone in the request line: readers that end lines at CR would see another target.
  std::string_view request_line = head.substr(0, head.find('\n'));
  if (!request_line.empty() && request_line.back() == '\r') request_line.remove_suffix(1);
  if (request_line.find('\r') != std::string_view::npos) return invalid;
  for (const std::string_view line : header_lines(head)) {
    if (line.front() == ' ' || line.front() == '\t') return invalid;  // a folded line
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return invalid;
    const std::string_view name = line.substr(0, colon);
    // This also refuses a blank before the colon, as in "Host : a", which would otherwise pass as
    // an unknown header.
    if (!std::all_of(name.begin(), name.end(), is_token_char)) return invalid;
    const std::string_view value = trim_blanks(line.substr(colon + 1));
    // The length is given explicitly because the NUL in the literal would otherwise end the set
    // after the CR.
    if (value.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos) return invalid;
    if (named(name, "Content-Length")) {
      // One length, once: even an equal repeat is read as a list by some readers.
      for (const std::string_view member : members(value)) {
        const std::optional<std::uint64_t> declared = decimal(member);
        // `length` lives outside the loop over lines, so both "5, 5" and a second Content-Length
        // line end here.
        if (!declared || length) return invalid;
        length = declared;
      }
    } else if (named(name, "Host")) {
      // Two hosts: each reader may route by another.
      if (host) return invalid;
      host = true;
    } else if (named(name, "Transfer-Encoding")) {
      // Only one chunked coding is read; anything else leaves the end of the body unknown.
      for (const std::string_view coding : members(value)) {
        if (chunked || !named(coding, "chunked")) return invalid;
        chunked = true;
      }
      coded = true;
    }
  }
  // Checked after the loop since the two headers may come in either order.
  if (coded && length) return invalid;
  if (coded) return {.kind = BodyFraming::Kind::CHUNKED};
  if (length) return {.kind = BodyFraming::Kind::LENGTH, .length = *length};
  return {};
}

// Needs a head whose request line ends in a line break and that read_body_framing found chunked:
// an existing Content-Length line would be copied and stand beside the new one. Header lines get
// CRLF endings whatever they had before.
std::string head_with_length(std::string_view head, std::size_t length) {
  std::string out;
  out.reserve(head.size() + 32);
  const std::size_t first_end = head.find('\n') + 1;
  out.append(head.substr(0, first_end));
  for (const std::string_view line : header_lines(head)) {
    const std::size_t colon = line.find(':');
    if (named(line.substr(0, colon), "Transfer-Encoding")) continue;
    out.append(line).append("\r\n");
  }
  out.append("Content-Length: ").append(std::to_string(length)).append("\r\n\r\n");
  return out;
}

bool ChunkedDecoder::next_line(std::string_view bytes, std::string_view& line,
                               bool& invalid) const {
  // The window holds the longest allowed line and its CRLF. If it is full and has no CRLF, the
  // line is too long; if it is shorter, more bytes may still complete it. `position_` is left for
  // the caller to move.
  const std::size_t window = std::min(bytes.size() - position_, MAX_HEAD_LINE_BYTES + 2);
  const std::size_t end = bytes.substr(position_, window).find("\r\n");
  if (end == std::string_view::npos) {
    invalid = window == MAX_HEAD_LINE_BYTES + 2;
    return false;
  }
  line = bytes.substr(position_, end);
  return true;
}

// `bytes` must be the whole body received so far, from its first byte, on each call, because
// `position_` counts from there. The buffer may move between calls. Once COMPLETE or INVALID,
// further calls change nothing.
ChunkedDecoder::State ChunkedDecoder::feed(std::string_view bytes) {
  while (state_ == State::INCOMPLETE) {
    if (step_ == Step::DATA) {
      const std::size_t available = std::min<std::uint64_t>(bytes.size() - position_, chunk_left_);
      decoded_.append(bytes.substr(position_, available));
      position_ += available;
      chunk_left_ -= available;
      // The part of a chunk that has arrived is already consumed, so the next call copies only
      // what follows it.
      if (chunk_left_ > 0) return state_;
      step_ = Step::DATA_END;
      continue;
    }
    if (step_ == Step::DATA_END) {
      if (bytes.size() - position_ < 2) return state_;
      if (bytes.substr(position_, 2) != "\r\n") return state_ = State::INVALID;
      position_ += 2;
      step_ = Step::SIZE_LINE;
      continue;
    }
    std::string_view line;
    bool invalid = false;
    // An unfinished line leaves `position_` at its start, so the next call reads it again from
    // there.
    if (!next_line(bytes, line, invalid)) return invalid ? state_ = State::INVALID : state_;
    if (line.find('\0') != std::string_view::npos || line.find('\n') != std::string_view::npos) {
      return state_ = State::INVALID;
    }
    position_ += line.size() + 2;
    if (step_ == Step::TRAILER) {
      // Trailer fields are skipped, not kept; the empty line ends the body and `position_` stands
      // just past it.
      if (line.empty()) state_ = State::COMPLETE;
      continue;
    }
    // chunk-size [ ";" chunk-ext ]: the extensions mean nothing here and are dropped.
    const std::optional<std::uint64_t> size =
        hexadecimal(trim_blanks(line.substr(0, line.find(';'))));
    if (!size) return state_ = State::INVALID;
    chunk_left_ = *size;
    // For "4;x=1\r\nWiki\r\n0\r\n\r\n" the size 4 leads to DATA, "Wiki" is appended, its CRLF is
    // consumed, and the size 0 leads to TRAILER, where the empty line completes the body.
    step_ = *size == 0 ? Step::TRAILER : Step::DATA;
  }
  return state_;
}

}  // namespace ostrel::server::api::routing
