// MySQL's renderers that differ from the base generator's.
#include <optional>
#include <unordered_map>

#include "sqlkit/dialect_settings/errors.hpp"
#include "sqlkit/generator/dialects/mysql.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

// Exact, case-sensitive match, so the type names passed in must already be in upper case. An empty
// name matches none of the lists used here, which is how a type that is not an enum member falls
// through each check.
bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    if (name == n) return true;
  }
  return false;
}

// Changes ASCII letters only and leaves other bytes as they are, so multi-byte UTF-8 names survive
// and the result does not depend on the locale.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// MAKE_INTERVAL's keyword names, to the interval units they mean.
std::string make_interval_unit(std::string name) {
  // The keys are lower case, so the caller lowers the name before the lookup.
  static const std::unordered_map<std::string, std::string> aliases = {
      {"years", "year"},  {"months", "month"},   {"weeks", "week"},
      {"days", "day"},    {"hours", "hour"},     {"minutes", "minute"},
      {"mins", "minute"}, {"seconds", "second"}, {"secs", "second"},
  };
  auto it = aliases.find(name);
  // A name with no alias is taken as a unit already: "mins" becomes "minute", while "day" stays
  // "day".
  return it != aliases.end() ? it->second : name;
}

// Replaces a foldable argument by its literal.
void fold_literal(Arena& arena, Expr* e, ArgKey k) {
  Expr* value = e->arg(k).node();
  // An absent argument has nothing to fold, and a literal is already in the form LIMIT needs.
  if (value == nullptr || value->is(exp::Literal)) return;
  std::optional<long long> folded = dialect_common::folded_integer(value);
  // The tree itself is changed, not a copy, so (2 * 3) stays 6 for later renderings. An expression
  // that does not fold, such as one with a column, is left for the base generator to write.
  if (folded) e->set(k, Value(Literal::number(arena, *folded)));
}

}  // namespace

// Both arguments are folded before the base renderer runs, because a LIMIT node can carry its own
// offset, as in LIMIT 0 + 1, 0 + 1.
std::string MySQLGenerator::limit_sql(Expr* e, bool top) {
  fold_literal(arena(), e, key::offset);
  fold_literal(arena(), e, key::expression);
  return Generator::limit_sql(e, top);
}

std::string MySQLGenerator::offset_sql(Expr* e) {
  fold_literal(arena(), e, key::expression);
  return Generator::offset_sql(e);
}

std::string MySQLGenerator::datatype_sql(Expr* e) {
  Arg this_arg = e->arg(key::this_);
  // The type counts only when it is an enum member; otherwise it stays empty and neither the TEXT
  // nor the UNSIGNED rule applies.
  std::string_view type = this_arg.is_member() ? this_arg.text() : std::string_view();
  // VARCHAR always has a size here; without one it is TEXT.
  if (varchar_requires_size() && type == "VARCHAR" && e->expressions().empty()) return "TEXT";

  std::string result = Generator::datatype_sql(e);
  // MySQL writes UNSIGNED after the whole type, size included, so it is appended to the base
  // result: DOUBLE(10, 2) becomes DOUBLE(10, 2) UNSIGNED.
  if (one_of(type,
             {"UBIGINT", "UINT", "UMEDIUMINT", "USMALLINT", "UTINYINT", "UDECIMAL", "UDOUBLE"})) {
    result += " UNSIGNED";
  }
  return result;
}

// MySQL casts to few types: text types become CHAR, integers SIGNED, zoned timestamps a
// TIMESTAMP() call.
std::string MySQLGenerator::cast_sql(Expr* e) {
  Expr* to = e->arg(key::to).node();
  Arg type_arg = to != nullptr ? to->arg(key::this_) : Arg();
  std::string_view type = type_arg.is_member() ? type_arg.text() : std::string_view();
  // This comes before the mapping and drops the target type altogether: CAST(d AS TIMESTAMPTZ) is
  // written TIMESTAMP(d).
  if (is_timestamp_func_type(type)) return func("TIMESTAMP", {e->this_()});

  const char* mapped = type.empty() ? nullptr : cast_mapping(type);
  // The target type is replaced in the tree before the base renders the cast. Without this, an
  // unsized VARCHAR would reach datatype_sql and come out as TEXT, which MySQL does not accept as
  // a cast target.
  if (mapped != nullptr) to->set(key::this_, ValueRef(std::string_view(mapped)));
  return Generator::cast_sql(e);
}

// Null means that the type is kept as it stands, DATE for example. The results are string literals
// with static lifetime, so the pointer stays valid after the call; an override should keep to
// that.
const char* MySQLGenerator::cast_mapping(std::string_view type) const {
  if (one_of(type, {"LONGTEXT", "LONGBLOB", "MEDIUMBLOB", "MEDIUMTEXT", "TEXT", "TINYBLOB",
                    "TINYTEXT", "VARCHAR"})) {
    return "CHAR";
  }
  if (one_of(type, {"BIGINT", "BOOLEAN", "INT", "SMALLINT", "TINYINT", "MEDIUMINT"})) {
    return "SIGNED";
  }
  return type == "UBIGINT" ? "UNSIGNED" : nullptr;
}

bool MySQLGenerator::is_timestamp_func_type(std::string_view type) const {
  return one_of(type, {"TIMESTAMPTZ", "TIMESTAMPLTZ"});
}

// The result brings its own leading space, or is empty when the argument is absent, so show_sql
// can join clauses without testing each one.
std::string MySQLGenerator::prefixed_sql(std::string_view prefix, Expr* expression, ArgKey arg) {
  std::string s = sql(expression, arg);
  if (s.empty()) return "";
  std::string out = " ";
  out.append(prefix).append(" ").append(s);
  return out;
}

// The comma form puts the offset first: an offset of 2 and a limit of 5 give LIMIT 2, 5. Without a
// limit nothing is written, even if an offset is set.
std::string MySQLGenerator::oldstyle_limit_sql(Expr* expression) {
  std::string limit = sql(expression, key::limit);
  std::string offset = sql(expression, key::offset);
  if (limit.empty()) return "";
  return " LIMIT " + (offset.empty() ? limit : offset + ", " + limit);
}

// Each clause is built as a string that is either empty or starts with a space, and the return
// statement then fixes their order. The statement's name decides which keyword introduces the
// target and how paging is spelled.
std::string MySQLGenerator::show_sql(Expr* e) {
  std::string name(e->name());
  std::string this_ = " " + name;
  std::string full = has(e, key::full) ? " FULL" : "";
  std::string global = has(e, key::global_) ? " GLOBAL" : "";

  std::string target = wrap_if(" ", sql(e, key::target));
  if (name == "COLUMNS" || name == "INDEX") {
    target = " FROM" + target;
  } else if (name == "GRANTS") {
    target = " FOR" + target;
  } else if (name == "LINKS" || name == "PARTITIONS") {
    // The target is optional for these statements, so the keyword is written only when there is
    // something to follow it.
    target = target.empty() ? "" : " ON" + target;
  } else if (name == "PROJECTIONS") {
    target = target.empty() ? "" : " ON TABLE" + target;
  }

  std::string db = prefixed_sql("FROM", e, key::db);
  std::string like = prefixed_sql("LIKE", e, key::like);
  std::string where = sql(e, key::where);

  ExpressionsOptions types_options;
  types_options.key = key::types;
  std::string types = wrap_if(" ", expressions(e, types_options));
  std::string query = prefixed_sql("FOR QUERY", e, key::query);

  std::string offset;
  std::string limit;
  // PROFILE takes OFFSET and LIMIT as separate clauses, in that order. The other statements use
  // the comma form, and for them `offset` stays empty.
  if (name == "PROFILE") {
    offset = prefixed_sql("OFFSET", e, key::offset);
    limit = prefixed_sql("LIMIT", e, key::limit);
  } else {
    limit = oldstyle_limit_sql(e);
  }

  std::string log = prefixed_sql("IN", e, key::log);
  std::string position = prefixed_sql("FROM", e, key::position);
  std::string channel = prefixed_sql("FOR CHANNEL", e, key::channel);
  std::string mutex_or_status;
  // ENGINE needs one of the two words at its end, so a missing mutex flag means STATUS.
  if (name == "ENGINE") mutex_or_status = has(e, key::mutex) ? " MUTEX" : " STATUS";

  std::string for_table = prefixed_sql("FOR TABLE", e, key::for_table);
  std::string for_group = prefixed_sql("FOR GROUP", e, key::for_group);
  std::string for_user = prefixed_sql("FOR USER", e, key::for_user);
  std::string for_role = prefixed_sql("FOR ROLE", e, key::for_role);
  std::string into_outfile = prefixed_sql("INTO OUTFILE", e, key::into_outfile);
  std::string json = has(e, key::json) ? " JSON" : "";

  // The order is that of MySQL's grammar and must not be shuffled: SHOW FULL COLUMNS FROM t FROM
  // db LIKE '%a%' needs the table's FROM before the database's, and both before LIKE.
  return "SHOW" + full + global + this_ + json + target + for_table + types + db + query + log +
         position + channel + mutex_or_status + like + where + offset + limit + for_group +
         for_user + for_role + into_outfile;
}

// RENAME without TO, as MySQL, Doris and StarRocks all write it.
std::string MySQLGenerator::alterrename_sql(Expr* e) {
  return Generator::alterrename_sql(e, false);
}

// Only a change of type becomes MODIFY COLUMN, as in MODIFY COLUMN a BIGINT; other column changes
// carry no dtype and go to the base generator.
std::string MySQLGenerator::altercolumn_sql(Expr* e) {
  std::string dtype = sql(e, key::dtype);
  if (dtype.empty()) return Generator::altercolumn_sql(e);
  return "MODIFY COLUMN " + sql(e, key::this_) + " " + dtype;
}

std::string MySQLGenerator::computedcolumnconstraint_sql(Expr* e) {
  std::string persisted = has(e, key::persisted) ? "STORED" : "VIRTUAL";
  Expr* this_ = e->this_();
  // Outer parentheses are stripped because this line writes its own; (a + 1) would otherwise come
  // out as ((a + 1)).
  return "GENERATED ALWAYS AS (" + sql(this_ != nullptr ? this_->unnest() : nullptr) + ") " +
         persisted;
}

// The problem is reported first, and a plain function call is still returned for error levels that
// do not raise.
std::string MySQLGenerator::array_sql(Expr* e) {
  unsupported("Arrays are not supported by MySQL");
  return function_fallback_sql(e);
}

std::string MySQLGenerator::arraycontainsall_sql(Expr* e) {
  unsupported("Array operations are not supported by MySQL");
  return function_fallback_sql(e);
}

// Flattening turns a chain into one call: a || b || c gives CONCAT(a, b, c), not nested CONCATs.
std::string MySQLGenerator::dpipe_sql(Expr* e) {
  SqlArgs args;
  for (Expr* operand : e->flatten()) args.emplace_back(operand);
  return func("CONCAT", args);
}

std::string MySQLGenerator::extract_sql(Expr* e) {
  std::string unit = ascii_upper(e->name());
  // EXTRACT has no EPOCH unit in MySQL, so the source expression goes to UNIX_TIMESTAMP; the unit
  // was upper-cased to match any spelling.
  if (unit == "EPOCH") return func("UNIX_TIMESTAMP", {e->expression()});
  return Generator::extract_sql(e);
}

std::string MySQLGenerator::jsonarraycontains_sql(Expr* e) {
  return sql(e, key::this_) + " MEMBER OF(" + sql(e, key::expression) + ")";
}

// Truncation as whole units added to an old-enough start (so that no difference is negative).
std::string MySQLGenerator::timestamptrunc_sql(Expr* e) {
  Expr* unit = e->arg(key::unit).node();
  // Counts the whole units since the start date; the partial unit is lost, and adding the count
  // back gives the truncated value. For MONTH, 2024-03-15 is 2024 * 12 + 2 = 24290 months on,
  // which leads back to 2024-03-01. The unit is copied because it is used again below.
  Expr* diff = make(exp::TimestampDiff, {{key::this_, e->this_()},
                                         {key::expression, string_literal("0000-01-01 00:00:00")},
                                         {key::unit, unit != nullptr ? unit->copy() : nullptr}});
  // A missing unit means DAY here. Plain names become string literals, and other unit nodes are
  // copied.
  Expr* add_unit = unit == nullptr ? string_literal("DAY")
                   : unit->cls() == exp::Var || unit->cls() == exp::Literal
                       ? string_literal(unit->name())
                       : unit->copy();
  Expr* add = make(exp::DateAdd, {{key::this_, string_literal("0000-01-01 00:00:00")},
                                  {key::expression, diff},
                                  {key::unit, add_unit}});
  return sql(add);
}

std::string MySQLGenerator::converttimezone_sql(Expr* e) {
  return func("CONVERT_TZ", {e->arg(key::timestamp).node(), e->arg(key::source_tz).node(),
                             e->arg(key::target_tz).node()});
}

// Only the operand is written; the zone is reported as unsupported and dropped, so the value is
// not converted.
std::string MySQLGenerator::attimezone_sql(Expr* e) {
  unsupported("AT TIME ZONE is not supported by MySQL");
  return sql(e->this_());
}

std::string MySQLGenerator::isascii_sql(Expr* e) {
  // The anchors make the class cover the whole string, and the star lets an empty string count as
  // ASCII.
  return "REGEXP_LIKE(" + sql(e->this_()) + ", '^[[:ascii:]]*$')";
}

std::string MySQLGenerator::ignorenulls_sql(Expr* e) {
  unsupported("MySQL does not support IGNORE NULLS.");
  return sql(e->this_());
}

std::string MySQLGenerator::currentschema_sql(Expr* e) {
  unsupported_args(e, {key::this_});
  return func("SCHEMA", {});
}

// Writes one INTERVAL per argument given and joins them into a sum, or into a chain of
// subtractions under a minus.
std::string MySQLGenerator::makeinterval_sql(Expr* e) {
  std::vector<std::string> intervals;
  for (const Arg& arg : e->args()) {
    Expr* value = arg.node();
    if (value == nullptr) continue;
    std::string unit_name;
    if (value->is(exp::Kwarg)) {
      // A lenient parse may leave out the name or the value; the reference fails on it too.
      if (value->this_() == nullptr) throw ValueError("'NoneType' object has no attribute 'name'");
      unit_name = make_interval_unit(lower(value->this_()->name()));
      value = value->expression();
      if (value == nullptr) throw ValueError("'NoneType' object has no attribute 'copy'");
    } else {
      // A positional argument has no name of its own, so its slot in the node gives the unit.
      unit_name = std::string(arg.key().name());
    }
    Expr* unit = make(exp::Var, {{key::this_, ascii_upper(unit_name)}});
    // The value is copied because it still belongs to the argument list being walked.
    intervals.push_back(sql(make(exp::Interval, {{key::this_, value->copy()}, {key::unit, unit}})));
  }
  if (intervals.empty()) return function_fallback_sql(e);

  Expr* parent = e->parent();
  // No parentheses are written, so on the right of a minus each further interval must be
  // subtracted too: d - MAKE_INTERVAL(years => 1, days => 2) has to become d - INTERVAL 1 YEAR -
  // INTERVAL 2 DAY. As the left operand it keeps the plus.
  std::string sep =
      parent != nullptr && parent->is(exp::Sub) && parent->expression() == e ? " - " : " + ";
  std::string out;
  for (size_t i = 0; i < intervals.size(); ++i) out += (i ? sep : "") + intervals[i];
  return out;
}

Generator::PropertiesByLocation MySQLGenerator::locate_properties(Expr* properties) {
  PropertiesByLocation locations = Generator::locate_properties(properties);
  // SQL SECURITY goes before VIEW, but after the schema of functions and procedures.
  Expr* create = properties->parent();
  if (create != nullptr && create->is(exp::Create) &&
      ascii_upper(create->text(key::kind)) == "VIEW") {
    auto& post_schema = locations[PropertyLocation::POST_SCHEMA];
    for (auto it = post_schema.begin(); it != post_schema.end(); ++it) {
      if ((*it)->is(exp::SqlSecurityProperty)) {
        // The pointer is taken before the erase, which invalidates the iterator; for the same
        // reason the loop must stop after the move.
        Expr* property = *it;
        post_schema.erase(it);
        locations[sql_security_view_location()].push_back(property);
        break;
      }
    }
  }
  return locations;
}

std::string MySQLGenerator::partition_sql(Expr* e) {
  Expr* parent = e->parent();
  if (parent != nullptr &&
      parent->is({exp::PartitionByRangeProperty, exp::PartitionByListProperty})) {
    // partition_by_kind_sql already writes the parentheses around the definitions, so here they
    // are listed bare.
    ExpressionsOptions o;
    o.flat = true;
    return expressions(e, o);
  }
  return Generator::partition_sql(e);
}

// Writes two lists: first the partitioning columns, then the partition definitions, as in
// PARTITION BY LIST (a) (PARTITION p0 VALUES IN (1, 2)).
std::string MySQLGenerator::partition_by_kind_sql(Expr* e, std::string_view kind) {
  ExpressionsOptions partitions_options;
  partitions_options.key = key::partition_expressions;
  partitions_options.flat = true;
  ExpressionsOptions create_options;
  create_options.key = key::create_expressions;
  create_options.flat = true;
  return "PARTITION BY " + std::string(kind) + " (" + expressions(e, partitions_options) + ") (" +
         expressions(e, create_options) + ")";
}

std::string MySQLGenerator::partitionbyrangeproperty_sql(Expr* e) {
  return partition_by_kind_sql(e, "RANGE");
}

std::string MySQLGenerator::partitionbylistproperty_sql(Expr* e) {
  return partition_by_kind_sql(e, "LIST");
}

std::string MySQLGenerator::partitionlist_sql(Expr* e) {
  ExpressionsOptions o;
  o.flat = true;
  return "PARTITION " + sql(e, key::this_) + " VALUES IN (" + expressions(e, o) + ")";
}

// Range partitions give only an upper bound, which is itself excluded; list partitions name their
// values instead.
std::string MySQLGenerator::partitionrange_sql(Expr* e) {
  ExpressionsOptions o;
  o.flat = true;
  return "PARTITION " + sql(e, key::this_) + " VALUES LESS THAN (" + expressions(e, o) + ")";
}

}  // namespace sqlkit
