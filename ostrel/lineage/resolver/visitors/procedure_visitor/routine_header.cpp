// CREATE FUNCTION, PROCEDURE, PACKAGE and EVENT: the routine's container, its parameters, its
// return value and the columns of a table result, then the body.
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"

#include "ostrel/lineage/resolver/core/routine_scope.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/dialects/registry.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace procedure_detail {

// Looks first at the statement's own "returns" argument, then for the first ReturnsProperty among
// its properties. Null means that neither is there, and callers must check for it.
const sqlkit::Expr* declared_return(const sqlkit::Expr& stmt) {
  static const sqlkit::ArgKey returns = sqlkit::ArgKey::intern("returns");
  if (const sqlkit::Expr* found = stmt.find_arg(returns).node()) return found;
  const sqlkit::Expr* properties = stmt.find_arg(key::properties).node();
  if (properties == nullptr || !properties->is(exp::Properties)) return nullptr;
  for (const sqlkit::Expr* property : properties->expressions()) {
    if (property != nullptr && property->is(exp::ReturnsProperty)) return property;
  }
  return nullptr;
}

// Drops every leading "@" and no other: "@@x" gives "x", "a@b" stays as it is, and a name made of
// "@" alone gives an empty string.
std::string without_at(std::string_view name) {
  std::size_t start = name.find_first_not_of('@');
  return start == std::string_view::npos ? "" : std::string(name.substr(start));
}

// The names are lowered and lose their "@", so "@Total" is held as "total". visit_create compares
// them with lowered node names, which parameter_name has stripped in the same way. Entries without
// a name are left out.
std::set<std::string> parameter_names(std::span<sqlkit::Expr* const> params) {
  std::set<std::string> names;
  for (const sqlkit::Expr* param : params) {
    if (param == nullptr || param->this_() == nullptr) continue;
    std::string name = without_at(text::lower(name_or_sql(*param->this_())));
    if (!name.empty()) names.insert(std::move(name));
  }
  return names;
}

// "IN OUT" is how Oracle writes INOUT.
bool is_output_direction(const std::optional<std::string>& direction) {
  // A direction that is not set reads as empty text and so is no output.
  std::string upper = text::upper(direction.value_or(""));
  return upper == "OUT" || upper == "INOUT" || upper == "IN OUT";
}

// Everything but a plain OUT counts as input, a direction that is not set included. INOUT and "IN
// OUT" therefore pass both this test and is_output_direction.
bool is_input_direction(const std::optional<std::string>& direction) {
  return text::upper(direction.value_or("")) != "OUT";
}

}  // namespace procedure_detail

namespace {

using namespace procedure_detail;

// Gives one of "IN", "OUT" and "INOUT"; IN is the answer when nothing in the definition states a
// direction.
std::string parameter_direction(const sqlkit::Expr& param) {
  if (!param.is(exp::ColumnDef)) return "IN";
  // T-SQL's OUTPUT marks the definition itself.
  if (param.find_arg(key::output)) return "OUT";
  for (const sqlkit::Expr* constraint : param.find_arg(key::constraints).list()) {
    if (constraint == nullptr) continue;
    // The direction node may stand in the constraint list itself or under the "kind" of a
    // constraint that wraps it, so both places are tried before moving on to the next constraint.
    const sqlkit::Expr* kind = constraint->is(exp::InOutColumnConstraint)
                                   ? constraint
                                   : constraint->find_arg(key::kind).node();
    if (kind == nullptr || !kind->is(exp::InOutColumnConstraint)) continue;
    bool output = static_cast<bool>(kind->find_arg(key::output));
    bool input = static_cast<bool>(kind->find_arg(key::input_));
    // Both flags have to be tested together first; testing output alone would turn an INOUT
    // parameter into OUT and lose its input side.
    if (output && input) return "INOUT";
    return output ? "OUT" : "IN";
  }
  return "IN";
}

// A parameter's name: the definition's own as written, without quotes (a T-SQL "@" dropped, so
// that it is the node the style parser registered), "$" and the position for a type-only entry,
// none otherwise.
std::optional<std::string> parameter_name(const sqlkit::Expr& param, int position) {
  // An entry that is a lone identifier is taken as a type, so the second parameter of such a list
  // is named "$2".
  if (param.is(exp::Identifier)) return "$" + std::to_string(position);
  if (!param.is(exp::ColumnDef) || param.this_() == nullptr) return std::nullopt;
  // A definition without a type is likewise a single word, and gets its position as its name.
  if (param.find_arg(key::kind).node() == nullptr) return "$" + std::to_string(position);
  const sqlkit::Expr& name = *param.this_();
  std::string written = written_name(name);
  if (written.empty()) written = name.sql();
  std::string bare = without_at(written);
  // A name made only of "@" would be empty once stripped, so it is kept as written.
  return bare.empty() ? written : bare;
}

// The key the body reads a parameter by: its name as the language reads it, "@" and all where
// the parameter is written so (a bare word of the body is then a column).
std::string parameter_key(const sqlkit::Expr& param, const std::string& name,
                          RoutineLanguage language) {
  // The node's name has already lost its "@", so the key has to come from the definition. Where
  // the name is a "$" one or there is no written name, the lowered node name is the key.
  const sqlkit::Expr* written = param.is(exp::ColumnDef) ? param.this_() : nullptr;
  if (name.starts_with('$') || written == nullptr) return text::lower(name);
  return name_key(language, *written);
}

// A parameter's declared type as its dialect writes it; generically where the dialect has no
// grammar of its own.
std::string type_text(const sqlkit::Expr& type, const std::string& grammar) {
  if (sqlkit::DialectRegistry::instance().get(grammar) != nullptr) return type.sql(grammar);
  return type.sql();
}

}  // namespace

// The result is in upper case, so callers can compare it with "SQL" directly, and it is empty when
// no language is declared.
std::string declared_language(const sqlkit::Expr& create) {
  const sqlkit::Expr* properties = create.find_arg(key::properties).node();
  if (properties == nullptr || !properties->is(exp::Properties)) return "";
  for (const sqlkit::Expr* property : properties->expressions()) {
    if (property == nullptr || !property->is(exp::LanguageProperty)) continue;
    const sqlkit::Expr* language = property->this_();
    // The language may be held as a node or as plain text under the same key; the text is read
    // when there is no node.
    return text::upper(language != nullptr ? name_or_sql(*language)
                                           : std::string(property->text(key::this_)));
  }
  return "";
}

// Both declare_parameters and visit_create start here, so the two derive the same names for one
// statement. It reads the DO block counter without advancing it, and a counter moved between the
// two calls would give them different names.
ProcedureVisitor::RoutineHeader ProcedureVisitor::read_header(const sqlkit::Expr& stmt) {
  RoutineHeader header;
  header.kind = text::upper(stmt.text(key::kind));
  const sqlkit::Expr* name_expr = stmt.this_();
  header.proc_name = routine_name(name_expr);
  header.proc_fqn = build_proc_fqn(name_expr);
  // Each DO block after the first in the script has a name of its own.
  if (header.proc_name == "__do_block__" && context().do_block_counter > 1) {
    // With the counter at 3 the block is "__do_block_3__", while the first keeps "__do_block__".
    // The qualified name changes along with it, so that the parts of two blocks do not share ids.
    header.proc_name = "__do_block_" + std::to_string(context().do_block_counter) + "__";
    header.proc_fqn = header.proc_name;
  }
  // The kind is tested before the name, so the "__anon_block_" prefix decides only for statements
  // that are neither EVENT nor FUNCTION. Whatever is left, a package included, becomes PROCEDURE.
  header.node_type = header.kind == "EVENT"                          ? NodeType::EVENT
                     : header.kind == "FUNCTION"                     ? NodeType::FUNCTION
                     : header.proc_name.starts_with("__anon_block_") ? NodeType::BLOCK
                                                                     : NodeType::PROCEDURE;
  header.language = declared_language(stmt);
  if (name_expr != nullptr && name_expr->is({exp::StoredProcedure, exp::UserDefinedFunction})) {
    // Only these two node classes wrap a name together with its parameters; for any other name the
    // list stays as the header was created.
    header.params = name_expr->expressions();
  }
  return header;
}

// Adds a graph node for each parameter that has a name and returns it with its definition and
// position. The entries point into the statement's tree and to the graph's nodes, so they must not
// outlive either.
std::vector<ProcedureVisitor::HeaderParameter> ProcedureVisitor::parameter_nodes(
    const RoutineHeader& header) {
  std::vector<HeaderParameter> nodes;
  // Where a record gives the parameters, it gives their types.
  const bool typed = reads_parameters_alone();
  const std::string grammar = strategy().grammar();
  const NodeType param_type = header.language == "SQL" ? NodeType::VARIABLE : NodeType::PARAMETER;
  int position = 0;
  for (const sqlkit::Expr* param : header.params) {
    // Counted before anything is skipped, so a parameter keeps the place it has in the written
    // list: after an unreadable first entry, the next one is still number 2.
    ++position;
    if (param == nullptr) continue;
    std::optional<std::string> name = parameter_name(*param, position);
    if (!name) continue;
    std::string direction = parameter_direction(*param);
    // Outside the languages of reads_parameters_alone the type is left unset rather than guessed
    // from the definition.
    const sqlkit::Expr* type =
        typed && param->is(exp::ColumnDef) ? param->find_arg(key::kind).node() : nullptr;
    LineageNode& node = graph().add_node(
        {.type = param_type,
         .name = *name,
         .fqn = routine_local_fqn(header.proc_fqn, *name),
         .table = header.proc_fqn,
         .parent_id = header.proc_fqn,
         .metadata = Json{{"direction", direction}, {"subprogram", header.proc_name}},
         .data_type =
             type != nullptr ? std::optional<std::string>(type_text(*type, grammar)) : std::nullopt,
         .direction = direction,
         .ordinal = position});
    nodes.push_back({.definition = param, .node = &node, .position = position});
  }
  return nodes;
}

bool ProcedureVisitor::reads_parameters_alone() const {
  const RoutineLanguage language = strategy().routine_language();
  return language == RoutineLanguage::TSQL || language == RoutineLanguage::SQL_PSM;
}

// For PL/SQL the body must have been parsed into a Block; a declaration without a body, or with a
// body of another form, gives false.
bool ProcedureVisitor::declares_parameters_ahead(const sqlkit::Expr& create) const {
  if (reads_parameters_alone()) return true;
  const sqlkit::Expr* body = create.expression();
  return strategy().routine_language() == RoutineLanguage::PLSQL && body != nullptr &&
         body->is(exp::Block);
}

// Run for the graph nodes it adds; the returned list is dropped and no scope is touched. Binding
// the names for the body is left to visit_create.
void ProcedureVisitor::declare_parameters(const sqlkit::Expr& stmt) {
  parameter_nodes(read_header(stmt));
}

// Works in the order the body depends on: the routine's node, output parameters filed earlier, the
// parameters, the return value, the columns of a table result, and last the body. Qualified names
// go into `scope`, where later statements can find them, and short names into a scope of the
// routine's own.
void ProcedureVisitor::visit_create(const sqlkit::Expr& stmt, Scope& scope) {
  const RoutineHeader header = read_header(stmt);
  const std::string& proc_name = header.proc_name;
  const std::string& proc_fqn = header.proc_fqn;

  std::string database;
  std::string display = proc_name;
  auto dots = [](const std::string& s) { return std::count(s.begin(), s.end(), '.'); };
  // Splits the name only when the qualified name adds no further part. "etl.load" qualified as
  // "etl.load" gives database "etl" and display name "load"; qualified as "db.etl.load" it has
  // more dots than the name, which then stays whole with an empty database.
  if (proc_name.find('.') != std::string::npos && dots(proc_fqn) <= dots(proc_name)) {
    std::vector<std::string> pieces = text::split(proc_name, ".");
    database = pieces.front();
    display = pieces.back();
  }
  // A DO block is anonymous: no routine node stands for it.
  const bool anonymous = stmt.this_() != nullptr && stmt.this_()->name() == "__do_block__";
  // The test above reads the statement's own name because read_header may have renamed the block
  // to something like "__do_block_3__".
  if (!anonymous) {
    LineageNode& routine = graph().add_node({.type = header.node_type,
                                             .name = display,
                                             .fqn = proc_fqn,
                                             .table = proc_fqn,
                                             .database = database});
    scope.define_variable(text::lower(proc_name), &routine);
  }

  // Output parameters registered under the bare routine name belong to the qualified one.
  if (!proc_fqn.empty() && proc_fqn != proc_name) {
    std::set<std::string> own = parameter_names(header.params);
    std::vector<LineageNode*> candidates = graph().children_of(proc_name);
    // The lowered spelling is looked up only when it differs, otherwise each candidate would be
    // listed twice.
    if (std::string lowered = text::lower(proc_name); lowered != proc_name) {
      for (LineageNode* node : graph().children_of(lowered)) candidates.push_back(node);
    }
    for (LineageNode* node : candidates) {
      // A node moves only if it is an output parameter that this header also declares and is not
      // yet under the qualified name. Other children of the bare name may belong to another
      // routine and stay where they are.
      if (!own.contains(text::lower(node->name)) || node->name == "__return__" ||
          !is_output_direction(node->direction) || node->parent_id == proc_fqn) {
        continue;
      }
      // The old id is saved before the fields change, since rekey_node needs it to find the entry:
      // "load.total" becomes "etl.load.total".
      std::string old_fqn = node->fqn;
      node->parent_id = proc_fqn;
      node->table = proc_fqn;
      node->fqn = proc_fqn + "." + node->name;
      graph().rekey_node(old_fqn, *node);
    }
  }

  // The routine's own names: its parameters by name and position, and what its body declares.
  // Only the qualified names stay visible after it.
  std::unique_ptr<Scope> routine_scope = scope.push();
  // Refers to *routine_scope and is declared after it, so it is destroyed first.
  RoutineScope names(proc_fqn, strategy().routine_language(), *routine_scope);
  names.prefers_columns = header.language == "SQL";
  for (const HeaderParameter& parameter : parameter_nodes(header)) {
    LineageNode* node = parameter.node;
    const std::string position = std::to_string(parameter.position);
    // The full name, such as "etl.load.total", goes into the outer scope, so it cannot clash with
    // an equally named parameter of another routine.
    scope.define_variable(text::lower(node->fqn), node);
    // The position is bound too, so the second parameter can be read as "2" or "@2" as well as by
    // name.
    routine_scope->define_variable(position, node);
    routine_scope->define_variable("@" + position, node);
    routine_scope->define_variable(
        parameter_key(*parameter.definition, node->name, names.language()), node);
  }

  // A function gets one node that stands for its result, named so that a parameter or column is
  // unlikely to share its id.
  if (header.node_type == NodeType::FUNCTION && !proc_name.empty()) {
    std::string fqn = proc_fqn + ".__return__";
    LineageNode& node =
        graph().add_node({.type = NodeType::PARAMETER,
                          .name = "__return__",
                          .fqn = fqn,
                          .table = proc_fqn,
                          .parent_id = proc_fqn,
                          .metadata = Json{{"direction", "RETURN"}, {"subprogram", proc_name}},
                          .direction = std::string("RETURN")});
    scope.define_variable(text::lower(fqn), &node);
  }

  const sqlkit::Expr* returns = declared_return(stmt);
  const sqlkit::Expr* schema = returns != nullptr ? returns->this_() : nullptr;
  // Only a table result that lists its columns passes; a scalar type or a table without a column
  // list has no columns to add here.
  if (returns != nullptr && returns->find_arg(key::is_table) && schema != nullptr &&
      schema->is(exp::Schema) && !proc_name.empty()) {
    int ordinal = 0;
    ColumnMap tf_cols;
    for (const sqlkit::Expr* column : schema->expressions()) {
      if (column == nullptr || !column->is(exp::ColumnDef) || column->this_() == nullptr) continue;
      // Counted after the check, so entries that are not column definitions leave no gap in the
      // ordinals.
      ++ordinal;
      std::string name = column->this_()->sql();
      std::string fqn = proc_fqn + "." + name;
      LineageNode* node = graph().get_node_by_fqn(fqn);
      // A node already filed under this name is reused and keeps its own type and ordinal; it
      // still joins the column map below.
      if (node == nullptr) {
        node = &graph().add_node(
            {.type = NodeType::COLUMN,
             .name = name,
             .fqn = fqn,
             .table = proc_fqn,
             .parent_id = proc_fqn,
             .metadata =
                 Json{{"direction", "OUT"}, {"subprogram", proc_name}, {"is_returns_table", true}},
             .direction = std::string("OUT"),
             .ordinal = ordinal});
        scope.define_variable(text::lower(fqn), node);
      }
      tf_cols.insert_or_assign(text::lower(name), node);
    }
    if (!tf_cols.empty()) {
      // Registered in the outer scope, so that a query after this statement can read the function
      // as a table with these columns.
      scope.register_table(TableSource::create({.name = proc_name,
                                                .columns = std::move(tf_cols),
                                                .fqn = proc_fqn,
                                                .is_physical = false,
                                                .is_tvf = true,
                                                .is_direct_reference = false,
                                                .node_type = "FUNCTION"}));
    }
  }

  const sqlkit::Expr* body = stmt.expression();
  // A routine without a body ends here, with its header's nodes and names already in place.
  if (body == nullptr) return;
  // Set up before resolve_body so that the body is read with this routine's names.
  ReadingRoutine reading(context().routine, names);
  // The statements after a DO block belong to no routine of it.
  const std::string outer_subprogram = context().current_subprogram;
  resolve_body(stmt, *routine_scope, header);
  // The value was copied before the body ran, because resolving it may change the current
  // subprogram.
  if (anonymous) context().current_subprogram = outer_subprogram;
}

}  // namespace ostrel::lineage::resolver
