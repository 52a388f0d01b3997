// Every top-level statement of the script, in source order, through the composite visitor; a
// statement that fails becomes one warning and the loop goes on.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "ostrel/lineage/resolver/run/password_mask.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/lineage/resolver/visitors/composite_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/procedure_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;

namespace {

constexpr std::size_t kFragmentLength = 200;

std::string upper_kind(const Expr& stmt) { return text::upper(stmt.text(key::kind)); }

// The name of what a CREATE makes: its target's name, else the target's text.
std::string created_name(const Expr& create) {
  const Expr* target = create.this_();
  if (target == nullptr) return "";
  std::string_view name = target->name();
  return name.empty() ? expr_sql_text(*target) : std::string(name);
}

// The namespace a USE enters: "db" or, where USE takes two parts, "db.schema".
std::string use_database(const Expr& use) {
  sqlkit::Arg target = use.find_arg(key::this_);
  if (target.is_text()) return std::string(target.text());
  const Expr* node = target.node();
  if (node == nullptr) return "";
  std::string_view name = node->name();
  if (name.empty()) return expr_sql_text(*node);
  if (node->is(exp::Table) && node->arg(key::db).node() != nullptr)
    return table_node_fqn(*node, {});
  return std::string(name);
}

bool is_ddl_statement(const Expr& stmt) { return stmt.cls()->name() == "_DdlStatement"; }

bool is_do_block_statement(const Expr& stmt) {
  return stmt.is(exp::Create) && upper_kind(stmt) == "PROCEDURE" &&
         created_name(stmt) == "__do_block__";
}

// Statements that stand for a routine the style parsers already took apart (a DO block whose
// body is no tree), and the bare EXCEPTION word a split body leaves behind.
bool is_skipped(const Expr& stmt) {
  if (stmt.is(exp::Column)) return text::upper(stmt.name()) == "EXCEPTION";
  if (stmt.is(exp::Create) && upper_kind(stmt) == "PROCEDURE") {
    std::string name = created_name(stmt);
    if (name == "__do_block__")
      return stmt.expression() == nullptr || !stmt.expression()->is(exp::Block);
    return name == "__ctrl_block__";
  }
  return false;
}

// The routine name a kept CREATE PROCEDURE or FUNCTION text gives right after its keyword,
// upper-cased and without quotes.
std::string kept_routine_name(std::string_view upper_text, std::string_view keyword) {
  std::string rest = text::lstrip(upper_text.substr(keyword.size()));
  std::string name;
  for (char c : rest) {
    if (c == '(' || c == ' ' || c == '\t' || c == '\n' || c == '\r') break;
    if (c != '`' && c != '"' && c != '[' && c != ']') name += c;
  }
  return name;
}

// The subprogram records of the run by upper-cased kind and name: the first record of each, with
// its place in the list and its name as written.
using RoutineRecords = std::unordered_map<std::string, std::pair<std::size_t, std::string>>;

RoutineRecords index_routine_records(const NormalizedAST& ast) {
  RoutineRecords records;
  if (!ast.extra.subprograms) return records;
  std::size_t place = 0;
  for (const protocol::SubprogramMeta& record : *ast.extra.subprograms) {
    ++place;
    if (!record.kind || !record.name) continue;
    std::string upper_name = text::upper(*record.name);
    if (upper_name.empty()) continue;
    records.try_emplace(text::upper(*record.kind) + '\0' + upper_name, place, *record.name);
  }
  return records;
}

// The routine a kept CREATE PROCEDURE or FUNCTION text creates: the first subprogram record of
// the expected kind with the name the text gives, qualified or not.
std::optional<std::string> routine_of_kept_create(const Expr& stmt, const NormalizedAST& ast,
                                                  std::optional<RoutineRecords>& records) {
  std::string upper_text = text::upper(stmt.text(key::this_));
  if (!upper_text.starts_with("CREATE PROCEDURE") && !upper_text.starts_with("CREATE FUNCTION")) {
    return std::nullopt;
  }
  std::string expected_kind =
      upper_text.find("PROCEDURE") != std::string::npos ? "PROCEDURE" : "FUNCTION";
  if (!ast.extra.subprograms) return std::nullopt;
  // Scripts of thousands of routines keep as many CREATE texts: one index, not a scan each.
  if (!records) records = index_routine_records(ast);
  std::string created =
      kept_routine_name(upper_text, upper_text.starts_with("CREATE PROCEDURE") ? "CREATE PROCEDURE"
                                                                               : "CREATE FUNCTION");
  const std::pair<std::size_t, std::string>* first = nullptr;
  for (const std::string& name : {created, last_name(created)}) {
    auto found = records->find(expected_kind + '\0' + name);
    if (found != records->end() && (first == nullptr || found->second.first < first->first)) {
      first = &found->second;
    }
  }
  if (first == nullptr) return std::nullopt;
  return first->second;
}

// Whether the statement opened a routine: the statements after it are the routine's.
bool update_current_subprogram(RunState& run, const Expr& stmt, const NormalizedAST& ast,
                               std::optional<RoutineRecords>& records) {
  if (stmt.is(exp::Create)) {
    // A DO block is no routine the statements after it belong to.
    if (is_do_block_statement(stmt)) return false;
    std::string kind = upper_kind(stmt);
    // A routine whose whole body the statement holds (RETURN expr, a query, a quoted body of
    // SQL, a body read into its tree): nothing after it is its.
    const Expr* body = stmt.expression();
    const bool whole =
        body != nullptr &&
        ((kind == "FUNCTION" &&
          (body->is({exp::Return, exp::Select, exp::Union, exp::Except, exp::Intersect}) ||
           declared_language(stmt) == "SQL")) ||
         ((kind == "FUNCTION" || kind == "PROCEDURE") && body->is(exp::Block)));
    if (whole) {
      const std::string name = created_name(stmt);
      run.context.closed_routines.insert(text::lower(text::strip(name.substr(0, name.find('(')))));
      run.context.current_subprogram.clear();
      return true;
    }
    if (kind == "FUNCTION" || kind == "PROCEDURE" || kind == "TRIGGER" || kind == "EVENT") {
      run.context.current_subprogram = created_name(stmt);
      return true;
    }
    return false;
  }
  if (!is_ddl_statement(stmt)) return false;
  if (std::optional<std::string> routine = routine_of_kept_create(stmt, ast, records)) {
    run.context.current_subprogram = *routine;
    return true;
  }
  return false;
}

// Parameters read from the routines' trees alone: all of them ahead of the statements, since a
// call may come before the routine it calls. A header that fails here fails again, and is
// reported, at its statement.
void declare_routine_parameters(const NormalizedAST& ast, ProcedureVisitor& visitor) {
  for (const Expr* stmt : ast.statements) {
    if (stmt == nullptr || !stmt->is(exp::Create)) continue;
    const std::string kind = upper_kind(*stmt);
    if ((kind != "PROCEDURE" && kind != "FUNCTION") || !visitor.declares_parameters_ahead(*stmt)) {
      continue;
    }
    try {
      visitor.declare_parameters(*stmt);
    } catch (const std::exception&) {
    }
  }
}

void wire_visitor(RunState& run, const NormalizedAST& ast, CompositeVisitor& visitor) {
  visitor.reads_statement_routine = true;
  visitor.procedure_visitor().reads_statement_routine = true;

  // The script itself, shared by all resolvers and the index of it they share: they and the run
  // state that keeps the index end with the run, within the life of `ast`.
  const std::shared_ptr<const std::string> raw_sql(std::shared_ptr<void>(), &ast.raw_sql);
  for (StatementVisitor* each : std::initializer_list<StatementVisitor*>{
           &visitor, &visitor.select_visitor(), &visitor.dml_visitor(), &visitor.ddl_visitor(),
           &visitor.procedure_visitor(), &visitor.plsql_body_visitor()}) {
    each->resolver().set_raw_sql(raw_sql);
  }
  auto table_index = std::make_shared<const TableIndex>(run.table_index);
  visitor.select_visitor().table_index = table_index;
  visitor.dml_visitor().column_hints = std::make_shared<const ColumnHints>(run.column_hints);
  visitor.dml_visitor().table_index = table_index;
  visitor.procedure_visitor().column_hints = visitor.dml_visitor().column_hints;
  visitor.procedure_visitor().table_index = table_index;
}

// DO blocks own their variables as routines do.
bool is_do_block(std::string_view container) { return container.starts_with("__do_block"); }

// A variable's bare name is the script's only where no routine, package or block owns it; an
// owned one is read bare only by its routine's statements (RoutineScopes).
bool owned_by_routine(const LineageNode& node) {
  return !node.table.empty() && (!node.table.starts_with("__") || is_do_block(node.table));
}

void define_registered_variables(RunState& run, Scope& root) {
  for (const auto& [registration_key, node] : run.proc_variables) {
    if (owned_by_routine(*node) && registration_key.find('.') == std::string::npos) continue;
    root.define_variable(registration_key, node);
    std::string lowered = text::lower(node->name);
    if (!owned_by_routine(*node) && !lowered.empty() && !root.variables().contains(lowered))
      root.define_variable(lowered, node);
  }
}

// The names each routine, package and block declares, by lower-cased container, so that a
// statement of a routine reads its own before any other of the name. One scope per routine,
// under the script's, made when a statement of the routine first asks.
class RoutineScopes {
 public:
  RoutineScopes(RunState& run, const NormalizedAST& ast, Scope& root) : run_(run), root_(root) {
    std::unordered_set<const LineageNode*> seen;
    for (const auto& [registration_key, node] : run.proc_variables) {
      if (!owned_by_routine(*node) || !seen.insert(node).second) continue;
      add(text::lower(node->table), node);
    }
    if (ast.extra.oracle_variables) script_variables_ = &*ast.extra.oracle_variables;
  }

  // The statements after a routine's CREATE are the routine's.
  void enter(std::string routine) { entered_ = std::move(routine); }

  // The scope of the routine the statement belongs to; none outside routines.
  Scope* scope_for(const Expr& stmt, const protocol::StatementFacts& facts) {
    if (by_container_.empty() && script_variables_ == nullptr) return nullptr;
    std::string routine = facts.routine.empty() ? entered_ : facts.routine;
    if (routine.empty()) return nullptr;
    // A routine named with its signature ("p(integer)") is the routine of that name.
    std::string container = text::lower(std::string_view(routine).substr(0, routine.find('(')));
    if (!by_container_.contains(container)) {
      auto found = by_last_name_.find(container.substr(container.rfind('.') + 1));
      if (found != by_last_name_.end()) container = found->second;
    }
    auto [place, made] = scopes_.try_emplace(container);
    if (made) {
      place->second = root_.push();
      for (std::size_t dot = container.find('.'); dot != std::string::npos;
           dot = container.find('.', dot + 1)) {
        define(container.substr(0, dot), *place->second);
      }
      define(container, *place->second);
    }
    declare_script_variable(stmt, routine, *place->second);
    return place->second.get();
  }

 private:
  void add(const std::string& container, LineageNode* node) {
    by_container_[container].push_back(node);
    by_last_name_.try_emplace(container.substr(container.rfind('.') + 1), container);
  }

  void define(const std::string& container, Scope& scope) const {
    auto found = by_container_.find(container);
    if (found == by_container_.end()) return;
    for (LineageNode* node : found->second) scope.define_variable(text::lower(node->name), node);
  }

  // A PL/SQL declaration (`v NUMBER;`) inside a routine declares the routine's own variable.
  void declare_script_variable(const Expr& stmt, const std::string& routine, Scope& scope) {
    if (script_variables_ == nullptr || !stmt.is(exp::Alias) || stmt.this_() == nullptr) return;
    std::string name(stmt.this_()->name());
    if (name.empty() || script_variables_->find(text::lower(name)) == nullptr) return;
    const std::string owner = routine.substr(0, routine.find('('));
    LineageNode& node = run_.builder.add_node({.type = NodeType::VARIABLE,
                                               .name = name,
                                               .fqn = owner + "." + name,
                                               .table = owner,
                                               .parent_id = owner,
                                               .direction = std::string("LOCAL")});
    scope.define_variable(text::lower(name), &node);
  }

  RunState& run_;
  Scope& root_;
  const protocol::TextMap* script_variables_ = nullptr;
  std::string entered_;
  std::unordered_map<std::string, std::vector<LineageNode*>> by_container_;
  std::unordered_map<std::string, std::string> by_last_name_;
  std::unordered_map<std::string, std::unique_ptr<Scope>> scopes_;
};

// The statement and its facts are the context's while the statement is visited.
class StatementInContext {
 public:
  StatementInContext(ResolutionContext& context, const Expr& stmt,
                     const protocol::StatementFacts& facts)
      : context_(context) {
    context_.statement = &stmt;
    context_.statement_facts = &facts;
  }
  ~StatementInContext() {
    context_.statement = nullptr;
    context_.statement_facts = nullptr;
  }
  StatementInContext(const StatementInContext&) = delete;
  StatementInContext& operator=(const StatementInContext&) = delete;

 private:
  ResolutionContext& context_;
};

void record_failure(RunState& run, const Expr& stmt, std::string_view what) {
  ParseWarning warning;
  warning.code = "RESOLVE_ERROR";
  warning.message = mask_passwords("Failed to resolve statement: " + std::string(what));
  warning.sql_fragment = text::slice(mask_passwords(expr_sql_text(stmt)), 0, kFragmentLength);
  run.graph.add_warning(std::move(warning));
}

void resolve_statement(RunState& run, const NormalizedAST& ast, CompositeVisitor& visitor,
                       Scope& root, const Expr& stmt, std::size_t position,
                       std::optional<RoutineRecords>& routine_records,
                       RoutineScopes& routine_scopes) {
  std::string seq_suffix = ast.statements.size() == 1 ? "" : "_" + std::to_string(position + 1);
  root.set_result_table("__result__" + seq_suffix);
  std::size_t edge_count_before = run.graph.edges.size();

  const protocol::StatementFacts& facts = ast.facts_of(position);
  // A routine's statement reads its own names first and defines its names in its routine.
  Scope* routine_scope = nullptr;
  if (!stmt.is({exp::Create, exp::Drop, exp::Alter}) && !is_ddl_statement(stmt)) {
    routine_scope = routine_scopes.scope_for(stmt, facts);
    if (routine_scope != nullptr) routine_scope->set_result_table(root.result_table());
  }
  Scope& outer = routine_scope != nullptr ? *routine_scope : root;
  std::unique_ptr<Scope> child;
  if (stmt.is({exp::Update, exp::Insert, exp::Delete, exp::Merge})) child = outer.push();
  Scope& stmt_scope = child ? *child : outer;

  if (stmt.is(exp::Use)) run.context.default_db = use_database(stmt);
  if (is_do_block_statement(stmt)) ++run.context.do_block_counter;
  if (is_skipped(stmt)) return;

  run.builder.branch_meta = Json::object();
  if (facts.conditional && facts.branch) {
    run.builder.branch_meta = branch_edge_metadata(*facts.branch);
  }
  {
    StatementInContext in_context(run.context, stmt, facts);
    visitor.visit(&stmt, stmt_scope);
  }
  run.builder.branch_meta = Json::object();

  if (update_current_subprogram(run, stmt, ast, routine_records)) {
    routine_scopes.enter(run.context.current_subprogram);
  }
  annotate_control_flow(run, stmt, facts, edge_count_before);
}

// Bytes of trees due to go for each node the visitor and the overlay remember, before a pass
// forgets them: a script parsed a statement at a time has an arena a statement, and a pass for
// each would read all they remember as often.
constexpr std::size_t kDueBytesPerRemembered = 64;

// Marks the trees of the statements before `done` that the run holds for good as due to go.
void mark_due_trees(ReleasableTrees& trees, std::size_t done) {
  for (; trees.due < trees.arenas.size() && trees.arenas[trees.due].end <= done; ++trees.due) {
    trees.due_bytes += trees.arenas[trees.due].arena->bytes_reserved();
  }
}

// Lets go of the due trees once the visitor and the overlay forget what they remembered of them:
// their addresses may be handed out again.
void release_due_trees(RunState& run, CompositeVisitor& visitor) {
  ReleasableTrees& trees = run.releasable_trees;
  SelectVisitor& select = visitor.select_visitor();
  sqlkit::TreeOverlay& overlay = run.context.tree_overlay;
  if (select.remembered_nodes() + overlay.edited_nodes() > 0) {
    std::unordered_set<const sqlkit::Arena*> going;
    for (std::size_t i = trees.released; i < trees.due; ++i) {
      going.insert(trees.arenas[i].arena.get());
    }
    select.forget_trees_in(going);
    overlay.forget(going);
  }
  for (; trees.released < trees.due; ++trees.released) trees.arenas[trees.released].arena.reset();
  trees.due_bytes = 0;
}

// Lets go of the trees of the statements before `done`, in passes that hold enough of them for
// what a pass reads.
void release_resolved_trees(RunState& run, CompositeVisitor& visitor, std::size_t done) {
  ReleasableTrees& trees = run.releasable_trees;
  mark_due_trees(trees, done);
  if (trees.released == trees.due) return;
  const std::size_t remembered =
      visitor.select_visitor().remembered_nodes() + run.context.tree_overlay.edited_nodes();
  if (trees.due_bytes >= remembered * kDueBytesPerRemembered) release_due_trees(run, visitor);
}

}  // namespace

void run_statement_loop(RunState& run, const NormalizedAST& ast) {
  StatementVisitorFactory::Created created =
      StatementVisitorFactory::create(run.dialect, run.builder, run.context);
  CompositeVisitor& visitor = *created.visitor;
  wire_visitor(run, ast, visitor);
  declare_routine_parameters(ast, visitor.procedure_visitor());
  Scope root(nullptr, run.effective_metadata.get());
  define_registered_variables(run, root);
  RoutineScopes routine_scopes(run, ast, root);

  std::optional<RoutineRecords> routine_records;
  run.context.statement_tables.file_script(ast.statements);
  for (std::size_t position = 0; position < ast.statements.size(); ++position) {
    const Expr* stmt = ast.statements[position];
    if (stmt == nullptr) continue;
    *run.statement_position = position;
    run.context.statement_tables.begin_statement();
    try {
      resolve_statement(run, ast, visitor, root, *stmt, position, routine_records, routine_scopes);
    } catch (const std::exception& error) {
      record_failure(run, *stmt, error.what());
    } catch (...) {
      record_failure(run, *stmt, "unknown error");
    }
    release_resolved_trees(run, visitor, position + 1);
  }
  mark_due_trees(run.releasable_trees, ast.statements.size());
  release_due_trees(run, visitor);
  *run.statement_position = metadata::ScriptDdlMetadataProvider::kScriptEnd;
}

}  // namespace ostrel::lineage::resolver
