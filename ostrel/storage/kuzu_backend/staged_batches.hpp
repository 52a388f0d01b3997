#pragma once
// The rows of a save cut into batch files, each for one COPY, in table and row order. A batch's
// blocks of rows are formatted on several threads and appended in order, so the staging keeps
// pace with COPY's own threads; the caller stages the next batch while the last one copies.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/storage/kuzu_backend/staging_csv.hpp"

namespace ostrel::storage::kuzu {

using Columns = std::vector<std::pair<std::string, std::string>>;

// One table's rows: `write_row(i, rows)` writes row i, for i below `count`, or nothing to skip
// it. It is called on several threads at once.
struct TableRows {
  std::string table;
  const Columns& columns;
  std::size_t count;
  std::function<void(std::size_t, CsvRows&)> write_row;
};

struct StagedBatch {
  const TableRows* table;
  std::unique_ptr<CsvFile> file;
};

class StagedBatches {
 public:
  // A batch ends once its file holds `batch_bytes`, give or take the blocks formatted at once.
  StagedBatches(std::vector<TableRows> tables, std::size_t batch_bytes, unsigned threads);

  // Stages the next batch holding any row into `path`; nothing once every row is staged. A
  // batch with a text that is no UTF-8 ends there, unreadable.
  std::optional<StagedBatch> next(const std::filesystem::path& path);

 private:
  std::vector<TableRows> tables_;
  std::size_t batch_bytes_;
  unsigned threads_;
  std::size_t table_ = 0;
  std::size_t row_ = 0;
};

}  // namespace ostrel::storage::kuzu
