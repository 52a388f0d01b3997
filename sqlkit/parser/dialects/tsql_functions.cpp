// T-SQL's FUNCTIONS builders: date arithmetic on its unit names, FORMAT/DATENAME formats, the
// HASHBYTES algorithms, PARSENAME, EOMONTH and the text functions that read their argument as
// text.
#include "sqlkit/parser/dialects/tsql_functions.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"
#include "sqlkit/tokens/int_text.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

using function_tables::add;
using function_tables::arg_at;

// The dialect's TIME_MAPPING with FULL_FORMAT_TIME_MAPPING over it: DATENAME spells week days
// and months out.
TextMap full_format_time_mapping(const TextMap& time_mapping) {
  // The map is copied because the dialect's own one is shared and must keep its formats for the
  // other functions.
  TextMap m = time_mapping;
  for (const auto& [k, v] : TextMap{{"weekday", "%A"},
                                    {"dw", "%A"},
                                    {"w", "%A"},
                                    {"month", "%B"},
                                    {"mm", "%B"},
                                    {"m", "%B"}}) {
    m.set(k, v);
  }
  return m;
}

// FORMAT_TIME_MAPPING: FORMAT's one-letter standard formats.
const TextMap& format_time_mapping() {
  // Case matters in these keys: `t` gives hour and minute, while `T` adds seconds and the AM/PM
  // mark. Lookups must therefore not change the format's case.
  static const TextMap mapping = {
      {"y", "%B %Y"},
      {"d", "%m/%d/%Y"},
      {"H", "%-H"},
      {"h", "%-I"},
      {"s", "%Y-%m-%d %H:%M:%S"},
      {"D", "%A,%B,%Y"},
      {"f", "%A,%B,%Y %-I:%M %p"},
      {"F", "%A,%B,%Y %-I:%M:%S %p"},
      {"g", "%m/%d/%Y %-I:%M %p"},
      {"G", "%m/%d/%Y %-I:%M:%S %p"},
      {"M", "%B %-d"},
      {"m", "%B %-d"},
      {"O", "%Y-%m-%dT%H:%M:%S"},
      {"u", "%Y-%M-%D %H:%M:%S%z"},
      {"U", "%A, %B %D, %Y %H:%M:%S%z"},
      {"T", "%-I:%M:%S %p"},
      {"t", "%-I:%M"},
      {"Y", "%a %Y"},
  };
  return mapping;
}

Expr* string_of(Parser& p, std::optional<std::string> text) {
  return p.string_literal(text.value_or(""));
}

// The proleptic Gregorian date `days` after 1900-01-01, as YYYY-MM-DD.
std::string date_after_1900(int64_t days) {
  // Days since 1970-01-01 of 1900-01-01 is -25567; convert with the civil-from-days algorithm.
  int64_t z = days - 25567 + 719468;
  // C++ division truncates toward zero, so negative values are shifted first to round down. An era
  // is 400 years, or 146097 days, and starts on March 1.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  // The day within the era, from 0 to 146096 even for dates before year 0.
  int64_t doe = z - era * 146097;
  // Taking out the leap days first makes the division by 365 exact, giving a year of the era from
  // 0 to 399.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  // Years start in March here, so the leap day falls at the end. For `days` = 0, doe is 109513 and
  // yoe 299, which makes y 1899 and doy 306.
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // From March on, each run of five months has 153 days, so this gives a month index with March as
  // 0. A doy of 306 gives 10, and d becomes 1.
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // Indexes 0 to 9 are March to December, 10 and 11 are January and February.
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the next calendar year. In the example m is 1, so y goes from
  // 1899 to 1900 and the result is 1900-01-01.
  if (m <= 2) ++y;
  auto padded = [](int64_t value, size_t width) {
    std::string digits = std::to_string(value);
    // Width and size are unsigned, so the comparison is needed to keep the subtraction from
    // wrapping when the digits already fill the width.
    return std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
  };
  return padded(y, 4) + "-" + padded(m, 2) + "-" + padded(d, 2);
}

// The integer value of a number literal (or its negation).
int64_t int_value(Expr* number) {
  // A negative number is a Neg node around a literal, so -1 is read as 1 and negated, which
  // date_after_1900 turns into 1899-12-31.
  if (number->is(exp::Neg)) return -int_value(number->this_());
  return int_from_text(number->name());
}

// DATE_DELTA_INTERVAL: the unit names DATEADD/DATEDIFF accept for the delta units.
const TextMap& date_delta_interval() {
  // The keys are lower case, so callers must lower the unit before looking it up. Note that `m` is
  // month, not minute.
  static const TextMap mapping = {
      {"year", "year"},  {"yyyy", "year"}, {"yy", "year"},     {"quarter", "quarter"},
      {"qq", "quarter"}, {"q", "quarter"}, {"month", "month"}, {"mm", "month"},
      {"m", "month"},    {"week", "week"}, {"ww", "week"},     {"wk", "week"},
      {"day", "day"},    {"dd", "day"},    {"d", "day"},
  };
  return mapping;
}

Expr* mapped_unit(Parser& p, Expr* unit) {
  if (unit == nullptr) return nullptr;
  const std::string* mapped = date_delta_interval().get(Parser::lower(unit->name()));
  // A unit outside the table, such as hour, keeps its name as written instead of being rejected.
  return p.var(mapped != nullptr ? std::string_view(*mapped) : unit->name());
}

// DATEDIFF: a number start date counts days from 1900-01-01; both dates are read as times.
Expr* build_datediff(Parser& p, Exprs& args, bool big_int) {
  Expr* unit = mapped_unit(p, arg_at(args, 0));
  Expr* start_date = arg_at(args, 1);
  if (start_date != nullptr && start_date->is_number()) {
    if (start_date->is_int()) {
      // `DATEDIFF(day, 0, d)` thus gets '1900-01-01' as its start date.
      start_date = p.string_literal(date_after_1900(int_value(start_date)));
    } else {
      // A fractional day is kept as is: T-SQL reads it as a DATETIME itself.
      return p.make(exp::DateDiff, {{key::this_, arg_at(args, 2)},
                                    {key::expression, start_date},
                                    {key::unit, unit},
                                    {key::big_int, big_int}});
    }
  }
  // The SQL order is unit, start, end, but the node holds the end date as `this` and the start
  // date as `expression`. Swapping them would flip the sign of the result.
  return p.make(exp::DateDiff,
                {{key::this_, p.make(exp::TimeStrToTime, {{key::this_, arg_at(args, 2)}})},
                 {key::expression, p.make(exp::TimeStrToTime, {{key::this_, start_date}})},
                 {key::unit, unit},
                 {key::big_int, big_int}});
}

Expr* build_formatted_time(Parser& p, const NodeClass* cls, Exprs& args, bool full_mapping) {
  Expr* format = arg_at(args, 0);
  if (format != nullptr) {
    const TextMap& time_mapping = p.dialect().time_mapping;
    // The part name itself is treated as a format: for DATENAME, `Month` is lowered and becomes %B
    // through the full mapping.
    format = string_of(
        p, format_time(Parser::lower(format->name()),
                       full_mapping ? full_format_time_mapping(time_mapping) : time_mapping));
  }
  Expr* this_ = arg_at(args, 1);
  // The date is cast so that a string argument is read as a time. tsql_cast leaves an equivalent
  // cast in place instead of nesting another.
  if (this_ != nullptr) this_ = tsql_cast(p, this_, dtype::DATETIME2);
  return p.make(cls, {{key::this_, this_}, {key::format, format}});
}

// DATE_FMT_RE: whether a format names a date or time part.
bool has_date_part(std::string_view format) {
  return format.find_first_of("dDmMyYhHsS") != std::string_view::npos;
}

Expr* build_format(Parser& p, const NodeClass*, Exprs& args) {
  Expr* this_ = arg_at(args, 0);
  Expr* format = arg_at(args, 1);
  Expr* culture = arg_at(args, 2);
  if (format != nullptr) {
    std::string_view name = format->name();
    // A format such as `0.00` has no date letter, so the call formats a number and the format text
    // is kept untranslated.
    if (name == "N" || name == "C" || !has_date_part(name)) {
      return p.make(exp::NumberToStr,
                    {{key::this_, this_}, {key::format, format}, {key::culture, culture}});
    }
    format = string_of(
        p, format_time(name, name.size() == 1 ? format_time_mapping() : p.dialect().time_mapping));
  }
  return p.make(exp::TimeToStr,
                {{key::this_, this_}, {key::format, format}, {key::culture, culture}});
}

Expr* build_eomonth(Parser& p, const NodeClass*, Exprs& args) {
  Expr* this_ = p.make(exp::TsOrDsToDate, {{key::this_, arg_at(args, 0)}});
  Expr* month_lag = arg_at(args, 1);
  // The months are added before the end of month is taken, so `EOMONTH('2024-01-31', 1)` lands in
  // February and gives its last day, 2024-02-29.
  if (month_lag != nullptr) {
    this_ =
        p.make(exp::DateAdd,
               {{key::this_, this_}, {key::expression, month_lag}, {key::unit, p.var("month")}});
  }
  return p.make(exp::LastDay, {{key::this_, this_}});
}

Expr* build_hashbytes(Parser& p, const NodeClass*, Exprs& args) {
  // The reference unpacks exactly two arguments and fails outside the grammar otherwise.
  if (args.size() < 2) {
    throw ValueError("not enough values to unpack (expected 2, got " + std::to_string(args.size()) +
                     ")");
  }
  if (args.size() > 2) throw ValueError("too many values to unpack (expected 2)");
  // The data is taken out before the erase below, which moves it to index 0.
  Expr* data = args[1];
  // Only a string literal can name the algorithm at parse time. With a variable or a column, the
  // call falls through to the plain HASHBYTES form at the end.
  std::string kind = args[0]->is_string() ? Parser::upper(args[0]->name()) : "";
  if (kind == "MD5" || kind == "SHA" || kind == "SHA1") {
    // These nodes imply their algorithm, so its argument is dropped from the caller's list and
    // only the data is left.
    args.erase(args.begin());
    return p.make(kind == "MD5" ? exp::MD5 : exp::SHA, {{key::this_, data}});
  }
  if (kind == "SHA2_256" || kind == "SHA2_512") {
    // One node class serves both algorithms, and the length argument tells them apart.
    return p.make(exp::SHA2, {{key::this_, data},
                              {key::length, p.number_literal(kind == "SHA2_256" ? "256" : "512")}});
  }
  // An algorithm not handled above keeps the call as written, with both arguments.
  return p.make(exp::Anonymous, {{key::this_, "HASHBYTES"}, {key::expressions, args}});
}

Expr* build_with_arg_as_text(Parser& p, const NodeClass* cls, Exprs& args) {
  Expr* this_ = arg_at(args, 0);
  // These functions work on text, so `LEN(123)` has its number cast first. A string literal is
  // text already and gets no cast.
  if (this_ != nullptr && !this_->is_string()) this_ = tsql_cast(p, this_, dtype::TEXT);
  return p.make(cls, {{key::this_, this_}, {key::expression, arg_at(args, 1)}});
}

Expr* build_parsename(Parser& p, const NodeClass*, Exprs& args) {
  // The dots have to be counted now, which is possible only when both arguments are literals.
  if (args.size() == 2 && args[0]->cls() == exp::Literal && args[1]->cls() == exp::Literal) {
    std::string_view name = args[0]->name();
    int64_t split_count = 1;
    for (char c : name) split_count += c == '.';
    // PARSENAME covers names of up to four parts, such as `srv.db.dbo.t`. A longer one stays an
    // ordinary PARSENAME call.
    if (split_count <= 4) {
      // A text part index fails the reference's arithmetic, outside the grammar.
      if (args[1]->is_string()) {
        throw TypeError("_build_parsename() got an unexpected keyword argument 'dialect'");
      }
      // PARSENAME counts from the right and SplitPart from the left. For
      // `PARSENAME('srv.db.dbo.t', 2)` there are 4 parts, and 4 + 1 - 2 = 3 selects `dbo`.
      int64_t part = split_count + 1 - int_from_text(args[1]->name());
      return p.make(exp::SplitPart, {{key::this_, args[0]},
                                     {key::delimiter, p.string_literal(".")},
                                     {key::part_index, p.number_literal(std::to_string(part))}});
    }
  }
  return p.make(exp::Anonymous, {{key::this_, "PARSENAME"}, {key::expressions, args}});
}

Expr* build_json_query(Parser& p, const NodeClass*, Exprs& args) {
  // The path defaults to '$', which returns the input itself.
  if (args.size() == 1) args.push_back(p.string_literal("$"));
  return build_extract_json_with_path(p, exp::JSONExtract, args);
}

Expr* build_datetrunc(Parser& p, const NodeClass*, Exprs& args) {
  Expr* this_ = arg_at(args, 1);
  // A string literal carries no time type of its own, so it is cast; any other expression is
  // passed on unchanged.
  if (this_ != nullptr && this_->is_string()) this_ = tsql_cast(p, this_, dtype::DATETIME2);
  return p.make(exp::TimestampTrunc, {{key::this_, this_}, {key::unit, arg_at(args, 0)}});
}

Expr* build_count(Parser& p, Exprs& args, bool big_int) {
  // Advancing the iterator of an empty list would be invalid, so with no arguments the range
  // starts at the end and `rest` is empty.
  Exprs rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
  return p.make(exp::Count,
                {{key::this_, arg_at(args, 0)}, {key::expressions, rest}, {key::big_int, big_int}});
}

}  // namespace

Expr* tsql_cast(Parser& p, Expr* expression, std::string_view type) {
  // The generic generator's TYPE_MAPPING decides which types are the same cast.
  static const TextMap generic_names = {
      {"DATETIME2", "TIMESTAMP"}, {"NCHAR", "CHAR"},           {"NVARCHAR", "VARCHAR"},
      {"MEDIUMTEXT", "TEXT"},     {"LONGTEXT", "TEXT"},        {"TINYTEXT", "TEXT"},
      {"BLOB", "VARBINARY"},      {"MEDIUMBLOB", "BLOB"},      {"LONGBLOB", "BLOB"},
      {"TINYBLOB", "BLOB"},       {"ROWVERSION", "VARBINARY"}, {"SMALLDATETIME", "TIMESTAMP"},
  };
  // The lookup takes a single step and returns an unmapped name as it is: MEDIUMBLOB becomes BLOB
  // here, not VARBINARY.
  auto generic = [&](std::string_view name) {
    const std::string* mapped = generic_names.get(name);
    return mapped != nullptr ? std::string_view(*mapped) : name;
  };
  // The class is compared exactly, so only a plain Cast can be reused.
  if (expression->cls() == exp::Cast) {
    Expr* to = expression->arg(key::to).node();
    if (to != nullptr) {
      std::string_view existing = to->arg(key::this_).text();
      // An existing cast to TIMESTAMP serves when DATETIME2 is wanted, since both have the generic
      // name TIMESTAMP. Only the type name is compared, so a precision on the existing cast is
      // kept.
      if (existing == type || generic(existing) == generic(type)) return expression;
    }
  }
  Expr* data_type = p.make(exp::DataType, {{key::this_, ValueRef::member(type)}});
  return p.make(exp::Cast, {{key::this_, expression}, {key::to, data_type}});
}

FunctionTable tsql_functions(FunctionTable t) {
  add(t, "ATN2", build_from_arg_list, exp::Atan2);
  // CHARINDEX takes the text to find first and the text to search second, so the two trade places
  // here. The optional start position is third.
  add(t, "CHARINDEX", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::StrPosition, {{key::this_, arg_at(args, 1)},
                                     {key::substr, arg_at(args, 0)},
                                     {key::position, arg_at(args, 2)}});
  });
  add(t, "COUNT",
      [](Parser& p, const NodeClass*, Exprs& args) { return build_count(p, args, false); });
  add(t, "COUNT_BIG",
      [](Parser& p, const NodeClass*, Exprs& args) { return build_count(p, args, true); });
  // The pointer stays valid because the unit table is a function static.
  add(t, "DATEADD", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_date_delta(p, exp::DateAdd, args, &date_delta_interval());
  });
  add(t, "DATEDIFF",
      [](Parser& p, const NodeClass*, Exprs& args) { return build_datediff(p, args, false); });
  add(t, "DATEDIFF_BIG",
      [](Parser& p, const NodeClass*, Exprs& args) { return build_datediff(p, args, true); });
  add(t, "DATENAME", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_formatted_time(p, exp::TimeToStr, args, true);
  });
  add(t, "DATETIMEFROMPARTS", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::TimestampFromParts, {{key::year, arg_at(args, 0)},
                                            {key::month, arg_at(args, 1)},
                                            {key::day, arg_at(args, 2)},
                                            {key::hour, arg_at(args, 3)},
                                            {key::min, arg_at(args, 4)},
                                            {key::sec, arg_at(args, 5)},
                                            {key::milli, arg_at(args, 6)}});
  });
  add(t, "EOMONTH", build_eomonth);
  add(t, "FORMAT", build_format);
  add(t, "GETDATE", build_from_arg_list, exp::CurrentTimestamp);
  add(t, "HASHBYTES", build_hashbytes);
  // T-SQL's ISNULL takes a replacement value, so it goes to the coalesce builder rather than
  // becoming a null test.
  add(t, "ISNULL", [](Parser& p, const NodeClass* cls, Exprs& args) {
    return build_coalesce(p, cls, args, std::nullopt, true);
  });
  add(t, "JSON_QUERY", build_json_query);
  add(t, "JSON_VALUE", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_extract_json_with_path(p, exp::JSONExtractScalar, args);
  });
  add(t, "LEN", build_with_arg_as_text, exp::Length);
  add(t, "LEFT", build_with_arg_as_text, exp::Left);
  add(t, "NEWID", build_from_arg_list, exp::Uuid);
  add(t, "RIGHT", build_with_arg_as_text, exp::Right);
  add(t, "PARSENAME", build_parsename);
  add(t, "REPLICATE", build_from_arg_list, exp::Repeat);
  add(t, "SCHEMA_NAME", build_from_arg_list, exp::CurrentSchema);
  // `SQUARE(x)` has no node of its own and becomes x raised to the power 2.
  add(t, "SQUARE", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Pow,
                  {{key::this_, arg_at(args, 0)}, {key::expression, p.number_literal("2")}});
  });
  // This shares its node with GETDATE, so the tree does not record which of the two was written.
  add(t, "SYSDATETIME", build_from_arg_list, exp::CurrentTimestamp);
  add(t, "SUSER_NAME", build_from_arg_list, exp::CurrentUser);
  add(t, "SUSER_SNAME", build_from_arg_list, exp::CurrentUser);
  add(t, "SYSDATETIMEOFFSET", build_from_arg_list, exp::CurrentTimestampLTZ);
  add(t, "SYSTEM_USER", build_from_arg_list, exp::CurrentUser);
  // The fourth argument counts units set by the fifth: `TIMEFROMPARTS(23, 59, 59, 5, 1)` means 5
  // tenths of a second, so both must be kept.
  add(t, "TIMEFROMPARTS", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::TimeFromParts, {{key::hour, arg_at(args, 0)},
                                       {key::min, arg_at(args, 1)},
                                       {key::sec, arg_at(args, 2)},
                                       {key::fractions, arg_at(args, 3)},
                                       {key::precision, arg_at(args, 4)}});
  });
  add(t, "DATETRUNC", build_datetrunc);
  return t;
}

}  // namespace sqlkit
