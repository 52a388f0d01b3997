/*
 * Finds the SQL text that a T-SQL EXEC runs when that text can be worked out from literals alone.
 * note_assignments keeps a map from variable names to known texts, and text_of reads that map to
 * resolve the argument of an EXEC. Both lean on literal_text, which joins literals and known
 * variables and gives up on anything else. Statements have to be noted in their order in the body,
 * since a text is only as current as the last assignment noted.
 */
#include "ostrel/lineage/parser/dialects/tsql/dynamic_sql.hpp"

#include <cctype>
#include <vector>

#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

// Bytes from 0x80 up count as part of a name, so a UTF-8 name is not cut in the middle.
bool is_name_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' ||
         c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// The result is a view into `statement`, which note_assignments relies on to find where the word
// ends. Only letters are taken, so EXEC('...') gives EXEC, and a statement that begins with @
// gives an empty view.
std::string_view first_word(std::string_view statement) {
  std::size_t begin = 0;
  while (begin < statement.size() && std::isspace(static_cast<unsigned char>(statement[begin]))) {
    ++begin;
  }
  std::size_t end = begin;
  while (end < statement.size() && std::isalpha(static_cast<unsigned char>(statement[end]))) ++end;
  return statement.substr(begin, end - begin);
}

// `text` cut at each comma outside quotes, brackets and parentheses.
std::vector<std::string_view> top_level_items(std::string_view text) {
  std::vector<std::string_view> items;
  std::size_t begin = 0;
  int depth = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\'' || c == '[' || c == '"') {
      const char close = c == '[' ? ']' : c;
      const std::size_t end = text.find(close, at + 1);
      // With a quote that never closes, the rest of the text stays one item.
      if (end == std::string_view::npos) break;
      at = end;  // a doubled quote is two quoted runs side by side
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      items.push_back(text.substr(begin, at - begin));
      begin = at + 1;
    }
  }
  items.push_back(text.substr(begin));
  return items;
}

// Every variable the pattern's first group names in `statement`.
template <typename Each>
void each_variable(const Regex& pattern, std::string_view statement, Each each) {
  for (const Match& m : pattern.finditer(statement)) each(text::lower(m.group(1)));
}

}  // namespace

// Operands and + signs must alternate, or there is no text at all. With @t known as c, N'a''b' +
// @t gives a'bc.
std::optional<std::string> DynamicSqlTexts::literal_text(std::string_view expression) const {
  std::string out;
  bool operand_due = true;
  std::size_t at = 0;
  while (true) {
    while (at < expression.size() && std::isspace(static_cast<unsigned char>(expression[at]))) {
      ++at;
    }
    if (at >= expression.size()) break;
    const char c = expression[at];
    if (!operand_due) {
      if (c == '+') {
        operand_due = true;
        ++at;
        continue;
      }
      // A semicolon may end the expression only when nothing but blanks and semicolons follow.
      if (c == ';' && expression.find_first_not_of(" \t\r\n;", at) == std::string_view::npos) {
        break;
      }
      return std::nullopt;
    }
    if ((c == 'N' || c == 'n') && at + 1 < expression.size() && expression[at + 1] == '\'') ++at;
    if (expression[at] == '\'') {
      for (++at;; ++at) {
        if (at >= expression.size()) return std::nullopt;
        if (expression[at] == '\'') {
          if (at + 1 < expression.size() && expression[at + 1] == '\'') {
            out += '\'';
            ++at;
            continue;
          }
          ++at;
          break;
        }
        out += expression[at];
      }
    } else if (c == '@') {
      const std::size_t begin = at;
      while (at < expression.size() && is_name_character(expression[at])) ++at;
      auto known = texts_.find(text::lower(expression.substr(begin, at - begin)));
      // A name never noted and a name noted without a text end the same way: one unknown part
      // makes the whole text unknown.
      if (known == texts_.end() || !known->second) return std::nullopt;
      out += *known->second;
    } else {
      return std::nullopt;
    }
    operand_due = false;
  }
  // Reached with an operand still due when the expression is blank or ends in a +.
  if (operand_due) return std::nullopt;
  return out;
}

void DynamicSqlTexts::note_assignments(std::string_view statement) {
  const std::string_view word = first_word(statement);
  if (statement.find('@') == std::string_view::npos) return;
  if (upper_equals(word, "SET") || upper_equals(word, "DECLARE")) {
    static const Regex assigned(
        R"(^\s*(?:SET|DECLARE)\s+(@[\w@#$]+)\s*(?:(?:AS\s+)?\w+(?:\s*\([^)]*\))?\s*)?=(.*)$)",
        RE_IGNORECASE | RE_DOTALL);
    if (std::optional<Match> m = assigned.search(statement)) {
      const std::string name = text::lower(m->group(1));
      // The value is worked out before the map changes, so SET @v = @v + 'b' after SET @v = 'a'
      // gives ab. A value that is not literal is stored as nullopt, which replaces the older text.
      std::optional<std::string> value = literal_text(m->group(2));
      texts_.insert_or_assign(name, std::move(value));
    }
    return;
  }
  // SELECT @v = col, FETCH ... INTO @v, EXEC p @v OUTPUT: values of the data, not of the text.
  auto forget = [&](const std::string& name) { texts_.insert_or_assign(name, std::nullopt); };
  if (upper_equals(word, "SELECT")) {
    static const Regex selected(R"((@[\w@#$]+)\s*=(?!=))");
    // Every variable set or compared with = is forgotten first, and the loop below gives texts
    // back only to plain literal items. SELECT @v = 'a' FROM t therefore leaves @v without one.
    each_variable(selected, statement, forget);
    // SELECT @v = '...' of no table assigns as SET does; an item that reads a table, or any
    // text after the last item (FROM, WHERE), leaves its variable without a text.
    static const Regex assigned(R"(^\s*(@[\w@#$]+)\s*=(?!=)(.*)$)", RE_DOTALL);
    const std::string_view items =
        statement.substr(static_cast<std::size_t>(word.data() - statement.data()) + word.size());
    for (std::string_view item : top_level_items(items)) {
      if (std::optional<Match> m = assigned.search(item)) {
        std::optional<std::string> value = literal_text(m->group(2));
        if (value) texts_.insert_or_assign(text::lower(m->group(1)), std::move(value));
      }
    }
  } else if (upper_equals(word, "FETCH")) {
    static const Regex fetched(R"((@[\w@#$]+))");
    const std::size_t into = text::upper(statement).find("INTO");
    // Only the names after INTO receive data; a cursor variable before it keeps its entry.
    if (into != std::string::npos) each_variable(fetched, statement.substr(into), forget);
  } else if (upper_equals(word, "EXEC") || upper_equals(word, "EXECUTE")) {
    static const Regex output(R"((@[\w@#$]+)\s+OUT(?:PUT)?\b)", RE_IGNORECASE);
    each_variable(output, statement, forget);
  }
}

// Group 1 is the content of EXEC (...), group 2 the first argument of sp_executesql. That argument
// must be one literal or one variable, while the parentheses may hold a whole + expression.
std::optional<std::string> DynamicSqlTexts::text_of(std::string_view statement) const {
  const std::string_view word = first_word(statement);
  if (!upper_equals(word, "EXEC") && !upper_equals(word, "EXECUTE")) return std::nullopt;
  // The text is the first argument: sp_executesql's further arguments are its parameters.
  static const Regex dynamic(R"(^\s*EXEC(?:UTE)?\s*(?:\((.*)\)\s*;?\s*$|)"
                             R"((?:\[?\w+\]?\.){0,2}\[?sp_executesql\]?\s+(?:@stmt\s*=\s*)?)"
                             R"((N?'(?:[^']|'')*'|@[\w@#$]+)\s*(?:[,;]|$)))",
                             RE_IGNORECASE | RE_DOTALL);
  std::optional<Match> found = dynamic.search(statement);
  if (!found) return std::nullopt;
  return literal_text(found->group_opt(1).value_or(found->group_opt(2).value_or("")));
}

}  // namespace ostrel::lineage::parser::tsql
