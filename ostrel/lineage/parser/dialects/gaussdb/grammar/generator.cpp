// The generator's tables, and the renderings of the procedural nodes and functions.
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/generator.hpp"

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::PropertyLocation;

namespace {

// The method is a template argument rather than a captured value, so the lambda captures nothing
// and each method gets a table entry of its own.
template <auto Method>
sqlkit::RenderFn render_with() {
  // The cast is unchecked: an entry made here may only run on a GaussDBGenerator or a class
  // derived from it. Copying these entries into another generator's tables would make the call
  // undefined behaviour.
  return [](sqlkit::Generator& g, Expr* e) -> std::string {
    return (static_cast<GaussDBGenerator&>(g).*Method)(e);
  };
}

}  // namespace

// Built once, on the first call, as a copy of Postgres's tables with the GaussDB entries laid over
// it, so a class not named below keeps its Postgres rendering. The keys are node class pointers,
// which is why both node registries are fetched before any entry is set.
const sqlkit::GeneratorTables& GaussDBGenerator::class_tables() {
  static const sqlkit::GeneratorTables tables = [] {
    const GaussDBNodes& g = gaussdb_nodes();
    const ProceduralNodes& proc = procedural_nodes();
    sqlkit::GeneratorTables t = PostgresGenerator::class_tables();
    t.supports_select_into = true;

    // These clauses follow the column list, as in CREATE TABLE t (a INT) TABLESPACE ts ENABLE ROW
    // MOVEMENT. A new property class of the grammar needs a location here as well as a transform
    // below.
    for (const sqlkit::NodeClass* cls :
         {exp::PartitionByRangeProperty, exp::PartitionByListProperty, g.PartitionByHashProperty,
          g.TableSpaceProperty, g.RowMovementProperty}) {
      t.properties_location[cls] = PropertyLocation::POST_SCHEMA;
    }
    // CREATE LOCAL TEMPORARY TABLE: LOCAL stands before TEMPORARY.
    t.properties_location[g.LocalProperty] = PropertyLocation::POST_CREATE;

    auto& tr = t.transforms;
    tr[exp::DistributedByProperty] = render_with<&GaussDBGenerator::distributedbyproperty_sql>();
    tr[g.Explain] = render_with<&GaussDBGenerator::explain_sql>();
    tr[proc.Call] = render_with<&GaussDBGenerator::call_sql>();
    tr[g.TableSpaceProperty] = render_with<&GaussDBGenerator::tablespaceproperty_sql>();
    tr[g.LocalProperty] = render_with<&GaussDBGenerator::localproperty_sql>();
    tr[g.PartialClusterKey] = render_with<&GaussDBGenerator::partialclusterkey_sql>();
    tr[proc.CursorDef] = render_with<&GaussDBGenerator::cursordef_sql>();
    tr[proc.CursorFetch] = render_with<&GaussDBGenerator::cursorfetch_sql>();
    tr[proc.ForLoop] = render_with<&GaussDBGenerator::forloop_sql>();
    tr[g.ExecuteImmediate] = render_with<&GaussDBGenerator::executeimmediate_sql>();
    tr[g.OpenFor] = render_with<&GaussDBGenerator::openfor_sql>();
    tr[g.RatioToReport] = render_with<&GaussDBGenerator::ratiotoreport_sql>();
    tr[exp::NthValue] = render_with<&GaussDBGenerator::nthvalue_sql>();
    tr[exp::GroupConcat] = render_with<&GaussDBGenerator::listagg_sql>();
    tr[exp::Returning] = render_with<&GaussDBGenerator::returning_sql>();
    tr[proc.Label] = render_with<&GaussDBGenerator::label_sql>();
    tr[proc.Goto] = render_with<&GaussDBGenerator::goto_sql>();
    tr[proc.NestedSubprogram] = render_with<&GaussDBGenerator::nestedsubprogram_sql>();
    // The grammar's classes reach their renderings through the table, as sqlkit dispatches
    // by class.
    tr[exp::ForIn] = render_with<&GaussDBGenerator::forin_sql>();
    tr[exp::PartitionByRangeProperty] =
        render_with<&GaussDBGenerator::partitionbyrangeproperty_sql>();
    tr[exp::PartitionByListProperty] =
        render_with<&GaussDBGenerator::partitionbylistproperty_sql>();
    tr[g.PartitionByHashProperty] = render_with<&GaussDBGenerator::partitionbyhashproperty_sql>();
    tr[exp::PartitionRange] = render_with<&GaussDBGenerator::partitionrange_sql>();
    tr[exp::PartitionList] = render_with<&GaussDBGenerator::partitionlist_sql>();
    tr[g.PartitionRangeStartEnd] = render_with<&GaussDBGenerator::partitionrangestartend_sql>();
    tr[g.RowMovementProperty] = render_with<&GaussDBGenerator::rowmovementproperty_sql>();
    tr[exp::Partition] = render_with<&GaussDBGenerator::partition_sql>();
    return t;
  }();
  return tables;
}

std::string GaussDBGenerator::flat_list(Expr* e, sqlkit::ArgKey list_key) {
  sqlkit::ExpressionsOptions options;
  options.key = list_key;
  options.flat = true;
  return expressions(e, options);
}

// The body is kept as its source text, so it is written back as SQL, not as a quoted string.
std::string GaussDBGenerator::nestedsubprogram_sql(Expr* e) {
  std::string_view kind = e->text(key::kind);
  std::string body;
  // parse_nested_subprogram stores the body as a string literal and leaves the argument null when
  // nothing follows IS or AS; the body is then empty here. Reading the literal's name keeps inner
  // quotes as they were typed, so v := 'it''s;' comes back unchanged.
  if (Expr* text = e->expression())
    body = text->is_string() ? std::string(text->name()) : sql(text);
  return std::string(kind.empty() ? "PROCEDURE" : kind) + " " + sql(e, key::this_) + " IS " + body;
}

// The text brings its own leading space. The target has two shapes: an Into node, which holds a
// list and the BULK COLLECT flag, or a single bare node written as it is.
std::string GaussDBGenerator::returning_sql(Expr* e) {
  std::string columns = flat_list(e, key::expressions);
  Expr* into = e->arg(key::into).node();
  if (into == nullptr) return " RETURNING " + columns;
  if (into->is(exp::Into)) {
    const char* keyword = into->arg(key::bulk_collect).boolean() ? " BULK COLLECT INTO " : " INTO ";
    return " RETURNING " + columns + keyword + flat_list(into, key::expressions);
  }
  return " RETURNING " + columns + " INTO " + sql(into);
}

// SELECT ... BULK COLLECT INTO arrays and INTO several variables name their targets one by one;
// a new table takes sqlkit's form.
std::string GaussDBGenerator::into_sql(Expr* e) {
  // This test comes first because the bulk form keeps its targets in the Into node's expressions,
  // while the plain form keeps them in its this argument. The seg call supplies the space before
  // the keyword, so only the one after it is added here.
  if (e->arg(key::bulk_collect).boolean()) {
    return seg("BULK COLLECT INTO") + " " + flat_list(e, key::expressions);
  }
  Expr* target = e->this_();
  // A Tuple is unwrapped to its items, giving INTO l_a, l_b without the parentheses of a tuple.
  if (target != nullptr && target->is(exp::Tuple)) {
    return seg("INTO") + " " + flat_list(target, key::expressions);
  }
  return PostgresGenerator::into_sql(e);
}

// Only the call itself is written, with one argument when there is no separator: LISTAGG(name). A
// WITHIN GROUP clause around it is not part of this text.
std::string GaussDBGenerator::listagg_sql(Expr* e) {
  std::string expr = sql(e, key::this_);
  Expr* separator = e->arg(key::separator).node();
  if (separator == nullptr) return "LISTAGG(" + expr + ")";
  return "LISTAGG(" + expr + ", " + sql(separator) + ")";
}

// Both DECLARE c1 CURSOR FOR and CURSOR c1 (p INT) IS come out as CURSOR c1 FOR followed by the
// query; the cursor's parameters are not written.
std::string GaussDBGenerator::cursordef_sql(Expr* e) {
  return "CURSOR " + sql(e, key::this_) + " FOR " + sql(e, key::expression);
}

// The targets are PL/SQL variables: written by name, not as Postgres's $n parameters.
std::string GaussDBGenerator::cursorfetch_sql(Expr* e) {
  // Null entries are skipped before the join, so they leave no empty item between commas. Neither
  // BULK COLLECT nor LIMIT is written: FETCH c1 BULK COLLECT INTO a, b LIMIT 10 gives FETCH c1
  // INTO a, b.
  std::vector<std::string> names;
  for (Expr* variable : e->arg(procedural_keys::kVariables).list()) {
    if (variable == nullptr) continue;
    names.push_back(variable->is(exp::Parameter) ? sql(variable, key::this_) : sql(variable));
  }
  return "FETCH " + sql(e, key::this_) + " INTO " + text::join(names, ", ");
}

std::string GaussDBGenerator::forloop_sql(Expr* e) {
  std::string cursor;
  // The flag marks a loop over a dynamic query, and bind variables are read only in that case. A
  // cursor name or a range such as 1..10 takes the other branch and is written as a plain
  // expression.
  if (e->arg(procedural_keys::kDynamicSql).boolean()) {
    cursor = "EXECUTE " + sql(e, key::expression);
    std::span<Expr* const> binds = e->arg(procedural_keys::kUsingVars).list();
    if (!binds.empty()) cursor += " USING " + flat_list(e, procedural_keys::kUsingVars);
  } else {
    cursor = sql(e, key::expression);
  }
  std::string body;
  // The body is a list of statement texts held without their semicolons, so each gets one here,
  // and a line feed separates them. An empty body leaves two spaces, as in FOR r IN c LOOP  END
  // LOOP.
  for (std::string_view statement : e->arg(key::body).texts()) {
    if (!body.empty()) body += "\n";
    body += std::string(statement) + ";";
  }
  return "FOR " + sql(e, key::this_) + " IN " + cursor + " LOOP " + body + " END LOOP";
}

std::string GaussDBGenerator::executeimmediate_sql(Expr* e) {
  std::string out = "EXECUTE IMMEDIATE " + sql(e, key::this_);
  if (Expr* into = e->arg("into").node()) {
    // Several targets arrive as a Tuple and are listed without parentheses: INTO v_a, v_b. INTO is
    // written before USING.
    out += " INTO " + (into->is(exp::Tuple) ? flat_list(into, key::expressions) : sql(into));
  }
  if (!e->arg("using").list().empty()) out += " USING " + flat_list(e, "using");
  return out;
}

std::string GaussDBGenerator::openfor_sql(Expr* e) {
  std::string out = "OPEN " + sql(e, key::this_) + " FOR " + sql(e, key::expression);
  if (!e->arg("using").list().empty()) out += " USING " + flat_list(e, "using");
  return out;
}

// Only the explained statement is written: EXPLAIN ANALYZE SELECT a FROM t renders as SELECT a
// FROM t.
std::string GaussDBGenerator::explain_sql(Expr* e) { return sql(e, key::this_); }

std::string GaussDBGenerator::call_sql(Expr* e) {
  // The parentheses are written even without arguments, so CALL p becomes CALL p().
  return "CALL " + sql(e, key::this_) + "(" + flat_list(e, key::expressions) + ")";
}

std::string GaussDBGenerator::forin_sql(Expr* e) {
  // The two bounds tell FORALL from an ordinary ForIn node. Unless both are present the node falls
  // back to Postgres's form; with 1 and 10 it gives FORALL i IN 1..10 and then the statement.
  Expr* lo = e->find_arg(gaussdb_keys::kForallLo).node();
  Expr* hi = e->find_arg(gaussdb_keys::kForallHi).node();
  if (lo == nullptr || hi == nullptr) return PostgresGenerator::forin_sql(e);
  return "FORALL " + sql(e, key::this_) + " IN " + sql(lo) + ".." + sql(hi) + " " +
         sql(e, key::expression);
}

std::string GaussDBGenerator::ratiotoreport_sql(Expr* e) {
  return "RATIO_TO_REPORT(" + sql(e, key::this_) + ")";
}

// Without an offset the call still closes: NTH_VALUE(x) rather than a dangling comma.
std::string GaussDBGenerator::nthvalue_sql(Expr* e) {
  std::string offset = sql(e, key::offset);
  return "NTH_VALUE(" + sql(e, key::this_) + (offset.empty() ? "" : ", " + offset) + ")";
}

std::string GaussDBGenerator::label_sql(Expr* e) { return "<<" + sql(e, key::this_) + ">>"; }

std::string GaussDBGenerator::goto_sql(Expr* e) { return "GOTO " + sql(e, key::this_); }

}  // namespace ostrel::lineage::parser::dialects
