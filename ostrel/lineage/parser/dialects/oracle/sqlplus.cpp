#include "ostrel/lineage/parser/dialects/oracle/sqlplus.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <set>
#include <string_view>

#include "ostrel/lineage/parser/cutting/oracle_lexis.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::oracle_text {
namespace {

using cutting::lex_with_recovery;
using cutting::LexState;
using cutting::OracleLexer;

const std::set<std::string, std::less<>>& line_commands() {
  // DEFINE and ACCEPT set the substitution variables that &name reads; CONNECT changes the
  // session; PAUSE waits for the user.
  static const std::set<std::string, std::less<>> words = {
      "ACCEPT", "BREAK",  "BTITLE", "CLEAR",    "COLUMN",     "COMPUTE",  "CONNECT",
      "COPY",   "DEFINE", "DESC",   "DESCRIBE", "DISCONNECT", "EXIT",     "HOST",
      "PAUSE",  "PRINT",  "PROMPT", "QUIT",     "RECOVER",    "REM",      "REMARK",
      "SHOW",   "SPOOL",  "TTITLE", "UNDEFINE", "VARIABLE",   "WHENEVER", "XQUERY"};
  return words;
}

const std::set<std::string, std::less<>>& set_options() {
  static const std::set<std::string, std::less<>> words = {
      "APPINFO",     "ARRAYSIZE",     "AUTOCOMMIT",
      "AUTOPRINT",   "AUTOTRACE",     "BLOCKTERMINATOR",
      "CMDSEP",      "COLSEP",        "COMPATIBILITY",
      "CONCAT",      "COPYCOMMIT",    "COPYTYPECHECK",
      "DATE",        "DEFINE",        "ECHO",
      "EMBEDDED",    "ERRORLOGGING",  "ESCAPE",
      "FEEDBACK",    "FLAGGER",       "FLUSH",
      "HEADING",     "HEADSEP",       "INSTANCE",
      "LINESIZE",    "LOBOFFSET",     "LOGSOURCE",
      "LONG",        "LONGCHUNKSIZE", "MARKUP",
      "NEWPAGE",     "NULL",          "NUMFORMAT",
      "NUMWIDTH",    "OBSERVE",       "OUTPUT",
      "PAGESIZE",    "PAUSE",         "RECSEP",
      "RECSEPCHAR",  "SCAN",          "SERVEROUTPUT",
      "SET",         "SHIFTINOUT",    "SHOW",
      "SPACE",       "SQLBLANKLINES", "SQLCASE",
      "SQLCONTINUE", "SQLNUMBER",     "SQLPLUSCOMPATIBILITY",
      "SQLPREFIX",   "SQLPROMPT",     "SQLTERMINATOR",
      "SURROUNDING", "TAB",           "TERMOUT",
      "TIME",        "TIMING",        "TRIMOUT",
      "TRIMSPOOL",   "UNDERLINE",     "VERIFY"};
  return words;
}

// Upper-cased `word`: ASCII directly, anything else through the full case mapping.
std::string upper_word(std::string_view word) {
  std::string out(word);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) return text::upper(word);
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// The first word of `s` up to its first white space, and what follows that word.
std::pair<std::string_view, std::string_view> first_word(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size()) {
    std::size_t next = at;
    if (text::is_space(text::decode(s, next))) break;
    at = next;
  }
  return {s.substr(0, at), s.substr(at)};
}

// Byte length of the line break at `at`, 0 when none starts there.
std::size_t line_break_length(std::string_view s, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(s[at]);
  if (c == '\r') return at + 1 < s.size() && s[at + 1] == '\n' ? 2 : 1;
  if (c == '\n' || c == 0x0B || c == 0x0C || c == 0x1C || c == 0x1D || c == 0x1E) return 1;
  if (c == 0xC2 && at + 1 < s.size() && static_cast<unsigned char>(s[at + 1]) == 0x85) return 2;
  if (c == 0xE2 && at + 2 < s.size() && static_cast<unsigned char>(s[at + 1]) == 0x80 &&
      (static_cast<unsigned char>(s[at + 2]) == 0xA8 ||
       static_cast<unsigned char>(s[at + 2]) == 0xA9)) {
    return 3;
  }
  return 0;
}

// Where the line that holds `at` ends, with the length of its line break (0 at the text's end).
std::size_t line_end(std::string_view s, std::size_t at, std::size_t& break_length) {
  // Only these bytes can begin a line break.
  static constexpr std::array<bool, 256> kBreakStarts = [] {
    std::array<bool, 256> starts{};
    for (unsigned char c : {0x0A, 0x0D, 0x0B, 0x0C, 0x1C, 0x1D, 0x1E, 0xC2, 0xE2}) starts[c] = true;
    return starts;
  }();
  break_length = 0;
  for (; at < s.size(); ++at) {
    if (kBreakStarts[static_cast<unsigned char>(s[at])] &&
        (break_length = line_break_length(s, at)) != 0) {
      return at;
    }
  }
  return s.size();
}

bool is_slash_line(std::string_view line) {
  std::size_t slashes = 0;
  for (char c : line) {
    if (c == '/') {
      ++slashes;
    } else if (c != ' ' && c != '\t') {
      return false;
    }
  }
  return slashes == 1;
}

bool is_word_byte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '#' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The upper-cased words of `s` from `at` on, as far as only white space separates them.
std::vector<std::string> leading_words(std::string_view s, std::size_t at, std::size_t count) {
  std::vector<std::string> words;
  while (words.size() < count) {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])) != 0) ++at;
    std::size_t end = at;
    while (end < s.size() && is_word_byte(s[end])) ++end;
    if (end == at) break;
    words.push_back(upper_word(s.substr(at, end - at)));
    at = end;
  }
  return words;
}

// Whether the statement that begins at `at` is a PL/SQL unit, which the client reads up to its
// "/" line whatever lines it holds.
bool opens_plsql_unit(std::string_view s, std::size_t at) {
  if (s.substr(at, 2) == "<<") return true;
  std::vector<std::string> words = leading_words(s, at, 6);
  if (words.empty()) return false;
  if (words[0] == "DECLARE" || words[0] == "BEGIN") return true;
  if (words[0] != "CREATE") return false;
  std::size_t i = 1;
  if (i + 1 < words.size() && words[i] == "OR" && words[i + 1] == "REPLACE") i += 2;
  if (i < words.size() && (words[i] == "EDITIONABLE" || words[i] == "NONEDITIONABLE")) ++i;
  if (i >= words.size()) return false;
  static constexpr std::array<std::string_view, 6> kUnits = {"PROCEDURE", "FUNCTION", "PACKAGE",
                                                             "TRIGGER",   "TYPE",     "LIBRARY"};
  return std::find(kUnits.begin(), kUnits.end(), words[i]) != kUnits.end();
}

enum class LineKind { Directive, Terminator, Other };

struct ScriptLine {
  std::size_t begin = 0;
  std::size_t end = 0;   // where its line break begins
  std::size_t next = 0;  // where the next line begins
  LineKind kind = LineKind::Other;
};

enum class StatementState { Idle, InStatement, InPlsqlUnit };

// Classifies every line of `sql`. Directive lines are not read for literals or comments: an
// apostrophe in PROMPT it's done opens nothing.
class LineClassifier {
 public:
  explicit LineClassifier(std::string_view text, bool drop_directives = true)
      : sql(text), drop_directives_(drop_directives) {}

  std::vector<ScriptLine> run() {
    std::vector<ScriptLine> lines;
    lex_with_recovery([&](const std::unordered_set<std::size_t>& stray, std::size_t& opener) {
      lines = classify(stray);
      if (!lexer_left_open_) return false;
      opener = lexer_opened_at_;
      return true;
    });
    return lines;
  }

 private:
  std::string_view sql;
  bool drop_directives_ = true;
  bool lexer_left_open_ = false;
  std::size_t lexer_opened_at_ = 0;

  std::vector<ScriptLine> classify(const std::unordered_set<std::size_t>& stray) {
    std::vector<ScriptLine> lines;
    OracleLexer lexer(sql, stray);
    StatementState statement = StatementState::Idle;
    std::size_t at = 0;
    while (at < sql.size()) {
      ScriptLine line{.begin = at};
      std::size_t break_length = 0;
      const std::size_t end = line_end(sql, at, break_length);
      line.end = end;
      line.next = end + break_length;
      const std::string_view content = sql.substr(line.begin, line.end - line.begin);
      if (lexer.state() == LexState::Code) {
        if (is_slash_line(content)) {
          line.kind = LineKind::Terminator;
          statement = StatementState::Idle;
        } else if (drop_directives_ && statement == StatementState::Idle &&
                   is_sqlplus_directive(content)) {
          line.kind = LineKind::Directive;
        }
      }
      if (line.kind == LineKind::Other) {
        bool ends_with_semicolon = false;
        bool saw_code = false;
        for (std::size_t i = line.begin; i < line.end;) {
          bool is_code = false;
          const std::size_t after = lexer.advance(i, is_code);
          if (is_code && std::isspace(static_cast<unsigned char>(sql[i])) == 0) {
            if (statement == StatementState::Idle) {
              statement = opens_plsql_unit(sql, i) ? StatementState::InPlsqlUnit
                                                   : StatementState::InStatement;
            }
            saw_code = true;
            ends_with_semicolon = sql[i] == ';';
          }
          i = after;
        }
        lexer.end_line();
        // A literal or comment may hold line breaks: the lexer reads them too.
        for (std::size_t i = line.end; i < line.next;) {
          bool is_code = false;
          i = lexer.advance(i, is_code);
        }
        if (saw_code && ends_with_semicolon && statement == StatementState::InStatement &&
            lexer.state() == LexState::Code) {
          statement = StatementState::Idle;
        }
      }
      lines.push_back(line);
      at = line.next;
    }
    lexer_left_open_ = lexer.left_open();
    lexer_opened_at_ = lexer.opened_at();
    return lines;
  }
};

// Removes "(+)" from the code bytes of sql[begin, end), as often as removing leaves one, and
// appends the rest to `out`. `code` tells which bytes are code.
void append_without_markers(std::string& out, std::string_view sql, std::size_t begin,
                            std::size_t end, const std::vector<bool>& code) {
  std::size_t run_start = out.size();
  for (std::size_t i = begin; i < end; ++i) {
    out.push_back(sql[i]);
    if (!code[i]) {
      run_start = out.size();
      continue;
    }
    if (sql[i] == ')' && out.size() - run_start >= 3 &&
        std::string_view(out).substr(out.size() - 3) == "(+)") {
      out.resize(out.size() - 3);
    }
  }
}

// Which bytes of `sql` are code, directive lines read as code (they are dropped anyway).
std::vector<bool> code_map(std::string_view sql, const std::vector<ScriptLine>& lines) {
  std::vector<bool> code;
  lex_with_recovery([&](const std::unordered_set<std::size_t>& stray, std::size_t& opener) {
    code.assign(sql.size(), false);
    OracleLexer lexer(sql, stray);
    for (const ScriptLine& line : lines) {
      if (line.kind == LineKind::Directive) continue;
      for (std::size_t i = line.begin; i < line.next;) {
        if (i == line.end) lexer.end_line();
        bool is_code = false;
        const std::size_t after = lexer.advance(i, is_code);
        if (is_code) code[i] = true;
        i = after;
      }
      lexer.end_line();
    }
    if (!lexer.left_open()) return false;
    opener = lexer.opened_at();
    return true;
  });
  return code;
}

}  // namespace

bool is_sqlplus_directive(std::string_view line) {
  // Most lines begin with ASCII: skip its blanks without decoding.
  std::size_t begin = 0;
  while (begin < line.size() && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  line.remove_prefix(begin);
  // Only a line that still begins with white space, or with a byte outside ASCII, needs the
  // full strip.
  std::string unicode_stripped;
  if (!line.empty() && (text::is_space(static_cast<unsigned char>(line.front())) ||
                        static_cast<unsigned char>(line.front()) >= 0x80)) {
    unicode_stripped = text::lstrip(line);
    line = unicode_stripped;
  }
  if (line.empty()) return false;
  // @file and @@file run another script, which this one does not hold.
  if (line.front() == '@') return true;
  auto [word, rest] = first_word(line);
  if (word.size() > 40) return false;  // longer than any directive, even after case mapping
  const std::string command = upper_word(word);
  if (command == "SET") {
    const std::string options = text::lstrip(rest);
    return set_options().contains(upper_word(first_word(options).first));
  }
  return line_commands().contains(command);
}

std::string strip_sqlplus_lines(std::string_view sql, ScriptCleaning options) {
  const std::vector<ScriptLine> lines = LineClassifier(sql, options.drop_directives).run();
  std::vector<bool> code;
  if (options.remove_outer_join_markers) code = code_map(sql, lines);
  std::string out;
  out.reserve(sql.size());
  for (const ScriptLine& line : lines) {
    if (line.kind == LineKind::Directive) continue;
    if (options.remove_outer_join_markers) {
      append_without_markers(out, sql, line.begin, line.next, code);
    } else {
      out.append(sql.substr(line.begin, line.next - line.begin));
    }
  }
  return out;
}

namespace {

// Whether some line of `sql`, read without its context, is a terminator or (when they are
// dropped) a directive. Where none is, every line is a statement line whatever the context.
bool may_hold_client_lines(std::string_view sql, bool drop_directives) {
  std::size_t at = 0;
  while (at < sql.size()) {
    std::size_t break_length = 0;
    const std::size_t end = line_end(sql, at, break_length);
    const std::string_view content = sql.substr(at, end - at);
    if (is_slash_line(content) || (drop_directives && is_sqlplus_directive(content))) return true;
    at = end + break_length;
  }
  return false;
}

// The batches between terminator lines, each made of its lines that `keep` accepts.
std::vector<std::string> batches_of(std::string_view sql, bool drop_directives) {
  if (!may_hold_client_lines(sql, drop_directives)) {
    std::string stripped = text::strip(sql);
    if (stripped.empty()) return {};
    return {std::move(stripped)};
  }
  std::vector<std::string> batches;
  std::string batch;
  auto close_batch = [&] {
    std::string stripped = text::strip(batch);
    if (!stripped.empty()) batches.push_back(std::move(stripped));
    batch.clear();
  };
  for (const ScriptLine& line : LineClassifier(sql, drop_directives).run()) {
    if (line.kind == LineKind::Terminator) {
      close_batch();
    } else if (line.kind == LineKind::Other) {
      batch.append(sql.substr(line.begin, line.next - line.begin));
    }
  }
  close_batch();
  return batches;
}

}  // namespace

std::vector<std::string> split_slash_batches(std::string_view sql) {
  return batches_of(sql, false);
}

std::vector<std::string> cleaned_slash_batches(std::string_view sql) {
  return batches_of(sql, true);
}

std::string remove_outer_join_markers(std::string_view statement) {
  if (statement.find("(+)") == std::string_view::npos) return std::string(statement);
  return strip_sqlplus_lines(statement,
                             {.drop_directives = false, .remove_outer_join_markers = true});
}

}  // namespace ostrel::lineage::parser::oracle_text
