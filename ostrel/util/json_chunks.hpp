#pragma once
// The records of a long list formatted on several threads in chunks and handed to a sink strictly
// in chunk order. Each chunk has one of a few buffers, reused in turn, so that no more than that
// many formatted chunks are held at once however long the text.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "ostrel/util/json_text.hpp"

namespace ostrel::json_text {

using Sink = std::function<void(std::string_view)>;

// The sink is handed the text once it holds this much.
constexpr std::size_t PIECE_SIZE = std::size_t(1) << 20;

class OrderedChunks {
 public:
  OrderedChunks(std::size_t chunk_count, std::size_t buffer_count)
      : chunk_count_(chunk_count), slots_(buffer_count) {}

  // The next chunk to format, once its buffer is free; none when all are taken or writing
  // stopped.
  std::optional<std::size_t> take();
  TextBuffer& buffer(std::size_t chunk) { return slots_[chunk % slots_.size()].text; }
  void formatted(std::size_t chunk, std::exception_ptr error);
  // Hands every chunk to `sink` as it is ready; a formatting failure is thrown here.
  void write_all(const Sink& sink);
  // Lets the formatting threads end without taking more chunks.
  void stop();

 private:
  struct Slot {
    TextBuffer text{PIECE_SIZE};
    bool ready = false;
    std::exception_ptr error;
  };

  const std::size_t chunk_count_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable chunk_formatted_;
  std::condition_variable buffer_freed_;
  std::size_t next_taken_ = 0;
  std::size_t next_written_ = 0;
  bool stopped_ = false;
};

// Formats chunks [0, `chunk_count`) on `threads` threads, each with the formatter
// `make_formatter` gives it (called as `format(chunk, buffer)`), and hands their texts to `sink`
// in order.
template <class MakeFormatter>
void write_chunks_in_order(std::size_t chunk_count, unsigned threads, const Sink& sink,
                           const MakeFormatter& make_formatter) {
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, chunk_count));
  OrderedChunks chunks(chunk_count, std::min(2 * std::size_t(threads), chunk_count));
  std::vector<std::jthread> workers;
  // Stops the workers before they are joined, also when the sink throws.
  struct StopOnExit {
    OrderedChunks& chunks;
    ~StopOnExit() { chunks.stop(); }
  };
  const StopOnExit stop_on_exit{chunks};
  for (unsigned i = 0; i < threads; ++i) {
    workers.emplace_back([&chunks, &make_formatter] {
      auto format = make_formatter();
      while (const std::optional<std::size_t> chunk = chunks.take()) {
        std::exception_ptr error;
        try {
          format(*chunk, chunks.buffer(*chunk));
        } catch (...) {
          error = std::current_exception();
        }
        chunks.formatted(*chunk, std::move(error));
      }
    });
  }
  chunks.write_all(sink);
}

}  // namespace ostrel::json_text
