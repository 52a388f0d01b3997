#pragma once
// The MySQL stored-routine style (MySQL, GBase, Doris, OceanBase, StarRocks): CREATE PROCEDURE,
// FUNCTION and EVENT with BEGIN ... END bodies, CREATE SERVER and ALTER EVENT. The first routine
// is described in full (parameters, declared variables, cursors, handlers, branch and loop
// conditions, SELECT ... INTO edges); later routines give their name and their statements. Every
// data statement of a body goes back to the grammar as an extra statement, and extracted bodies
// leave the working text.
//
// One instance serves all threads: every piece of state of a run, warnings included, lives in the
// run's MysqlRun, which the driver hands to each helper.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/lineage/parser/styles/style_parser.hpp"
#include "ostrel/util/json.hpp"
#include "sqlkit/tokens/token.hpp"
#include "sqlkit/tree/arena.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::parser::styles {

// One statement taken out of a body: its tree (kept alive by `arena`), the body part it was
// parsed from (none for synthetic statements), and the INTO targets taken out of a SELECT before
// the parse (sqlkit's MySQL grammar reads a single target only).
struct PartStatement {
  sqlkit::Expr* tree = nullptr;
  std::shared_ptr<sqlkit::Arena> arena{};
  std::optional<std::string> source_text{};
  std::optional<std::vector<std::string>> into_targets{};
  std::string routine{};  // the routine whose body holds it; set by the driver
  // The last link of the guards it runs under (MysqlRun::guard_links); none: unguarded.
  std::optional<std::size_t> guards{};
};

// A body statement handed to the grammar as written, and the routine whose body holds it.
struct PassedOnStatement {
  std::string text;
  std::string routine;
};

struct CursorRecord {
  std::string name;
  std::string select_sql;
};

// A condition guarding statements: the JSON record (condition, variables, literals, then
// subprogram and dml_sqls) and whether its statements run when it holds ("TRUE") or when it
// fails ("FALSE", an ELSE branch).
struct ConditionRecord {
  protocol::ControlCondition record{};
  std::string branch_result = "TRUE";
};

// The condition records (indices into MysqlRun::conditions) that statements run under, as a
// chain: each link adds one record to the guards of the link it points to.
struct GuardLink {
  std::size_t condition;
  std::optional<std::size_t> outer;
};

// One part of the first routine's body waiting to be walked: its stretch of the body and the
// last link of its guards (none: it runs unguarded).
struct QueuedPart {
  mysql::Stretch stretch;
  std::optional<std::size_t> guards{};
};

// The working state of one extraction.
struct MysqlRun {
  std::string_view sql;
  std::string grammar;  // the sqlkit dialect that parses and prints statements
  std::vector<sqlkit::Token> tokens;

  std::vector<protocol::StyleWarning> warnings;

  // Header scan.
  std::string sp_name;
  std::string sp_kind = "PROCEDURE";
  std::vector<protocol::ParameterMeta> params;
  std::optional<protocol::EventSchedule> event_schedule;
  std::vector<protocol::AlterEventUpdate> alter_event_updates;
  std::vector<protocol::ServerDefinition> server_defs;
  // Byte ranges of given CREATE SERVER passwords, masked in the working text.
  std::vector<std::pair<int, int>> secret_ranges;

  // Body scan of the first routine: the BEGIN token's offset, just after it, and the END.
  int body_begin = -1;
  int body_start = -1;
  int body_end = -1;
  std::optional<std::size_t> body_end_token;  // the END token closing the body
  std::optional<std::size_t> later_from;      // where the scan for later routines starts

  // Body walk: the body's text and tokens, read once, and the parts still to walk.
  std::string body_text;
  std::vector<sqlkit::Token> body_tokens;
  std::vector<std::size_t> body_block_ends;
  std::vector<GuardLink> guard_links;
  std::vector<QueuedPart> body_parts;
  std::vector<PartStatement> body_statements;
  std::vector<CursorRecord> cursor_defs;
  std::vector<ConditionRecord> conditions;
  std::vector<PassedOnStatement> procedural_sqls;

  // Bodies of later routines, cut out of the working text: [BEGIN offset, just past END).
  struct LaterBody {
    int begin;
    int end;
    bool event;
  };
  std::vector<LaterBody> later_bodies;
  bool first_is_event = false;

  std::vector<protocol::SubprogramMeta> subprograms;
  std::vector<protocol::PackageVariable> pkg_vars{};
  std::vector<protocol::VariableEdge> pkg_var_edges;
  std::vector<std::string> extra_sqls;
  std::vector<protocol::StatementFacts> extra_facts;  // of each of extra_sqls
  protocol::OwnedNodes extra_ast_nodes;
  std::vector<RoutineYield> routine_yields;

  void warn(std::string code, std::string message, std::string_view fragment_source);
  // What the body walks have filed so far: a body that adds nothing gave nothing.
  std::size_t filed() const;
  // The record of one routine's body, read from `body` while `filed()` went from `before`.
  void record_yield(const std::string& routine, std::string_view body, std::size_t before);
};

class MysqlParser : public StyleParser {
 public:
  // The parameter directions of a routine header.
  static constexpr std::array<std::string_view, 3> MYSQL_PARAM_DIR{"IN", "OUT", "INOUT"};
  // Words that open a block closed by END (IF and CASE are judged apart).
  static constexpr std::array<std::string_view, 4> BLOCK_OPEN{"BEGIN", "LOOP", "WHILE", "REPEAT"};
  // Words that form one closing phrase with the END before them (END IF, END LOOP, ...).
  static constexpr std::array<std::string_view, 5> BLOCK_CLOSE_COMPANION{"IF", "CASE", "LOOP",
                                                                         "WHILE", "REPEAT"};

  std::string style_name() const override { return "mysql"; }
  std::string class_name() const override { return "MysqlParser"; }
  StyleParseResult parse(std::string_view sql, std::string_view dialect) const override;
  bool can_handle(std::string_view sql) const override;

  static StyleParseResult extract(std::string_view sql, std::string_view base_dialect = "mysql");
  StyleParseResult do_extract(std::string_view sql, std::string_view base_dialect = "mysql") const;

  // Inner bodies of the control-flow block that leads `sql` (IF, CASE, LOOP, WHILE, REPEAT,
  // BEGIN, optionally after a label); empty for any other text.
  static std::vector<std::string> get_control_flow_bodies(std::string_view sql);
  // The same bodies, each with the position of its branch among the block's THEN, ELSEIF, WHEN
  // and ELSE branches (empty branches are dropped but keep their position).
  struct Body {
    std::string text;
    std::size_t branch = 0;
    bool is_else = false;
  };
  static std::vector<Body> control_flow_bodies(std::string_view sql);
  struct BodyStretch {
    mysql::Stretch stretch;
    std::size_t branch = 0;
    bool is_else = false;
  };
  static std::vector<BodyStretch> control_flow_bodies(const mysql::Stretch& part);
  struct Depths {
    std::size_t i;
    int paren_depth;
    int block_depth;
  };
  // Depth bookkeeping for the token at `i`; the returned index is the last token consumed (the
  // companion word of END IF, END LOOP, ...).
  static Depths track_depths(std::span<const sqlkit::Token> tokens, std::size_t i, int paren_depth,
                             int block_depth);
  // The same on a stretch, stepping over a plain block that opens below the top level (depth 1),
  // where the walks read nothing.
  static Depths track_depths(const mysql::Stretch& part, std::size_t i, int paren_depth,
                             int block_depth);

  static std::vector<PartStatement> extract_signal_set_clauses(std::string_view part);
  static std::optional<protocol::ServerDefinition> extract_server_def(
      std::span<const sqlkit::Token> tokens, std::size_t start_i,
      std::pair<int, int>* password_range = nullptr);
  static std::optional<protocol::EventSchedule> extract_event_schedule(
      std::span<const sqlkit::Token> tokens, std::size_t start_i);
  static std::optional<protocol::ControlCondition> extract_loop_condition(std::string_view part);
  static std::vector<protocol::ControlCondition> extract_branch_conditions(std::string_view part);
  static std::vector<protocol::ControlCondition> extract_branch_conditions(
      const mysql::Stretch& part);
  // The statements of one body part, control-flow blocks opened recursively; warnings go to
  // `run`.
  static std::vector<PartStatement> extract_dml_from_part(std::string_view part, MysqlRun& run);
};

// Module functions on parsed statements and condition texts.
std::vector<std::string> detect_select_into_targets(const sqlkit::Expr* node);
std::string detect_from_clause(const sqlkit::Expr* node);
std::vector<std::string> extract_select_column_refs(const sqlkit::Expr* node,
                                                    std::string_view default_table);
protocol::ControlCondition parse_cond_vars_and_lits(std::string_view cond_text);
std::vector<protocol::ControlCondition> extract_if_conditions(std::string_view sql);
std::vector<protocol::ControlCondition> extract_if_conditions(const mysql::Stretch& part);
std::vector<protocol::ControlCondition> extract_case_conditions(std::string_view sql);

}  // namespace ostrel::lineage::parser::styles
