// The routine driver: finds every routine, DO block and control block of a script, records
// parameters, subprograms and function results, hands PL/pgSQL bodies to the body processor and
// rewrites the script so that bodies are emptied and their statements follow each routine.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "ostrel/lineage/parser/dialects/postgresql/body/body_tree.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_parse.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_text.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_tokens.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/lineage/parser/preprocess/text_utils.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

std::size_t body_length(const RoutineHeader& header) { return text::length(header.body_text); }

bool is_blank(std::string_view s) { return strip(s).empty(); }

// Whether a comment-free PL/pgSQL body holds a statement: any word besides the block's own
// DECLARE, BEGIN, END, NULL and a bare RETURN (a RETURN of a value has words of its own).
bool holds_statements(std::string_view body) {
  const auto separator = [](char c) {
    return c == ';' || std::isspace(static_cast<unsigned char>(c));
  };
  std::size_t at = 0;
  while (at < body.size()) {
    while (at < body.size() && separator(body[at])) ++at;
    const std::size_t from = at;
    while (at < body.size() && !separator(body[at])) ++at;
    const std::string word = text::upper(body.substr(from, at - from));
    if (!word.empty() && word != "DECLARE" && word != "BEGIN" && word != "END" && word != "NULL" &&
        word != "RETURN")
      return true;
  }
  return false;
}

// One replacement of the input: [start, end) becomes `text`.
struct Edit {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;
  // The facts of the statements `text` brings, placed within it.
  std::vector<protocol::PlacedFacts> facts{};
};

std::vector<RoutineHeader> merged_records(std::string_view sql, std::set<long>& control_starts) {
  if (!may_hold_routine_blocks(sql)) return {};
  std::map<long, RoutineHeader> merged;
  const auto add = [&](std::vector<RoutineHeader> found) {
    for (RoutineHeader& header : found) {
      auto slot = merged.find(header.start);
      if (slot == merged.end()) {
        merged.emplace(header.start, std::move(header));
      } else if (body_length(header) > body_length(slot->second)) {
        slot->second = std::move(header);
      }
    }
  };
  const std::optional<Tokens> tokens = pg_tokens(sql);
  if (!tokens) return {};
  add(find_proc_headers(*tokens));
  add(find_begin_end_bodies(sql, *tokens));
  add(find_do_blocks(*tokens));
  std::vector<RoutineHeader> controls = find_control_blocks(sql, *tokens);
  for (const RoutineHeader& header : controls) control_starts.insert(header.start);
  add(std::move(controls));

  // A control block inside a longer record is part of that record's body. Starts ascend, so
  // only records that began earlier and have not ended can enclose the current one.
  std::vector<RoutineHeader> kept;
  std::multimap<long, std::size_t> open_by_end;  // end -> body length
  std::multiset<std::size_t> open_lengths;
  for (auto& [start, header] : merged) {
    while (!open_by_end.empty() && open_by_end.begin()->first <= start) {
      open_lengths.erase(open_lengths.find(open_by_end.begin()->second));
      open_by_end.erase(open_by_end.begin());
    }
    const std::size_t length = body_length(header);
    const bool nested = !open_lengths.empty() && *open_lengths.rbegin() > length;
    open_by_end.emplace(header.end, length);
    open_lengths.insert(length);
    if (nested && control_starts.count(start)) continue;
    kept.push_back(std::move(header));
  }
  std::reverse(kept.begin(), kept.end());
  return kept;
}

// The routine's text before its body.
std::string_view header_text_of(std::string_view sql, const RoutineHeader& header) {
  const long stop = header.dd_start >= 0     ? header.dd_start
                    : header.body_start >= 0 ? header.body_start
                                             : header.end;
  const std::size_t from =
      std::min<std::size_t>(static_cast<std::size_t>(header.start), sql.size());
  const std::size_t to =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(stop, header.start)), sql.size());
  return sql.substr(from, to - from);
}

bool returns_setof(std::string_view header_text) {
  static const Regex setof(R"(\bRETURNS\s+SETOF\b)", RE_IGNORECASE);
  return setof.search(header_text).has_value();
}

std::optional<std::vector<std::string>> returns_table_columns(std::string_view sql,
                                                              const RoutineHeader& header) {
  const std::string_view header_text = header_text_of(sql, header);
  if (is_blank(header_text)) return std::nullopt;
  try {
    const sqlkit::ParseResult parsed = pg_parse_one(header_text);
    const sqlkit::Expr* root = root_of(parsed);
    if (root == nullptr) return std::nullopt;
    const sqlkit::Expr* returns = root->find_arg(sqlkit::ArgKey::intern("returns")).node();
    if (returns == nullptr) {
      const sqlkit::Expr* properties = root->find_arg(key::properties).node();
      if (properties != nullptr && properties->is(exp::Properties)) {
        for (const sqlkit::Expr* property : properties->expressions()) {
          if (property->is(exp::ReturnsProperty)) {
            returns = property;
            break;
          }
        }
      }
    }
    if (returns == nullptr || returns->args().empty()) return std::nullopt;
    const sqlkit::Arg is_table = returns->find_arg(key::is_table);
    if (is_table.is_null() || !is_table.truthy()) return std::nullopt;
    const sqlkit::Expr* schema = returns->this_();
    if (schema == nullptr || !schema->is(exp::Schema)) return std::nullopt;
    std::vector<std::string> columns;
    for (const sqlkit::Expr* column : schema->expressions()) {
      if (column->is(exp::ColumnDef) && column->this_() != nullptr) {
        columns.push_back(text::lower(pg_sql(column->this_())));
      }
    }
    return columns;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

const Regex& final_end_re() {
  static const Regex re(R"(\bEND\b\s*\w*\s*;?\s*$)", RE_IGNORECASE);
  return re;
}

std::string inner_sql(const std::string& body_text) {
  std::string inner = strip(body_text);
  if (text::starts_with(text::upper(inner), "LANGUAGE")) {
    const std::size_t line_end = inner.find('\n');
    if (line_end != std::string::npos) inner = strip(inner.substr(line_end + 1));
  }
  const std::string upper = text::upper(inner);
  if (text::starts_with(upper, "BEGIN ATOMIC")) {
    inner = inner.substr(12);
  } else if (text::starts_with(upper, "BEGIN")) {
    inner = inner.substr(5);
  }
  inner = strip(inner);
  return strip(final_end_re().sub("", inner));
}

std::string statement_block(const std::vector<std::string>& statements) {
  if (statements.empty()) return "";
  return "\n" + text::join(statements, ";\n") + ";\n";
}

std::size_t clamp(long offset, std::string_view sql) {
  return offset < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(offset), sql.size());
}

// Whether the header before a bare body already ends with AS (the replacement brings its own):
// only the blanks before `at` and the word there are looked at.
bool ends_with_as(std::string_view sql, std::size_t at) {
  while (at > 0 && (sql[at - 1] == ' ' || sql[at - 1] == '\t' || sql[at - 1] == '\n' ||
                    sql[at - 1] == '\r')) {
    --at;
  }
  if (at < 2) return false;
  const char a = sql[at - 2];
  const char s = sql[at - 1];
  const bool word_before =
      at > 2 && (std::isalnum(static_cast<unsigned char>(sql[at - 3])) || sql[at - 3] == '_');
  return (a == 'A' || a == 'a') && (s == 'S' || s == 's') && !word_before;
}

std::size_t bare_cut_end(std::string_view sql, const RoutineHeader& header) {
  const std::size_t end = clamp(header.body_end, sql);
  for (std::size_t at : {end, end + 1}) {
    if (at < sql.size() && sql[at] == ';') return at + 1;
  }
  return end;
}

// The edit that replaces the routine's body, ending in `block` where it brings statements.
std::optional<Edit> block_edit_for(std::string_view sql, const RoutineHeader& header,
                                   bool sql_language, const std::string& block) {
  if (is_blank(header.body_text)) return std::nullopt;
  if (!sql_language && header.dd_start >= 0 && header.dd_end >= 0) {
    const std::size_t dd_start = clamp(header.dd_start, sql);
    const std::size_t dd_end = clamp(header.dd_end, sql);
    const std::size_t tag_close = sql.find('$', dd_start + 1);
    // Only a body that opens with "$" has tags; a quoted string holding one has none.
    if (sql[dd_start] != '$' || tag_close == std::string_view::npos || tag_close >= dd_end ||
        dd_end >= sql.size()) {
      // A body whose quote cannot be delimited stays; its statements still follow it.
      if (block.empty()) return std::nullopt;
      const std::size_t semicolon = sql.find(';', clamp(header.end, sql));
      const std::size_t at =
          semicolon == std::string_view::npos ? clamp(header.end, sql) : semicolon + 1;
      return Edit{at, at, block};
    }
    const std::size_t tag_length = tag_close - dd_start + 1;
    const std::size_t close_start = dd_end + 1 - tag_length;
    const std::size_t semicolon = sql.find(';', dd_end);
    const std::size_t insert = semicolon == std::string_view::npos ? dd_end + 1 : semicolon + 1;
    return Edit{tag_close + 1, insert,
                " " + std::string(sql.substr(close_start, insert - close_start)) + block};
  }
  if (header.body_start >= 0 && header.body_end >= 0) {
    const std::size_t start = clamp(header.body_start, sql);
    const std::string as = ends_with_as(sql, start) ? "" : "AS ";
    if (!sql_language) {
      return Edit{start, bare_cut_end(sql, header), as + "$$ $$ LANGUAGE plpgsql;" + block};
    }
    return Edit{start, bare_cut_end(sql, header),
                as + "$$ " + inner_sql(header.body_text) + " $$;"};
  }
  if (!sql_language && !block.empty()) {
    return Edit{clamp(header.start, sql), clamp(header.end, sql),
                "-- stripped PG " + header.kind + block};
  }
  return std::nullopt;
}

// `edit` with the facts of its statements placed over them: they end its text, as
// statement_block joins them.
Edit with_statement_facts(Edit edit, const std::vector<std::string>& statements,
                          const std::vector<protocol::StatementFacts>& facts,
                          std::size_t block_size) {
  std::size_t at = edit.text.size() - block_size + 1;  // past the block's first line break
  for (std::size_t k = 0; k < statements.size(); ++k) {
    if (k < facts.size() && !facts[k].empty()) {
      edit.facts.push_back({.begin = at, .end = at + statements[k].size(), .facts = facts[k]});
    }
    at += statements[k].size() + 2;  // ";\n" after each
  }
  return edit;
}

std::optional<Edit> edit_for(std::string_view sql, const RoutineHeader& header, bool sql_language,
                             const std::vector<std::string>& statements,
                             const std::vector<protocol::StatementFacts>& facts) {
  const std::string block = statement_block(statements);
  std::optional<Edit> edit = block_edit_for(sql, header, sql_language, block);
  if (!edit || block.empty() || !edit->text.ends_with(block)) return edit;
  return with_statement_facts(std::move(*edit), statements, facts, block.size());
}

// The edits applied in one pass; one inside another gives way to it, and its statements
// follow the enclosing routine's.
std::string apply_edits(std::string_view sql, std::vector<Edit> edits,
                        std::vector<protocol::PlacedFacts>* placed_facts) {
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.start < b.start; });
  std::vector<Edit> applied;
  for (Edit& edit : edits) {
    if (!applied.empty() && edit.start < applied.back().end) {
      const std::size_t block = edit.text.find('\n');
      if (block == std::string::npos) continue;
      Edit& enclosing = applied.back();
      for (protocol::PlacedFacts& placed : edit.facts) {
        if (placed.begin < block) continue;
        const std::size_t shift = enclosing.text.size() - block;
        enclosing.facts.push_back(
            {.begin = placed.begin + shift, .end = placed.end + shift, .facts = placed.facts});
      }
      enclosing.text += edit.text.substr(block);
      continue;
    }
    applied.push_back(std::move(edit));
  }
  std::string out;
  out.reserve(sql.size());
  std::size_t at = 0;
  for (Edit& edit : applied) {
    out.append(sql.substr(at, edit.start - at));
    if (placed_facts != nullptr) {
      for (protocol::PlacedFacts& placed : edit.facts) {
        placed_facts->push_back({.begin = placed.begin + out.size(),
                                 .end = placed.end + out.size(),
                                 .facts = std::move(placed.facts)});
      }
    }
    out += edit.text;
    at = edit.end;
  }
  out.append(sql.substr(at));
  return out;
}

struct ListMarks {
  std::size_t vars, edges, subprograms, nodes;
};

// The routine's text as a warning shows it.
std::string routine_fragment(std::string_view sql, const RoutineHeader& header) {
  const std::size_t from = clamp(header.start, sql);
  return text::slice(strip(sql.substr(from, clamp(header.end, sql) - from)), 0, 200);
}

// The tables the triggers running `function` fire on, by its name or its bare name.
const std::vector<std::string>* trigger_tables_of(const TriggerTables& tables,
                                                  const std::string& function) {
  if (tables.empty()) return nullptr;
  // The trigger's table is filed under the unquoted name.
  std::string name = text::lower(function);
  std::erase(name, '"');
  auto found = tables.find(name);
  if (found == tables.end()) found = tables.find(name.substr(name.rfind('.') + 1));
  return found != tables.end() ? &found->second : nullptr;
}

// Whether the grammar reads the block's body into its tree.
bool on_tree_road(std::string_view sql, const RoutineHeader& header) {
  if (header.dd_start < 0 || header.dd_end < header.dd_start) return false;
  const std::string_view quoted =
      sql.substr(static_cast<std::size_t>(header.dd_start),
                 static_cast<std::size_t>(header.dd_end - header.dd_start + 1));
  sqlkit::Arena scratch;
  dialects::register_postgresql_dialect();
  return pgpl_body::read_on_tree_road(pgpl_body::dollar_quoted_content(quoted),
                                      sqlkit::Dialect::get_or_raise("custompostgres"),
                                      scratch) != nullptr;
}

// A built-in scalar type: a row or composite one is read with the records.
bool scalar_type(std::string_view written) {
  static const std::set<std::string, std::less<>> scalars = {
      "int",     "integer", "int2",    "int4",   "int8",      "smallint",    "bigint",
      "numeric", "decimal", "real",    "float",  "float4",    "float8",      "double",
      "money",   "text",    "varchar", "char",   "character", "bpchar",      "boolean",
      "bool",    "date",    "time",    "timetz", "timestamp", "timestamptz", "interval",
      "uuid",    "json",    "jsonb",   "bytea",  "serial",    "bigserial"};
  std::string type = text::lower(text::strip(written));
  type = type.substr(0, type.find_first_of(" ([%"));
  return scalars.contains(type);
}

bool scalar_parameter(const PgParam& param) { return scalar_type(param.data_type); }

// A function that returns nothing or one scalar value; sets, tables, rows and triggers are read
// with the records.
bool returns_nothing_or_scalar(std::string_view header_text) {
  static const Regex returns(R"(\bRETURNS\s+([A-Za-z_][A-Za-z_0-9]*))", RE_IGNORECASE);
  const auto match = returns.search(header_text);
  if (!match) return false;
  const std::string type = text::lower(match->group(1));
  return type == "void" || scalar_type(type);
}

// Whether `body` (lower-cased) names `routine` as a word.
bool calls(std::string_view body, std::string_view routine) {
  const auto word = [&](std::size_t i) {
    return std::isalnum(static_cast<unsigned char>(body[i])) || body[i] == '_';
  };
  for (std::size_t at = body.find(routine); at != std::string_view::npos;
       at = body.find(routine, at + 1)) {
    const std::size_t end = at + routine.size();
    if ((at == 0 || !word(at - 1)) && (end >= body.size() || !word(end))) return true;
  }
  return false;
}

// Whether the grammar reads a PL/pgSQL routine's body into its tree: a dollar-quoted body the
// tree road reads whole, of a procedure or a function that returns nothing or a scalar, whose
// parameters are scalars and that no trigger runs. Sets and rows are read later.
bool routine_on_tree_road(std::string_view sql, const RoutineHeader& header,
                          const std::vector<PgParam>& params,
                          const std::vector<std::string_view>& giving_back) {
  if (header.name == "__do_block__" || header.name == "__ctrl_block__" ||
      text::upper(header.func_language) != "PLPGSQL") {
    return false;
  }
  if (header.kind == "FUNCTION" && !returns_nothing_or_scalar(header_text_of(sql, header))) {
    return false;
  }
  if (!std::all_of(params.begin(), params.end(), scalar_parameter)) return false;
  // What a routine's OUT parameters give its caller is read with the calls.
  const std::string body = text::lower(header.body_text);
  for (std::string_view callee : giving_back) {
    if (calls(body, callee)) return false;
  }
  return on_tree_road(sql, header);
}

}  // namespace

bool may_hold_routine_blocks(std::string_view sql) {
  // CREATE FUNCTION / PROCEDURE headers and bare bodies, DO blocks, script-level IF, LOOP and
  // WHILE blocks.
  return preprocess::may_contain_any_word(sql,
                                          {"function", "procedure", "do", "if", "loop", "while"});
}

std::string process_pg_procedures(std::string_view sql,
                                  std::vector<protocol::PackageVariable>& pkg_vars_out,
                                  std::vector<protocol::VariableEdge>& pkg_edges_out,
                                  std::vector<protocol::SubprogramMeta>& subprog_out,
                                  std::vector<std::string>& /*extra_statements: never written*/,
                                  std::vector<protocol::PlacedFacts>* placed_facts,
                                  protocol::OwnedNodes* extra_ast_nodes,
                                  std::vector<protocol::StyleWarning>* warnings,
                                  std::vector<RoutineYield>* yields, TreeRoad tree_road) {
  std::set<long> control_starts;
  const std::vector<RoutineHeader> records = merged_records(sql, control_starts);
  if (records.empty()) return std::string(sql);

  CalleeParamsMap callee_params_map;
  for (const RoutineHeader& header : records) {
    const std::string name = text::lower(header.name);
    if (!name.empty() && !callee_params_map.count(name)) {
      callee_params_map.emplace(name, parse_pg_params(header.param_text));
    }
  }
  // The routines with OUT parameters, found once: a script of thousands of routines asks of each
  // body whether it calls one.
  std::vector<std::string_view> giving_back;
  for (const auto& [name, params] : callee_params_map) {
    if (std::any_of(params.begin(), params.end(),
                    [](const PgParam& param) { return param.direction != "IN"; })) {
      giving_back.push_back(name);
    }
  }

  const TriggerTables trigger_tables = read_trigger_tables(sql);
  const TransitionTables transition_tables = read_transition_tables(sql);
  PgScriptState script;
  script.loop_cursor_nodes = extra_ast_nodes;
  script.created_tables = read_created_tables(sql);
  // Each DO block after the first, in the script's order, has names of its own.
  std::map<long, std::string> do_block_names;
  for (const RoutineHeader& header : records) {
    if (header.name == "__do_block__") do_block_names.emplace(header.start, header.name);
  }
  int do_blocks = 0;
  for (auto& [start, name] : do_block_names) {
    if (++do_blocks > 1) name = "__do_block_" + std::to_string(do_blocks) + "__";
  }
  // A routine inside another's body goes with that body's reading.
  std::set<long> enclosed;
  {
    std::vector<const RoutineHeader*> by_start;
    for (const RoutineHeader& header : records) by_start.push_back(&header);
    std::sort(by_start.begin(), by_start.end(),
              [](const RoutineHeader* a, const RoutineHeader* b) { return a->start < b->start; });
    long furthest_end = -1;
    for (const RoutineHeader* header : by_start) {
      if (furthest_end >= header->end) enclosed.insert(header->start);
      furthest_end = std::max(furthest_end, header->end);
    }
  }
  std::vector<Edit> edits;
  for (const RoutineHeader& header : records) {
    if (tree_road.do_blocks && header.name == "__do_block__" && !enclosed.contains(header.start) &&
        on_tree_road(sql, header)) {
      continue;
    }
    const ListMarks marks{pkg_vars_out.size(), pkg_edges_out.size(), subprog_out.size(),
                          extra_ast_nodes != nullptr ? extra_ast_nodes->nodes.size() : 0};
    try {
      std::optional<std::vector<std::string>> returns_table_cols;
      if (header.kind == "FUNCTION") returns_table_cols = returns_table_columns(sql, header);
      const std::vector<PgParam> params = parse_pg_params(header.param_text);
      std::vector<protocol::ParameterMeta> parameters;
      for (const PgParam& param : params) {
        pkg_vars_out.push_back({.name = param.name,
                                .direction = param.direction,
                                .data_type = param.data_type,
                                .subprogram = header.name,
                                .package = ""});
        parameters.push_back(param.to_meta());
      }
      if (header.name != "__ctrl_block__" && header.name != "__do_block__") {
        subprog_out.push_back(
            {.name = header.name, .kind = header.kind, .parameters = std::move(parameters)});
        if (header.kind == "FUNCTION") {
          pkg_vars_out.push_back({.name = "__return__",
                                  .direction = "RETURN",
                                  .data_type = "",
                                  .subprogram = header.name,
                                  .package = ""});
        }
      }
      const bool sql_language = text::upper(header.func_language) == "SQL";
      if (tree_road.routines && !enclosed.contains(header.start) &&
          routine_on_tree_road(sql, header, params, giving_back)) {
        continue;
      }
      if (sql_language && !is_blank(header.body_text)) {
        for (const protocol::VariableEdge& edge :
             build_call_edges(header.body_text, header.name, &callee_params_map)) {
          pkg_edges_out.push_back(edge);
        }
      }
      std::vector<std::string> statements;
      std::vector<protocol::StatementFacts> statement_facts;
      const auto do_block = do_block_names.find(header.start);
      const std::string routine_name =
          do_block != do_block_names.end() ? do_block->second : header.name;
      if (!sql_language && !is_blank(header.body_text)) {
        std::vector<std::string> names;
        for (const PgParam& param : params) names.push_back(param.name);
        // A comment between statements is no part of the statement after it: an IF behind
        // one still opens its block.
        std::string body = unquote_local_names(
            substitute_aliases(substitute_dollar_params(
                preprocess::strip_comments(header.body_text), names.empty() ? nullptr : &names)),
            names);
        // A function that triggers of several tables run reads each table's rows in turn.
        std::vector<std::string> bodies = {body};
        if (const std::vector<std::string>* fired_on =
                trigger_tables_of(trigger_tables, header.name)) {
          bodies.clear();
          const std::vector<std::string>* transitions =
              trigger_tables_of(transition_tables, header.name);
          for (const std::string& table : *fired_on) {
            std::string read = substitute_trigger_rows(body, table);
            if (transitions != nullptr)
              read = substitute_transition_tables(read, *transitions, table);
            bodies.push_back(std::move(read));
          }
        }
        const ListMarks before_body{pkg_vars_out.size(), pkg_edges_out.size(), subprog_out.size(),
                                    extra_ast_nodes != nullptr ? extra_ast_nodes->nodes.size() : 0};
        PgBodyOutputs outputs{pkg_vars_out, pkg_edges_out, statements, statement_facts};
        outputs.returns_table_cols = returns_table_cols ? &*returns_table_cols : nullptr;
        outputs.returns_setof =
            header.kind == "FUNCTION" && returns_setof(header_text_of(sql, header));
        outputs.callee_params_map = &callee_params_map;
        outputs.extra_ast_nodes = extra_ast_nodes;
        outputs.script = &script;
        for (const std::string& each : bodies) {
          process_pg_body(each, routine_name, header.kind, outputs);
        }
        const bool yielded =
            !statements.empty() || pkg_vars_out.size() > before_body.vars ||
            pkg_edges_out.size() > before_body.edges ||
            (extra_ast_nodes != nullptr && extra_ast_nodes->nodes.size() > before_body.nodes);
        if (yields != nullptr && header.name != "__ctrl_block__" && header.name != "__do_block__") {
          yields->push_back({.language = "PL/pgSQL",
                             .routine = header.name,
                             .fragment = routine_fragment(sql, header),
                             .holds_statements = holds_statements(body),
                             .gave = yielded});
        }
      }
      if (auto edit = edit_for(sql, header, sql_language, statements, statement_facts))
        edits.push_back(std::move(*edit));
    } catch (const std::exception& error) {
      // The routine costs only itself: what it appended goes, its text stays as written.
      pkg_vars_out.erase(pkg_vars_out.begin() + static_cast<long>(marks.vars), pkg_vars_out.end());
      pkg_edges_out.erase(pkg_edges_out.begin() + static_cast<long>(marks.edges),
                          pkg_edges_out.end());
      subprog_out.erase(subprog_out.begin() + static_cast<long>(marks.subprograms),
                        subprog_out.end());
      if (extra_ast_nodes != nullptr) extra_ast_nodes->keep_first(marks.nodes);
      script.known_names.reset();
      if (warnings != nullptr) {
        warnings->push_back(
            {.code = "PARSE_FAILED",
             .message = "PL/pgSQL routine '" + header.name + "' could not be read: " + error.what(),
             .sql_fragment = routine_fragment(sql, header)});
      }
    }
  }
  return apply_edits(sql, std::move(edits), placed_facts);
}

}  // namespace ostrel::lineage::parser::styles::pgpl
