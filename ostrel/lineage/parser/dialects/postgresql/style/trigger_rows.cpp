// The rows a trigger function reads: NEW and OLD are rows of the table its trigger fires on,
// and so are the transition tables its triggers declare.
#include <algorithm>

#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace {

// CREATE TRIGGER name ... ON table ... EXECUTE FUNCTION|PROCEDURE fn(, within one statement.
const Regex& trigger_re() {
  static const Regex re(
      R"(\bCREATE\s+(?:OR\s+REPLACE\s+)?(?:CONSTRAINT\s+)?TRIGGER\s+[^;]*?\bON\s+([\w$."]+)[^;]*?\bEXECUTE\s+(?:FUNCTION|PROCEDURE)\s+([\w$."]+)\s*\()",
      RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& row_field_re() {
  static const Regex re(R"(\b(?:NEW|OLD)\.(\w+\b|"(?:[^"]|"")+"))", RE_IGNORECASE);
  return re;
}

std::string unquoted(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c != '"') out += c;
  }
  return out;
}

// `v := NEW;` keeps the row in v: v's fields from then on are the table's columns, and the
// assignment itself writes no column.
std::string rows_kept_in_variables(std::string out, const std::string& table) {
  static const Regex keep(
      R"((^|;|\bTHEN\b|\bELSE\b|\bBEGIN\b|\bLOOP\b)(\s*)(\w+)\s*:?=\s*(?:NEW|OLD)\s*(?=;))",
      RE_IGNORECASE);
  std::vector<std::string> variables;
  out = keep.sub(
      [&](const Match& m) {
        variables.push_back(m.group(3));
        return m.group(1) + m.group(2);
      },
      out);
  for (const std::string& variable : variables) {
    const Regex field("\\b" + regex_escape(variable) + R"(\.(\w+\b|"(?:[^"]|"")+"))",
                      RE_IGNORECASE);
    out = field.sub(table + R"(.\1)", out);
  }
  return out;
}

}  // namespace

TriggerTables read_trigger_tables(std::string_view sql) {
  TriggerTables tables;
  if (!preprocess::may_contain_any_word(sql, {"trigger"})) return tables;
  auto add = [&](const std::string& function, const std::string& table) {
    std::vector<std::string>& fired_on = tables[function];
    for (const std::string& known : fired_on) {
      if (text::lower(known) == text::lower(table)) return;
    }
    fired_on.push_back(table);
  };
  for (const Match& m : trigger_re().finditer(sql)) {
    const std::string function = text::lower(unquoted(m.group(2)));
    const std::string table = unquoted(m.group(1));
    add(function, table);
    // Also under its bare name, for a function created without its schema.
    if (const std::size_t dot = function.rfind('.'); dot != std::string::npos) {
      add(function.substr(dot + 1), table);
    }
  }
  return tables;
}

TransitionTables read_transition_tables(std::string_view sql) {
  TransitionTables tables;
  if (!preprocess::may_contain_any_word(sql, {"referencing"})) return tables;
  static const Regex transition(R"(\b(?:NEW|OLD)\s+TABLE\s+(?:AS\s+)?(\w+))", RE_IGNORECASE);
  for (const Match& m : trigger_re().finditer(sql)) {
    const std::string function = text::lower(unquoted(m.group(2)));
    const std::string statement = m.group(0);
    for (const Match& name : transition.finditer(statement)) {
      for (const std::string& key :
           {function,
            function.substr(function.rfind('.') == std::string::npos ? 0
                                                                     : function.rfind('.') + 1)}) {
        std::vector<std::string>& names = tables[key];
        if (std::find(names.begin(), names.end(), name.group(1)) == names.end()) {
          names.push_back(name.group(1));
        }
      }
    }
  }
  return tables;
}

std::string substitute_transition_tables(std::string_view body,
                                         const std::vector<std::string>& names,
                                         std::string_view table) {
  std::string out(body);
  for (const std::string& name : names) {
    const Regex reference(
        R"(\b(FROM|JOIN)(\s+))" + name +
            R"(\b(?!\s*\.)(\s+(?:AS\s+)?(?!(?:WHERE|JOIN|INNER|LEFT|RIGHT|FULL|CROSS|NATURAL|ON|)"
            R"(USING|GROUP|ORDER|HAVING|LIMIT|OFFSET|UNION|WINDOW|RETURNING)\b)\w+)?)",
        RE_IGNORECASE);
    out = reference.sub(
        [&](const Match& m) {
          const std::optional<std::string> alias = m.group_opt(3);
          return m.group(1) + m.group(2) + std::string(table) + (alias ? *alias : " AS " + name);
        },
        out);
  }
  return out;
}

std::string substitute_trigger_rows(std::string_view body, std::string_view table) {
  const std::string name(table);
  // NEW.col := expr, a statement of its own, sets the column of the row being written (a quoted
  // name keeps its quotes). The closing ";" stays unconsumed: it opens the next assignment.
  static const Regex assignment(
      R"((^|;|\bTHEN\b|\bELSE\b|\bBEGIN\b|\bLOOP\b)(\s*)NEW\.(\w+|"(?:[^"]|"")+")\s*:?=\s*([^;]*)(?=;))",
      RE_IGNORECASE);
  std::string out = assignment.sub(R"(\1\2UPDATE )" + name + R"( SET \3 = \4)", body);
  // SELECT list INTO NEW.a, NEW.b FROM ... sets those columns from the query's row.
  static const Regex select_into_row(
      R"(\bSELECT\s+((?:(?!\bINTO\b)[^;])+?)\s+INTO\s+(?:STRICT\s+)?((?:NEW\.(?:\w+|"(?:[^"]|"")+")\s*,\s*)*NEW\.(?:\w+|"(?:[^"]|"")+"))\s+(FROM\b[^;]*)(?=;))",
      RE_IGNORECASE);
  out = select_into_row.sub(
      [&](const Match& m) {
        std::vector<std::string> columns;
        const std::string targets = m.group(2);
        for (const Match& field : row_field_re().finditer(targets)) {
          columns.push_back(field.group(1));
        }
        const std::string query = "(SELECT " + m.group(1) + " " + m.group(3) + ")";
        if (columns.size() == 1) return "UPDATE " + name + " SET " + columns[0] + " = " + query;
        return "UPDATE " + name + " SET (" + text::join(columns, ", ") + ") = " + query;
      },
      out);
  // SELECT ..., NEW.* reads the row's columns; a query without FROM reads them from the table.
  static const Regex whole_row_query(R"(\bSELECT\b[^;]*?\b(?:NEW|OLD)\.\*[^;]*)",
                                     RE_IGNORECASE | RE_DOTALL);
  static const Regex whole_row(R"(\b(?:NEW|OLD)\.\*)", RE_IGNORECASE);
  static const Regex from_word(R"(\bFROM\b)", RE_IGNORECASE);
  out = whole_row_query.sub(
      [&](const Match& m) {
        std::string query = whole_row.sub(name + ".*", m.group(0));
        if (!from_word.search(query)) query = text::rstrip(query) + " FROM " + name;
        return query;
      },
      out);
  out = row_field_re().sub(name + R"(.\1)", out);
  // The whole row handed to a function (log_row(NEW), row_to_json(OLD)) is the table's row.
  static const Regex row_argument(R"(\b(\w+)(\s*\(\s*)(?:NEW|OLD)\b(?!\s*\.)(?=\s*[,)]))",
                                  RE_IGNORECASE);
  out = row_argument.sub(
      [&](const Match& m) {
        const std::string word = text::upper(m.group(1));
        if (word == "VALUES" || word == "IN") return m.group(0);
        return m.group(1) + m.group(2) + name + ".*";
      },
      out);
  return rows_kept_in_variables(out, name);
}

}  // namespace ostrel::lineage::parser::styles::pgpl
