/*
 * Turns the raw text of a stored routine into the pieces that lineage analysis reads, using
 * regular expressions and small byte scanners, with the SQL parser brought in for cursor
 * declarations alone. The functions keep no state between calls; the patterns are function-local
 * statics, built on first use. Comment removal has to come before the cursor scan, which looks for
 * words without regard to comments. Matches are found at byte positions, whereas the offsets
 * handed out and taken in are code points, so each crossing needs a conversion.
 */
#include "ostrel/lineage/source/stored_procedure/procedure_text.hpp"

#include <array>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/block_scanners.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/statement_splitter.hpp"
#include "ostrel/lineage/source/stored_procedure/statement_parsing.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::source::stored_procedure {

namespace {

// Bytes from 0x80 up count as word bytes, so a UTF-8 letter of several bytes stays inside its
// identifier.
bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The length of the dollar-quote delimiter at `pos` ("$$" or "$tag$"; "$1" is a parameter), 0
// when none opens there.
std::size_t dollar_delimiter_at(std::string_view s, std::size_t pos) {
  // A dollar right after a word byte belongs to that identifier, as in v$$, and opens no quote.
  if (pos > 0 && is_word_byte(s[pos - 1])) return 0;
  std::size_t i = pos + 1;
  if (i < s.size() && s[i] == '$') return 2;
  if (i >= s.size() || !is_word_byte(s[i]) || (s[i] >= '0' && s[i] <= '9')) return 0;
  while (i < s.size() && is_word_byte(s[i])) ++i;
  // For "$tag$" at position 0 the loop stops at index 4, which gives the length 5.
  return i < s.size() && s[i] == '$' ? i + 1 - pos : 0;
}

// Returns the index just past the closing quote. A doubled quote is an escaped one and is stepped
// over; an unclosed quote runs to the end of the text.
std::size_t quoted_end(std::string_view s, std::size_t pos, char quote) {
  std::size_t i = pos + 1;
  while (true) {
    i = s.find(quote, i);
    if (i == std::string_view::npos) return s.size();
    if (i + 1 < s.size() && s[i + 1] == quote) {
      i += 2;
      continue;
    }
    return i + 1;
  }
}

// Tried in this order by extract_body, with group 1 as the body. The dollar-quoted form comes
// first because its text may itself hold BEGIN and END, and the loosest BEGIN ... END comes last.
// The greedy (.*) reaches to the last fitting END, so nested blocks stay inside.
const std::array<Regex, 4>& body_patterns() {
  static const std::array<Regex, 4> patterns = {
      Regex(R"(\$\$\s*(.*?)\s*\$\$)", RE_DOTALL | RE_IGNORECASE),
      Regex(R"(\b(?:AS|IS)\b\s*(?:DECLARE\b.*?)?\bBEGIN\b(.*)\bEND\b\s*(?:\w+\s*)?;?\s*$)",
            RE_DOTALL | RE_IGNORECASE),
      Regex(R"(\bAS\b\s*\n\s*BEGIN\b(.*)\bEND\b\s*$)", RE_DOTALL | RE_IGNORECASE),
      Regex(R"(\bBEGIN\b(.*)\bEND\b)", RE_DOTALL | RE_IGNORECASE),
  };
  return patterns;
}

const Regex& declare_start_re() {
  static const Regex re(R"(\s*DECLARE\b)", RE_IGNORECASE);
  return re;
}

// Row order is priority: detect_dynamic returns the label of the first row that matches, wherever
// in the statement the match lies.
const std::vector<std::pair<Regex, std::string>>& dynamic_patterns() {
  static const std::vector<std::pair<Regex, std::string>> patterns = [] {
    std::vector<std::pair<Regex, std::string>> rows;
    const auto row = [&](const char* pattern, const char* label) {
      rows.emplace_back(Regex(pattern, RE_IGNORECASE), label);
    };
    row(R"(\bDBMS_SQL\s*\.)", "DBMS_SQL");
    row(R"(\bEXEC(?:UTE)?\s+IMMEDIATE\b)", "EXECUTE IMMEDIATE");
    row(R"(\bEXECUTE\s+FORMAT\s*\()", "EXECUTE format(\u2026)");
    // The lookbehind keeps a qualified routine name such as s.EXEC(1) from counting as dynamic
    // SQL.
    row(R"((?<!\.)\bEXEC(?:UTE)?\s*\()", "EXEC(@var)");
    row(R"(\bsp_executesql\b)", "sp_executesql");
    row(R"(\bPREPARE\s+\w+\s+FROM\b)", "PREPARE \u2026 FROM");
    // The name must end the statement, so "EXECUTE st USING @a" does not match; the lookahead
    // leaves the IMMEDIATE and FORMAT( forms to their own rows.
    row(R"(\bEXECUTE\s+(?!IMMEDIATE\b|FORMAT\s*\()[\w@]+\s*$)", "EXECUTE <var>");
    return rows;
  }();
  return patterns;
}

// The @ is required here and cannot match the \w+ name of the MySQL form, so a DECLARE is not
// taken by both. Group 2 stays unset when no value is given.
const Regex& declare_tsql_re() {
  static const Regex re(R"(\bDECLARE\s+(@\w+)\s+[\w\s()]+?(?:=\s*(.+?))?;)",
                        RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& declare_oracle_re() {
  // One declaration per line: the type may not run on into the next line, or a routine header
  // ("CREATE ... IS") would take the first declaration's value as its own.
  static const Regex re(R"(^\s*(\w+)\s+\w[\w \t()]*(?::=\s*(.+?))?;)",
                        RE_IGNORECASE | RE_MULTILINE);
  return re;
}

const Regex& declare_mysql_re() {
  static const Regex re(R"(\bDECLARE\s+(\w+)\s+[\w\s()]+?(?:DEFAULT\s+(.+?))?;)",
                        RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& set_tsql_re() {
  static const Regex re(R"(\bSET\s+(@\w+)\s*=\s*(.+?)\s*;)", RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& assign_oracle_re() {
  static const Regex re(R"(\b(\w+)\s*:=\s*(.+?)\s*;)", RE_IGNORECASE | RE_DOTALL);
  return re;
}

// Statements such as "RETURN v;" have the same shape as "name type;", so these words are refused
// as variable names. The anchors compare the whole word, and a name like if_count still passes.
const Regex& declaration_keyword_re() {
  static const Regex re(R"((?i)^(SELECT|INSERT|UPDATE|DELETE|BEGIN|END|IF|ELSE|RETURN)$)");
  return re;
}

const Regex& assignment_keyword_re() {
  static const Regex re(R"((?i)^(SELECT|INSERT|UPDATE|DELETE|BEGIN|END)$)");
  return re;
}

const Regex& begin_word_re() {
  static const Regex re(R"(\bBEGIN\b)", RE_IGNORECASE);
  return re;
}

// The returned view points into holder, so it is valid only until holder is changed or destroyed.
// No value means that the declaration gave none.
std::optional<std::string_view> value_of(const Match& m, std::optional<std::string>& holder) {
  holder = m.group_opt(2);
  return holder ? std::optional<std::string_view>(*holder) : std::nullopt;
}

}  // namespace

// Quoted and dollar-quoted runs are copied in one step, so comment marks inside them are never
// examined. Comments are likewise skipped in one step, so a quote inside a comment opens nothing.
std::string strip_comments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      const std::size_t line_end = text.find('\n', i);
      // Stops at the line feed instead of after it, so the next round copies it and the line count
      // holds.
      i = line_end == std::string_view::npos ? text.size() : line_end;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t close = text.find("*/", i + 2);
      // An unclosed block comment swallows the rest of the text, though its line feeds are still
      // written.
      const std::size_t stop = close == std::string_view::npos ? text.size() : close;
      for (std::size_t k = i + 2; k < stop; ++k) {
        if (text[k] == '\n') out += '\n';
      }
      i = close == std::string_view::npos ? text.size() : close + 2;
      continue;
    }
    if (c == '$') {
      if (const std::size_t delimiter = dollar_delimiter_at(text, i)) {
        // Only the same delimiter closes the run: $$ inside $body$ ... $body$ is plain content.
        // Without a closing one the rest is kept whole.
        const std::size_t close = text.find(text.substr(i, delimiter), i + delimiter);
        const std::size_t stop = close == std::string_view::npos ? text.size() : close + delimiter;
        out.append(text.substr(i, stop - i));
        i = stop;
        continue;
      }
    }
    if (c == '\'' || c == '"') {
      const std::size_t stop = quoted_end(text, i, c);
      out.append(text.substr(i, stop - i));
      i = stop;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

ExtractedBody extract_body(std::string_view text) {
  for (const Regex& pattern : body_patterns()) {
    const auto m = pattern.search(text);
    if (!m || m->start(1) < 0) continue;
    std::string body = m->group(1);
    // A blank body does not end the search: for "AS $$   $$ BEGIN x; END" the later BEGIN ... END
    // pattern supplies " x; ".
    if (text::strip(body).empty()) continue;
    const std::size_t offset = text::code_point_index(text, static_cast<std::size_t>(m->start(1)));
    if (declare_start_re().match(body)) {
      auto [inner, position] = inner_begin_end(body);
      // position counts from the start of the body, so the body's own offset is added. If no inner
      // block is found, the body is returned with its DECLARE part.
      if (!inner.empty()) return {std::move(inner), offset + position};
    }
    return {std::move(body), offset};
  }
  return {std::string(text), 0};
}

std::size_t line_of(std::string_view text, std::size_t offset) {
  // The character at the offset is left out of the count, so a line feed belongs to the line it
  // ends.
  const std::string_view head = text.substr(0, text::byte_offset(text, offset));
  std::size_t line = 1;
  for (char c : head) {
    if (c == '\n') ++line;
  }
  return line;
}

// Each pass runs over the whole body, so an assignment overrides a declaration even when it stands
// earlier in the text. Within one pass, text order holds.
VariableContext extract_variables(std::string_view body) {
  VariableContext context;
  std::optional<std::string> value;
  for (const Match& m : declare_tsql_re().finditer(body)) {
    context.declare(m.group(1), value_of(m, value));
  }
  for (const Match& m : declare_mysql_re().finditer(body)) {
    context.declare(m.group(1), value_of(m, value));
  }
  for (const Match& m : declare_oracle_re().finditer(body)) {
    if (declaration_keyword_re().match(m.group(1))) continue;
    context.declare(m.group(1), value_of(m, value));
  }
  for (const Match& m : set_tsql_re().finditer(body)) context.assign(m.group(1), m.group(2));
  for (const Match& m : assign_oracle_re().finditer(body)) {
    if (assignment_keyword_re().match(m.group(1))) continue;
    context.assign(m.group(1), m.group(2));
  }
  return context;
}

std::optional<std::string> detect_dynamic(std::string_view stmt) {
  for (const auto& [pattern, label] : dynamic_patterns()) {
    if (pattern.search(stmt)) return label;
  }
  return std::nullopt;
}

// Expects text without comments, since a BEGIN inside a comment would end the declare section
// early. Without any BEGIN the result is empty.
std::map<std::string, std::string> scan_cursor_definitions(std::string_view clean_body) {
  std::map<std::string, std::string> cursors;
  const auto begin = begin_word_re().search(clean_body);
  if (!begin) return cursors;
  const std::string_view declare_section =
      clean_body.substr(0, static_cast<std::size_t>(begin->start()));
  const sqlkit::NodeClass* cursor_def = parser::dialects::procedural_nodes().CursorDef;
  for (const StatementEntry& entry : split_statements(declare_section)) {
    // The statement itself must open with CURSOR. A cursor that follows the routine header with no
    // semicolon between them is part of the header's statement and is not collected.
    if (!text::starts_with(text::upper(text::strip(entry.statement_text)), "CURSOR")) continue;
    const auto parsed = parse_gaussdb(entry.statement_text);
    // A declaration that cannot be parsed is passed over, and the others are still collected.
    if (!parsed) continue;
    for (const sqlkit::Expr* statement : parsed->statements) {
      if (statement == nullptr || statement->cls() != cursor_def) continue;
      const sqlkit::Expr* name_node = statement->this_();
      std::string name;
      if (name_node != nullptr) {
        name =
            !name_node->name().empty() ? std::string(name_node->name()) : name_or_text(name_node);
      }
      if (name.empty()) continue;
      const sqlkit::Expr* query = statement->expression();
      const std::string query_text = query == nullptr ? "" : render_gaussdb(query);
      if (query_text.empty()) continue;
      // Names differing only in case share one entry, and the later declaration wins.
      cursors[text::lower(name)] = query_text;
    }
  }
  return cursors;
}

}  // namespace ostrel::lineage::source::stored_procedure
