#pragma once
// Records staged in CSV files for Kuzu's LOAD FROM: one statement reads a whole file, so no
// parameter value is built per field.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace ostrel::server::storage::kuzu {

// A private directory (mode 0700) under the system temp dir, removed with everything in it.
class StagingDir {
 public:
  StagingDir();
  ~StagingDir();
  StagingDir(const StagingDir&) = delete;
  StagingDir& operator=(const StagingDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Whether LOAD FROM reads the files here as named: it expands glob patterns in its path.
  bool loadable() const;

 private:
  std::filesystem::path path_;
};

// Writes rows in the dialect that `load_options` describes: every text quoted with doubled
// quotes, a null number as an empty field.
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

  // Whether every text was well-formed UTF-8: Kuzu's CSV reader refuses anything else.
  bool readable() const { return readable_; }
  // The options of a LOAD FROM reading this file back. Kuzu reads an empty text as null unless
  // told another null text: the one given is a text no written field equals.
  std::string load_options() const;

 private:
  void field_separator();
  void flush();

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool row_started_ = false;
  bool readable_ = true;
  // Lengths of the written texts made only of the null marker's character.
  std::set<std::size_t> marker_like_lengths_;
};

// A Cypher string literal holding `text`.
std::string cypher_string_literal(std::string_view text);

}  // namespace ostrel::server::storage::kuzu
