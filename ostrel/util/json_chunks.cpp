/*
 * Hands chunk numbers to formatting threads and passes finished texts to the sink in order, using
 * one mutex and two condition variables.
 */
#include "ostrel/util/json_chunks.hpp"

namespace ostrel::json_text {

std::optional<std::size_t> OrderedChunks::take() {
  std::unique_lock lock(mutex_);
  buffer_freed_.wait(lock, [this] {
    // With 4 slots and `next_written_` at 2, chunk 5 may be taken, but chunk 6 must wait because
    // it shares a slot with chunk 2.
    return stopped_ || next_taken_ == chunk_count_ || next_taken_ < next_written_ + slots_.size();
  });
  if (stopped_ || next_taken_ == chunk_count_) return std::nullopt;
  return next_taken_++;
}

void OrderedChunks::formatted(std::size_t chunk, std::exception_ptr error) {
  {
    const std::lock_guard lock(mutex_);
    Slot& slot = slots_[chunk % slots_.size()];
    slot.ready = true;
    slot.error = std::move(error);
  }
  chunk_formatted_.notify_all();
}

void OrderedChunks::write_all(const Sink& sink) {
  for (std::size_t chunk = 0; chunk < chunk_count_; ++chunk) {
    Slot& slot = slots_[chunk % slots_.size()];
    {
      std::unique_lock lock(mutex_);
      chunk_formatted_.wait(lock, [&slot] { return slot.ready; });
      slot.ready = false;
      if (slot.error) std::rethrow_exception(slot.error);
    }
    // Runs unlocked so formatting continues; the slot stays reserved until `next_written_`
    // advances.
    sink(slot.text.text());
    slot.text.clear();
    {
      const std::lock_guard lock(mutex_);
      ++next_written_;
    }
    buffer_freed_.notify_all();
  }
}

void OrderedChunks::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  buffer_freed_.notify_all();
}

}  // namespace ostrel::json_text
