// The body processor's entry and the work before its statement loop: the split into
// declaration and statement sections, declared and built-in variables, cursor declarations,
// FETCH statements and the edges of declaration defaults.
#include <array>
#include <utility>

#include "ostrel/lineage/parser/dialects/postgresql/style/body_run.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_parse.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_text.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/parser/scanning/patterns.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using dialects::procedural_nodes;

namespace {

// The first match splits declarations from statements; the word boundaries keep a name such as
// begin_date from matching.
const Regex& begin_word_re() {
  static const Regex re(R"(\bBEGIN\b)", RE_IGNORECASE);
  return re;
}

const Regex& final_end_re() {
  // Anchored at the end of the text, so it takes the closing END with an optional label and
  // semicolon, as in END my_proc;.
  static const Regex re(R"(\bEND\b\s*\w*\s*;?\s*$)", RE_IGNORECASE);
  return re;
}

// A loop header over a query ends at LOOP: cut it off as a statement of its own.
const Regex& query_loop_header_re() {
  static const Regex re(R"((\bFOR\s+\w+\s+IN\s+(?:SELECT\b|EXECUTE\b)[^;]*?LOOP)\s+)",
                        RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& cursor_loop_header_re() {
  // The name after IN can be anything, so a match is only a candidate; run compares group 2 with
  // the declared cursors before it cuts.
  static const Regex re(R"((\bFOR\s+\w+\s+IN\s+(\w+)\s*(?:\([^;()]*\))?\s+LOOP)\s+)",
                        RE_IGNORECASE);
  return re;
}

const Regex& declare_var_re() {
  // The type may hold a parenthesised size with a blank in it: v_total numeric(10, 2) := 0; gives
  // the name v_total and the type numeric(10, 2).
  static const Regex re(
      R"((\w+)\s+(?:CONSTANT\s+)?(\S+(?:\s*\([^)]*\))?(?:\s*,\s*\S+)*?)\s*(?:NOT\s+NULL\s*)?(?:DEFAULT\s+[^;]+?|:=|;|$))",
      RE_IGNORECASE);
  return re;
}

const Regex& cursor_def_re() {
  // Group 2 is the optional parameter list and group 3 the query, which runs up to the next
  // semicolon, over several lines if need be.
  static const Regex re(R"((\w+)\s+CURSOR\s*(?:\(([^)]*)\)\s*)?\s*FOR\s+(SELECT\b[^;]+))",
                        RE_IGNORECASE);
  return re;
}

// OPEN c FOR SELECT ...: the cursor's query is given where it is opened.
const Regex& open_for_re() {
  static const Regex re(R"(\bOPEN\s+(\w+)\s+(?:NO\s+)?(?:SCROLL\s+)?FOR\s+(SELECT\b[^;]+))",
                        RE_IGNORECASE);
  return re;
}

const Regex& fetch_re() {
  static const Regex re(R"(FETCH\s+(?:NEXT\s+FROM\s+)?(\w+)\s+INTO\s+(.+?);)",
                        RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& decl_default_re() {
  // Group 1 is the variable and group 2 the text between := and the next semicolon.
  static const Regex re(
      R"((\w+)\s+(?:CONSTANT\s+)?\S+(?:\s*\([^)]*\))?(?:\s*,\s*\S+)*?(?:\s+NOT\s+NULL)?\s*:=\s*(.+?);)",
      RE_IGNORECASE);
  return re;
}

// The body in ASCII lower case (the built-in names are ASCII) without its dollar-quoted runs
// ("$tag$ ... $tag$": each four dollar signs in a row close one) and single-quoted strings.
std::string without_quoted_runs(std::string_view body) {
  std::string dollars_removed;
  dollars_removed.reserve(body.size());
  std::size_t copied = 0;
  std::size_t run_start = 0;
  int dollars = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '$') continue;
    if (dollars == 0) run_start = i;
    // Two dollar signs open the run and two close it, so the fourth ends it; text up to run_start
    // is kept and copying resumes after the closing tag.
    if (++dollars == 4) {
      dollars_removed.append(body.substr(copied, run_start - copied));
      copied = i + 1;
      dollars = 0;
    }
  }
  // A run that never reached its fourth dollar sign stays in the text. Dollar runs go first, so
  // that quotes inside them cannot upset the pairing of single quotes below.
  dollars_removed.append(body.substr(copied));
  std::string cleaned;
  cleaned.reserve(dollars_removed.size());
  std::size_t quote = std::string::npos;
  for (std::size_t i = 0; i < dollars_removed.size(); ++i) {
    const char c = dollars_removed[i];
    if (c == '\'') {
      if (quote == std::string::npos) {
        quote = cleaned.size();
      } else {
        // Cutting back to where the opening quote was stored drops the whole string. A doubled
        // quote closes one string and opens the next, so 'it''s' vanishes in two steps.
        cleaned.resize(quote);
        quote = std::string::npos;
        continue;
      }
    }
    cleaned += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return cleaned;
}

// Names are in lower case because they are searched for, case-sensitively, in a body that
// without_quoted_runs has lowered.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kBuiltinVars = {{
    {"sqlstate", "text"},
    {"sqlerrm", "text"},
    {"found", "boolean"},
    {"tg_name", "name"},
    {"tg_when", "text"},
    {"tg_level", "text"},
    {"tg_op", "text"},
    {"tg_relid", "oid"},
    {"tg_table_name", "name"},
    {"tg_table_schema", "name"},
    {"tg_nargs", "integer"},
}};

protocol::PackageVariable variable_record(std::string name, std::string_view direction,
                                          std::string data_type, std::string_view proc_fqn) {
  return {.name = std::move(name),
          .direction = std::string(direction),
          .data_type = std::move(data_type),
          .subprogram = std::string(proc_fqn),
          .package = ""};
}

bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Needs a word boundary on both sides: found is in "if not found then" but not in "not_found". A
// rejected hit moves the search past it.
bool contains_word(std::string_view haystack, std::string_view word) {
  std::size_t pos = 0;
  while ((pos = haystack.find(word, pos)) != std::string_view::npos) {
    const bool before = pos == 0 || !is_word_byte(haystack[pos - 1]);
    const std::size_t after = pos + word.size();
    if (before && (after >= haystack.size() || !is_word_byte(haystack[after]))) return true;
    pos = after;
  }
  return false;
}

}  // namespace

// The cached pointer must go together with the map, since clear() destroys the set it may point
// to.
void KnownNamesIndex::reset() {
  indexed_ = 0;
  by_routine_.clear();
  last_names_ = nullptr;
}

// Indexes only the records added since the last call, so repeated lookups over a growing list stay
// cheap. The list must be one that is appended to: a shorter list forces a rebuild, but another
// list of equal or greater length, or a changed old record, needs reset() first.
const std::set<std::string>& KnownNamesIndex::of(
    const std::vector<protocol::PackageVariable>& pkg_vars, std::string_view proc_fqn) {
  if (indexed_ > pkg_vars.size()) reset();
  // The size has to match as well as the routine: after new records the cached answer may be the
  // shared empty set, although the routine now has names.
  if (indexed_ == pkg_vars.size() && last_names_ != nullptr && last_routine_ == proc_fqn) {
    return *last_names_;
  }
  for (; indexed_ < pkg_vars.size(); ++indexed_) {
    const protocol::PackageVariable& record = pkg_vars[indexed_];
    if (!record.subprogram || !record.name) continue;
    by_routine_[*record.subprogram].insert(text::lower(*record.name));
  }
  static const std::set<std::string> kNone;
  const auto found = by_routine_.find(proc_fqn);
  last_routine_ = std::string(proc_fqn);
  last_names_ = found == by_routine_.end() ? &kNone : &found->second;
  return *last_names_;
}

// Copies the text and leaves out each -- comment up to its line break. Quoted strings, quoted
// identifiers and dollar-quoted runs are copied whole, so a -- inside them survives; an unclosed
// one is copied to the end.
std::string strip_line_comments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\'' || c == '"') {
      std::size_t j = i + 1;
      while (j < text.size()) {
        if (text[j] == c) {
          if (j + 1 < text.size() && text[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      const std::size_t stop = j < text.size() ? j + 1 : text.size();
      out.append(text.substr(i, stop - i));
      i = stop;
      continue;
    }
    // As the tag may not begin with a digit, $1 is copied as ordinary text. A $ inside a word does
    // not open a run either.
    if (c == '$' && (i == 0 || !is_word_byte(text[i - 1]))) {
      std::size_t j = i + 1;
      while (j < text.size() && is_word_byte(text[j]) &&
             !(j == i + 1 && text[j] >= '0' && text[j] <= '9'))
        ++j;
      if (j < text.size() && text[j] == '$') {
        const std::string_view tag = text.substr(i, j + 1 - i);
        const std::size_t close = text.find(tag, j + 1);
        const std::size_t stop = close == std::string_view::npos ? text.size() : close + tag.size();
        out.append(text.substr(i, stop - i));
        i = stop;
        continue;
      }
    }
    if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      const std::size_t line_end = text.find('\n', i);
      // The line break itself stays, so the words on both sides of the comment do not run
      // together: "a int; -- id", a line break and "b int;" remain two lines.
      i = line_end == std::string_view::npos ? text.size() : line_end;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Script state and loop values are references: to the caller's objects when given, so that they
// carry over between bodies, else to members that last as long as this run. The outputs must
// outlive the object.
BodyRun::BodyRun(std::string_view proc_fqn, std::string_view proc_kind, PgBodyOutputs& outputs)
    : proc_fqn_(proc_fqn),
      proc_kind_(proc_kind),
      out_(outputs),
      script_(outputs.script != nullptr ? *outputs.script : local_script_),
      loop_values_(outputs.loop_var_values != nullptr ? *outputs.loop_var_values
                                                      : local_loop_values_) {}

// Reads the current variable list on each call, so a variable added a moment ago is already
// included.
const std::set<std::string>& BodyRun::known_names() {
  return script_.known_names.of(out_.pkg_vars_out, proc_fqn_);
}

void BodyRun::add_local_variable(const std::string& name, const std::string& data_type) {
  out_.pkg_vars_out.push_back(variable_record(name, "LOCAL", data_type, proc_fqn_));
}

// Statements and facts grow together, one fact per statement, so equal indexes belong together.
void BodyRun::add_extra_statement(std::string text) {
  text += ";";
  out_.extra_statements.push_back(std::move(text));
  out_.statement_facts.push_back({.routine = proc_fqn_});
}

// Splits the body at its first BEGIN and fills the outputs in a fixed order. Declared variables
// come first, because the built-in names, the defaults and the statement loop all look names up
// among them. Loop headers are cut off before the statement loop sees the text.
void BodyRun::run(std::string_view body_text) {
  edges_start_ = out_.pkg_edges_out.size();
  const auto begin = begin_word_re().search(body_text);
  if (!begin) {
    // Without a BEGIN the whole body is one plain statement; its trailing semicolons go, since
    // add_extra_statement adds one.
    std::string plain = strip_trailing(body_text, ';');
    if (!plain.empty()) add_extra_statement(std::move(plain));
    return;
  }
  const std::string_view declare_section =
      body_text.substr(0, static_cast<std::size_t>(begin->start()));
  std::string exec_section(body_text.substr(static_cast<std::size_t>(begin->end())));
  exec_section = final_end_re().sub("", exec_section);
  // FOR r IN SELECT a FROM t LOOP x := r.a; becomes FOR r IN SELECT a FROM t LOOP; with x := r.a;
  // on the next line.
  exec_section = query_loop_header_re().sub("\\1;\n", exec_section);

  declared_variables(declare_section);
  if (out_.extra_ast_nodes != nullptr) cursor_definitions(declare_section, exec_section);
  // Loops over the cursors declared here are cut off like query loops.
  for (const Match& m : cursor_def_re().finditer(declare_section)) {
    declared_cursors_.insert(text::lower(m.group(1)));
  }
  const std::set<std::string>& declared = declared_cursors_;
  if (!declared.empty()) {
    exec_section = cursor_loop_header_re().sub(
        [&](const Match& m) {
          // A header over a name that is not a declared cursor is put back unchanged.
          return declared.count(text::lower(m.group(2))) ? m.group(1) + ";\n" : m.group(0);
        },
        exec_section);
  }
  builtin_variables(body_text);
  if (out_.extra_ast_nodes != nullptr) fetch_statements(exec_section);
  if (!strip(declare_section).empty()) declaration_defaults(declare_section);

  // Its destructor names the routine on each edge added since edges_start_, even when the
  // statement loop leaves by an exception. It goes by index, because the vector may reallocate
  // while it grows.
  struct Labeller {
    std::vector<protocol::VariableEdge>& edges;
    std::size_t from;
    const std::string& routine;
    ~Labeller() {
      for (std::size_t i = from; i < edges.size(); ++i) edges[i].subprogram = routine;
    }
  } labeller{out_.pkg_edges_out, edges_start_, proc_fqn_};
  statement_loop(exec_section);
}

void BodyRun::declared_variables(std::string_view declare_section) {
  for (const Match& m : declare_var_re().finditer(declare_section)) {
    std::string name = text::lower(m.group(1));
    if (name.empty()) continue;
    // At the end of the section the pattern can take the semicolon into the type, so "y text;"
    // would otherwise give the type "text;".
    const std::string data_type = strip_trailing(m.group(2), ';');
    add_local_variable(name, data_type);
  }
  // Parameters and variables of a table's row type read its columns.
  for (auto record = out_.pkg_vars_out.rbegin(); record != out_.pkg_vars_out.rend(); ++record) {
    // Goes backwards from the newest record and stops at the first one of another routine, so it
    // relies on this routine's records standing together at the end of the list.
    if (record->subprogram != proc_fqn_) break;
    if (!record->name || !record->data_type) continue;
    if (std::optional<std::string> table = row_table(*record->data_type)) {
      rowtype_records_.emplace_back(text::lower(*record->name), std::move(*table));
    }
  }
}

// Gives the table whose row a type stands for: users%ROWTYPE gives users, in the case it was
// written. The bare name of a table in created_tables counts too; other types give nothing.
std::optional<std::string> BodyRun::row_table(std::string_view data_type) const {
  const std::string type = strip(data_type);
  constexpr std::string_view kRowtype = "%rowtype";
  if (text::lower(type).ends_with(kRowtype)) return type.substr(0, type.size() - kRowtype.size());
  // Double quotes and case are ignored only for the lookup; the type is returned as written.
  if (!script_.created_tables.empty() &&
      script_.created_tables.contains(text::lower(strip(type, "\"")))) {
    return type;
  }
  return std::nullopt;
}

// A cursor can get its query in its declaration or at OPEN ... FOR, so both sections are searched;
// the second form passes no parameters.
void BodyRun::cursor_definitions(std::string_view declare_section, std::string_view exec_section) {
  for (const Match& m : cursor_def_re().finditer(declare_section)) {
    cursor_definition(m.group(1), strip_trailing(m.group(3), ';'), m.group_opt(2));
  }
  for (const Match& m : open_for_re().finditer(exec_section)) {
    cursor_definition(m.group(1), strip_trailing(m.group(2), ';'), std::nullopt);
  }
}

// Needs out_.extra_ast_nodes to be set, which run checks before the call. A query that does not
// parse adds no node and does not stop the run.
void BodyRun::cursor_definition(const std::string& cursor, const std::string& query,
                                const std::optional<std::string>& param_text) {
  if (cursor.empty() || query.empty()) return;
  try {
    sqlkit::ParseResult parsed = pg_parse_one(query);
    sqlkit::Expr* parsed_query = parsed.statements.empty() ? nullptr : parsed.statements.front();
    if (parsed_query == nullptr) return;
    std::vector<std::string> params;
    if (param_text && !param_text->empty()) {
      for (const std::string& piece : text::split(*param_text, ",")) {
        const std::string trimmed = strip(piece);
        const std::vector<std::string> words = text::split(trimmed);
        // Only the parameter's first word is kept: "p_id integer" gives p_id.
        params.push_back(words.empty() ? trimmed : words.front());
      }
    }
    std::vector<std::string_view> views(params.begin(), params.end());
    // The new node points to the parsed query, so it is built in the same arena, which is then
    // handed on together with the node.
    sqlkit::Arena& arena = *parsed.arena;
    sqlkit::Expr* node =
        arena.make(procedural_nodes().CursorDef,
                   {{key::this_, sqlkit::to_identifier(arena, cursor)},
                    {key::expression, parsed_query},
                    {sqlkit::ArgKey::intern("params"), sqlkit::ValueRef::texts(views)}});
    out_.extra_ast_nodes->add(node, parsed.arena, proc_fqn_);
  } catch (const std::exception&) {
  }
}

// Adds a record for each built-in variable the body mentions outside strings. A declared variable
// or parameter of the same name takes precedence, so IF NOT FOUND adds found as a boolean only
// when the routine has no found of its own.
void BodyRun::builtin_variables(std::string_view body_text) {
  const std::string cleaned = without_quoted_runs(body_text);
  const std::set<std::string>& existing = known_names();
  std::vector<protocol::PackageVariable> found;
  for (const auto& [name, data_type] : kBuiltinVars) {
    if (existing.count(std::string(name)) || !contains_word(cleaned, name)) continue;
    protocol::PackageVariable record =
        variable_record(std::string(name), "LOCAL", std::string(data_type), proc_fqn_);
    record.builtin = true;
    found.push_back(std::move(record));
  }
  for (protocol::PackageVariable& record : found) out_.pkg_vars_out.push_back(std::move(record));
}

// Turns each FETCH into a node of its own: FETCH c INTO a, b; gives cursor c with the targets a
// and b. Like cursor_definition it needs out_.extra_ast_nodes to be set.
void BodyRun::fetch_statements(std::string_view exec_section) {
  for (const Match& m : fetch_re().finditer(exec_section)) {
    const std::string cursor = m.group(1);
    std::vector<std::string> variables;
    for (const std::string& piece : text::split(strip(m.group(2)), ",")) {
      std::string name = strip(piece);
      if (!name.empty()) variables.push_back(std::move(name));
    }
    if (cursor.empty() || variables.empty()) continue;
    try {
      // There is no parse behind this node, so it gets a fresh arena, which is passed on with it.
      auto arena = std::make_shared<sqlkit::Arena>();
      std::vector<sqlkit::Expr*> targets;
      for (const std::string& name : variables)
        targets.push_back(sqlkit::to_identifier(*arena, name));
      sqlkit::Expr* node = arena->make(procedural_nodes().CursorFetch,
                                       {{key::this_, sqlkit::to_identifier(*arena, cursor)},
                                        {dialects::procedural_keys::kVariables, targets}});
      out_.extra_ast_nodes->add(node, std::move(arena), proc_fqn_);
    } catch (const std::exception&) {
    }
  }
}

void BodyRun::declaration_defaults(std::string_view declare_section) {
  // Comments go first, or a default in a commented-out declaration would make an edge.
  const std::string section = strip_line_comments(declare_section);
  const std::size_t mark = out_.pkg_edges_out.size();
  for (const Match& m : decl_default_re().finditer(section)) {
    // A default that does not parse is still recorded, as literal text, unlike an assignment in
    // the body.
    value_edges(text::lower(m.group(1)), strip(m.group(2)), /*literal_on_error=*/true);
  }
  // Names the routine on the new edges right away, before run sets up the labeller that covers the
  // statement loop.
  for (std::size_t i = mark; i < out_.pkg_edges_out.size(); ++i) {
    out_.pkg_edges_out[i].subprogram = proc_fqn_;
  }
}

// Uses a new BodyRun for each body, so what one body leaves for the next passes only through
// outputs.
void process_pg_body(std::string_view body_text, std::string_view proc_fqn,
                     std::string_view proc_kind, PgBodyOutputs& outputs) {
  BodyRun(proc_fqn, proc_kind, outputs).run(body_text);
}

}  // namespace ostrel::lineage::parser::styles::pgpl
