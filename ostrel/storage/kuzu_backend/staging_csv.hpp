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

// Rows in the dialect that `CsvFile::load_options` describes, formatted in memory: every text
// quoted with doubled quotes, a null number as an empty field. Kuzu's parallel reader takes no
// line break inside a field, so a text's CR, LF and the escape character itself are written as
// the escape character and a letter, which `read_column` turns back. Blocks of rows are
// formatted apart, on several threads, and appended to their file in order.
class CsvRows {
 public:
  void text(std::string_view value);
  void number(std::int64_t value);
  void number(double value);
  void null_number();
  void end_row();

  std::size_t rows() const { return rows_; }
  // Whether every text was well-formed UTF-8: Kuzu's CSV reader refuses anything else.
  bool readable() const { return readable_; }

 private:
  friend class CsvFile;
  void field_separator();

  std::string buffer_;
  std::size_t field_ = 0;
  std::size_t rows_ = 0;
  bool readable_ = true;
  // Lengths of the written texts made only of the null marker's character.
  std::set<std::size_t> marker_like_lengths_;
  std::set<std::size_t> escaped_columns_;
};

// A staging file that one COPY reads: blocks of rows appended in order.
class CsvFile {
 public:
  explicit CsvFile(std::filesystem::path path);
  ~CsvFile();
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;

  void append(const CsvRows& rows);
  // Flushes and closes; throws when any write failed.
  void finish();

  const std::filesystem::path& path() const { return path_; }
  std::size_t rows() const { return rows_; }
  // What the file holds.
  std::size_t bytes() const { return bytes_; }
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
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::size_t rows_ = 0;
  std::size_t bytes_ = 0;
  bool readable_ = true;
  std::set<std::size_t> marker_like_lengths_;
  std::set<std::size_t> escaped_columns_;
};

// A Cypher string literal holding `text`.
std::string cypher_string_literal(std::string_view text);

}  // namespace ostrel::storage::kuzu
