// ClickHouse's parser tables and its FUNCTIONS builders.
#include "sqlkit/parser/dialects/clickhouse.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <utility>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

using function_tables::add;
using function_tables::arg_at;

using TT = TokenType;

// Turns ClickHouse function names, keywords and clauses into syntax tree nodes by filling the
// lookup tables that drive the parser. build_tables starts from the base parser's tables and then
// edits them: clickhouse_functions maps upper-case names to builders that take parsed arguments,
// while the other entries are small lambdas that read tokens themselves or forward to a
// ClickHouseParser method. Those entries receive a plain Parser&, so self downcasts it, which
// requires that these tables are used only with a ClickHouseParser. Separately, resolve_aggregate
// splits names such as sumIf into base and suffixes, using a map derived from kAggregates and
// kSuffixes.
ClickHouseParser& self(Parser& p) { return static_cast<ClickHouseParser&>(p); }

// Spelling and case matter here, because resolve_aggregate compares names exactly: "sumIf"
// resolves but "SUMIF" does not. A name that itself ends in a suffix, such as "sumMap" or
// "minMap", must be listed to count as a function of its own rather than as sum or min with Map.
constexpr std::string_view kAggregates[] = {"count",
                                            "min",
                                            "max",
                                            "sum",
                                            "avg",
                                            "any",
                                            "stddevPop",
                                            "stddevSamp",
                                            "varPop",
                                            "varSamp",
                                            "corr",
                                            "covarPop",
                                            "covarSamp",
                                            "entropy",
                                            "exponentialMovingAverage",
                                            "intervalLengthSum",
                                            "kolmogorovSmirnovTest",
                                            "mannWhitneyUTest",
                                            "median",
                                            "rankCorr",
                                            "sumKahan",
                                            "studentTTest",
                                            "welchTTest",
                                            "anyHeavy",
                                            "anyLast",
                                            "boundingRatio",
                                            "first_value",
                                            "last_value",
                                            "argMin",
                                            "argMax",
                                            "avgWeighted",
                                            "topK",
                                            "approx_top_sum",
                                            "topKWeighted",
                                            "deltaSum",
                                            "deltaSumTimestamp",
                                            "groupArray",
                                            "groupArrayLast",
                                            "groupConcat",
                                            "groupUniqArray",
                                            "groupArrayInsertAt",
                                            "groupArrayMovingAvg",
                                            "groupArrayMovingSum",
                                            "groupArraySample",
                                            "groupBitAnd",
                                            "groupBitOr",
                                            "groupBitXor",
                                            "groupBitmap",
                                            "groupBitmapAnd",
                                            "groupBitmapOr",
                                            "groupBitmapXor",
                                            "sumWithOverflow",
                                            "sumMap",
                                            "minMap",
                                            "maxMap",
                                            "skewSamp",
                                            "skewPop",
                                            "kurtSamp",
                                            "kurtPop",
                                            "uniq",
                                            "uniqExact",
                                            "uniqCombined",
                                            "uniqCombined64",
                                            "uniqHLL12",
                                            "uniqTheta",
                                            "quantile",
                                            "quantiles",
                                            "quantileExact",
                                            "quantilesExact",
                                            "quantilesExactExclusive",
                                            "quantileExactLow",
                                            "quantilesExactLow",
                                            "quantileExactHigh",
                                            "quantilesExactHigh",
                                            "quantileExactWeighted",
                                            "quantilesExactWeighted",
                                            "quantileTiming",
                                            "quantilesTiming",
                                            "quantileTimingWeighted",
                                            "quantilesTimingWeighted",
                                            "quantileDeterministic",
                                            "quantilesDeterministic",
                                            "quantileTDigest",
                                            "quantilesTDigest",
                                            "quantileTDigestWeighted",
                                            "quantilesTDigestWeighted",
                                            "quantileBFloat16",
                                            "quantilesBFloat16",
                                            "quantileBFloat16Weighted",
                                            "quantilesBFloat16Weighted",
                                            "simpleLinearRegression",
                                            "stochasticLinearRegression",
                                            "stochasticLogisticRegression",
                                            "categoricalInformationValue",
                                            "contingency",
                                            "cramersV",
                                            "cramersVBiasCorrected",
                                            "theilsU",
                                            "maxIntersections",
                                            "maxIntersectionsPosition",
                                            "meanZTest",
                                            "quantileInterpolatedWeighted",
                                            "quantilesInterpolatedWeighted",
                                            "quantileGK",
                                            "quantilesGK",
                                            "sparkBar",
                                            "sumCount",
                                            "largestTriangleThreeBuckets",
                                            "histogram",
                                            "sequenceMatch",
                                            "sequenceCount",
                                            "windowFunnel",
                                            "retention",
                                            "uniqUpTo",
                                            "sequenceNextNode",
                                            "exponentialTimeDecayedAvg"};

// Longest first, so that "SimpleState" wins over "State".
constexpr std::array<std::string_view, 15> kSuffixes = {
    "SimpleState", "MergeState", "OrDefault", "Distinct", "Resample",
    "ArrayIf",     "ForEach",    "ArgMin",    "ArgMax",   "OrNull",
    "Array",       "State",      "Merge",     "Map",      "If"};

// name -> (base, innermost suffix or empty) for every aggregate with at most one suffix.
const std::unordered_map<std::string, std::pair<std::string, std::string>>& aggregate_mapping() {
  // The lambda runs once, on the first call, and the finished map is constant afterwards, so
  // callers may hold references and iterators into it.
  static const auto mapping = [] {
    std::unordered_map<std::string, std::pair<std::string, std::string>> m;
    // Each base is paired with each suffix, giving keys such as "sumIf" -> (sum, If). Names with
    // two or more suffixes are left out and are reduced to one of these keys by resolve_aggregate.
    for (std::string_view f : kAggregates) {
      for (std::string_view s : kSuffixes) {
        m.emplace(std::string(f) + std::string(s), std::make_pair(std::string(f), std::string(s)));
      }
    }
    // Bare names go in last and by assignment, so they replace a clashing pair. "sumMap" is first
    // stored as (sum, Map) and ends up as (sumMap, empty); with emplace, or with the loops
    // swapped, the outcome would depend on the wrong entry winning.
    for (std::string_view f : kAggregates) {
      m[std::string(f)] = {std::string(f), ""};
    }
    return m;
  }();
  return mapping;
}

// The first two arguments are handled by build_formatted_time; the optional third one, as in
// formatDateTime(ts, '%Y', 'UTC'), is attached as the zone. The node class comes from the table
// entry, so formatting and parsing functions can share this builder.
Expr* build_datetime_format(Parser& p, const NodeClass* cls, Exprs& args) {
  Expr* e = build_formatted_time(p, cls, args);
  if (Expr* zone = arg_at(args, 2)) e->set(key::zone, zone);
  return e;
}

// Only the one-argument form has a dedicated node. countIf(x > 1) becomes CountIf, while
// countIf(a, x > 1) becomes a CombinedAggFunc that keeps the whole argument list, as does a call
// with no arguments.
Expr* build_count_if(Parser& p, const NodeClass*, Exprs& args) {
  if (args.size() == 1) return p.make(exp::CountIf, {{key::this_, args[0]}});
  return p.make(exp::CombinedAggFunc, {{key::this_, "countIf"}, {key::expressions, args}});
}

// With three arguments the call is kept by name, so the third one is not lost. Otherwise the
// result is CAST(StrToDate(...) AS DATETIME): the cast records that the value carries a time of
// day, which a plain date node would not say.
Expr* build_str_to_date(Parser& p, const NodeClass*, Exprs& args) {
  if (args.size() == 3) {
    return p.make(exp::Anonymous, {{key::this_, "STR_TO_DATE"}, {key::expressions, args}});
  }
  Expr* strtodate = build_from_arg_list(p, exp::StrToDate, args);
  Expr* to = p.make(exp::DataType, {{key::this_, dtype::DATETIME}});
  return p.make(exp::Cast, {{key::this_, strtodate}, {key::to, to}});
}

// The unit is a template argument, so each unit yields its own plain function that fits the table
// without captured state. toStartOfHour(ts, 'UTC') becomes TimestampTrunc with this = ts, unit =
// HOUR and zone = 'UTC'.
template <const char* Unit>
Expr* build_timestamp_trunc_unit(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(
      exp::TimestampTrunc,
      {{key::this_, arg_at(args, 0)}, {key::unit, p.var(Unit)}, {key::zone, arg_at(args, 1)}});
}

// ClickHouse puts the separator first, while the node wants the string first, so the first two
// arguments trade places. splitByString(',', s, 3) gives this = s, expression = ',' and limit = 3.
Expr* build_split(Parser& p, const NodeClass* cls, Exprs& args) {
  return p.make(cls, {{key::this_, arg_at(args, 1)},
                      {key::expression, arg_at(args, 0)},
                      {key::limit, arg_at(args, 2)}});
}

// Split is used only when the separator is known at parse time to be a string literal of size one,
// such as ','. A column, a number or a longer string like ', ' keeps the splitByChar call with its
// arguments in their written order.
Expr* build_split_by_char(Parser& p, const NodeClass*, Exprs& args) {
  Expr* sep = arg_at(args, 0);
  if (sep != nullptr && sep->is(exp::Literal) && sep->is_string() && sep->name().size() == 1) {
    return build_split(p, exp::Split, args);
  }
  return p.make(exp::Anonymous, {{key::this_, "splitByChar"}, {key::expressions, args}});
}

// The extra length parameter means this cannot be a table entry itself; the SHA256 and SHA512
// lambdas supply it. The length is passed as text because it becomes a number literal in the tree.
Expr* build_sha2(Parser& p, const NodeClass*, Exprs& args, std::string_view length) {
  return p.make(exp::SHA2,
                {{key::this_, arg_at(args, 0)}, {key::length, p.number_literal(length)}});
}

// Named arrays are needed because a string literal cannot be a template argument, whereas the
// address of a constant with static storage can.
constexpr char kMicrosecond[] = "MICROSECOND";
constexpr char kMillisecond[] = "MILLISECOND";
constexpr char kSecond[] = "SECOND";
constexpr char kMinute[] = "MINUTE";
constexpr char kHour[] = "HOUR";
constexpr char kDay[] = "DAY";
constexpr char kMonth[] = "MONTH";
constexpr char kQuarter[] = "QUARTER";
constexpr char kYear[] = "YEAR";
constexpr char kWeek[] = "WEEK";

// Cls is the address of the class pointer and is dereferenced only when the builder runs, so the
// template needs just a constant address. The class handed in by the table is ignored in favour of
// *Cls. Zone is true for the two date difference names and false for the additions and
// subtractions.
template <const NodeClass* const* Cls, bool Zone>
Expr* build_delta(Parser& p, const NodeClass*, Exprs& args) {
  return build_date_delta(p, *Cls, args, nullptr, std::nullopt, Zone);
}

// The table is taken by value, edited and returned, so entries not touched here stay as inherited.
// Keys are matched against a normalized name, so a new function has to follow the upper-case form
// of its neighbours.
FunctionTable clickhouse_functions(FunctionTable t) {
  // Removing these names stops the inherited builders from claiming the calls. approx_top_sum is
  // listed in kAggregates instead, where resolve_aggregate can find it.
  t.erase("TRANSFORM");
  t.erase("APPROX_TOP_SUM");
  add(t, "TOSTARTOFMICROSECOND", build_timestamp_trunc_unit<kMicrosecond>);
  add(t, "TOSTARTOFMILLISECOND", build_timestamp_trunc_unit<kMillisecond>);
  add(t, "TOSTARTOFSECOND", build_timestamp_trunc_unit<kSecond>);
  add(t, "TOSTARTOFMINUTE", build_timestamp_trunc_unit<kMinute>);
  add(t, "TOSTARTOFHOUR", build_timestamp_trunc_unit<kHour>);
  add(t, "TOSTARTOFDAY", build_timestamp_trunc_unit<kDay>);
  add(t, "TOSTARTOFMONTH", build_timestamp_trunc_unit<kMonth>);
  add(t, "TOSTARTOFQUARTER", build_timestamp_trunc_unit<kQuarter>);
  add(t, "TOSTARTOFYEAR", build_timestamp_trunc_unit<kYear>);
  // toMonday names no unit, but rounding down to a Monday is truncation to the week, so it shares
  // the builder with the toStartOf functions.
  add(t, "TOMONDAY", build_timestamp_trunc_unit<kWeek>);
  // This entry works together with the removal of ANY from no_paren_function_parsers in
  // build_tables: any(x) is an ordinary aggregate call here, not the ANY quantifier.
  add(t, "ANY", build_from_arg_list, exp::AnyValue);
  add(t, "ARRAYCOMPACT", build_from_arg_list, exp::ArrayCompact);
  add(t, "ARRAYCONCAT", build_from_arg_list, exp::ArrayConcat);
  add(t, "ARRAYDISTINCT", build_from_arg_list, exp::ArrayDistinct);
  add(t, "ARRAYEXCEPT", build_from_arg_list, exp::ArrayExcept);
  add(t, "ARRAYSUM", build_from_arg_list, exp::ArraySum);
  add(t, "ARRAYMAX", build_from_arg_list, exp::ArrayMax);
  add(t, "ARRAYMIN", build_from_arg_list, exp::ArrayMin);
  add(t, "ARRAYREVERSE", build_from_arg_list, exp::ArrayReverse);
  add(t, "ARRAYSLICE", build_from_arg_list, exp::ArraySlice);
  add(t, "CURRENTDATABASE", build_from_arg_list, exp::CurrentDatabase);
  add(t, "CURRENTSCHEMAS", build_from_arg_list, exp::CurrentSchemas);
  add(t, "COUNTIF", build_count_if);
  add(t, "CITYHASH64", build_from_arg_list, exp::CityHash64);
  add(t, "COSINEDISTANCE", build_from_arg_list, exp::CosineDistance);
  add(t, "VERSION", build_from_arg_list, exp::CurrentVersion);
  add(t, "DATE_ADD", build_delta<&exp::DateAdd, false>);
  add(t, "DATEADD", build_delta<&exp::DateAdd, false>);
  // dateDiff can take a time zone after its unit and two dates, which is why the Zone flag is set
  // for both spellings.
  add(t, "DATE_DIFF", build_delta<&exp::DateDiff, true>);
  add(t, "DATEDIFF", build_delta<&exp::DateDiff, true>);
  add(t, "DATE_FORMAT", build_datetime_format, exp::TimeToStr);
  add(t, "DATE_SUB", build_delta<&exp::DateSub, false>);
  add(t, "DATESUB", build_delta<&exp::DateSub, false>);
  add(t, "FORMATDATETIME", build_datetime_format, exp::TimeToStr);
  add(t, "HAS", build_from_arg_list, exp::ArrayContains);
  // ilike, like and notLike are function spellings of operators, so they go through
  // build_like_operator and yield the same nodes as the infix forms.
  add(t, "ILIKE", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_like_operator(p, exp::ILike, args);
  });
  add(t, "JSONEXTRACTSTRING", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_json_extract_path(p, exp::JSONExtractScalar, args, false);
  });
  // ClickHouse's length counts bytes, not characters, and the binary flag records that. Only the
  // first argument is read.
  add(t, "LENGTH", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Length, {{key::this_, arg_at(args, 0)}, {key::binary, true}});
  });
  add(t, "LIKE", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_like_operator(p, exp::Like, args);
  });
  add(t, "L2Distance", build_from_arg_list, exp::EuclideanDistance);
  add(t, "MAP", build_var_map);
  // The builder for match(s, pattern) is reached only because build_tables also erases the
  // inherited MATCH entry from function_parsers, which would read the arguments with a grammar of
  // its own.
  add(t, "MATCH", build_from_arg_list, exp::RegexpLike);
  // There is no separate negated class: the last argument asks for a negated Like.
  add(t, "NOTLIKE", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_like_operator(p, exp::Like, args, true);
  });
  add(t, "PARSEDATETIME", build_datetime_format, exp::ParseDatetime);
  add(t, "RANDCANONICAL", build_from_arg_list, exp::Rand);
  add(t, "STR_TO_DATE", build_str_to_date);
  add(t, "TIMESTAMP_SUB", build_delta<&exp::TimestampSub, false>);
  add(t, "TIMESTAMPSUB", build_delta<&exp::TimestampSub, false>);
  add(t, "TIMESTAMP_ADD", build_delta<&exp::TimestampAdd, false>);
  add(t, "TIMESTAMPADD", build_delta<&exp::TimestampAdd, false>);
  // uniq returns an estimate, so it maps to the approximate node rather than to an exact
  // COUNT(DISTINCT ...).
  add(t, "UNIQ", build_from_arg_list, exp::ApproxDistinct);
  // ClickHouse's MD5 returns the raw 16 bytes rather than a hex string, hence the digest node.
  add(t, "MD5", build_from_arg_list, exp::MD5Digest);
  add(t, "SHA256",
      [](Parser& p, const NodeClass*, Exprs& args) { return build_sha2(p, nullptr, args, "256"); });
  add(t, "SHA512",
      [](Parser& p, const NodeClass*, Exprs& args) { return build_sha2(p, nullptr, args, "512"); });
  add(t, "SPLITBYCHAR", build_split_by_char);
  // Both entries use the builder that swaps separator and string; the class alone tells a regular
  // expression separator from a literal one.
  add(t, "SPLITBYREGEXP", build_split, exp::RegexpSplit);
  add(t, "SPLITBYSTRING", build_split, exp::Split);
  add(t, "SUBSTRINGINDEX", build_from_arg_list, exp::SubstringIndex);
  add(t, "TOTYPENAME", build_from_arg_list, exp::Typeof);
  add(t, "EDITDISTANCE", build_from_arg_list, exp::Levenshtein);
  add(t, "JAROWINKLERSIMILARITY", build_from_arg_list, exp::JarowinklerSimilarity);
  add(t, "LEVENSHTEINDISTANCE", build_from_arg_list, exp::Levenshtein);
  add(t, "UTCTIMESTAMP", build_from_arg_list, exp::UtcTimestamp);
  return t;
}

// exp.and_/or_/xor over the arguments: a left-deep chain, connector operands parenthesized.
Expr* chain(Parser& p, const NodeClass* cls, const Exprs& args) {
  // Null arguments are dropped first, so the code below can use each operand without a check.
  Exprs operands;
  for (Expr* arg : args) {
    if (arg != nullptr) operands.push_back(arg);
  }
  if (operands.empty()) return nullptr;
  // Nesting that the call syntax made explicit would be lost in infix form. and(or(a, b), c) has
  // to become (a OR b) AND c, since without the parentheses it would read as a OR (b AND c).
  auto wrap = [&](Expr* e) {
    return e->is(exp::Connector) ? p.make(exp::Paren, {{key::this_, e}}) : e;
  };
  // A lone operand is returned as it is, with no connector around it and thus no need for
  // parentheses.
  Expr* result = operands.size() > 1 ? wrap(operands[0]) : operands[0];
  // and(a, b, c) is built as And(a, b) and then And(And(a, b), c). The running result is not
  // wrapped, because it is the chain itself and not an operand the user nested.
  for (size_t i = 1; i < operands.size(); ++i) {
    result = p.make(cls, {{key::this_, result}, {key::expression, wrap(operands[i])}});
  }
  return result;
}

}  // namespace

// Looks the name up and, while it is unknown, strips one suffix from the end and tries again.
// "sumIfMerge" is not in the map, so Merge is stripped and "sumIf" is found as (sum, If), giving
// base sum and suffixes [If, Merge]. "sumMergeState" is found at once and yields the single suffix
// MergeState. Both output arguments are left untouched when the result is false.
bool ClickHouseParser::resolve_aggregate(std::string_view name, std::string& base,
                                         std::vector<std::string>& suffixes) {
  const auto& mapping = aggregate_mapping();
  std::string current(name);
  std::vector<std::string> stripped;  // outermost first
  auto found = mapping.find(current);
  while (found == mapping.end()) {
    bool matched = false;
    // The first match wins, so the order of kSuffixes decides. For "sumIfSimpleState", cutting
    // State first would leave "sumIfSimple", which ends in no suffix, and the lookup would fail.
    for (std::string_view suffix : kSuffixes) {
      // The strict size test keeps at least one character, so a name that is just a suffix, such
      // as "If", is rejected instead of becoming empty.
      if (current.size() > suffix.size() && current.ends_with(suffix)) {
        stripped.emplace_back(suffix);
        current.resize(current.size() - suffix.size());
        matched = true;
        break;
      }
    }
    // Each round either shortens the name or leaves here, so the loop ends for every input.
    if (!matched) return false;
    found = mapping.find(current);
  }
  base = found->second.first;
  suffixes.clear();
  // The suffix from the map sat closest to the base, so it goes in before the stripped ones, which
  // were collected from the outside in and are therefore added in reverse.
  if (!found->second.second.empty()) suffixes.push_back(found->second.second);
  for (auto it = stripped.rbegin(); it != stripped.rend(); ++it) suffixes.push_back(*it);
  return true;
}

// The base call must come first: the lines after it erase, replace and extend entries that it
// creates, and anything it wrote later would undo them.
void ClickHouseParser::build_tables(ParserTables& t) {
  Parser::build_tables(t);
  t.modifiers_attached_to_set_op = false;
  t.interval_spans = false;
  t.optional_alias_token_cte = false;
  t.joins_have_equal_precedence = true;
  // With one argument, ClickHouse's log is the natural logarithm.
  t.log_defaults_to_ln = true;

  // The inherited table is moved through clickhouse_functions and assigned back, which avoids
  // copying it.
  t.functions = clickhouse_functions(std::move(t.functions));

  t.function_parsers.erase("MATCH");
  // arrayJoin(arr) returns one row per array element, which is what Explode stands for. It takes
  // exactly one expression, so no argument list is parsed.
  t.function_parsers["ARRAYJOIN"] = [](Parser& p) -> Expr* {
    return p.build(exp::Explode, {{key::this_, self(p).parse_expression()}});
  };
  t.function_parsers["GROUPCONCAT"] = [](Parser& p) { return self(p).parse_group_concat(); };
  t.function_parsers["QUANTILE"] = [](Parser& p) { return self(p).parse_quantile(); };
  // median is the quantile at level 0.5, so both names share one method.
  t.function_parsers["MEDIAN"] = [](Parser& p) { return self(p).parse_quantile(); };
  t.function_parsers["COLUMNS"] = [](Parser& p) { return self(p).parse_columns(); };
  t.function_parsers["TUPLE"] = [](Parser& p) -> Expr* {
    Exprs args = self(p).parse_function_args(true);
    return build_from_arg_list(p, exp::Struct, args);
  };
  // and(...), or(...) and xor(...) are function spellings of the connectors and may take more than
  // two arguments, which chain folds into binary nodes.
  t.function_parsers["AND"] = [](Parser& p) {
    return chain(p, exp::And, self(p).parse_function_args(false));
  };
  t.function_parsers["OR"] = [](Parser& p) {
    return chain(p, exp::Or, self(p).parse_function_args(false));
  };
  t.function_parsers["XOR"] = [](Parser& p) {
    return chain(p, exp::Xor, self(p).parse_function_args(false));
  };

  // AND, OR and SET are keywords, so they must be allowed as function names before and(a, b) can
  // reach the entries above. SET is needed for the index type set(100), which
  // parse_index_constraint reads with parse_function.
  t.func_tokens |= {TT::AND, TT::OR, TT::SET};
  t.reserved_tokens.erase(TT::SELECT);
  t.id_var_tokens.insert(TT::LIKE);

  t.property_parsers.erase("DYNAMIC");
  t.property_parsers["ENGINE"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_engine_property();
  };
  t.property_parsers["UUID"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return p.build(exp::UuidProperty, {{key::this_, self(p).parse_string()}});
  };

  // Otherwise any(x) would be caught here before the ANY entry in the function table could apply.
  t.no_paren_function_parsers.erase("ANY");
  t.no_paren_functions.erase(TT::CURRENT_TIMESTAMP);

  t.range_parsers.set(TT::GLOBAL,
                      [](Parser& p, Expr* this_) { return self(p).parse_global_in(this_); });

  // The question mark has to stay free for the ternary: in x ? a : b it follows an operand, just
  // where a column operator would be looked for.
  t.column_operators.erase(TT::PLACEHOLDER);
  // The .^ operator reads a sub-object of a JSON column, as in json.^a.
  t.column_operators.set(TT::DOTCARET, [](Parser& p, Expr* this_, Expr* field) -> Expr* {
    return p.build(exp::NestedJSONSelect, {{key::this_, this_}, {key::expression, field}});
  });

  // These words may stand before JOIN, as in ANY JOIN, ASOF JOIN or ARRAY JOIN.
  t.join_kinds |= {TT::ALL, TT::ANY, TT::ASOF, TT::ARRAY};
  // A word that may follow a table name must not be taken for its alias. In FROM t FINAL or FROM t
  // ANY JOIN u, the alias rule would otherwise swallow FINAL or ANY and the clause would be lost.
  t.table_alias_tokens =
      t.table_alias_tokens -
      TokenSet{TT::ALL, TT::ANY, TT::ARRAY, TT::ASOF, TT::FINAL, TT::FORMAT, TT::SETTINGS};
  // The same holds after a select item: in SELECT 1 FORMAT JSON, FORMAT opens a clause and does
  // not name the column.
  t.alias_tokens.erase(TT::FORMAT);

  // The cursor is still on the keyword when a modifier parser is called, so it is stepped over
  // first. What follows is a comma-separated list such as max_threads = 4, max_block_size = 100,
  // each item parsed as an assignment.
  t.query_modifier_parsers.set(TT::SETTINGS, [](Parser& p) -> QueryModifier {
    p.advance_cursor();
    return {key::settings, Parsed(self(p).parse_csv([&] { return self(p).parse_assignment(); }))};
  });
  // Exactly one name follows FORMAT, so a single identifier is read rather than a list.
  t.query_modifier_parsers.set(TT::FORMAT, [](Parser& p) -> QueryModifier {
    p.advance_cursor();
    return {key::format, Parsed(self(p).parse_id_var())};
  });

  t.constraint_parsers["INDEX"] = [](Parser& p) { return self(p).parse_index_constraint(); };
  // CODEC(...) goes through parse_compress, which this class inherits rather than defines.
  t.constraint_parsers["CODEC"] = [](Parser& p) { return self(p).parse_compress(); };
  t.constraint_parsers["ASSUME"] = [](Parser& p) { return self(p).parse_assume_constraint(); };

  t.alter_parsers["MODIFY"] = [](Parser& p) -> Parsed {
    return self(p).parse_alter_table_modify();
  };
  t.alter_parsers["REPLACE"] = [](Parser& p) -> Parsed {
    return self(p).parse_alter_table_replace();
  };

  // An INDEX entry in a column list begins with the keyword itself, whereas ClickHouse writes a
  // check as CONSTRAINT name CHECK ..., so a bare CHECK does not open a constraint.
  t.schema_unnamed_constraints.insert("INDEX");
  t.schema_unnamed_constraints.erase("CHECK");

  t.placeholder_parsers.set(TT::L_BRACE, [](Parser& p) { return self(p).parse_query_parameter(); });
  t.statement_parsers.set(TT::DETACH, [](Parser& p) { return self(p).parse_detach(); });
}

// tables() returns this same constant reference, so changes to the grammar belong in build_tables
// and not in code that runs during a parse.
const ParserTables& ClickHouseParser::class_tables() {
  return kept_tables<ParserTables, &ClickHouseParser::build_tables>();
}

}  // namespace sqlkit
