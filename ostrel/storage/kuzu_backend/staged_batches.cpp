#include "ostrel/storage/kuzu_backend/staged_batches.hpp"

#include <algorithm>
#include <exception>
#include <thread>

namespace ostrel::storage::kuzu {

namespace {

// Rows per block: the first blocks of a batch are small, to learn how wide its rows are; then
// blocks grow to fill what the batch has left, up to a size where the threads meet a few dozen
// times per million rows.
constexpr std::size_t FIRST_BLOCK_ROWS = 256;
constexpr std::size_t MIN_BLOCK_ROWS = 64;
constexpr std::size_t MAX_BLOCK_ROWS = 8192;

// Formats rows [first, first + blocks.size() * block_rows) of `table` into `blocks`, a block per
// thread, the first on the calling one.
void format_blocks(const TableRows& table, std::size_t first, std::size_t block_rows,
                   std::vector<CsvRows>& blocks) {
  const auto format = [&](std::size_t block) {
    const std::size_t begin = first + block * block_rows;
    const std::size_t end = std::min(table.count, begin + block_rows);
    for (std::size_t i = begin; i < end; ++i) table.write_row(i, blocks[block]);
  };
  std::vector<std::exception_ptr> failures(blocks.size());
  std::vector<std::thread> helpers;
  helpers.reserve(blocks.size());
  for (std::size_t block = 1; block < blocks.size(); ++block) {
    helpers.emplace_back([&, block] {
      try {
        format(block);
      } catch (...) {
        failures[block] = std::current_exception();
      }
    });
  }
  try {
    format(0);
  } catch (...) {
    failures[0] = std::current_exception();
  }
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace

StagedBatches::StagedBatches(std::vector<TableRows> tables, std::size_t batch_bytes,
                             unsigned threads)
    : tables_(std::move(tables)), batch_bytes_(batch_bytes), threads_(std::max(threads, 1U)) {}

std::optional<StagedBatch> StagedBatches::next(const std::filesystem::path& path) {
  for (; table_ < tables_.size(); ++table_, row_ = 0) {
    const TableRows& table = tables_[table_];
    auto file = std::make_unique<CsvFile>(path);
    const std::size_t batch_start = row_;
    std::size_t block_rows = FIRST_BLOCK_ROWS;
    while (row_ < table.count && file->bytes() < batch_bytes_ && file->readable()) {
      const std::size_t left = (table.count - row_ + block_rows - 1) / block_rows;
      std::vector<CsvRows> blocks(std::min<std::size_t>(threads_, left));
      format_blocks(table, row_, block_rows, blocks);
      for (const CsvRows& block : blocks) file->append(block);
      row_ = std::min(table.count, row_ + blocks.size() * block_rows);
      const std::size_t row_bytes = std::max<std::size_t>(1, file->bytes() / (row_ - batch_start));
      const std::size_t room = batch_bytes_ - std::min(batch_bytes_, file->bytes());
      block_rows = std::clamp(room / row_bytes / threads_, MIN_BLOCK_ROWS, MAX_BLOCK_ROWS);
    }
    file->finish();
    if (file->rows() > 0) {
      // The table's next batch, or the next table's first, comes with the next call.
      if (row_ >= table.count) {
        ++table_;
        row_ = 0;
      }
      return StagedBatch{.table = &table, .file = std::move(file)};
    }
  }
  return std::nullopt;
}

}  // namespace ostrel::storage::kuzu
