// The Oracle adapter's parse: side data from the PL/SQL style parser, then the script cut into
// "/" batches and semicolon statements, each read on its own so one unreadable statement costs
// only itself.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <set>

#include "ostrel/lineage/parser/base/positions.hpp"
#include "ostrel/lineage/parser/base/statement_kind.hpp"
#include "ostrel/lineage/parser/cutting/readings.hpp"
#include "ostrel/lineage/parser/cutting/semicolons.hpp"
#include "ostrel/lineage/parser/dialects/oracle/adapter.hpp"
#include "ostrel/lineage/parser/dialects/oracle/body/unit_tree.hpp"
#include "ostrel/lineage/parser/dialects/oracle/body_statements.hpp"
#include "ostrel/lineage/parser/dialects/oracle/cursor_loops.hpp"
#include "ostrel/lineage/parser/dialects/oracle/fragments.hpp"
#include "ostrel/lineage/parser/dialects/oracle/operand_forms.hpp"
#include "ostrel/lineage/parser/dialects/oracle/package_body.hpp"
#include "ostrel/lineage/parser/dialects/oracle/plsql_facts.hpp"
#include "ostrel/lineage/parser/dialects/oracle/sqlplus.hpp"
#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/lineage/parser/styles/style_registry.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser {
namespace {

using oracle_text::find_word;

constexpr std::size_t kFragmentLength = 200;
constexpr std::size_t kRenderedLength = 100;

bool is_word_byte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '#' ||
         c == '"' || static_cast<unsigned char>(c) >= 0x80;
}

bool iequals_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// Whether upper-casing `s` may give a text that begins with `upper_prefix` (upper-case ASCII):
// only an ASCII start can be ruled out without the full case mapping.
bool may_begin_with(std::string_view s, std::string_view upper_prefix) {
  const std::string_view start = s.substr(0, upper_prefix.size());
  for (char c : start) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return iequals_ascii(start, upper_prefix);
}

// Whether `s` begins with the keyword as a whole word (followed by white space, ";" or nothing).
bool starts_with_keyword(std::string_view s, std::string_view keyword) {
  if (s.size() < keyword.size() || !iequals_ascii(s.substr(0, keyword.size()), keyword)) {
    return false;
  }
  if (s.size() == keyword.size()) return true;
  const char next = s[keyword.size()];
  return next == ';' || std::isspace(static_cast<unsigned char>(next)) != 0;
}

// Whether `s` ends with the keyword as a whole word: t_loop does not end with LOOP.
bool ends_with_keyword(std::string_view s, std::string_view keyword) {
  if (s.size() < keyword.size()) return false;
  const std::size_t at = s.size() - keyword.size();
  return iequals_ascii(s.substr(at), keyword) && (at == 0 || !is_word_byte(s[at - 1]));
}

std::string_view without_trailing_semicolons(std::string_view s) {
  while (!s.empty() && s.back() == ';') s.remove_suffix(1);
  return text::strip_view(s);
}

std::string strip_trailing_semicolons(std::string_view s) {
  return std::string(without_trailing_semicolons(s));
}

// What follows END in END IF, END LOOP, END CASE or END name: nothing to read.
bool is_block_end_tail(std::string_view rest) {
  const std::string word = strip_trailing_semicolons(rest);
  return std::all_of(word.begin(), word.end(), is_word_byte);
}

// The fragment from its first character that is neither white space nor a comment.
std::string without_leading_comments(std::string_view fragment) {
  std::size_t at = 0;
  while (true) {
    while (at < fragment.size() && std::isspace(static_cast<unsigned char>(fragment[at]))) ++at;
    if (fragment.substr(at, 2) == "--") {
      const std::size_t line_end = fragment.find('\n', at);
      if (line_end == std::string_view::npos) return "";
      at = line_end + 1;
    } else if (fragment.substr(at, 2) == "/*") {
      const std::size_t close = fragment.find("*/", at + 2);
      if (close == std::string_view::npos) return "";
      at = close + 2;
    } else {
      return std::string(fragment.substr(at));
    }
  }
}

// A scalar type of PL/SQL alone (SIMPLE_INTEGER), which the SQL grammar does not know.
bool is_plsql_scalar_type(std::string_view type_name) {
  static const std::set<std::string, std::less<>> types = {
      "SIMPLE_INTEGER", "SIMPLE_FLOAT", "SIMPLE_DOUBLE", "PLS_INTEGER", "BINARY_INTEGER",
      "NATURAL",        "NATURALN",     "POSITIVE",      "POSITIVEN",   "SIGNTYPE"};
  return types.contains(text::upper(type_name));
}

// The statement without the labels before it (<<fin>>: a GOTO's or a loop's target, which holds
// no data), nor the comments around them.
std::string without_leading_labels(std::string_view statement) {
  std::string rest = without_leading_comments(statement);
  while (rest.starts_with("<<")) {
    const std::size_t close = rest.find(">>", 2);
    if (close == std::string::npos) break;
    const std::string name = text::strip(std::string_view(rest).substr(2, close - 2));
    if (name.empty() || !std::all_of(name.begin(), name.end(), is_word_byte)) break;
    rest = without_leading_comments(std::string_view(rest).substr(close + 2));
  }
  return rest;
}

// The statement of a fragment without the block words around it; empty when nothing is left.
// Blocks nested in blocks open with a BEGIN each.
// A part of `fragment`, so that blocks nested deep cost no copy per level.
std::string_view normalised_part(std::string_view fragment) {
  std::string_view s = text::strip_view(fragment);
  for (std::string_view keyword : {"BEGIN", "END", "LOOP"}) {
    const bool trailing = keyword != "END" && ends_with_keyword(s, keyword);
    while (starts_with_keyword(s, keyword)) {
      s = text::strip_view(s.substr(keyword.size()));
      if (keyword == "END") {
        if (is_block_end_tail(s)) return {};
        break;
      }
    }
    if (trailing && ends_with_keyword(s, keyword)) {
      s = text::strip_view(s.substr(0, s.size() - keyword.size()));
    }
  }
  return without_trailing_semicolons(s);
}

std::string normalise_fragment(std::string_view fragment) {
  return std::string(normalised_part(fragment));
}

// Where the opening words of a block end and its first statement begins (FOR ... LOOP, IF ...
// THEN, ELSE, EXCEPTION, WHEN ... THEN), or 0 when the statement opens no block.
std::size_t end_of_block_opener(std::string_view s) {
  struct Opener {
    std::string_view first;
    std::string_view last;
  };
  static constexpr std::array<Opener, 7> kOpeners = {{{"FOR", "LOOP"},
                                                      {"WHILE", "LOOP"},
                                                      {"IF", "THEN"},
                                                      {"ELSIF", "THEN"},
                                                      {"WHEN", "THEN"},
                                                      {"ELSE", "ELSE"},
                                                      {"EXCEPTION", "EXCEPTION"}}};
  for (const Opener& opener : kOpeners) {
    if (!starts_with_keyword(s, opener.first)) continue;
    const std::size_t end = opener.first == opener.last
                                ? opener.first.size()
                                : oracle_text::end_of_top_level_word(s, opener.last);
    if (end == 0 || text::strip_view(s.substr(end)).empty()) return 0;
    return end;
  }
  return 0;
}

// The first stand-alone IS or AS of an upper-cased text, or -1.
std::ptrdiff_t first_is_or_as(std::string_view upper) {
  const std::ptrdiff_t is = find_word(upper, "IS");
  const std::ptrdiff_t as = find_word(upper, "AS");
  if (is < 0 || as < 0) return std::max(is, as);
  return std::min(is, as);
}

bool starts_member_header(std::string_view upper) {
  return starts_with_keyword(upper, "PROCEDURE") || starts_with_keyword(upper, "FUNCTION");
}

// Where the header of a routine ends in an upper-cased text: at the IS or AS that closes it,
// past the headers of package members that follow it (PACKAGE BODY p AS PROCEDURE q IS), or -1.
std::ptrdiff_t header_end(std::string_view upper) {
  std::ptrdiff_t end = first_is_or_as(upper);
  while (end >= 0) {
    const std::size_t rest = static_cast<std::size_t>(end) + 2;
    const std::size_t member = upper.find_first_not_of(" \t\r\n", rest);
    if (member == std::string_view::npos || !starts_member_header(upper.substr(member))) break;
    const std::ptrdiff_t next = first_is_or_as(upper.substr(member));
    if (next < 0) break;
    end = static_cast<std::ptrdiff_t>(member) + next;
  }
  return end;
}

class FragmentReader {
 public:
  FragmentReader(const OracleAdapter& adapter, NormalizedAST& record)
      : adapter_(adapter), record_(record) {}

  // A unit read whole ends the package and trigger read before it.
  void close_units() {
    package_.close();
    trigger_rows_.clear();
  }

  void read(const std::string& text_read) {
    // Comments and blank lines before a statement are no part of it: a header or block behind
    // them is read as one.
    const std::string fragment =
        without_leading_labels(oracle_text::with_readable_operands(text_read));
    const std::string stripped = text::strip(fragment);
    if (starts_with_keyword(stripped, "CREATE")) {
      package_.close();
      trigger_rows_.clear();
    }
    package_.follow_block_words(stripped);
    if (starts_with_keyword(stripped, "END") &&
        starts_with_keyword(text::strip(std::string_view(stripped).substr(3)), "LOOP")) {
      loops_.end_loop();
      return;
    }
    if (starts_with_keyword(stripped, "LOOP")) loops_.open_other();
    read_statement(fragment, loops_.substitute(normalise_fragment(fragment)));
  }

 private:
  // What a parse reports besides commands: a statement its parse errors and what the grammar
  // could only log, a block's opening words (FOR r IN c, IF x THEN: read for their parts alone)
  // their parse errors, a routine's declarations what the grammar logged, a cursor nothing.
  enum class Reporting { Statement, Opener, Body, Cursor };

  const OracleAdapter& adapter_;
  NormalizedAST& record_;
  oracle_text::CursorLoops loops_;
  oracle_text::PackageBody package_;
  // The upper-cased names of the rows a trigger's body writes (:NEW.a := ...): NEW, OLD, PARENT
  // and the aliases REFERENCING gives them. Empty outside a trigger.
  std::set<std::string, std::less<>> trigger_rows_;

  void read_statement(const std::string& fragment, std::string_view text) {
    // The openers of blocks nested in one another (IF a THEN IF b THEN ...) are read in turn,
    // each rest a part of the text before it: nesting costs neither a copy nor a frame per level.
    std::string substituted;
    std::string unlabeled;
    while (true) {
      if (text.starts_with("<<")) {
        unlabeled = without_leading_labels(text);
        text = normalised_part(unlabeled);
      }
      if (is_empty_statement(text)) return;
      const std::size_t opener_end = end_of_block_opener(text);
      if (opener_end == 0) break;
      const std::string opener = normalise_fragment(text.substr(0, opener_end));
      const std::string_view rest = normalised_part(text.substr(opener_end));
      if ((starts_with_keyword(text, "FOR") || starts_with_keyword(text, "WHILE")) &&
          open_loop(opener)) {
        substituted = loops_.substitute(rest);
        text = substituted;
        continue;
      }
      read_plain(fragment, opener, Reporting::Opener);
      text = rest;
    }
    const std::string statement(text);
    if (read_body_statement(fragment, statement)) return;
    if (read_anchored_declaration(fragment, statement)) return;
    if (read_typed_declaration(fragment, statement)) return;
    if (read_collection_declaration(fragment, statement)) return;
    if (read_trigger(fragment, statement)) return;
    if (read_routine(fragment, statement)) return;
    if (read_cursor_behind_header(statement)) return;
    read_plain(fragment, statement);
  }

  // A pragma instructs the compiler and holds no data.
  static bool is_empty_statement(std::string_view statement) {
    return statement.empty() || iequals_ascii(statement, "NULL") ||
           starts_with_keyword(statement, "PRAGMA");
  }

  // CREATE PROCEDURE, FUNCTION or PACKAGE ... IS (or AS) followed by its first declaration or
  // statement: the header and what follows it are read apart.
  // A member of a package body (PROCEDURE q IS ...) is read as a routine named under the
  // package; a subprogram declared inside a routine has no header of its own to read, and one
  // declared ahead of its body (FUNCTION f RETURN NUMBER;) nothing at all.
  bool read_routine(const std::string& fragment, const std::string& statement) {
    const bool member = starts_member_header(statement);
    if (!member && !may_begin_with(statement, "CREATE ")) return false;
    const std::string upper = text::upper(statement);
    if (upper.size() != statement.size()) return false;
    std::ptrdiff_t is = header_end(upper);
    std::optional<std::string> package;
    if (!member && is >= 0) {
      const std::ptrdiff_t own = first_is_or_as(upper);
      const auto own_at = static_cast<std::size_t>(own);
      package = oracle_text::package_body_name(std::string_view(statement).substr(0, own_at),
                                               std::string_view(upper).substr(0, own_at));
      if (package) is = own;
    }
    if (is < 0) return member;
    const auto at = static_cast<std::size_t>(is);
    const std::string before = text::strip(std::string_view(statement).substr(0, at));
    const std::string after =
        text::strip(without_leading_comments(std::string_view(statement).substr(at + 2)));
    const std::string before_upper = text::upper(before);
    if (after.empty() && !member) return false;
    if (member) {
      if (std::optional<std::string> header = package_.enter_subprogram(before)) {
        read_header(*header + " IS");
      }
    } else {
      if (!before_upper.starts_with("CREATE ") ||
          oracle_text::is_create_table_prefix(before_upper) ||
          !oracle_text::is_routine_prefix(before_upper)) {
        return false;
      }
      read_header(before + " IS");
      if (package) package_.open(*package);
    }
    std::string body = after;
    // A routine declared AS LANGUAGE JAVA NAME '...', LANGUAGE C ... or EXTERNAL runs code
    // outside the database: it has no body to read.
    if (starts_with_keyword(body, "LANGUAGE") || starts_with_keyword(body, "EXTERNAL")) {
      return true;
    }
    bool statements_begin = false;
    for (std::string_view keyword : {"BEGIN", "LOOP"}) {
      if (starts_with_keyword(body, keyword)) {
        body = text::strip(std::string_view(body).substr(keyword.size()));
        statements_begin = statements_begin || keyword == "BEGIN";
      }
    }
    if (statements_begin) package_.begin();
    if (body.empty()) return true;
    if (statements_begin || starts_member_header(body) || starts_with_keyword(body, "PRAGMA")) {
      // A routine without declarations: its first statement is read as every later one is;
      // so are the first member of a package, the first subprogram a routine declares and a
      // pragma.
      read_statement(fragment, normalise_fragment(body));
    } else if (find_word(text::upper(body), "CURSOR") == 0) {
      read_cursor(body);
    } else if (!read_anchored_declaration(fragment, body) &&
               !read_typed_declaration(fragment, body) &&
               !read_collection_declaration(fragment, body)) {
      read_parsed(fragment, strip_trailing_semicolons(body) + ";", "oracle", Reporting::Body);
    }
    return true;
  }

  // CREATE TRIGGER ... followed by its body's first declaration or statement: the header is read
  // as the trigger, what follows it as every later statement of the body is. The body opens at
  // the first DECLARE, BEGIN, COMPOUND TRIGGER or CALL outside parentheses (WHEN (...)).
  bool read_trigger(const std::string& fragment, const std::string& statement) {
    if (!may_begin_with(statement, "CREATE ")) return false;
    static const Regex trigger(
        R"(^\s*CREATE\s+(?:OR\s+REPLACE\s+)?(?:(?:NON)?EDITIONABLE\s+)?TRIGGER\b)", RE_IGNORECASE);
    if (!trigger.match(statement)) return false;
    std::vector<sqlkit::Token> tokens;
    try {
      tokens = sqlkit::tokenize(statement, adapter_.base_dialect());
    } catch (const sqlkit::TokenError&) {
      return false;
    }
    std::size_t depth = 0;
    const sqlkit::Token* opener = nullptr;
    for (const sqlkit::Token& token : tokens) {
      if (token.token_type == sqlkit::TokenType::L_PAREN) ++depth;
      if (token.token_type == sqlkit::TokenType::R_PAREN && depth > 0) --depth;
      if (depth > 0) continue;
      const std::string word = text::upper(token.text);
      if (word == "DECLARE" || word == "BEGIN" || word == "COMPOUND" || word == "CALL") {
        opener = &token;
        break;
      }
    }
    if (opener == nullptr) {
      read_trigger_header(fragment, statement);
      return true;
    }
    const auto body = static_cast<std::size_t>(opener->start);
    const std::string header = text::strip(std::string_view(statement).substr(0, body));
    read_trigger_header(fragment, header);
    // A compound trigger's timing points are no statements of their own.
    if (text::upper(opener->text) == "COMPOUND") return true;
    const std::string rest = normalise_fragment(std::string_view(statement).substr(body));
    read_statement(fragment, rest);
    return true;
  }

  void read_trigger_header(const std::string& fragment, const std::string& header) {
    trigger_rows_ = {"NEW", "OLD", "PARENT"};
    static const Regex alias(R"(\b(?:NEW|OLD|PARENT)\s+(?:AS\s+)?(\w+))", RE_IGNORECASE);
    static const Regex referencing(R"(\bREFERENCING\b(.*?)(?:\bFOR\b|\bWHEN\b|$))",
                                   RE_IGNORECASE | RE_DOTALL);
    if (std::optional<Match> found = referencing.search(header)) {
      const std::string names = found->group(1);
      for (const Match& name : alias.finditer(names)) {
        trigger_rows_.insert(text::upper(name.group(1)));
      }
    }
    read_plain(fragment, header);
  }

  // :NEW.a := ... in a trigger's body sets a column of the row the trigger fires for: no
  // variable, and (the body staying without lineage) nothing to read.
  bool is_trigger_row_assignment(std::string_view statement) const {
    if (trigger_rows_.empty() || !statement.starts_with(':')) return false;
    std::size_t end = 1;
    while (end < statement.size() && is_word_byte(statement[end])) ++end;
    if (end >= statement.size() || statement[end] != '.') return false;
    return trigger_rows_.contains(text::upper(statement.substr(1, end - 1)));
  }

  // A variable of a column's or a row's type (v t.c%TYPE [:= expr]), which the grammar cannot
  // read: the declaration is read in a bare form (v anchored), so that the variable is its
  // routine's own, and an initial value as the assignment it is.
  bool read_anchored_declaration(const std::string& fragment, const std::string& statement) {
    static const Regex anchored(
        R"(^\s*("[^"\s]+"|\w+)\s+(?:CONSTANT\s+)?[\w$#"]+(?:\.[\w$#"]+)*%(?:ROW)?TYPE\b\s*)"
        R"((?:NOT\s+NULL\s*)?(?:(?::=|\bDEFAULT\b)\s*(.*?))?;?\s*$)",
        RE_IGNORECASE | RE_DOTALL);
    std::optional<Match> found = anchored.match(statement);
    if (!found) return false;
    read_plain(fragment, found->group(1) + " anchored");
    const std::optional<std::string> value = found->group_opt(2);
    if (value && !text::strip(*value).empty()) {
      read_plain(fragment, found->group(1) + " := " + text::strip(*value));
    }
    return true;
  }

  // A variable of a sized, qualified or many-word type (v VARCHAR2(30), n NUMBER(6, 2), t
  // TIMESTAMP WITH TIME ZONE, r pkg.rec_t), which the grammar cannot read: the declaration is
  // read in its bare form (v t), an initial value as the assignment it is.
  bool read_typed_declaration(const std::string& fragment, const std::string& statement) {
    static const Regex typed(R"(^\s*("[^"\s]+"|\w+)\s+(?:CONSTANT\s+)?(?:[\w$#"]+\.)*([\w$#"]+))"
                             R"(((?:\s*\([^()]*\))?(?:\s+WITH\s+(?:LOCAL\s+)?TIME\s+ZONE)?)\s*)"
                             R"((?:NOT\s+NULL\s*)?(?:(?::=|\bDEFAULT\b)\s*(.*?))?;?\s*$)",
                             RE_IGNORECASE | RE_DOTALL);
    std::optional<Match> found = typed.match(statement);
    if (!found) return false;
    const std::string name = found->group(1);
    const std::optional<protocol::TextMap>& variables = record_.extra.oracle_variables;
    if (!variables || variables->find(text::lower(text::strip(name, "\""))) == nullptr) {
      return false;
    }
    const bool qualified =
        found->start(2) > 0 && statement[static_cast<std::size_t>(found->start(2)) - 1] == '.';
    if (!qualified && text::strip(found->group(3)).empty() &&
        !is_plsql_scalar_type(found->group(2))) {
      return false;
    }
    read_plain(fragment, name + " " + text::strip(found->group(2), "\""));
    const std::optional<std::string> value = found->group_opt(4);
    if (value && !text::strip(*value).empty()) {
      read_plain(fragment, name + " := " + text::strip(*value));
    }
    return true;
  }

  // TYPE t IS TABLE OF ... (VARRAY, RECORD, REF CURSOR) declares a type, no data; a variable
  // of such a type built by its constructor (v t := t(...)) is the assignment of that value.
  bool read_collection_declaration(const std::string& fragment, const std::string& statement) {
    static const Regex type_declaration(
        R"(^\s*TYPE\s+\w+\s+(?:IS|AS)\s+(?:TABLE|VARRAY|VARYING|RECORD|REF)\b)", RE_IGNORECASE);
    if (type_declaration.match(statement)) return true;
    static const Regex constructed(R"(^\s*(\w+)\s+(\w+)\s*:=\s*(\w+)\s*(\(.*\))\s*;?\s*$)",
                                   RE_IGNORECASE | RE_DOTALL);
    std::optional<Match> found = constructed.match(statement);
    if (!found || text::lower(found->group(2)) != text::lower(found->group(3))) return false;
    read_plain(fragment, found->group(1) + " := " + found->group(3) + found->group(4));
    return true;
  }

  // A header in front of a cursor declaration (DECLARE CURSOR c IS ...).
  bool read_cursor_behind_header(const std::string& statement) {
    if (!preprocess::may_contain_any_word(statement, {"cursor"})) return false;
    const std::string upper = text::upper(statement);
    if (upper.size() != statement.size()) return false;
    const std::ptrdiff_t cursor = find_word(upper, "CURSOR");
    const std::ptrdiff_t is = find_word(upper, "IS");
    if (cursor <= 0 || is < 0 || cursor >= is) return false;
    const auto at = static_cast<std::size_t>(cursor);
    const std::string header = text::strip(std::string_view(statement).substr(0, at));
    if (!header.empty()) read_header(header);
    const std::string cursor_part = text::strip(std::string_view(statement).substr(at));
    if (!cursor_part.empty()) read_cursor(cursor_part);
    return true;
  }

  // RETURN, OPEN ... FOR and EXECUTE IMMEDIATE of a literal: read as what they stand for.
  bool read_body_statement(const std::string& fragment, const std::string& statement) {
    if (is_trigger_row_assignment(statement)) return true;
    // CALL p(args) runs the procedure as the bare call p(args) does.
    if (starts_with_keyword(statement, "CALL")) {
      const std::string call = normalise_fragment(std::string_view(statement).substr(4));
      if (!call.empty()) read_statement(fragment, call);
      return true;
    }
    if (std::optional<std::string> expression = oracle_text::returned_expression(statement)) {
      if (!expression->empty()) read_return(fragment, *expression);
      return true;
    }
    if (std::optional<std::string> cursor = oracle_text::open_for_cursor(statement)) {
      read_cursor(*cursor);
      return true;
    }
    if (std::optional<std::string> sql = oracle_text::execute_immediate_sql(statement)) {
      read_statement(fragment, *sql);
      return true;
    }
    return false;
  }

  // What a function returns, as the query of a RETURN statement.
  void read_return(const std::string& fragment, const std::string& expression) {
    std::vector<std::string> diagnostics;
    try {
      sqlkit::ParseResult parsed =
          sqlkit::parse("SELECT " + oracle_text::remove_outer_join_markers(expression),
                        adapter_.base_dialect(), sqlkit::ErrorLevel::WARN, &diagnostics);
      if (parsed.statements.size() != 1 || parsed.statements[0] == nullptr ||
          !parsed.statements[0]->is(sqlkit::exp::Select)) {
        return;
      }
      record_.statements.push_back(parsed.arena->make(
          dialects::procedural_nodes().ReturnStmt, {{sqlkit::key::this_, parsed.statements[0]}}));
      record_.arenas.push_back(std::move(parsed.arena));
    } catch (const std::exception& error) {
      record_.warnings.push_back(error_warning(error.what(), fragment));
    }
  }

  // A loop header: a cursor loop opens its binding (an inline query declared as a cursor of its
  // own) and is read no further; another loop only counts for the END LOOP that closes it.
  bool open_loop(const std::string& header) {
    std::optional<oracle_text::CursorLoopHeader> loop = oracle_text::match_cursor_loop(header);
    if (!loop) {
      loops_.open_other();
      return false;
    }
    const std::string cursor = loops_.open(*loop);
    if (!loop->query.empty()) read_cursor("CURSOR " + cursor + " IS " + loop->query);
    return true;
  }

  void read_cursor(const std::string& cursor_part) {
    read_parsed(cursor_part, cursor_part + ";", adapter_.base_dialect(), Reporting::Cursor);
  }

  void read_plain(const std::string& fragment, const std::string& statement,
                  Reporting reporting = Reporting::Statement) {
    if (statement.empty()) return;
    const std::string processed = oracle_text::remove_outer_join_markers(statement);
    read_parsed(fragment, processed, adapter_.base_dialect(), reporting);
  }

  // Header nodes only: what the grammar cannot read of a header is left out quietly.
  void read_header(const std::string& header) {
    try {
      SafeParseResult parsed = adapter_.safe_parse(header);
      for (sqlkit::Expr* node : parsed.statements) {
        if (!node->is(sqlkit::exp::Command)) record_.statements.push_back(node);
      }
      for (std::shared_ptr<sqlkit::Arena>& arena : parsed.arenas) {
        record_.arenas.push_back(std::move(arena));
      }
    } catch (const sqlkit::TokenError&) {
      // The declarations after the header still count.
    }
  }

  void read_parsed(const std::string& fragment, const std::string& sql, const std::string& dialect,
                   Reporting reporting) {
    const bool report_errors = reporting != Reporting::Cursor;
    // A statement of a kind that holds no lineage may be read in part or not at all without a
    // warning.
    auto quiet = [&] { return is_quiet_statement(sql); };
    std::vector<std::string> diagnostics;
    try {
      sqlkit::ParseResult parsed = sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::WARN,
                                                 &diagnostics, sqlkit::ErrorLogging::ONCE);
      // A declaration of a variable of the script is read only in part on purpose, first in
      // its routine or not.
      if (reporting == Reporting::Body && !quiet() && !is_block_statement(sql)) {
        if (std::optional<std::string> error = first_error(diagnostics)) {
          record_.warnings.push_back(error_warning(*error, fragment));
        }
      }
      bool skipped = false;
      for (sqlkit::Expr* node : parsed.statements) {
        if (node == nullptr) continue;
        if (node->is(sqlkit::exp::Command)) {
          if (!quiet()) record_.warnings.push_back(skipped_warning(node, fragment));
          skipped = true;
          continue;
        }
        record_.statements.push_back(node);
      }
      // The grammar read the statement only in part: its tree is kept, but not as a clean one.
      if (reporting == Reporting::Statement && !skipped && !is_block_statement(sql)) {
        if (std::optional<std::string> error = first_logged_error(diagnostics)) {
          record_.warnings.push_back(error_warning(*error, fragment));
        }
      }
      if (parsed.arena) {
        // A statement of the script's own holds its arena alone: the resolver may let it go
        // once past it.
        if (reporting == Reporting::Statement)
          record_.statement_arenas.push_back(parsed.arena.get());
        record_.arenas.push_back(std::move(parsed.arena));
      }
    } catch (const sqlkit::ParseError& error) {
      if (report_errors && !quiet()) {
        record_.warnings.push_back(error_warning(error.what(), fragment));
      }
    } catch (const sqlkit::SqlkitError& error) {
      // Text the tokenizer cannot read, nesting too deep, a grammar rule that fails outside the
      // error reporting: the fragment is lost, not the script.
      if (report_errors && !quiet()) {
        record_.warnings.push_back(error_warning(error.what(), fragment));
      }
    }
  }

  // The first line a parse logged about an error; falling back to a command is no error here.
  static std::optional<std::string> first_error(const std::vector<std::string>& diagnostics) {
    for (const std::string& line : diagnostics) {
      const std::string stripped = text::strip(line);
      if (stripped.empty() ||
          stripped.find("Falling back to parsing as a 'Command'") != std::string::npos) {
        continue;
      }
      return stripped;
    }
    return std::nullopt;
  }

  // A statement of a PL/SQL block that the grammar reads only in part on purpose: a command
  // such as OPEN or EXIT, or the declaration of a variable of the script.
  bool is_block_statement(std::string_view statement) const {
    if (is_quiet_statement(statement)) return true;
    const std::vector<std::string> words = text::split(statement, 1);
    const std::optional<protocol::TextMap>& variables = record_.extra.oracle_variables;
    return !words.empty() && variables && variables->find(text::lower(words.front())) != nullptr;
  }

  static std::optional<std::string> first_logged_error(
      const std::vector<std::string>& diagnostics) {
    for (const std::string& line : diagnostics) {
      if (logged_error_place(line)) return line;
    }
    return std::nullopt;
  }

  static ParseWarning skipped_warning(const sqlkit::Expr* command, const std::string& fragment) {
    return ParseWarning{
        .code = "STMT_SKIPPED",
        .message = "Unsupported Oracle syntax: " +
                   text::slice(sqlkit::generate(command, "customoracle"), 0, kRenderedLength),
        .sql_fragment = text::slice(fragment, 0, kFragmentLength)};
  }

  static ParseWarning error_warning(std::string_view error, const std::string& fragment) {
    return ParseWarning{.code = "PARSE_ERROR",
                        .message = "Failed to parse: " + std::string(error),
                        .sql_fragment = text::slice(fragment, 0, kFragmentLength)};
  }
};

void add_style_side_data(std::string_view sql, const std::string& name, protocol::SideData& extra) {
  try {
    lazy_register_all_styles();
    auto style_parser = styles::StyleParserFactory::for_sql(sql, name);
    if (!style_parser) return;
    style_parser->parse(sql, name).merge_into_extra(extra);
  } catch (const std::exception&) {
    // Side data is best effort; the statements are read below in any case.
  }
}

// A part of a batch: a unit read into trees, or text read statement by statement.
struct BatchPart {
  std::optional<std::vector<sqlkit::ParseResult>> trees{};
  std::string text{};
};

class BatchCutter {
 public:
  explicit BatchCutter(const sqlkit::Dialect& dialect) : dialect_(dialect) {}

  // The units of `batch` the tree road reads, and the text before, between and after them.
  void cut(std::string_view batch, std::vector<BatchPart>& parts) {
    std::vector<sqlkit::Token> tokens;
    try {
      tokens = plsql_body::body_tokens(batch, dialect_);
    } catch (const sqlkit::SqlkitError&) {
      parts.push_back({.text = std::string(batch)});
      return;
    }
    std::size_t text_start = 0;
    std::size_t at = 0;
    while (at < tokens.size()) {
      plsql_body::UnitAt found = plsql_body::read_unit(tokens, at);
      if (found.kind == plsql_body::UnitAt::Kind::Rest) break;
      if (found.kind == plsql_body::UnitAt::Kind::None) {
        at = plsql_body::statement_end(tokens, at);
        continue;
      }
      const plsql_body::Unit& unit = *found.unit;
      at = unit.end;
      std::string anonymous_name;
      if (unit.kind == plsql_body::Unit::Kind::AnonymousBlock) {
        anonymous_name = "__anon_block_" + std::to_string(++anonymous_blocks_);
      }
      std::optional<std::vector<sqlkit::ParseResult>> trees =
          plsql_body::unit_trees(batch, tokens, unit, dialect_, anonymous_name);
      if (!trees) continue;
      add_text(
          batch.substr(text_start, static_cast<std::size_t>(tokens[unit.first].start) - text_start),
          parts);
      parts.push_back({.trees = std::move(trees)});
      text_start = unit.end < tokens.size() ? static_cast<std::size_t>(tokens[unit.end].start)
                                            : batch.size();
    }
    add_text(batch.substr(std::min(text_start, batch.size())), parts);
  }

 private:
  static void add_text(std::string_view text, std::vector<BatchPart>& parts) {
    if (!text::strip_view(text).empty()) parts.push_back({.text = std::string(text)});
  }

  const sqlkit::Dialect& dialect_;
  // Anonymous blocks met so far, read on either road: each is named by its place among them.
  int anonymous_blocks_ = 0;
};

}  // namespace

NormalizedAST OracleAdapter::parse_script(std::string_view sql) const {
  NormalizedAST record{.raw_sql = std::string(sql), .dialect = name()};
  add_style_side_data(sql, record.dialect, record.extra);

  // Directives go first, with the context that tells them from statement lines. The units the
  // tree road reads are read whole; the text around them statement by statement.
  BatchCutter cutter(sqlkit::Dialect::get_or_raise(base_dialect()));
  std::vector<BatchPart> parts;
  for (const std::string& batch : oracle_text::cleaned_slash_batches(sql)) {
    cutter.cut(text::strip(batch), parts);
  }
  // The fragments of each part of text, in order; a tree stands between two of them.
  std::vector<std::string> fragments;
  std::vector<std::size_t> fragments_before;
  for (BatchPart& part : parts) {
    fragments_before.push_back(fragments.size());
    if (part.trees) continue;
    for (std::string& fragment :
         cutting::statement_texts(text::strip(part.text), cutting::kOracleBatch)) {
      fragments.push_back(std::move(fragment));
    }
  }

  std::set<std::string> user_types;
  for (const std::string& fragment : fragments) {
    std::string type_name = oracle_text::declared_type_name(fragment);
    if (!type_name.empty()) user_types.insert(std::move(type_name));
  }
  protocol::TextMap variables =
      styles::PlsqlParser::extract_oracle_variables(fragments, user_types);
  if (!variables.empty()) record.extra.oracle_variables = std::move(variables);

  FragmentReader reader(*this, record);
  std::size_t next_fragment = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t end = i + 1 < parts.size() ? fragments_before[i + 1] : fragments.size();
    for (; next_fragment < end; ++next_fragment) reader.read(fragments[next_fragment]);
    if (!parts[i].trees) continue;
    reader.close_units();
    for (sqlkit::ParseResult& tree : *parts[i].trees) {
      for (sqlkit::Expr* statement : tree.statements) record.statements.push_back(statement);
      // A unit's arena holds its trees alone: the resolver may let it go once past them.
      if (tree.arena) {
        record.statement_arenas.push_back(tree.arena.get());
        record.arenas.push_back(std::move(tree.arena));
      }
    }
  }

  if (!record.extra.subprograms) {
    record.extra.subprograms = styles::PlsqlParser::extract_subprograms_from_ast(record.statements);
  }
  place_statement_warnings(record.warnings, sql);
  return record;
}

}  // namespace ostrel::lineage::parser
