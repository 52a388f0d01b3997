#pragma once
// Records staged in CSV files for Kuzu's COPY FROM: one statement reads a whole file, on several
// threads, so no parameter value is built per field.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/storage/kuzu_backend/handles.hpp"

namespace ostrel::storage::kuzu {

// Writes rows in the dialect that `load_options` describes: every text quoted with doubled
// quotes, a null number as an empty field. Kuzu's parallel reader takes no line break inside a
// field, so a text's CR, LF and the escape character itself are written as the escape character
// and a letter, which `read_column` turns back.
class CsvWriter {
 public:
  explicit CsvWriter(const std::filesystem::path& path);
  ~CsvWriter();
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  void text(std::string_view value);
  void number(std::int64_t value);
  void number(double value);
  void null_number();
  void end_row();
  // Flushes and closes; throws when any write failed.
  void finish();

  std::size_t rows() const { return rows_; }
  // What the file holds once finished.
  std::size_t bytes() const { return flushed_ + buffer_.size(); }
  // Whether every text was well-formed UTF-8: Kuzu's CSV reader refuses anything else.
  bool readable() const { return readable_; }
  // The options of a LOAD FROM reading this file back. Kuzu reads an empty text as null unless
  // told another null text: the one given is a text no written field equals.
  std::string load_options() const;
  // The expression that reads column `index`, named `name` in the LOAD FROM, as it was given.
  std::string read_column(std::size_t index, const std::string& name) const;
  // The parameters the expressions of `read_column` use, to bind when any column needs them.
  bool needs_escape_params() const { return !escaped_columns_.empty(); }
  static Params escape_params();

 private:
  void field_separator();
  void flush();

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  std::size_t field_ = 0;
  std::size_t rows_ = 0;
  std::size_t flushed_ = 0;
  bool readable_ = true;
  // Lengths of the written texts made only of the null marker's character.
  std::set<std::size_t> marker_like_lengths_;
  std::set<std::size_t> escaped_columns_;
};

// A Cypher string literal holding `text`.
std::string cypher_string_literal(std::string_view text);

}  // namespace ostrel::storage::kuzu
