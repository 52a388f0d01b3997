// Trino's generator tables and the renderers that differ from Presto's.
#include "sqlkit/generator/dialects/trino.hpp"

#include <set>

#include "sqlkit/dialect_settings/identifiers.hpp"
#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/dialects/presto_transforms.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using G = Generator;

// Digits of a timestamp literal's fraction that matter: 3 or 6 (0 without a fraction).
int subsecond_precision(std::string_view timestamp) {
  size_t dot = timestamp.find('.');
  // Without a dot there is no fraction, and the cast then gets no precision.
  if (dot == std::string_view::npos) return 0;
  size_t digits = 0;
  size_t significant = 0;
  // Stops at the first character that is not a digit, so a zone offset after the fraction is not
  // counted.
  for (size_t i = dot + 1; i < timestamp.size() && is_ascii_digit(timestamp[i]); ++i) {
    ++digits;
    // Holds the place of the last nonzero digit, so trailing zeros do not count: .1200 leaves 2
    // and .1234 leaves 4.
    if (timestamp[i] != '0') significant = digits;
  }
  // A fraction made up of zeros is treated like no fraction.
  if (significant == 0) return 0;
  // Rounds up to one of two precisions: 2 places give 3, 4 places give 6, and 9 places also give
  // 6.
  return significant > 3 ? 6 : 3;
}

// Casts the text to a timestamp type whose precision fits the literal: a fraction of .123456 asks
// for TIMESTAMP(6), .5 for TIMESTAMP(3). A zone argument selects TIMESTAMPTZ instead.
std::string time_str_to_time_sql(G& g, Expr* e) {
  bool zone = has(e, key::zone);
  Expr* this_ = e->this_();
  Expr* type =
      g.make(exp::DataType, {{key::this_, ValueRef::member(zone ? "TIMESTAMPTZ" : "TIMESTAMP")}});
  // Only a literal shows its digits here; a column or other expression is cast without a
  // precision.
  if (this_ != nullptr && this_->is(exp::Literal)) {
    int precision = subsecond_precision(this_->name());
    if (precision > 0) {
      Expr* digits = Literal::number(g.arena(), precision);
      type->set(key::expressions, {g.make(exp::DataTypeParam, {{key::this_, digits}})});
    }
  }
  return g.sql(presto_family::cast_once(g, this_, type));
}

// MERGE's target may not qualify the columns it assigns or inserts.
std::string merge_without_target_sql(G& g, Expr* e) {
  Expr* target = e->this_();
  // Normalized in place, as the reference does: the names are written normalized too.
  auto normalized = [&g](Expr* identifier) {
    return std::string(normalize_identifier(g.dialect(), identifier)->name());
  };
  // Holds both the target's name and its alias, so for MERGE INTO t AS x the qualifiers t and x
  // are both recognized.
  std::set<std::string> targets;
  if (target != nullptr && target->this_() != nullptr) targets.insert(normalized(target->this_()));
  Expr* alias = target != nullptr ? target->arg(key::alias).node() : nullptr;
  if (alias != nullptr && alias->this_() != nullptr) targets.insert(normalized(alias->this_()));
  auto targeted = [&](Expr* column) {
    Expr* table = column->arg(key::table).node();
    // A column without a qualifier is left alone. The qualifier is normalized like the names in
    // the set, as the comparison is by exact text.
    return table != nullptr && targets.contains(normalized(table));
  };
  Expr* whens = e->arg(key::whens).node();
  for (Expr* when : whens != nullptr ? whens->expressions() : std::span<Expr* const>()) {
    Expr* then = when->arg(key::then).node();
    if (then == nullptr) continue;
    if (then->is(exp::Update)) {
      // The matches are gathered into a vector first, because replace changes the tree that the
      // search walks.
      for (Expr* eq : then->find_all(exp::EQ).to_vector()) {
        Expr* lhs = eq->this_();
        // Only the left side of an equality loses its qualifier: SET x.a = s.a becomes SET a =
        // s.a, and the source reference stays qualified.
        if (lhs != nullptr && lhs->is(exp::Column) && targeted(lhs)) {
          lhs->replace(column(g.arena(), lhs->this_()));
        }
      }
    }
    if (then->is(exp::Insert)) {
      Expr* column_list = then->this_();
      if (column_list != nullptr && column_list->is(exp::Tuple)) {
        // Copied before the loop, since replacing a column edits the list that expressions() looks
        // into.
        std::vector<Expr*> columns(column_list->expressions().begin(),
                                   column_list->expressions().end());
        for (Expr* c : columns) {
          if (targeted(c)) c->replace(column(g.arena(), c->this_()));
        }
      }
    }
  }
  // Calls the plain renderer directly; going through g.sql would lead back to this function by its
  // Merge entry.
  return g.merge_sql(e);
}

}  // namespace

std::string TrinoGenerator::jsonextract_sql(Expr* e) {
  // Only nodes flagged as JSON_QUERY take Trino's form; other extractions are written as in
  // Presto.
  if (!has(e, key::json_query)) return PrestoGenerator::jsonextract_sql(e);
  // The path and its clauses are separated by spaces, not commas, so they are joined into one text
  // and passed as a single argument. Absent clauses add nothing.
  std::string path = sql(e, key::expression) + wrap_if(" ", sql(e, key::option)) +
                     wrap_if(" ", sql(e, key::quote)) + wrap_if(" ", sql(e, key::on_condition));
  return func("JSON_QUERY", {e->this_(), path});
}

// LISTAGG(x, sep [ON OVERFLOW ...]) [WITHIN GROUP (ORDER BY ...)].
std::string TrinoGenerator::groupconcat_sql(Expr* e) {
  Expr* separator_node = e->arg(key::separator).node();
  // LISTAGG is given a separator even when the tree has none; a comma is the default.
  std::string separator = separator_node != nullptr ? sql(separator_node) : "','";
  std::string on_overflow = wrap_if(" ON OVERFLOW ", sql(e, key::on_overflow));
  // Ordering and limit are taken off the operand because they print elsewhere: the limit at the
  // end of the arguments, the order in WITHIN GROUP.
  auto [this_, order, limit] = dialect_common::unwrap_order_and_limit(e->this_());
  // The arguments are rendered once, carried as text by a Var.
  std::string args = format_args({this_, separator + on_overflow}) + sql(limit);
  Expr* listagg =
      make(exp::Anonymous,
           {{key::this_, "LISTAGG"}, {key::expressions, {make(exp::Var, {{key::this_, args}})}}});
  // WITHIN GROUP appears only when there is an ordering, as in LISTAGG(x, ',') WITHIN GROUP (ORDER
  // BY y).
  if (order == nullptr) return sql(listagg);
  return sql(make(exp::WithinGroup, {{key::this_, listagg}, {key::expression, order}}));
}

void TrinoGenerator::build_tables(GeneratorTables& t) {
  // Presto's tables come first, so the entries below replace Presto's for the same class.
  PrestoGenerator::build_tables(t);
  t.except_intersect_support_all_clause = true;
  t.properties_location[exp::LocationProperty] = PropertyLocation::POST_WITH;
  t.supported_json_path_parts = {exp::JSONPathKey, exp::JSONPathRoot, exp::JSONPathSubscript};

  auto& tr = t.transforms;
  tr[exp::ArraySum] = [](G& g, Expr* e) {
    // Folds the array from 0 and returns the accumulator unchanged: 1, 2, 3 gives 0 + 1 + 2 + 3 =
    // 6. An empty array gives 0, and a null element makes the sum null.
    return "REDUCE(" + g.sql(e, key::this_) + ", 0, (acc, x) -> acc + x, acc -> acc)";
  };
  tr[exp::ArrayUniqueAgg] = [](G& g, Expr* e) {
    return "ARRAY_AGG(DISTINCT " + g.sql(e, key::this_) + ")";
  };
  tr[exp::CurrentVersion] = dialect_common::renamed<"VERSION">;
  tr[exp::LocationProperty] = [](G& g, Expr* e) { return g.property_sql(e); };
  tr[exp::Merge] = merge_without_target_sql;
  tr[exp::Select] = presto_family::select_sql<false>;
  tr[exp::TimeStrToTime] = time_str_to_time_sql;
  tr[exp::Trim] = dialect_common::trim_sql;
}

const GeneratorTables& TrinoGenerator::class_tables() {
  return kept_tables<GeneratorTables, &TrinoGenerator::build_tables>();
}

}  // namespace sqlkit
