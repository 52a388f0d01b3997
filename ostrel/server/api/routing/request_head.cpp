#include "ostrel/server/api/routing/request_head.hpp"

namespace ostrel::server::api::routing {

HeadScan scan_request_head(std::string_view bytes) {
  std::size_t start = 0;
  bool request_line = true;
  for (;;) {
    const std::size_t limit = MAX_HEAD_LINE_BYTES + 2;  // the line and its CR LF
    const std::size_t window = std::min(bytes.size() - start, limit);
    const std::size_t newline = bytes.substr(start, window).find('\n');
    if (newline == std::string_view::npos) {
      if (window == limit)
        return {.state = HeadScan::State::TOO_LARGE, .status = request_line ? 414 : 431};
      if (start + window > MAX_HEAD_BYTES)
        return {.state = HeadScan::State::TOO_LARGE, .status = 431};
      return {};
    }
    const std::size_t end = start + newline + 1;
    if (end > MAX_HEAD_BYTES) return {.state = HeadScan::State::TOO_LARGE, .status = 431};
    const std::string_view line = bytes.substr(start, end - start);
    // As the HTTP library reads a head: it ends at the first line that is only CR LF.
    if (!request_line && line == "\r\n") return {.state = HeadScan::State::COMPLETE, .length = end};
    request_line = false;
    start = end;
  }
}

}  // namespace ostrel::server::api::routing
