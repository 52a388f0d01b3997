#pragma once
// PL/pgSQL routines of a PostgreSQL-family script: the block finders, parameter lists, CALL and
// SELECT INTO edges, the body processor and the routine driver that empties the bodies and puts
// the statements taken out of them behind each routine.
//
// Records are JSON objects in the key order consumers read; offsets in routine headers are byte
// offsets into the text the finder was given (sqlkit's token offsets), with exclusive ends.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/styles/routine_yield.hpp"
#include "ostrel/lineage/protocol/side_data.hpp"
#include "ostrel/lineage/protocol/statement_facts.hpp"
#include "ostrel/util/json.hpp"

namespace sqlkit {
class Expr;
}

namespace ostrel::lineage::parser::styles::pgpl {

using styles::RoutineYield;

// One routine, DO block or control block found in a script.
struct RoutineHeader {
  long start = 0;    // first byte of the construct
  long end = 0;      // just past it
  std::string kind;  // "FUNCTION" or "PROCEDURE"
  std::string name;  // lower case; "__do_block__" / "__ctrl_block__"
  std::string param_text;
  std::string body_text;
  long dd_start = -1;         // opening "$" of a quoted body
  long dd_end = -1;           // last "$" of its closing tag (inclusive)
  long body_start = -1;       // BEGIN of a bare body
  long body_end = -1;         // just past its END
  std::string func_language;  // upper case

  bool operator==(const RoutineHeader&) const = default;
};

// --- block finders; each gives records in script order, none when the tokenizer fails
std::vector<RoutineHeader> find_pg_proc_headers(std::string_view sql);
std::vector<RoutineHeader> find_pg_begin_end_bodies(std::string_view sql);
std::vector<RoutineHeader> find_pg_do_blocks(std::string_view sql);
std::vector<RoutineHeader> find_pg_control_blocks(std::string_view sql);
// False only when no finder can find a record in `sql`: none of the words that open one occurs.
bool may_hold_routine_blocks(std::string_view sql);

// --- parameters
struct PgParam {
  std::string name;  // lower case; "$<n>" for a type alone
  std::string direction = "IN";
  std::string data_type;
  std::string default_value;

  protocol::ParameterMeta to_meta() const;
  bool operator==(const PgParam&) const = default;
};

// Lower-cased routine name -> its parameters in declaration order.
using CalleeParamsMap = std::map<std::string, std::vector<PgParam>, std::less<>>;

std::vector<std::string> split_params(std::string_view text);
std::vector<PgParam> parse_pg_params(std::string_view param_text);
// $1, $2, ... replaced by the names (highest number first, so $1 never eats $12).
std::string substitute_dollar_params(std::string_view stmt_text,
                                     const std::vector<std::string>* param_names = nullptr);
// `name ALIAS FOR $n` (or for a parameter's name) declared away and each use of the name read as
// what it stands for.
std::string substitute_aliases(std::string_view body);
// A quoted plain name the body declares, or a parameter's, written bare at every use.
std::string unquote_local_names(std::string_view body, const std::vector<std::string>& params);

// --- trigger functions
// Lower-cased function name, with its schema and without, -> the tables its triggers fire on,
// as first written, each once.
using TriggerTables = std::map<std::string, std::vector<std::string>>;
TriggerTables read_trigger_tables(std::string_view sql);
// The NEW and OLD rows read as the row of `table`: NEW.col and OLD.col as its columns, NEW.* and
// OLD.* as its columns in order, and an assignment NEW.col := expr as a write of its column.
std::string substitute_trigger_rows(std::string_view body, std::string_view table);
// Lower-cased function name, with its schema and without, -> the transition tables its
// triggers declare (REFERENCING NEW TABLE AS n OLD TABLE AS o).
using TransitionTables = std::map<std::string, std::vector<std::string>>;
TransitionTables read_transition_tables(std::string_view sql);
// A transition table named in FROM or JOIN read as `table`, the rows it holds, under its name.
std::string substitute_transition_tables(std::string_view body,
                                         const std::vector<std::string>& names,
                                         std::string_view table);
// --- edges of single statements
std::vector<protocol::VariableEdge> build_call_edges(
    std::string_view stmt_text, std::string_view proc_fqn,
    const CalleeParamsMap* callee_params_map = nullptr);
std::vector<protocol::VariableEdge> build_select_into_edges(
    std::string_view stmt_text, std::string_view proc_fqn,
    const std::vector<std::string>& into_vars,
    const std::set<std::string>* known_var_names = nullptr);
// `SELECT INTO v, w a, b FROM t` as `SELECT a, b INTO v, w FROM t`; any other text unchanged.
std::string select_list_before_into(std::string_view stmt_text);
// Where the upper-case `word` first stands outside parentheses and quotes, or the end of the
// text.
std::size_t outer_word_at(std::string_view text, std::string_view word);
std::string extract_from_table_fqn(std::string_view stmt_text);
std::string extract_where_from_stmt(std::string_view stmt_text);
std::vector<std::string> detect_select_into_vars(std::string_view stmt_text);
// RECORD, t%ROWTYPE and a type of the user's (a table's or a composite type's name).
bool is_row_type(std::string_view data_type);
// The output names of a query's select list ("*" for a star, "" for an unnamed item); none
// when it cannot be read.
std::vector<std::string> select_item_names(std::string_view query);
// The table of a FROM that names one table and nothing else; "" otherwise.
std::string single_from_table(std::string_view query);
std::vector<std::string> extract_array_literals(const sqlkit::Expr* expr_node);

// --- body processor
using LoopVarValues = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The lower-cased names of each routine's variable records, caught up with the records
// appended to the list since the last look, so that no look rescans the list.
class KnownNamesIndex {
 public:
  const std::set<std::string>& of(const std::vector<protocol::PackageVariable>& pkg_vars,
                                  std::string_view proc_fqn);
  // For a list that lost records: the next look reads it afresh.
  void reset();

 private:
  std::size_t indexed_ = 0;
  std::map<std::string, std::set<std::string>, std::less<>> by_routine_;
  // The routine asked last, which its body asks again and again.
  std::string last_routine_;
  const std::set<std::string>* last_names_ = nullptr;
};

// What the bodies of one script share beyond the output lists.
struct PgScriptState {
  KnownNamesIndex known_names;
  // Numbers the cursors made for query loops whose record is read column by column.
  int inline_cursors = 0;
  // Where those cursors go (nested blocks included); none makes none.
  protocol::OwnedNodes* loop_cursor_nodes = nullptr;
  // Lower-cased names of the tables the script creates, with their schema and without: a
  // variable or parameter of one of these types is a row of that table.
  std::set<std::string> created_tables;
};

// The tables a script creates (see PgScriptState::created_tables).
std::set<std::string> read_created_tables(std::string_view sql);

// The lists one routine's body is described into; nested blocks share them.
struct PgBodyOutputs {
  std::vector<protocol::PackageVariable>& pkg_vars_out;
  std::vector<protocol::VariableEdge>& pkg_edges_out;
  std::vector<std::string>& extra_statements;
  // The facts of each of extra_statements, one for one.
  std::vector<protocol::StatementFacts>& statement_facts;
  // RETURNS TABLE columns of the routine, or none.
  const std::vector<std::string>* returns_table_cols = nullptr;
  // RETURNS SETOF: the rows RETURN QUERY gives are the result, their columns its columns.
  bool returns_setof = false;
  const CalleeParamsMap* callee_params_map = nullptr;
  // Cursor declarations and FETCHes become nodes here; none makes none (nested blocks).
  protocol::OwnedNodes* extra_ast_nodes = nullptr;
  // Loop variable -> literal values it iterates over; shared with nested blocks.
  LoopVarValues* loop_var_values = nullptr;
  PgScriptState* script = nullptr;
  // Nesting of BEGIN ... END blocks; blocks deeper than kMaxNesting pass on as statements.
  int depth = 0;
  static constexpr int kMaxNesting = 200;
};

void process_pg_body(std::string_view body_text, std::string_view proc_fqn,
                     std::string_view proc_kind, PgBodyOutputs& outputs);

// --- routine driver: the rewritten script. A routine that fails is left as written and
// reported in `warnings` (when given) as a "PARSE_FAILED" record. The facts of the statements
// put into the script go to `placed_facts` (when given), placed where they stand in it.
// The routines the tree road reads instead: the grammar then reads them from the text as written.
struct TreeRoad {
  // DO blocks whose bodies the tree road reads whole.
  bool do_blocks = false;
  // PL/pgSQL functions and procedures whose bodies it reads whole, trigger functions aside: their
  // records stay the style's, their bodies are the grammar's.
  bool routines = false;
};

std::string process_pg_procedures(std::string_view sql,
                                  std::vector<protocol::PackageVariable>& pkg_vars_out,
                                  std::vector<protocol::VariableEdge>& pkg_edges_out,
                                  std::vector<protocol::SubprogramMeta>& subprog_out,
                                  std::vector<std::string>& extra_statements,
                                  std::vector<protocol::PlacedFacts>* placed_facts = nullptr,
                                  protocol::OwnedNodes* extra_ast_nodes = nullptr,
                                  std::vector<protocol::StyleWarning>* warnings = nullptr,
                                  std::vector<RoutineYield>* yields = nullptr,
                                  TreeRoad tree_road = {});

}  // namespace ostrel::lineage::parser::styles::pgpl
