#pragma once
// Where a request's body ends, read from its head. A head that two readers of one stream could
// read differently (a length given twice, a length beside a transfer coding, codings other than
// chunked, two Host lines, folded lines, CR or NUL inside a value or a CR in the request line, a
// length that is no number) frames nothing and is refused, so that no body can be taken for the
// next request.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::server::api::routing {

struct BodyFraming {
  enum class Kind { NONE, LENGTH, CHUNKED, INVALID };
  Kind kind = Kind::NONE;
  std::uint64_t length = 0;  // LENGTH: the declared bytes
};

// `head` is a whole request head, its closing empty line included.
BodyFraming read_body_framing(std::string_view head);

// The head with its Transfer-Encoding lines replaced by a Content-Length of `length`: the form a
// chunked body takes once it has been read whole and decoded.
std::string head_with_length(std::string_view head, std::size_t length);

// Decodes a chunked body as its bytes arrive. `feed` takes every byte read after the head so far
// (the same text, grown) and goes on where the last call stopped.
class ChunkedDecoder {
 public:
  enum class State { INCOMPLETE, COMPLETE, INVALID };

  State feed(std::string_view bytes);
  // COMPLETE: the bytes of the chunked form, trailers included, and the data they carry.
  std::size_t consumed() const { return position_; }
  std::string& decoded() { return decoded_; }

 private:
  enum class Step { SIZE_LINE, DATA, DATA_END, TRAILER };
  // One line from `position_`, without its CR LF; false while it has not arrived.
  bool next_line(std::string_view bytes, std::string_view& line, bool& invalid) const;

  Step step_ = Step::SIZE_LINE;
  State state_ = State::INCOMPLETE;
  std::size_t position_ = 0;
  std::uint64_t chunk_left_ = 0;
  std::string decoded_;
};

}  // namespace ostrel::server::api::routing
