// Presto's generator tables: flags, type names, reserved words and the TRANSFORMS entries.
#include "sqlkit/generator/dialects/presto.hpp"

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/dialect_settings/unicode_case.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/dialects/presto_transforms.hpp"
#include "sqlkit/generator/dialects/timezones.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using dialect_common::Name;
using dialect_common::renamed;
using dialect_common::unit_to_str;
using presto_family::cast_once;

// The literal is allocated in the generator's arena, like the other nodes built here, so callers
// place it in a tree and free nothing.
Expr* number(G& g, long long value) { return Literal::number(g.arena(), value); }

// The interval of a date delta, cast to BIGINT unless known to be an integer.
Expr* integer_interval(G& g, Expr* interval) {
  // A null interval is handed back as null, so callers can test for it afterwards. Presto's
  // DATE_ADD takes a BIGINT count, so a text value such as '7' has to become CAST('7' AS BIGINT)
  // first.
  if (interval == nullptr || presto_family::is_integer_typed(interval)) return interval;
  return cast_once(g, interval, "BIGINT");
}

// DATE_ADD(unit, interval, this); a subtraction negates the interval.
template <bool Negate>
std::string date_delta_sql(G& g, Expr* e) {
  // The cast comes before the negation, so the operand that gets multiplied is already an integer.
  // DateAdd and TimestampAdd use the plain form, DateSub the negated one.
  Expr* interval = integer_interval(g, e->expression());
  if (Negate && interval != nullptr) {
    // A compound interval needs its own parentheses: a + b has to become (a + b) * -1, since a + b
    // * -1 would negate only b.
    if (interval->is(exp::Binary)) interval = paren(g.arena(), interval);
    interval = g.make(exp::Mul, {{key::this_, interval}, {key::expression, number(g, -1)}});
  }
  return g.func("DATE_ADD", {unit_to_str(g, e), interval, e->this_()});
}

// Presto's DATE_DIFF returns its last argument minus the middle one, so the operands swap places.
// With this = 2024-01-03 and expression = 2024-01-01, the unit DAY gives 2.
std::string date_diff_sql(G& g, Expr* e) {
  return g.func("DATE_DIFF", {unit_to_str(g, e), e->expression(), e->this_()});
}

std::string ts_or_ds_add_sql(G& g, Expr* e) {
  // This changes the node in place and its result is not used, so it has to run before the
  // operands are read on the next line.
  presto_family::ts_or_ds_add_cast(g, e);
  return g.func("DATE_ADD", {unit_to_str(g, e), e->expression(), e->this_()});
}

std::string ts_or_ds_diff_sql(G& g, Expr* e) {
  // Both operands go to TIMESTAMP because either may be text, a date or a timestamp. The order of
  // the arguments is swapped as in date_diff_sql.
  Expr* this_ = cast_once(g, e->this_(), "TIMESTAMP");
  Expr* expr = cast_once(g, e->expression(), "TIMESTAMP");
  return g.func("DATE_DIFF", {unit_to_str(g, e), expr, this_});
}

std::string ts_or_ds_to_date_sql(G& g, Expr* e) {
  std::optional<std::string> time_format = g.format_time(e);
  const DialectSettings& d = g.dialect();
  // Only a format that differs from both of the dialect's defaults needs explicit parsing. A
  // missing format, or one equal to a default, is left to the casts below.
  if (time_format && *time_format != d.time_format && *time_format != d.date_format) {
    return "CAST(" + presto_family::str_to_time_sql(g, e) + " AS DATE)";
  }
  // Going through TIMESTAMP first lets the input carry a time of day, which the outer cast then
  // drops: '2024-01-05 10:00:00' ends as 2024-01-05.
  return g.sql(cast_once(g, cast_once(g, e->this_(), "TIMESTAMP"), "DATE"));
}

std::string unix_to_time_sql(G& g, Expr* e) {
  Expr* scale = e->arg(key::scale).node();
  // No scale, or the unquoted number 0, means the value is already in seconds. A quoted '0' does
  // not match here and takes the division below.
  if (scale == nullptr ||
      (scale->is(exp::Literal) && scale->name() == "0" && !scale->is_string())) {
    return dialect_common::rename_func(g, "FROM_UNIXTIME", e);
  }
  // The cast to DOUBLE keeps fractions of a second that integer division would lose. With scale 3,
  // a value of 1500 becomes 1500 / POW(10, 3) = 1.5 seconds.
  return "FROM_UNIXTIME(CAST(" + g.sql(e, key::this_) + " AS DOUBLE) / POW(10, " + g.sql(scale) +
         "))";
}

// FIRST/LAST keep their names inside MATCH_RECOGNIZE, where they navigate rows.
std::string first_last_sql(G& g, Expr* e) {
  // The nearest of the two ancestors decides, so a FIRST in a SELECT that reads from a
  // MATCH_RECOGNIZE is still an aggregate. Without either ancestor it also becomes ARBITRARY.
  Expr* scope = e->find_ancestor({exp::MatchRecognize, exp::Select});
  if (scope != nullptr && scope->is(exp::MatchRecognize)) return g.function_fallback_sql(e);
  return dialect_common::rename_func(g, "ARBITRARY", e);
}

std::string encode_decode_sql(G& g, Expr* e, std::string_view name, bool replace) {
  Expr* charset = e->arg(key::charset).node();
  // A missing charset counts as UTF-8 and raises no message. Another charset is only reported: the
  // call is still rendered with the UTF-8 function. The comparison ignores case, so 'UTF-8' and
  // 'utf8' both pass.
  if (charset != nullptr) {
    std::string lowered = unicode::lower(charset->name());
    if (lowered != "utf-8" && lowered != "utf8") {
      g.unsupported("Expected utf-8 character set, got " + g.sql(charset) + ".");
    }
  }
  return g.func(name, {e->this_(), replace ? e->find_arg(key::replace).node() : nullptr});
}

std::string regexp_extract_sql(G& g, Expr* e) {
  Expr* group = e->arg(key::group).node();
  // A group equal to the dialect's default adds nothing, so it is treated as if the node had none.
  // The comparison is on text, which is why the default is turned into a string.
  if (group != nullptr &&
      group->name() == std::to_string(g.dialect().regexp_extract_default_group)) {
    group = nullptr;
  }
  std::string_view name = e->is(exp::RegexpExtractAll) ? "REGEXP_EXTRACT_ALL" : "REGEXP_EXTRACT";
  return g.func(name, {e->this_(), e->expression(), group});
}

// STRPOS(string, substr[, occurrence]), with a start position emulated over SUBSTR.
std::string str_position_sql(G& g, Expr* e) {
  Expr* string = e->this_();
  Expr* position = e->arg(key::position).node();
  Expr* occurrence = e->arg(key::occurrence).node();
  if (position != nullptr) {
    // Searching from a position is done by cutting off the text before it. The result then counts
    // from the cut and has to be shifted back below.
    string = g.make(exp::Substring, {{key::this_, string}, {key::start, position}});
  }
  std::vector<Expr*> args{string, e->arg(key::substr).node()};
  if (occurrence != nullptr) args.push_back(occurrence);
  // An Anonymous call prints the name STRPOS as given, whereas a StrPosition node would lead back
  // into this function.
  Expr* func = g.make(exp::Anonymous, {{key::this_, "STRPOS"}, {key::expressions, args}});
  if (position == nullptr) return g.sql(func);
  // Turns a position within the cut text into one within the whole string. For 'a' in 'banana'
  // from position 3, the search in 'nana' gives 2, and 2 + 3 - 1 = 4. The call is copied because
  // the zero test below holds the first one.
  Expr* offset = g.make(
      exp::Sub,
      {{key::this_, g.make(exp::Add, {{key::this_, func->copy()}, {key::expression, position}})},
       {key::expression, number(g, 1)}});
  // STRPOS returns 0 when nothing matches, and shifting that would look like a hit: 0 + 3 - 1 = 2.
  // The IF keeps 0 as the answer for no match.
  Expr* is_zero = g.make(exp::EQ, {{key::this_, func}, {key::expression, number(g, 0)}});
  return g.sql(
      g.make(exp::If, {{key::this_, is_zero}, {key::true_, number(g, 0)}, {key::false_, offset}}));
}

// A zone argument only selects the target type; its value is not rendered. Both TimeStrToDate and
// TimeStrToTime use this function.
std::string time_str_to_time_sql(G& g, Expr* e) {
  return g.sql(cast_once(g, e->this_(), has(e, key::zone) ? "TIMESTAMPTZ" : "TIMESTAMP"));
}

// Timestamp(x[, zone]): a cast, AT TIME ZONE for a known zone, else the call as it is.
std::string timestamp_sql(G& g, Expr* e) {
  Expr* zone = e->arg(key::zone).node();
  if (zone == nullptr) return g.sql(cast_once(g, e->this_(), "TIMESTAMP"));
  // The name is lowered before the lookup, so the spelling of the zone in the query does not
  // matter. A second argument that is not a known zone may mean something else, so the call keeps
  // its form.
  if (!is_known_timezone(unicode::lower(zone->name()))) {
    return g.func("TIMESTAMP", {e->this_(), zone});
  }
  // The node is rendered through the transforms table, where AtTimeZone is a rename. Timestamp(x,
  // 'UTC') therefore comes out as AT_TIMEZONE(CAST(x AS TIMESTAMP), 'UTC').
  return g.sql(g.make(exp::AtTimeZone,
                      {{key::this_, cast_once(g, e->this_(), "TIMESTAMP")}, {key::zone, zone}}));
}

std::string sort_array_sql(G& g, Expr* e) {
  Arg asc = e->arg(key::asc);
  // Only a literal FALSE asks for descending order. A missing argument, TRUE or an expression
  // whose value is unknown here leaves ARRAY_SORT with its ascending default.
  bool descending = asc.is_node() && asc.node()->is(exp::Boolean) && !has(asc.node(), key::this_);
  // The comparator returns 1 when a < b, which places the smaller value later: for 1 and 2 it
  // yields 2, 1.
  SqlArg comparator = descending
                          ? SqlArg("(a, b) -> CASE WHEN a < b THEN 1 WHEN a > b THEN -1 ELSE 0 END")
                          : SqlArg(nullptr);
  return g.func("ARRAY_SORT", {e->this_(), comparator});
}

std::string initcap_sql(G& g, Expr* e) {
  Expr* delimiters = e->expression();
  // Only a string literal equal to the dialect's default set matches what the pattern below does.
  // Anything else is reported, and the default rendering is still produced.
  if (delimiters != nullptr &&
      !(delimiters->is_string() &&
        delimiters->name() == g.dialect().initcap_default_delimiter_chars)) {
    g.unsupported("INITCAP does not support custom delimiters");
  }
  // Group 1 is the first character of a word and group 2 the rest, so 'hello wORLD' becomes 'Hello
  // World'. Digits and underscores belong to \w and start no new word: 'foo_bar' becomes
  // 'Foo_bar'.
  return "REGEXP_REPLACE(" + g.sql(e, key::this_) +
         ", '(\\w)(\\w*)', x -> UPPER(x[1]) || LOWER(x[2]))";
}

std::string sha2_sql(G& g, Expr* e) {
  // The digest length is part of the function name: 512 gives SHA512, and a node without a length
  // gives SHA256.
  std::string_view length = e->text(key::length);
  return g.func("SHA" + std::string(length.empty() ? "256" : length), {e->this_()});
}

// These entries change the function's name and leave the arguments to renamed. A function whose
// arguments need reordering, casting or dropping belongs in one of the other add_ functions.
void add_renames(GeneratorTables& t) {
  auto& tr = t.transforms;
  tr[exp::AnyValue] = renamed<"ARBITRARY">;
  tr[exp::ArgMax] = renamed<"MAX_BY">;
  tr[exp::ArgMin] = renamed<"MIN_BY">;
  tr[exp::ArrayAny] = renamed<"ANY_MATCH">;
  tr[exp::ArrayConcat] = renamed<"CONCAT">;
  tr[exp::ArrayContains] = renamed<"CONTAINS">;
  tr[exp::ArrayToString] = renamed<"ARRAY_JOIN">;
  tr[exp::ArrayUniqueAgg] = renamed<"SET_AGG">;
  tr[exp::ArraySlice] = renamed<"SLICE">;
  tr[exp::AtTimeZone] = renamed<"AT_TIMEZONE">;
  tr[exp::DayOfWeekIso] = renamed<"DAY_OF_WEEK">;
  tr[exp::LogicalAnd] = renamed<"BOOL_AND">;
  tr[exp::LogicalOr] = renamed<"BOOL_OR">;
  tr[exp::StrToMap] = renamed<"SPLIT_TO_MAP">;
  tr[exp::TimeToUnix] = renamed<"TO_UNIXTIME">;
  tr[exp::Unhex] = renamed<"FROM_HEX">;
  tr[exp::VariancePop] = renamed<"VAR_POP">;
  tr[exp::Trunc] = renamed<"TRUNCATE">;
  tr[exp::MD5Digest] = renamed<"MD5">;
  tr[exp::SHA] = renamed<"SHA1">;
  tr[exp::SHA1Digest] = renamed<"SHA1">;
  // Other renderers rely on this entry: LEFT, RIGHT and the positional form of STRPOS build
  // Substring nodes and reach SUBSTR through it.
  tr[exp::Substring] = renamed<"SUBSTR">;
  tr[exp::Levenshtein] = [](G& g, Expr* e) {
    // LEVENSHTEIN_DISTANCE compares two strings and has no edit costs or distance limit, so those
    // arguments are reported.
    g.unsupported_args(e, {key::ins_cost, key::del_cost, key::sub_cost, key::max_dist});
    return dialect_common::rename_func(g, "LEVENSHTEIN_DISTANCE", e);
  };
}

// Presto has no bitwise operators, so each one is written as a function call. Nesting then needs
// no parentheses, because the call itself groups its operands.
void add_bitwise(GeneratorTables& t) {
  auto& tr = t.transforms;
  tr[exp::BitwiseAnd] = [](G& g, Expr* e) {
    return g.func("BITWISE_AND", {e->this_(), e->expression()});
  };
  tr[exp::BitwiseLeftShift] = [](G& g, Expr* e) {
    return g.func("BITWISE_ARITHMETIC_SHIFT_LEFT", {e->this_(), e->expression()});
  };
  tr[exp::BitwiseNot] = [](G& g, Expr* e) { return g.func("BITWISE_NOT", {e->this_()}); };
  tr[exp::BitwiseOr] = [](G& g, Expr* e) {
    return g.func("BITWISE_OR", {e->this_(), e->expression()});
  };
  // The arithmetic form copies the sign bit, so a negative value stays negative: -8 shifted right
  // by 1 gives -4.
  tr[exp::BitwiseRightShift] = [](G& g, Expr* e) {
    return g.func("BITWISE_ARITHMETIC_SHIFT_RIGHT", {e->this_(), e->expression()});
  };
  tr[exp::BitwiseXor] = [](G& g, Expr* e) {
    return g.func("BITWISE_XOR", {e->this_(), e->expression()});
  };
}

void add_temporal(GeneratorTables& t) {
  auto& tr = t.transforms;
  tr[exp::CurrentTime] = [](G&, Expr*) { return std::string("CURRENT_TIME"); };
  tr[exp::CurrentTimestamp] = [](G&, Expr*) { return std::string("CURRENT_TIMESTAMP"); };
  tr[exp::DateAdd] = date_delta_sql<false>;
  tr[exp::DateDiff] = date_diff_sql;
  tr[exp::DateStrToDate] = [](G& g, Expr* e) { return g.sql(cast_once(g, e->this_(), "DATE")); };
  // The dialect's dateint_format is joined straight into the SQL here and in DiToDate, so the
  // setting must already include its quotes.
  tr[exp::DateToDi] = [](G& g, Expr* e) {
    return "CAST(DATE_FORMAT(" + g.sql(e, key::this_) + ", " + g.dialect().dateint_format +
           ") AS INT)";
  };
  tr[exp::DateSub] = date_delta_sql<true>;
  // DAY_OF_WEEK counts Monday as 1 to Sunday as 7, while this node counts from Sunday as 1. Sunday
  // gives 7 % 7 + 1 = 1 and Monday 1 % 7 + 1 = 2. DayOfWeekIso needs no shift and is a plain
  // rename.
  tr[exp::DayOfWeek] = [](G& g, Expr* e) {
    return "((" + g.func("DAY_OF_WEEK", {e->this_()}) + " % 7) + 1)";
  };
  tr[exp::DiToDate] = [](G& g, Expr* e) {
    return "CAST(DATE_PARSE(CAST(" + g.sql(e, key::this_) + " AS VARCHAR), " +
           g.dialect().dateint_format + ") AS DATE)";
  };
  // WITH_TIMEZONE attaches the zone without moving the clock, and AT TIME ZONE then converts the
  // instant: noon in 'America/New_York' in January becomes 17:00 UTC.
  tr[exp::FromTimeZone] = [](G& g, Expr* e) {
    return "WITH_TIMEZONE(" + g.sql(e, key::this_) + ", " + g.sql(e, key::zone) +
           ") AT TIME ZONE 'UTC'";
  };
  tr[exp::GenerateSeries] = presto_family::sequence_sql;
  tr[exp::GenerateDateArray] = presto_family::sequence_sql;
  tr[exp::LastDay] = [](G& g, Expr* e) { return g.func("LAST_DAY_OF_MONTH", {e->this_()}); };
  tr[exp::StrToDate] = [](G& g, Expr* e) {
    return "CAST(" + presto_family::str_to_time_sql(g, e) + " AS DATE)";
  };
  tr[exp::StrToTime] = presto_family::str_to_time_sql;
  tr[exp::Timestamp] = timestamp_sql;
  tr[exp::TimestampAdd] = date_delta_sql<false>;
  tr[exp::TimestampTrunc] = [](G& g, Expr* e) {
    return g.func("DATE_TRUNC", {unit_to_str(g, e), e->this_()});
  };
  tr[exp::TimeStrToDate] = time_str_to_time_sql;
  tr[exp::TimeStrToTime] = time_str_to_time_sql;
  tr[exp::TimeStrToUnix] = [](G& g, Expr* e) {
    return g.func("TO_UNIXTIME", {g.func("DATE_PARSE", {e->this_(), g.dialect().time_format})});
  };
  tr[exp::TimeToStr] = [](G& g, Expr* e) {
    return g.func("DATE_FORMAT", {e->this_(), SqlArg::maybe(g.format_time(e))});
  };
  // This copies the entry as it stands now, so it must come after the TimeToStr assignment. A
  // later change to TimeToStr does not reach ToChar.
  tr[exp::ToChar] = tr[exp::TimeToStr];
  // Dropping the dashes and keeping eight characters makes dates, timestamps and date integers
  // agree: '2024-01-05 10:00:00' becomes '20240105 10:00:00', then 20240105. An input of 20240105
  // passes through unchanged.
  tr[exp::TsOrDiToDi] = [](G& g, Expr* e) {
    return "CAST(SUBSTR(REPLACE(CAST(" + g.sql(e, key::this_) +
           " AS VARCHAR), '-', ''), 1, 8) AS INT)";
  };
  tr[exp::TsOrDsAdd] = ts_or_ds_add_sql;
  tr[exp::TsOrDsDiff] = ts_or_ds_diff_sql;
  tr[exp::TsOrDsToDate] = ts_or_ds_to_date_sql;
  tr[exp::UnixToStr] = [](G& g, Expr* e) {
    return "DATE_FORMAT(FROM_UNIXTIME(" + g.sql(e, key::this_) + "), " +
           g.format_time(e).value_or("") + ")";
  };
  tr[exp::UnixToTime] = unix_to_time_sql;
  tr[exp::UnixToTimeStr] = [](G& g, Expr* e) {
    return "CAST(FROM_UNIXTIME(" + g.sql(e, key::this_) + ") AS VARCHAR)";
  };
}

void add_transforms(GeneratorTables& t) {
  auto& tr = t.transforms;
  // The weight comes before the quantile because that is the order of APPROX_PERCENTILE's
  // parameters.
  tr[exp::ApproxQuantile] = [](G& g, Expr* e) {
    return g.func("APPROX_PERCENTILE",
                  {e->this_(), e->arg(key::weight).node(), e->arg(key::quantile).node(),
                   e->arg(key::accuracy).node()});
  };
  tr[exp::Array] = [](G& g, Expr* e) {
    ExpressionsOptions flat;
    flat.flat = true;
    return "ARRAY[" + g.expressions(e, flat) + "]";
  };
  // The epoch adjustment changes the node in place, so it has to run before the cast is rendered.
  // TryCast follows the same order.
  tr[exp::Cast] = [](G& g, Expr* e) {
    presto_family::epoch_cast_to_ts(g, e);
    return g.cast_sql(e);
  };
  tr[exp::TryCast] = [](G& g, Expr* e) {
    presto_family::epoch_cast_to_ts(g, e);
    return g.trycast_sql(e);
  };
  tr[exp::CurrentUser] = [](G&, Expr*) { return std::string("CURRENT_USER"); };
  tr[exp::Decode] = [](G& g, Expr* e) { return encode_decode_sql(g, e, "FROM_UTF8", true); };
  tr[exp::Encode] = [](G& g, Expr* e) { return encode_decode_sql(g, e, "TO_UTF8", true); };
  tr[exp::FileFormatProperty] = [](G& g, Expr* e) {
    return "format=" + g.sql(g.string_literal(e->name()));
  };
  tr[exp::First] = first_last_sql;
  tr[exp::Last] = first_last_sql;
  tr[exp::If] = [](G& g, Expr* e) {
    return g.func("IF", {e->this_(), e->arg(key::true_).node(), e->arg(key::false_).node()});
  };
  // Presto has no ILIKE, so both sides are lowered and compared with LIKE.
  tr[exp::ILike] = [](G& g, Expr* e) {
    Expr* like =
        g.make(exp::Like, {{key::this_, g.make(exp::Lower, {{key::this_, e->this_()}})},
                           {key::expression, g.make(exp::Lower, {{key::this_, e->expression()}})}});
    // The negation is a flag on the original node and would be lost with it, turning NOT ILIKE
    // into its opposite.
    if (has(e, key::negate)) like->set(key::negate, true);
    return g.like_sql(like);
  };
  tr[exp::Initcap] = initcap_sql;
  tr[exp::Lateral] = presto_family::explode_to_unnest_sql;
  tr[exp::Left] = [](G& g, Expr* e) {
    return g.sql(g.make(
        exp::Substring,
        {{key::this_, e->this_()}, {key::start, number(g, 1)}, {key::length, e->expression()}}));
  };
  // The start is LENGTH(x) - (n - 1), and the rest of the string follows from there. For the last
  // 2 characters of 'hello' it is 5 - (2 - 1) = 4, giving 'lo'. The parentheses keep the 1 from
  // being subtracted instead of added back.
  tr[exp::Right] = [](G& g, Expr* e) {
    Expr* length = g.make(exp::Length, {{key::this_, copy_operand(e->this_())}});
    Expr* minus_one =
        g.make(exp::Sub, {{key::this_, e->expression()}, {key::expression, number(g, 1)}});
    Expr* start =
        g.make(exp::Sub, {{key::this_, length}, {key::expression, paren(g.arena(), minus_one)}});
    return g.sql(g.make(exp::Substring, {{key::this_, e->this_()}, {key::start, start}}));
  };
  // The message is the only trace of a PIVOT: the clause itself is rendered as empty text.
  tr[exp::Pivot] = [](G& g, Expr*) {
    g.unsupported("PIVOT unsupported");
    return std::string();
  };
  // The result is approximate where the query asked for an exact value, hence the message beside
  // an otherwise usable call.
  tr[exp::Quantile] = [](G& g, Expr* e) {
    g.unsupported("Presto does not support exact quantiles");
    return g.func("APPROX_PERCENTILE", {e->this_(), e->arg(key::quantile).node()});
  };
  tr[exp::RegexpExtract] = regexp_extract_sql;
  tr[exp::RegexpExtractAll] = regexp_extract_sql;
  tr[exp::SchemaCommentProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  tr[exp::Select] = presto_family::select_sql<true>;
  tr[exp::SortArray] = sort_array_sql;
  tr[exp::SqlSecurityProperty] = [](G& g, Expr* e) { return "SECURITY " + g.sql(e, key::this_); };
  tr[exp::StrPosition] = str_position_sql;
  tr[exp::StructExtract] = [](G& g, Expr* e) {
    return g.sql(e, key::this_) + "." + g.sql(to_identifier(g.arena(), e->expression()->name()));
  };
  tr[exp::Table] = presto_family::table_sql;
  tr[exp::With] = presto_family::with_sql;
  tr[exp::WithinGroup] = presto_family::within_group_sql;
  // Presto has no XOR operator, so it is spelled out with AND, OR and NOT. Each operand appears
  // twice in the result, which is why both are rendered once and reused as text.
  tr[exp::Xor] = [](G& g, Expr* e) {
    std::string a = g.sql(e->this_());
    std::string b = g.sql(e->expression());
    return "(" + a + " AND (NOT " + b + ")) OR ((NOT " + a + ") AND " + b + ")";
  };
  tr[exp::SHA2] = sha2_sql;
  tr[exp::SHA2Digest] = sha2_sql;
}

void add_reserved_keywords(GeneratorTables& t) {
  // The assignment replaces any list set by the base tables. Entries are in lower case, and a new
  // one must be too.
  t.reserved_keywords = {
      "alter",      "and",        "as",       "between",   "by",           "case",
      "cast",       "constraint", "create",   "cross",     "current_time", "current_timestamp",
      "deallocate", "delete",     "describe", "distinct",  "drop",         "else",
      "end",        "escape",     "except",   "execute",   "exists",       "extract",
      "false",      "for",        "from",     "full",      "group",        "having",
      "in",         "inner",      "insert",   "intersect", "into",         "is",
      "join",       "left",       "like",     "natural",   "not",          "null",
      "on",         "or",         "order",    "outer",     "prepare",      "right",
      "select",     "table",      "then",     "true",      "union",        "using",
      "values",     "when",       "where",    "with",
  };
}

}  // namespace

void PrestoGenerator::build_tables(GeneratorTables& t) {
  // The base fills the tables first and the lines below overwrite its values; called later, it
  // could undo them.
  Generator::build_tables(t);
  t.cluster_distribute_sort_after_having = false;
  t.select_kinds = {};
  t.supports_decode_case = false;
  t.interval_allows_plural_form = false;
  t.join_hints = false;
  t.table_hints = false;
  t.query_hints = false;
  t.is_bool_allowed = false;
  t.tz_to_with_time_zone = true;
  t.nvl2_supported = false;
  t.struct_delimiter = {"(", ")"};
  t.limit_only_literals = true;
  t.supports_single_arg_concat = false;
  t.like_property_inside_schema = true;
  t.multi_arg_distinct = false;
  t.supports_to_number = false;
  t.hex_func = "TO_HEX";
  t.parse_json_name = "JSON_PARSE";
  t.pad_fill_pattern_is_required = true;
  t.except_intersect_support_all_clause = false;
  t.supports_median = false;
  t.array_size_name = "CARDINALITY";

  // Presto has no place for these two properties in its statements, so they are marked as
  // unsupported instead of being given a position.
  t.properties_location[exp::LocationProperty] = PropertyLocation::UNSUPPORTED;
  t.properties_location[exp::VolatileProperty] = PropertyLocation::UNSUPPORTED;

  for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"BINARY", "VARBINARY"},
           {"BIT", "BOOLEAN"},
           {"DATETIME", "TIMESTAMP"},
           {"DATETIME64", "TIMESTAMP"},
           {"FLOAT", "REAL"},
           {"HLLSKETCH", "HYPERLOGLOG"},
           {"INT", "INTEGER"},
           {"STRUCT", "ROW"},
           {"TEXT", "VARCHAR"},
           {"TIMESTAMPTZ", "TIMESTAMP"},
           {"TIMESTAMPNTZ", "TIMESTAMP"},
           {"TIMETZ", "TIME"},
       }) {
    // An entry set here takes the place of the base mapping for the same type. Types that are not
    // listed keep what the base gave them.
    t.type_mapping.set(from, to);
  }

  add_reserved_keywords(t);
  add_renames(t);
  add_bitwise(t);
  add_temporal(t);
  add_transforms(t);

  using P = PrestoGenerator;
  // These entries point at virtual members, and a call through such a pointer picks the override
  // of the object's own class. A derived generator can thus change them by overriding, without
  // touching the table.
  t.transforms[exp::JSONFormat] = method<P, &P::jsonformat_sql>();
  t.transforms[exp::MD5] = method<P, &P::md5_sql>();
  t.transforms[exp::StrToUnix] = method<P, &P::strtounix_sql>();
  t.transforms[exp::JSONExtract] = method<P, &P::jsonextract_sql>();
  t.transforms[exp::GroupConcat] = method<P, &P::groupconcat_sql>();
}

const GeneratorTables& PrestoGenerator::class_tables() {
  return kept_tables<GeneratorTables, &PrestoGenerator::build_tables>();
}

}  // namespace sqlkit
