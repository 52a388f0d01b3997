/*
 * Formats rows as CSV text in memory, gathers blocks of them into one file, and builds the Cypher
 * fragments that read the file back. While a block is written it notes malformed UTF-8, texts made
 * only of the marker character and columns holding escapes. `append` merges those notes into the
 * file's, so `load_options` and `read_column` fit the file only after its last block. Nothing here
 * locks.
 */
#include "ostrel/storage/kuzu_backend/staging_csv.hpp"

#include <charconv>
#include <utility>

#include "ostrel/util/text.hpp"

namespace ostrel::storage::kuzu {
namespace fs = std::filesystem;

namespace {

constexpr char MARKER_CHAR = '\x01';
constexpr char ESCAPE_CHAR = '\x1a';

}  // namespace

void CsvRows::field_separator() {
  if (field_ > 0) buffer_.push_back(',');
  ++field_;
}

void CsvRows::text(std::string_view value) {
  // A bound parameter ends at the first NUL; the stored text stays the same either way.
  value = value.substr(0, value.find('\0'));
  // The text is still written; the flag stays false for the block and, through `append`, for its
  // file.
  if (readable_ && text::first_invalid_utf8(value) != std::string_view::npos) readable_ = false;
  if (!value.empty() && value.find_first_not_of(MARKER_CHAR) == std::string_view::npos) {
    marker_like_lengths_.insert(value.size());
  }
  // Taken before `field_separator` advances the count, so this is the zero-based index that
  // `read_column` looks up.
  const std::size_t column = field_;
  field_separator();
  buffer_.push_back('"');
  for (std::size_t start = 0;;) {
    // A text of a, quote, b, LF is written as a, two quotes, b, the escape character, n. Doubled
    // quotes need no note in `escaped_columns_`, as the CSV reader undoes them itself.
    const std::size_t special = value.find_first_of("\"\r\n\x1a", start);
    if (special == std::string_view::npos) {
      buffer_.append(value.substr(start));
      break;
    }
    buffer_.append(value.substr(start, special - start));
    switch (value[special]) {
      case '"':
        buffer_.append("\"\"");
        break;
      case '\n':
        buffer_.push_back(ESCAPE_CHAR);
        buffer_.push_back('n');
        escaped_columns_.insert(column);
        break;
      case '\r':
        buffer_.push_back(ESCAPE_CHAR);
        buffer_.push_back('r');
        escaped_columns_.insert(column);
        break;
      default:
        buffer_.push_back(ESCAPE_CHAR);
        buffer_.push_back('e');
        escaped_columns_.insert(column);
        break;
    }
    start = special + 1;
  }
  buffer_.push_back('"');
}

void CsvRows::number(std::int64_t value) {
  field_separator();
  // An int64 needs at most 20 characters, sign included, so the result's error code is not looked
  // at.
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  buffer_.append(digits, end);
}

void CsvRows::number(double value) {
  field_separator();
  char digits[64];
  // The shortest text that reads back as the same double.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  buffer_.append(digits, end);
}

// Still counts the field, so the columns after it keep their index.
void CsvRows::null_number() { field_separator(); }

void CsvRows::end_row() {
  buffer_.push_back('\n');
  field_ = 0;
  ++rows_;
}

CsvFile::CsvFile(fs::path path) : path_(std::move(path)) {
  file_ = std::fopen(path_.c_str(), "wb");
  if (file_ == nullptr) throw KuzuError("could not write the staging file " + path_.string());
}

CsvFile::~CsvFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void CsvFile::append(const CsvRows& rows) {
  const std::string& text = rows.buffer_;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    throw KuzuError("could not write the staging file " + path_.string());
  }
  bytes_ += text.size();
  rows_ += rows.rows_;
  readable_ = readable_ && rows.readable_;
  marker_like_lengths_.insert(rows.marker_like_lengths_.begin(), rows.marker_like_lengths_.end());
  escaped_columns_.insert(rows.escaped_columns_.begin(), rows.escaped_columns_.end());
}

void CsvFile::finish() {
  // Buffered bytes may reach the disk only here, so a full disk can first show in this result. The
  // pointer is cleared before the throw because the stream is gone even when closing fails, and
  // the destructor must not close it again.
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) throw KuzuError("could not write the staging file " + path_.string());
}

std::string CsvFile::load_options() const {
  // Takes the shortest unused length: with texts of 1, 2 and 4 marker characters noted, the null
  // text has 3.
  std::size_t marker_length = 1;
  while (marker_like_lengths_.contains(marker_length)) ++marker_length;
  return "(HEADER=false, PARALLEL=true, DELIM=',', QUOTE='\"', ESCAPE='\"', NULL_STRINGS=[" +
         cypher_string_literal(std::string(marker_length, MARKER_CHAR)) + "])";
}

std::string CsvFile::read_column(std::size_t index, const std::string& name) const {
  if (!escaped_columns_.contains(index)) return name;
  // Every escape character starts a pair, so the pairs never overlap whatever the order. The
  // patterns are literals, compiled once per statement; they hold no character special to it.
  const auto pair = [](char letter) {
    return cypher_string_literal(std::string{ESCAPE_CHAR, letter});
  };
  // The e pair is turned back last. An escape character followed by n in the original text is
  // stored as escape, e, n; undoing e first would leave escape, n, which the n step would take for
  // a line break.
  return "regexp_replace(regexp_replace(regexp_replace(" + name + ", " + pair('n') +
         ", $lf, 'g'), " + pair('r') + ", $cr, 'g'), " + pair('e') + ", $escape, 'g')";
}

Params CsvFile::escape_params() {
  return {
      {"lf", std::string("\n")}, {"cr", std::string("\r")}, {"escape", std::string{ESCAPE_CHAR}}};
}

std::string cypher_string_literal(std::string_view text) {
  std::string literal = "'";
  for (const char c : text) {
    if (c == '\\' || c == '\'') literal.push_back('\\');
    literal.push_back(c);
  }
  literal.push_back('\'');
  return literal;
}

}  // namespace ostrel::storage::kuzu
