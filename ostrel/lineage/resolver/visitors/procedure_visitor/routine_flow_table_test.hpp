#pragma once
// A generated table of column flow through routine bodies: each form of a language (SELECT INTO,
// cursors, records, OUT parameters, functions, triggers ...) is written in many variants (alone
// or among routines that reuse its names; plain, mixed-case and quoted names; with and without
// schema and optional semicolons; inside IF, a loop or a handler), and each row is checked by the
// "source -> target" column pairs a user reads off the result, variables transparent. A language
// adds its forms in its own file and calls run_table.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"

namespace ostrel::lineage::resolver::testing::routine_flow {

enum class Position { kAlone, kFirst, kAfterOne, kAfterTwo };
enum class Spelling { kPlain, kMixedCase, kQuoted, kQuotedAtDeclaration };
enum class Context { kTop, kIf, kLoop, kHandler };

struct Variant {
  Position position = Position::kAlone;
  Spelling spelling = Spelling::kPlain;
  bool schema = false;
  bool semicolons = true;  // the semicolons the language lets out are written
  Context context = Context::kTop;

  std::string name() const {
    static const char* positions[] = {"alone", "first", "after_one", "after_two"};
    static const char* spellings[] = {"plain", "mixed", "quoted", "quoted_decl"};
    static const char* contexts[] = {"top", "if", "loop", "handler"};
    return std::string(positions[static_cast<int>(position)]) + "/" +
           spellings[static_cast<int>(spelling)] + "/" + (schema ? "schema" : "bare") + "/" +
           (semicolons ? "semi" : "nosemi") + "/" + contexts[static_cast<int>(context)];
  }
};

// Spelling helpers for the languages' spell functions.
inline std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
inline std::string capitalized(std::string name, std::size_t at = 0) {
  name[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[at])));
  return name;
}

// What a language knows of its own spelling and blocks.
struct Language {
  std::string name;
  std::string dialect;
  std::string schema = "etl";
  // The schema a call of a routine without one names ("dbo" in T-SQL); none when it needs none.
  std::string call_schema = "";
  // The schema the language files a table written without one in ("dbo" in T-SQL). The rows
  // are about routine flows, so a pair is matched with or without it.
  std::string table_schema = "";
  // A routine-local name (variable, parameter, cursor, record) as written at its declaration
  // or at a use, in a spelling. Every spelling names the same variable.
  std::function<std::string(const std::string& name, Spelling, bool at_declaration)> spell;
  // Statements run inside the context (IF, a loop, a handler), as the body of a routine.
  std::function<std::string(const std::string& statements, Context)> wrap;
  // The whole script of a row as the variant writes it, where the language's own fields need it
  // (MySQL's DELIMITER); none leaves it as filled.
  std::function<std::string(const std::string& script, const Variant&)> finish = {};
};

// The names one instance of a form writes. The instance under test has no prefix; the routines
// placed around it reuse its local names but read and write other tables and are other routines.
struct Names {
  const Language& language;
  const Variant& variant;
  std::string prefix;

  std::string table(const std::string& base) const {
    return variant.schema ? language.schema + "." + prefix + base : prefix + base;
  }
  std::string routine(const std::string& base) const { return table(base); }
  // The node id of a column of table(base).
  std::string column(const std::string& base, const std::string& name) const {
    return table(base) + "." + name;
  }
  std::string pair(const std::string& source_table, const std::string& source_column,
                   const std::string& target_table, const std::string& target_column) const {
    return column(source_table, source_column) + " -> " + column(target_table, target_column);
  }
  std::string declared(const std::string& name) const {
    return language.spell(name, variant.spelling, true);
  }
  std::string used(const std::string& name) const {
    return language.spell(name, variant.spelling, false);
  }
  // An optional semicolon.
  std::string end() const { return variant.semicolons ? ";" : ""; }
  std::string wrap(const std::string& statements) const {
    return language.wrap(statements, variant.context);
  }
  // A text with its names filled in: {t:src} a table, {r:p} a routine, {d:v} a local name at its
  // declaration, {u:v} at a use, {q:f} a routine with its schema, {;} an optional semicolon,
  // {prefix} the instance's prefix.
  std::string fill(const std::string& text) const {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t open = text.find('{', at);
      const std::size_t close = open == std::string::npos ? open : text.find('}', open);
      if (close == std::string::npos) break;
      out += text.substr(at, open - at);
      const std::string field = text.substr(open + 1, close - open - 1);
      const std::string name = field.size() > 2 ? field.substr(2) : "";
      if (field == ";") {
        out += end();
      } else if (field == "prefix") {
        out += prefix;
      } else if (field.starts_with("t:")) {
        out += table(name);
      } else if (field.starts_with("r:")) {
        out += routine(name);
      } else if (field.starts_with("q:")) {
        out += variant.schema || language.call_schema.empty()
                   ? routine(name)
                   : language.call_schema + "." + routine(name);
      } else if (field.starts_with("d:")) {
        out += declared(name);
      } else if (field.starts_with("u:")) {
        out += used(name);
      } else {
        out += text.substr(open, close - open + 1);
      }
      at = close + 1;
    }
    return out + text.substr(at);
  }
};

// One form: a script template (see Names::fill) whose statements between "<<" and ">>" are
// placed in the variant's context, and the pairs it must and must not give, each
// "table.column -> table.column" with the tables' base names.
struct Form {
  std::string name;
  std::string sql = {};
  std::vector<std::string> present = {};
  std::vector<std::string> absent = {};
  // Nodes the graph must hold, each "id TYPE", filled in as the script is.
  std::vector<std::string> nodes = {};

  bool has_contexts() const { return sql.find("<<") != std::string::npos; }
};

struct Instance {
  std::string sql;
  std::vector<std::string> present = {};  // "source -> target" node ids
  std::vector<std::string> absent = {};
  std::vector<std::string> nodes = {};  // "id TYPE"
};

inline std::string pair_ids(const Names& names, const std::string& pair) {
  const std::size_t arrow = pair.find(" -> ");
  const auto id = [&](const std::string& column) {
    const std::size_t dot = column.rfind('.');
    return names.column(column.substr(0, dot), column.substr(dot + 1));
  };
  return id(pair.substr(0, arrow)) + " -> " + id(pair.substr(arrow + 4));
}

inline Instance instance_of(const Form& form, const Names& names) {
  std::string sql = form.sql;
  for (std::size_t open; (open = sql.find("<<")) != std::string::npos;) {
    const std::size_t close = sql.find(">>", open);
    sql = sql.substr(0, open) + names.wrap(sql.substr(open + 2, close - open - 2)) +
          sql.substr(close + 2);
  }
  Instance instance{.sql = names.fill(sql)};
  for (const std::string& pair : form.present) instance.present.push_back(pair_ids(names, pair));
  for (const std::string& pair : form.absent) instance.absent.push_back(pair_ids(names, pair));
  for (const std::string& node : form.nodes) instance.nodes.push_back(names.fill(node));
  return instance;
}

struct Row {
  std::string name;
  std::string sql;
  std::vector<std::string> present;
  std::vector<std::string> absent;
  std::vector<std::string> nodes;
};

// The variants each form is written in: the plain one, each dimension changed alone, and a few
// that change several at once.
inline std::vector<Variant> variants(bool has_contexts) {
  std::vector<Variant> all = {{}};
  for (Position p : {Position::kFirst, Position::kAfterOne, Position::kAfterTwo})
    all.push_back({.position = p});
  for (Spelling s : {Spelling::kMixedCase, Spelling::kQuoted, Spelling::kQuotedAtDeclaration})
    all.push_back({.spelling = s});
  all.push_back({.schema = true});
  all.push_back({.semicolons = false});
  if (has_contexts) {
    for (Context c : {Context::kIf, Context::kLoop, Context::kHandler})
      all.push_back({.context = c});
  }
  all.push_back({.position = Position::kAfterTwo,
                 .spelling = Spelling::kQuoted,
                 .schema = true,
                 .semicolons = false,
                 .context = has_contexts ? Context::kLoop : Context::kTop});
  all.push_back({.position = Position::kAfterOne,
                 .spelling = Spelling::kMixedCase,
                 .schema = true,
                 .context = has_contexts ? Context::kIf : Context::kTop});
  return all;
}

// One row: the instance under test placed among routines of the same form that reuse its local
// names; no pair may cross between them.
inline Row make_row(const Language& language, const Form& form, const Variant& variant) {
  const Instance main = instance_of(form, Names{language, variant, ""});
  Row row{.name = form.name + "/" + variant.name(),
          .sql = main.sql,
          .present = main.present,
          .absent = main.absent,
          .nodes = main.nodes};
  const int others = variant.position == Position::kAlone || variant.position == Position::kFirst
                         ? (variant.position == Position::kFirst ? 1 : 0)
                         : (variant.position == Position::kAfterOne ? 1 : 2);
  std::string before;
  std::string after;
  for (int i = 1; i <= others; ++i) {
    const Instance other =
        instance_of(form, Names{language, variant, "o" + std::to_string(i) + "_"});
    (variant.position == Position::kFirst ? after : before) += other.sql + "\n";
    for (const std::string& mine : main.present) {
      for (const std::string& theirs : other.present) {
        const std::size_t a = mine.find(" -> ");
        const std::size_t b = theirs.find(" -> ");
        row.absent.push_back(mine.substr(0, a) + theirs.substr(b));
        row.absent.push_back(theirs.substr(0, b) + mine.substr(a));
      }
    }
  }
  row.sql = before + row.sql + "\n" + after;
  if (language.finish) row.sql = language.finish(row.sql, variant);
  return row;
}

// Why a row fails: the pairs missing and the pairs that must not be there; empty when it holds.
inline std::string row_fault(const Language& language, const Row& row) {
  const LineageGraph graph = resolve_script(language.dialect, row.sql);
  std::set<std::string> pairs = flow_pairs(graph);
  const std::string schema = language.table_schema + ".";
  const auto bare = [&](const std::string& id) {
    return !language.table_schema.empty() && id.starts_with(schema) ? id.substr(schema.size()) : id;
  };
  if (!language.table_schema.empty()) {
    for (const std::string& pair : std::set<std::string>(pairs)) {
      const std::size_t arrow = pair.find(" -> ");
      pairs.insert(bare(pair.substr(0, arrow)) + " -> " + bare(pair.substr(arrow + 4)));
    }
  }
  std::string fault;
  std::set<std::string> nodes;
  for (const LineageNode& node : graph.nodes) {
    nodes.insert(node.id + " " + std::string(to_string(node.type)));
    nodes.insert(bare(node.id) + " " + std::string(to_string(node.type)));
  }
  for (const std::string& node : row.nodes) {
    if (!nodes.contains(node)) fault += "  no node " + node + "\n";
  }
  // Every row is valid code: no statement of it may be lost to the parser.
  for (const ParseWarning& warning : graph.warnings) {
    for (const char* code : {"PARSE_ERROR", "PARSE_FAILED", "BATCH_PARSE_ERROR", "STMT_SKIPPED"}) {
      if (warning.code == code) fault += "  " + warning.code + " " + warning.message + "\n";
    }
  }
  for (const std::string& pair : row.present) {
    if (!pairs.contains(pair)) fault += "  missing " + pair + "\n";
  }
  for (const std::string& pair : row.absent) {
    if (pairs.contains(pair)) fault += "  wrong   " + pair + "\n";
  }
  return fault;
}

// Whether a row's name matches a pattern: "*" stands for any run of characters.
inline bool matches(const std::string& pattern, const std::string& name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Every row of every form: each must hold unless a pattern of `known_failures` names it, and a
// row a pattern names must not hold. Prints how many hold.
inline void run_table(const Language& language, const std::vector<Form>& forms,
                      const std::vector<std::string>& known_failures) {
  int rows = 0;
  int held = 0;
  std::vector<std::string> healed;
  for (const Form& form : forms) {
    for (const Variant& variant : variants(form.has_contexts())) {
      const Row row = make_row(language, form, variant);
      ++rows;
      const std::string fault = row_fault(language, row);
      bool known = false;
      for (const std::string& pattern : known_failures) known = known || matches(pattern, row.name);
      if (fault.empty()) {
        ++held;
        if (known) healed.push_back(row.name);
      } else if (!known) {
        ADD_FAILURE() << language.name << " " << row.name << "\n" << fault << row.sql;
      }
    }
  }
  std::cout << "[ routine flow ] " << language.name << ": " << held << " of " << rows
            << " rows hold\n";
  // A known failure that holds by now is taken off the list, so that the list stays true.
  for (const std::string& name : healed) {
    ADD_FAILURE() << language.name << " " << name << " holds now: take it off the known failures";
  }
}

}  // namespace ostrel::lineage::resolver::testing::routine_flow
