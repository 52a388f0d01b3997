#include "ostrel/lineage/parser/base/parallel_parse.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <exception>
#include <thread>
#include <utility>

#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser {
namespace {

using sqlkit::StatementBoundary;
using sqlkit::Token;

constexpr unsigned kMostParts = 8;

// Words that begin a statement the grammar reads on its own, whatever chunk came before.
constexpr std::array<std::string_view, 8> kOpeningWords = {"select", "insert", "update", "delete",
                                                           "with",   "create", "drop",   "alter"};

bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Whether `sql` at `at` holds one of the opening words, whole.
bool opens_statement_at(std::string_view sql, std::size_t at) {
  for (std::string_view word : kOpeningWords) {
    if (at + word.size() >= sql.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size() && same; ++i) {
      same = (sql[at + i] | 0x20) == word[i];
    }
    if (same && !is_word_byte(sql[at + word.size()])) return true;
  }
  return false;
}

// The first place from `from` where a line ends in a semicolon and the next line that is not
// blank begins with an opening word; npos when there is none. Only a guess: the semicolon may
// lie in a string or a comment, which the parse of the part before finds out.
std::size_t cut_candidate(std::string_view sql, std::size_t from) {
  for (std::size_t at = sql.find(";\n", from); at != std::string_view::npos;
       at = sql.find(";\n", at + 1)) {
    std::size_t next = at + 1;
    while (next < sql.size() && (sql[next] == '\n' || sql[next] == ' ' || sql[next] == '\t')) {
      ++next;
    }
    if (opens_statement_at(sql, next)) return at;
  }
  return std::string_view::npos;
}

// Lines as the tokenizer counts them before `end`: a line feed, or a carriage return that no
// line feed follows, ends one. Counted on from `counted` lines before `from`.
int lines_before(std::string_view sql, std::size_t from, std::size_t end, int counted) {
  for (std::size_t i = from; i < end; ++i) {
    if (sql[i] == '\n' || (sql[i] == '\r' && (i + 1 >= sql.size() || sql[i + 1] != '\n'))) {
      ++counted;
    }
  }
  return counted;
}

unsigned part_count(std::size_t size, const ParallelParseOptions& options) {
  unsigned threads = options.max_parts;
  if (threads == 0) threads = std::min(kMostParts, std::thread::hardware_concurrency());
  const std::size_t by_size = size / std::max<std::size_t>(options.min_part, 1);
  return static_cast<unsigned>(std::min<std::size_t>(threads, by_size));
}

// The runs the text is cut into, each after the semicolon that ends the one before.
std::vector<sqlkit::StatementRun> cut_runs(std::string_view sql, unsigned parts) {
  std::vector<sqlkit::StatementRun> runs(1);
  std::size_t counted_to = 0;
  int lines = 1;
  for (unsigned k = 1; k < parts; ++k) {
    const std::size_t from =
        std::max(sql.size() / parts * k, runs.back().after ? runs.back().after->semicolon + 1 : 0);
    const std::size_t cut = cut_candidate(sql, from);
    if (cut == std::string_view::npos) break;
    lines = lines_before(sql, counted_to, cut, lines);
    counted_to = cut;
    runs.back().end = cut + 1;
    runs.push_back({.after = StatementBoundary{.semicolon = cut, .line = lines}});
  }
  runs.back().end = sql.size();
  return runs;
}

// Whether the run's parse read its last token where the next run was guessed to begin.
bool ends_at(const std::optional<Token>& last, const StatementBoundary& next) {
  return last && last->token_type == sqlkit::TokenType::SEMICOLON &&
         static_cast<std::size_t>(last->end) == next.semicolon && last->line == next.line &&
         last->comments.empty();
}

struct PartWork {
  sqlkit::StatementRun run;
  ParsedPart part;
  std::optional<Token> last;
  std::exception_ptr failure;
  std::thread worker;
};

}  // namespace

std::optional<std::vector<ParsedPart>> parse_in_parts(std::string_view sql,
                                                      const sqlkit::Dialect& dialect,
                                                      sqlkit::ErrorLevel error_level,
                                                      sqlkit::ErrorLogging logging,
                                                      const ParallelParseOptions& options) {
  if (sql.size() < options.min_text) return std::nullopt;
  const unsigned parts = part_count(sql.size(), options);
  if (parts < 2) return std::nullopt;
  std::vector<sqlkit::StatementRun> runs = cut_runs(sql, parts);
  if (runs.size() < 2) return std::nullopt;

  // A deque: the workers hold on to their entries while later ones are added.
  std::deque<PartWork> work;
  bool started = true;
  try {
    for (const sqlkit::StatementRun& run : runs) {
      PartWork& entry = work.emplace_back();
      entry.run = run;
      entry.worker = std::thread([&entry, sql, &dialect, error_level, logging] {
        try {
          entry.part.parsed = sqlkit::parse_statement_run(
              sql, entry.run, dialect, error_level, &entry.part.diagnostics, logging, &entry.last);
        } catch (...) {
          entry.failure = std::current_exception();
        }
      });
    }
  } catch (...) {
    started = false;  // no thread to be had
  }
  if (!started) {
    for (PartWork& entry : work) {
      if (entry.worker.joinable()) entry.worker.join();
    }
    return std::nullopt;
  }
  // The first part that failed or did not end where the next one was guessed to begin; the
  // parts before it are sound, and so is the boundary it began at.
  std::size_t unsound = work.size();
  for (std::size_t i = 0; i < work.size(); ++i) {
    PartWork& entry = work[i];
    if (entry.worker.joinable()) entry.worker.join();
    if (unsound < work.size()) continue;
    if (entry.failure || (i + 1 < work.size() && !ends_at(entry.last, *work[i + 1].run.after))) {
      unsound = i;
    }
  }
  if (unsound == 0) return std::nullopt;
  if (unsound < work.size()) {
    // Only the text from that boundary on is read again, as one part. A tokenizer error there
    // is the text's own; any other failure is left to the caller's parse of the whole.
    PartWork& rest = work[unsound];
    rest.run.end = sql.size();
    rest.part = {};
    try {
      rest.part.parsed = sqlkit::parse_statement_run(sql, rest.run, dialect, error_level,
                                                     &rest.part.diagnostics, logging, &rest.last);
    } catch (const sqlkit::TokenError&) {
      throw;
    } catch (...) {
      return std::nullopt;
    }
    work.resize(unsound + 1);
  }
  std::vector<ParsedPart> result;
  result.reserve(work.size());
  for (PartWork& entry : work) result.push_back(std::move(entry.part));
  return result;
}

}  // namespace ostrel::lineage::parser
