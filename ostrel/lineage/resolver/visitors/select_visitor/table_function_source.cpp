// A function call in FROM (FROM f(1, 'x') AS t(a, b), generate_series(1, 10) AS g(n)): a derived
// source with one column per result column. Arguments read their columns, or are literals. A
// function the script created binds the arguments to its input parameters and feeds this use's
// columns from its body; any other call feeds them through a function node of its name.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// A node without a direction compares as an empty text and so matches none of the directions asked
// for. The wanted words must be given in upper case.
bool direction_is(const LineageNode& node, std::initializer_list<std::string_view> wanted) {
  std::string direction = text::upper(node.direction.value_or(""));
  return std::find(wanted.begin(), wanted.end(), direction) != wanted.end();
}

// A missing or zero ordinal sorts as 999, behind the numbered parameters: ordinals 2, none, 1 come
// out as 1, 2, none.
int ordinal_key(const LineageNode& node) {
  return node.ordinal && *node.ordinal != 0 ? *node.ordinal : 999;
}

// The order matters, since the caller pairs arguments with input parameters by index. Bounds held
// under their own keys follow the plain expressions: generate_series(1, 10) gives 1 and 10, and
// the absent step adds nothing.
std::vector<const sqlkit::Expr*> call_arguments(const sqlkit::Expr& call) {
  std::vector<const sqlkit::Expr*> args;
  for (const sqlkit::Expr* arg : call.expressions()) {
    if (arg != nullptr) args.push_back(arg);
  }
  for (sqlkit::ArgKey bound : {key::start, key::end, key::step}) {
    if (const sqlkit::Expr* arg = call.find_arg(bound).node()) args.push_back(arg);
  }
  return args;
}

// The names the query reads through `key`, and its unqualified column names when the call is
// its only source; names of the select list's own outputs excluded.
std::vector<std::string> columns_read_from(const sqlkit::Expr& tbl, std::string_view key) {
  std::vector<std::string> names = fields_read_through(tbl, key);
  const sqlkit::Expr* query = tbl.parent_select();
  const sqlkit::Expr* from = query == nullptr ? nullptr : query->find_arg(key::from_).node();
  // Beside a join, or when the call is not the FROM item itself, an unqualified name may belong to
  // another source, so only the names read through `key` are returned.
  if (from == nullptr || from->this_() != &tbl || !query->find_arg(key::joins).list().empty()) {
    return names;
  }
  std::vector<std::string> outputs;
  // In `SELECT a AS b FROM read_parquet('f') ORDER BY b`, b is the query's own output and must not
  // become a column of the file; a still does.
  for (const sqlkit::Expr* item : query->expressions()) {
    if (item != nullptr && item->is(exp::Alias)) outputs.push_back(text::lower(item->alias()));
  }
  auto known = [](const std::vector<std::string>& list, const std::string& lowered) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& name) { return text::lower(name) == lowered; });
  };
  for (const sqlkit::Expr* reference : query->find_all(exp::Column)) {
    // Qualified names were dealt with by `fields_read_through`, and a column whose nearest select
    // is a nested one is left to that query.
    if (reference->is_star() || !reference->text(key::table).empty() ||
        reference->parent_select() != query) {
      continue;
    }
    std::string name(reference->name());
    std::string lowered = text::lower(name);
    if (!name.empty() && !known(outputs, lowered) && !known(names, lowered)) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

}  // namespace

// The steps build on each other: the routine's name finds its parameters, the arguments become
// nodes and feed them, the output names are settled, then each name gets a node. Wiring and
// registration come last because they need the finished columns.
void SelectVisitor::register_tvf_source(const sqlkit::Expr& tbl, Scope& scope) {
  const sqlkit::Expr& call = *tbl.this_();
  std::string func_name;
  if (call.is(exp::Anonymous)) {
    // The name of an anonymous call is held either as a node or as bare text, so both forms are
    // read.
    sqlkit::Arg name = call.arg(key::this_);
    func_name = name.is_node() ? name_or_sql(*name.node()) : std::string(name.text());
  } else if (call.is(exp::ExplodingGenerateSeries)) {
    func_name = "generate_series";
  } else {
    func_name = text::lower(resolver().get_func_name(call));
  }
  if (func_name.empty()) func_name = call.sql();
  NodeCatalog& catalog = resolver().node_catalog();
  // A schema-qualified call (util.f(), dbo.f()) is the routine of that full name when the script
  // created one.
  std::string fn_base = text::lower(func_name);
  // The qualified name is taken only if the graph has parameters for it: util.f() looks up
  // "util.f" and otherwise stays with "f".
  if (std::string_view schema = tbl.text(key::db); !schema.empty()) {
    std::string qualified = text::lower(std::string(schema) + "." + func_name);
    if (!catalog.parameters_of(graph(), qualified).empty()) fn_base = std::move(qualified);
  }
  // The source is named by its alias, else the table's name, else the function. This local hides
  // the namespace alias `key` for plain uses, but `key::alias` further down still works, because a
  // name before `::` is looked up only among namespaces and types.
  std::string key(tbl.alias());
  if (key.empty()) key = std::string(tbl.name());
  if (key.empty()) key = func_name;
  const std::string call_text = resolver().expr_sql_text(call);

  // Input parameters in ordinal order; equal ordinals keep the graph's order.
  std::vector<LineageNode*> in_params;
  std::vector<LineageNode*> return_params;
  for (LineageNode* parameter : catalog.parameters_of(graph(), fn_base)) {
    // An INOUT parameter lands in both lists: it takes an argument and is also part of the result.
    if (direction_is(*parameter, {"IN", "INOUT"})) in_params.push_back(parameter);
    if (direction_is(*parameter, {"RETURN", "OUT", "INOUT"})) return_params.push_back(parameter);
  }
  std::stable_sort(in_params.begin(), in_params.end(), [](LineageNode* a, LineageNode* b) {
    return ordinal_key(*a) < ordinal_key(*b);
  });
  // Created by the script: it has parameters, or at least its return value.
  const bool declared = !in_params.empty() || !return_params.empty();

  // An argument that reads columns (jsonb_each(o.attrs)) is fed by them; any other is a literal
  // named by its text.
  std::vector<std::vector<LineageNode*>> arg_sources;
  for (const sqlkit::Expr* arg : call_arguments(call)) {
    std::vector<LineageNode*>& sources = arg_sources.emplace_back();
    if (arg->find(exp::Column) != nullptr) {
      for (const ResolvedNode& read : resolver().resolve(arg, scope)) sources.push_back(read.node);
    }
    // An argument whose columns resolve to nothing becomes a literal too. Each argument thus has
    // at least one source, and `arg_sources[k]` stays the k-th argument.
    if (!sources.empty()) continue;
    std::string text = resolver().expr_sql_text(*arg);
    sources.push_back(&graph().add_node({.type = NodeType::LITERAL,
                                         .name = text,
                                         .fqn = "__constants__." + text,
                                         .parent_id = "__constants__",
                                         .metadata = Json{{"literal_type", "expression"}}}));
  }
  std::vector<std::string> col_aliases;
  if (const sqlkit::Expr* alias = tbl.arg(key::alias).node();
      alias != nullptr && alias->is(exp::TableAlias)) {
    for (const sqlkit::Expr* column : alias->arg(key::columns).list()) {
      if (column != nullptr) col_aliases.push_back(name_or_sql(*column));
    }
  }
  // Pairing stops at the shorter list: three arguments against two input parameters bind the first
  // two. An undeclared function has no input parameters, so nothing is bound here.
  for (std::size_t k = 0; k < arg_sources.size() && k < in_params.size(); ++k) {
    for (const LineageNode* source : arg_sources[k]) {
      bridge().add_edge({.source_id = source->id, .target_id = in_params[k]->id});
    }
  }
  graph().add_node({.type = NodeType::SUBQUERY, .name = key, .fqn = key, .table = key});

  // Output names: the alias list, else what the definition returns, else the function's name.
  std::vector<std::string> output_names = col_aliases;
  std::string composite_type;
  OrderedMap<LineageNode*> declared_columns;
  // An alias list settles the names by itself, so for `f(1) AS t(a, b)` the definition is not
  // asked and `composite_type` and `declared_columns` stay empty, which also decides how the
  // columns are built and wired below.
  if (output_names.empty() && declared) {
    // The definition's return values and result columns, in the graph's order.
    std::vector<LineageNode*> returned = return_params;
    std::vector<std::string> routines;  // the parent ids the parameters spell the routine with
    for (LineageNode* parameter : catalog.parameters_of(graph(), fn_base)) {
      if (parameter->parent_id &&
          std::find(routines.begin(), routines.end(), *parameter->parent_id) == routines.end()) {
        routines.push_back(*parameter->parent_id);
      }
    }
    // Result columns are found as children of the routine, under each parent id its parameters
    // carry, and join the return parameters collected earlier.
    for (const std::string& routine : routines) {
      for (LineageNode* child : graph().children_of(routine)) {
        if (child->type == NodeType::COLUMN && direction_is(*child, {"RETURN", "OUT", "INOUT"})) {
          returned.push_back(child);
        }
      }
    }
    // Parameters and result columns were gathered separately; sorting by list position merges them
    // into one order, on which the output names depend.
    std::stable_sort(returned.begin(), returned.end(), [this](LineageNode* a, LineageNode* b) {
      return graph().list_position(*a) < graph().list_position(*b);
    });
    for (LineageNode* node : returned) {
      std::string data_type = text::lower(node->data_type.value_or(""));
      auto fields = graph().composite_type_fields.find(data_type);
      if (fields != graph().composite_type_fields.end() && !fields->second.empty()) {
        // A composite return type stands for its fields: a type with fields x and y adds the
        // outputs x and y in place of the return value's own name.
        output_names.insert(output_names.end(), fields->second.begin(), fields->second.end());
        composite_type = data_type;
      } else if (node->name != "__return__") {
        output_names.push_back(node->name);
        if (node->type == NodeType::COLUMN)
          declared_columns.insert_or_assign(text::lower(node->name), node);
      }
    }
  }
  if (output_names.empty() && declared) {
    // RETURNS TABLE AS RETURN (SELECT ...) declares no columns: its body's outputs are the result.
    for (const LineageNode* parameter : return_params) {
      if (parameter->type != NodeType::PARAMETER) continue;
      // These edges must be read before `wire_function_definition` runs, since it detaches the
      // body's edges once it has used them.
      for (const LineageEdge* edge : graph().edges_to(parameter->id)) {
        const LineageNode* source = graph().get_node_by_fqn(edge->source_id);
        if (source == nullptr || source->type != NodeType::COLUMN) continue;
        if (std::none_of(output_names.begin(), output_names.end(), [&](const std::string& known) {
              return text::lower(known) == text::lower(source->name);
            })) {
          output_names.push_back(source->name);
        }
      }
    }
  }
  // A file reader's columns are the file's: none is named after the reader.
  const bool reads_file = call.is({exp::ReadParquet, exp::ReadCSV});
  // The fallback gives a scalar call its one column, such as generate_series. It also leaves any
  // declared call other than a file reader with at least one output, which
  // `wire_function_definition` needs because it turns to `outputs.front()` when positions run out.
  if (output_names.empty() && !reads_file) output_names.push_back(func_name);
  // With an alias list or a definition the result's columns are fixed, so names read by the query
  // add nothing. Otherwise they follow the function's name: `SELECT n FROM f(1)` gives f and n. A
  // file reader from which no names are read ends up with no columns.
  if (!declared && col_aliases.empty()) {
    // Nothing declares the result's columns (read_parquet('f')): those the query reads from it
    // come out of the call as well.
    for (std::string& name : columns_read_from(tbl, key)) {
      if (std::none_of(output_names.begin(), output_names.end(), [&](const std::string& known) {
            return text::lower(known) == text::lower(name);
          })) {
        output_names.push_back(std::move(name));
      }
    }
  }

  const std::string return_table = fn_base + ".__return__";
  ColumnMap columns;
  for (const std::string& name : output_names) {
    std::string lowered = text::lower(name);
    // A result column the definition declared is used itself, with no new node for this use. Its
    // table becomes the return table and it is keyed again under the fqn it already has.
    if (LineageNode** existing = declared_columns.find(lowered)) {
      (*existing)->table = return_table;
      graph().rekey_node((*existing)->fqn, **existing);
      columns.insert_or_assign(lowered, *existing);
      continue;
    }
    LineageNode* output = nullptr;
    if (!composite_type.empty()) {
      std::string fqn = return_table + "." + name;
      // Fields belong to the function, not to this use: for f and a field x the fqn is
      // "f.__return__.x". A second use finds that node and takes it over as it stands.
      output = graph().get_node_by_fqn(fqn);
      if (output == nullptr) {
        std::optional<std::string> data_type;
        if (auto types = graph().composite_type_dtypes.find(composite_type);
            types != graph().composite_type_dtypes.end()) {
          // The type is looked up by the field's exact spelling; an unknown or empty one leaves
          // `data_type` unset.
          if (auto found = types->second.find(name);
              found != types->second.end() && !found->second.empty()) {
            data_type = found->second;
          }
        }
        output = &graph().add_node({.type = NodeType::FIELD,
                                    .name = name,
                                    .fqn = fqn,
                                    .table = return_table,
                                    .parent_id = fn_base,
                                    .data_type = std::move(data_type)});
      }
    } else {
      // A plain output belongs to this use: for `AS g(n)` it is "g.n" with parent g, so two uses
      // with different aliases do not share it.
      output = &graph().add_node({.type = NodeType::COLUMN,
                                  .name = name,
                                  .fqn = key + "." + name,
                                  .table = key,
                                  .confidence = 0.5,
                                  .parent_id = key});
    }
    columns.insert_or_assign(lowered, output);
    // Arguments reach each column through the function node: for generate_series(1, 10) AS g(n),
    // the literals 1 and 10 lead to `__func__.GENERATE_SERIES`, and that leads to g.n. The call's
    // text is kept on the argument edges. Declared functions skip this, as their body supplies the
    // flow.
    if (!declared) {
      std::string upper = text::upper(func_name);
      LineageNode& function = graph().add_node({.type = NodeType::FUNCTION,
                                                .name = upper,
                                                .fqn = "__func__." + upper,
                                                .metadata = Json{{"routine_type", "FUNCTION"}}});
      for (const std::vector<LineageNode*>& sources : arg_sources) {
        for (const LineageNode* source : sources) {
          bridge().add_edge({.source_id = source->id,
                             .target_id = function.id,
                             .type = EdgeType::TRANSFORM,
                             .transform_expr = call_text});
        }
      }
      bridge().add_edge({.source_id = function.id, .target_id = output->id});
    }
  }

  if (declared) {
    std::vector<LineageNode*> outputs;
    // The outputs are taken from `columns`, so names that differ only in case count as one
    // position when the body is matched to them.
    for (const auto& [name, node] : columns) outputs.push_back(node);
    std::vector<LineageNode*> returns;
    for (LineageNode* parameter : return_params) {
      // Only parameters are passed as return values; result columns are made known through
      // `returns_columns` instead.
      if (parameter->type == NodeType::PARAMETER) returns.push_back(parameter);
    }
    // A composite type or declared columns also turn off the edges through the routine's own node,
    // which are written only for a plain return.
    wire_function_definition({.base = fn_base,
                              .inputs = in_params,
                              .returns = std::move(returns),
                              .returns_composite = !composite_type.empty(),
                              .returns_columns = !declared_columns.empty()},
                             outputs);
  }

  // Registering last means the arguments above were resolved in a scope that did not yet hold this
  // call. The source's fqn is its key even when its columns live in the function's return table.
  scope.register_table(TableSource::create({.name = key,
                                            .columns = std::move(columns),
                                            .fqn = key,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = "SUBQUERY"}));
}

}  // namespace ostrel::lineage::resolver
