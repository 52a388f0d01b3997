// Spark 2's parser tables and rules.
#include "sqlkit/parser/dialects/spark2.hpp"

#include <stdexcept>
#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

using function_tables::add;
using function_tables::arg_at;

using TT = TokenType;

// Adds Spark 2's functions, join hints and pivot naming to Hive's grammar. build_tables starts
// from Hive's tables and passes the function table through spark2_functions, whose builders turn
// parsed arguments into casts, date nodes and subscripts. Join hints and APPROX_PERCENTILE need to
// read their own arguments, so they go into function_parsers and call methods of the parser. The
// casts to Spark2Parser are unchecked, so the tables may only be used by that class or one derived
// from it. Pivot naming depends on a renderer set on the parser beforehand.
template <const std::string_view& Type>
Expr* as_cast(Parser& p, const NodeClass*, Exprs& args) {
  return build_as_cast(p, args, Type);
}

// Wraps the argument in TsOrDsToDate before the date part is taken, so DAYOFMONTH('...') works on
// a date and not on the raw string. The node class comes from the table entry, which lets one
// builder serve four functions.
Expr* build_on_date(Parser& p, const NodeClass* cls, Exprs& args) {
  return p.make(cls, {{key::this_, p.make(exp::TsOrDsToDate, {{key::this_, arg_at(args, 0)}})}});
}

// exp.cast(x, TIMESTAMP): a cast already to a type the dialect writes as TIMESTAMP is kept.
Expr* cast_to_timestamp(Parser& p, Expr* value) {
  // Gives a call without arguments a node to wrap, so the type test below does not run on null.
  if (value == nullptr) value = p.make(exp::Var, {{key::this_, ""}});
  if (value->is(exp::Cast)) {
    Expr* to = value->arg(key::to).node();
    // The reference fails outside the parser on a cast without a type.
    if (to == nullptr) throw AttributeError("'NoneType' object has no attribute 'this'");
    std::string_view type = to->arg(key::this_).text();
    // A virtual call, as the answer depends on the dialect: Spark 2 keeps CAST(x AS TIMESTAMP_NTZ)
    // as it is, while Spark 3 returns false and wraps it in a second cast.
    bool ntz_is_timestamp = static_cast<Spark2Parser&>(p).writes_ntz_as_timestamp();
    // Keeping these casts avoids CAST(CAST(x AS TIMESTAMP) AS TIMESTAMP). A cast to another type,
    // such as DATE, falls through and is wrapped.
    if (type == dtype::TIMESTAMP || type == dtype::TIMESTAMPTZ || type == dtype::DATETIME ||
        type == dtype::TIME || (ntz_is_timestamp && type == dtype::TIMESTAMPNTZ)) {
      return value;
    }
  }
  return p.make(exp::Cast, {{key::this_, value},
                            {key::to, p.make(exp::DataType, {{key::this_, dtype::TIMESTAMP}})}});
}

// Takes the first two arguments as the operands, so SHIFTLEFT(x, 2) becomes the node for x << 2.
// Further arguments are not carried over.
Expr* build_binary_of(Parser& p, const NodeClass* cls, Exprs& args) {
  return p.make(cls, {{key::this_, arg_at(args, 0)}, {key::expression, arg_at(args, 1)}});
}

FunctionTable spark2_functions(FunctionTable t) {
  add(t, "AGGREGATE", build_from_arg_list, exp::Reduce);
  add(t, "BOOLEAN", as_cast<dtype::BOOLEAN>);
  add(t, "DATE", as_cast<dtype::DATE>);
  add(t, "DATE_TRUNC", [](Parser& p, const NodeClass*, Exprs& args) {
    // The unit comes first in DATE_TRUNC('month', ts) but is stored beside the value. Its text
    // becomes a Var, so 'month' and a bare month give the same tree; a missing unit stays null.
    Expr* unit = arg_at(args, 0);
    return p.make(exp::TimestampTrunc, {{key::this_, arg_at(args, 1)},
                                        {key::unit, unit ? p.var(unit->name()) : nullptr}});
  });
  add(t, "DAYOFMONTH", build_on_date, exp::DayOfMonth);
  add(t, "DAYOFWEEK", build_on_date, exp::DayOfWeek);
  add(t, "DAYOFYEAR", build_on_date, exp::DayOfYear);
  add(t, "DOUBLE", as_cast<dtype::DOUBLE>);
  // Records a one-based index and safe as false; Spark 3's TRY_ELEMENT_AT builds the same node
  // with safe set to true.
  add(t, "ELEMENT_AT", [](Parser& p, const NodeClass*, Exprs& args) {
    Expr* index = arg_at(args, 1);
    return p.make(exp::Bracket, {{key::this_, arg_at(args, 0)},
                                 {key::expressions, index ? Exprs{index} : Exprs{}},
                                 {key::offset, "1"},
                                 {key::safe, false}});
  });
  add(t, "FLOAT", as_cast<dtype::FLOAT>);
  add(t, "FORMAT_STRING", build_from_arg_list, exp::Format);
  add(t, "FROM_UTC_TIMESTAMP", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::AtTimeZone, {{key::this_, cast_to_timestamp(p, arg_at(args, 0))},
                                    {key::zone, arg_at(args, 1)}});
  });
  // LTRIM and RTRIM share build_trim, and the first flag selects the side.
  add(t, "LTRIM", [](Parser& p, const NodeClass* cls, Exprs& args) {
    return build_trim(p, cls, args, true, true);
  });
  add(t, "INT", as_cast<dtype::INT>);
  add(t, "MAP_FROM_ARRAYS", build_from_arg_list, exp::Map);
  add(t, "RLIKE", build_from_arg_list, exp::RegexpLike);
  add(t, "RTRIM", [](Parser& p, const NodeClass* cls, Exprs& args) {
    return build_trim(p, cls, args, false, true);
  });
  add(t, "SHIFTLEFT", build_binary_of, exp::BitwiseLeftShift);
  add(t, "SHIFTRIGHT", build_binary_of, exp::BitwiseRightShift);
  add(t, "STRING", as_cast<dtype::TEXT>);
  add(t, "SLICE", build_from_arg_list, exp::ArraySlice);
  add(t, "TIMESTAMP", as_cast<dtype::TIMESTAMP>);
  add(t, "TO_TIMESTAMP", [](Parser& p, const NodeClass*, Exprs& args) {
    // With one argument there is no format to apply, so the call is a plain cast. TO_TIMESTAMP(x,
    // fmt) keeps the format by becoming StrToTime.
    if (args.size() == 1) return build_as_cast(p, args, dtype::TIMESTAMP);
    return build_formatted_time(p, exp::StrToTime, args);
  });
  add(t, "TO_UNIX_TIMESTAMP", build_from_arg_list, exp::StrToUnix);
  add(t, "TO_UTC_TIMESTAMP", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::FromTimeZone, {{key::this_, cast_to_timestamp(p, arg_at(args, 0))},
                                      {key::zone, arg_at(args, 1)}});
  });
  add(t, "TRUNC", [](Parser& p, const NodeClass*, Exprs& args) {
    // TRUNC(d, 'MM') has the value first and the unit second, the reverse of DATE_TRUNC above.
    return p.make(exp::DateTrunc, {{key::unit, arg_at(args, 1)}, {key::this_, arg_at(args, 0)}});
  });
  add(t, "WEEKOFYEAR", build_on_date, exp::WeekOfYear);
  return t;
}

// The hint's name is a template argument, so each instance is a plain function that needs no
// captured state.
template <const char* Name>
Expr* join_hint(Parser& p) {
  return static_cast<Spark2Parser&>(p).parse_join_hint(Name);
}

// These are named arrays because a string literal cannot be a template argument. The same
// constants serve as table keys, which keeps the key and the name passed to parse_join_hint equal.
constexpr char kBroadcast[] = "BROADCAST";
constexpr char kBroadcastJoin[] = "BROADCASTJOIN";
constexpr char kMapJoin[] = "MAPJOIN";
constexpr char kMerge[] = "MERGE";
constexpr char kShuffleMerge[] = "SHUFFLEMERGE";
constexpr char kMergeJoin[] = "MERGEJOIN";
constexpr char kShuffleHash[] = "SHUFFLE_HASH";
constexpr char kShuffleReplicateNl[] = "SHUFFLE_REPLICATE_NL";

}  // namespace

// Shared with Spark 3's builders, hence outside the unnamed namespace. Only the first argument is
// used; a call without one yields a cast whose operand is null.
Expr* build_as_cast(Parser& p, Exprs& args, std::string_view type) {
  return p.make(exp::Cast, {{key::this_, arg_at(args, 0)},
                            {key::to, p.make(exp::DataType, {{key::this_, type}})}});
}

void Spark2Parser::build_tables(ParserTables& t) {
  // Hive's entries have to be in place before the changes below, or they would overwrite them.
  HiveParser::build_tables(t);
  t.trim_pattern_first = true;
  t.pivot_column_naming = "agg_name_if_multiple";
  t.functions = spark2_functions(std::move(t.functions));
  t.function_parsers["APPROX_PERCENTILE"] = [](Parser& p) {
    return static_cast<Spark2Parser&>(p).parse_quantile_function(exp::ApproxQuantile);
  };
  t.function_parsers[kBroadcast] = join_hint<kBroadcast>;
  t.function_parsers[kBroadcastJoin] = join_hint<kBroadcastJoin>;
  t.function_parsers[kMapJoin] = join_hint<kMapJoin>;
  t.function_parsers[kMerge] = join_hint<kMerge>;
  t.function_parsers[kShuffleMerge] = join_hint<kShuffleMerge>;
  t.function_parsers[kMergeJoin] = join_hint<kMergeJoin>;
  t.function_parsers[kShuffleHash] = join_hint<kShuffleHash>;
  t.function_parsers[kShuffleReplicateNl] = join_hint<kShuffleReplicateNl>;
}

const ParserTables& Spark2Parser::class_tables() {
  return kept_tables<ParserTables, &Spark2Parser::build_tables>();
}

Expr* Spark2Parser::parse_drop_column() {
  // DROP and COLUMNS must both be present; otherwise null tells the caller that this form does not
  // apply.
  if (!match_text_seq({"DROP", "COLUMNS"})) return nullptr;
  return build(exp::Drop, {{key::this_, parse_schema()}, {key::kind, "COLUMNS"}});
}

std::vector<std::string> Spark2Parser::pivot_column_names(const Exprs& aggregations) {
  // A single aggregation needs no name part of its own, which agrees with the agg_name_if_multiple
  // setting in build_tables.
  if (aggregations.size() == 1) return {};
  // The parser cannot write SQL text itself, so without a renderer the naming is left to Hive's
  // rule.
  if (pivot_name_renderer_ == nullptr) return HiveParser::pivot_column_names(aggregations);
  std::vector<std::string> names;
  for (Expr* agg : aggregations) {
    // An alias is the name as it stands and skips the rendering. The names keep the order of the
    // aggregations, one for each.
    if (agg->is(exp::Alias)) {
      names.emplace_back(agg->alias());
      continue;
    }
    // Unquoted, as the column identifier built from the name is quoted itself.
    Expr* unquoted = agg->copy()->transform(
        [this](Expr* node) {
          return node->is(exp::Identifier) ? identifier(node->name(), false) : node;
        },
        false);
    names.push_back(pivot_name_renderer_(unquoted));
  }
  return names;
}

}  // namespace sqlkit
