#pragma once
// Where a request's head ends in the bytes read so far, and whether it stays within the sizes
// the server reads at all: a line of at most MAX_HEAD_LINE_BYTES, a head of at most
// MAX_HEAD_BYTES. The scan never looks past those sizes, so a client cannot make the server
// hold more than that before its request is refused.
#include <cstddef>
#include <string_view>

namespace ostrel::server::api::routing {

// The request line and each header line, without its line break.
inline constexpr std::size_t MAX_HEAD_LINE_BYTES = std::size_t{8} << 10;
// The request line and every header line together, with their line breaks.
inline constexpr std::size_t MAX_HEAD_BYTES = std::size_t{64} << 10;

struct HeadScan {
  enum class State { INCOMPLETE, COMPLETE, TOO_LARGE };
  State state = State::INCOMPLETE;
  // COMPLETE: the bytes of the head, its closing empty line included.
  std::size_t length = 0;
  // TOO_LARGE: the status to answer (414 for the request line, 431 for headers).
  int status = 0;
};

HeadScan scan_request_head(std::string_view bytes);

}  // namespace ostrel::server::api::routing
