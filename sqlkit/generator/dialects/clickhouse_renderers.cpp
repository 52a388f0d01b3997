// ClickHouse's TRANSFORMS entries that render a node in a few lines each.
#include "sqlkit/generator/dialects/clickhouse_renderers.hpp"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"

namespace sqlkit::clickhouse_renderers {
namespace {

using G = Generator;

// The function name of a rendered call in lower case: MAP(...) -> map(...).
std::string lower_func(std::string sql) {
  // When there is no '(', find gives npos, so the size check ends the loop and the whole text is
  // lowered. With one, the arguments after it keep their case: MAP('A', 1) becomes map('A', 1).
  size_t paren = sql.find('(');
  for (size_t i = 0; i < paren && i < sql.size(); ++i) {
    // tolower is undefined for negative values, so a char is widened through unsigned char first.
    sql[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i])));
  }
  return sql;
}

// Builds the Cast node without rendering it, so a caller can pass it to g.func as an argument and
// the type name is written by the generator's own type rendering.
Expr* cast_to(G& g, Expr* e, std::string_view type) {
  Expr* to = g.make(exp::DataType, {{key::this_, ValueRef::member(type)}});
  return g.make(exp::Cast, {{key::this_, e}, {key::to, to}});
}

// Pairs the i-th key with the i-th value, which is possible only when both arguments are array
// literals. {'a': 1} holds the keys ['a'] and the values [1] and renders as map('a', 1).
std::string map_sql(G& g, Expr* e) {
  Expr* keys = e->arg(key::keys).node();
  Expr* values = e->arg(key::values).node();
  // A map in SETTINGS is written as {key: value}.
  Expr* parent = e->parent();
  // It is the parent's place in the tree that counts: the map is the value of an entry listed
  // under a query's settings.
  bool in_settings = parent != nullptr && parent->arg_key() == key::settings;
  // Columns or other expressions have no elements to walk here, so the conversion is reported.
  // Outside SETTINGS the call is still written, with the two arguments as they are; inside
  // SETTINGS the result is empty text.
  if (keys == nullptr || values == nullptr || !keys->is(exp::Array) || !values->is(exp::Array)) {
    g.unsupported("Cannot convert array columns into map.");
    return in_settings ? "" : lower_func(g.func("MAP", {keys, values}));
  }
  auto k = keys->expressions();
  auto v = values->expressions();
  if (in_settings) {
    std::string out;
    // Walks both lists together and stops at the end of the shorter one, so neither index runs
    // past its list.
    for (size_t i = 0; i < k.size() && i < v.size(); ++i) {
      if (i) out += ", ";
      out += g.sql(k[i]) + ": " + g.sql(v[i]);
    }
    return "{" + out + "}";
  }
  SqlArgs args;
  // The arguments alternate key, value, key, value, which is the order ClickHouse's map() reads
  // them in.
  for (size_t i = 0; i < k.size() && i < v.size(); ++i) {
    args.emplace_back(k[i]);
    args.emplace_back(v[i]);
  }
  return lower_func(g.func("MAP", args));
}

// DATE_ADD-like calls: NAME(unit, expression, this[, zone]), or NAME(every argument) without a
// unit.
std::string delta_sql(G& g, Expr* e, std::string_view name) {
  Expr* unit = e->arg(key::unit).node();
  // Without a unit the arguments keep the order in which the node holds them. Only those that are
  // nodes are passed on; text, lists and flags are skipped.
  if (unit == nullptr) {
    SqlArgs args;
    for (const Arg& arg : e->args()) {
      if (arg.is_node()) args.emplace_back(arg.node());
    }
    return g.func(name, args);
  }
  // unit_to_var: a word stays, anything else becomes a Var of its name.
  Expr* unit_var = unit;
  if (!unit->is({exp::Var, exp::Placeholder, exp::WeekStart, exp::Column})) {
    unit_var = g.make(exp::Var, {{key::this_, unit->name()}});
  }
  // A null zone adds no argument: DATE_ADD(DAY, 1, x) comes out with three.
  return g.func(name, {unit_var, e->expression(), e->this_(), e->find_arg(key::zone).node()});
}

// The scale is the number of decimal places in the timestamp: none or 0 means seconds, while 3, 6
// and 9 have ClickHouse functions of their own. Other scales are first divided down to seconds.
std::string unix_to_time_sql(G& g, Expr* e) {
  Expr* scale = e->arg(key::scale).node();
  Expr* timestamp = e->this_();
  // The scale is compared as text, so a scale that is an expression rather than one of these
  // literals takes the POW path below.
  std::string s = scale != nullptr ? std::string(scale->name()) : "";
  if (scale == nullptr || s == "0")
    return g.func("fromUnixTimestamp", {cast_to(g, timestamp, "BIGINT")});
  if (s == "3") return g.func("fromUnixTimestamp64Milli", {cast_to(g, timestamp, "BIGINT")});
  if (s == "6") return g.func("fromUnixTimestamp64Micro", {cast_to(g, timestamp, "BIGINT")});
  if (s == "9") return g.func("fromUnixTimestamp64Nano", {cast_to(g, timestamp, "BIGINT")});
  // For scale 2 this gives fromUnixTimestamp(CAST(ts / POW(10, 2) AS BIGINT)), so 170000000000
  // becomes 1700000000 seconds. The cast has to surround the division, because POW and the
  // division give a float and the function takes an integer.
  Expr* pow =
      g.make(exp::Anonymous,
             {{key::this_, "POW"},
              {key::expressions,
               std::vector<Expr*>{
                   g.make(exp::Literal, {{key::this_, "10"}, {key::is_string, false}}), scale}}});
  Expr* div = g.make(exp::Div, {{key::this_, timestamp}, {key::expression, pow}});
  return g.func("fromUnixTimestamp", {cast_to(g, div, "BIGINT")});
}

// ClickHouse's parametric aggregates take two argument lists: the level first, then the column, as
// in quantile(0.9)(x). g.func writes the first list and args holds the second.
std::string quantile_sql(G& g, Expr* e) {
  Expr* quantile = e->arg(key::quantile).node();
  std::string args = "(" + g.sql(e, key::this_) + ")";
  // An array of levels selects the plural function, with its elements spread out: [0.1, 0.5] over
  // x gives quantiles(0.1, 0.5)(x).
  if (quantile != nullptr && quantile->is(exp::Array)) {
    SqlArgs items;
    for (Expr* q : quantile->expressions()) items.emplace_back(q);
    return g.func("quantiles", items) + args;
  }
  return g.func("quantile", {quantile}) + args;
}

// Writes ClickHouse's typed JSON subcolumn, path.:Type, in place of a CAST.
std::string json_cast_sql(G& g, Expr* e) {
  std::string this_ = g.sql(e, key::this_);
  Expr* to = e->arg(key::to).node();
  std::string to_sql = g.sql(to);
  // A type with parameters has parentheses in its text, so it is wrapped in a quoted identifier to
  // stay one name: json.a.:"Array(Array(JSON))". A simple type stays bare.
  if (to != nullptr && !to->expressions().empty()) {
    to_sql = g.sql(g.make(exp::Identifier, {{key::this_, to_sql}, {key::quoted, true}}));
  }
  return this_ + ".:" + to_sql;
}

std::string strposition_sql(G& g, Expr* e) {
  // An occurrence is only reported. The call is still rendered without it.
  if (has(e, key::occurrence)) g.unsupported("Position with occurrence is not supported");
  Expr* func =
      g.make(exp::Anonymous,
             {{key::this_, "POSITION"},
              {key::expressions, std::vector<Expr*>{e->this_(), e->arg(key::substr).node()}}});
  // The start position is the optional third argument, after the searched text and the substring,
  // so it is appended only when present.
  if (Expr* position = e->arg(key::position).node()) func->append(key::expressions, position);
  return g.sql(func);
}

std::string trim_sql(G& g, Expr* e) {
  std::string remove_chars = g.sql(e, key::expression);
  // Without characters to remove, the base generator's plain form is enough.
  if (remove_chars.empty()) return g.trim_sql(e);
  std::string target = g.sql(e, key::this_);
  std::string trim_type = g.sql(e, key::position);
  // With characters given, the side is written out even if the node has none, unlike
  // dialect_common::trim_sql, which leaves it out.
  if (trim_type.empty()) trim_type = "BOTH";
  std::string collation = g.sql(e, key::collation);
  return "TRIM(" + trim_type + " " + remove_chars + " FROM " + target +
         wrap_if(" COLLATE ", collation) + ")";
}

// The digest length becomes part of the function name: 512 gives SHA512(x), and no length gives
// SHA256(x).
std::string sha2_sql(G& g, Expr* e) {
  std::string length(e->text(key::length));
  // A length held as a node takes precedence over the plain text read above.
  if (Expr* n = e->arg(key::length).node()) length = std::string(n->name());
  if (length.empty()) length = "256";
  return g.func("SHA" + length, {e->this_()});
}

// The separator comes before the text, the reverse of the node's order, and a missing limit adds
// no argument: splitByString(',', s).
std::string split_sql(G& g, Expr* e, std::string_view name) {
  return g.func(name, {e->expression(), e->this_(), e->arg(key::limit).node()});
}

std::string time_to_str_sql(G& g, Expr* e) {
  Expr* this_ = e->this_();
  // Drops a conversion to timestamp around the value, so formatDateTime gets the inner expression
  // directly.
  if (this_ != nullptr && this_->is(exp::TsOrDsToTimestamp)) this_ = this_->this_();
  return g.func("formatDateTime",
                {this_, SqlArg::maybe(g.format_time(e)), e->arg(key::zone).node()});
}

bool all_digits(std::string_view s) {
  // Empty text counts as no match, so a missing part, such as the digits after a trailing '.',
  // makes strip_utc_offset give up.
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// An ISO timestamp without its UTC offset, as "YYYY-MM-DD HH:MM:SS[.ffffff]"; nullopt when the
// text is no ISO timestamp. ClickHouse takes the zone as a type parameter and rejects offsets.
std::optional<std::string> strip_utc_offset(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  // The length is tested first because the fixed positions after it need ten characters.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !all_digits(text.substr(0, 4)) ||
      !all_digits(text.substr(5, 2)) || !all_digits(text.substr(8, 2))) {
    return std::nullopt;
  }
  std::string date(text.substr(0, 10));
  std::string_view rest = text.substr(10);
  std::string hms = "00:00:00";
  std::string micros;
  if (!rest.empty()) {
    if (rest[0] != ' ' && rest[0] != 'T') return std::nullopt;
    rest.remove_prefix(1);
    // Searched only after the date has been cut off, as its own hyphens would match.
    // "12:13:14.123-08:00" splits into the time "12:13:14.123" and the offset "-08:00"; with no
    // match the time is all of the rest.
    size_t end = rest.find_first_of("+-Z");
    std::string_view time = rest.substr(0, end);
    std::string_view offset = end == std::string_view::npos ? "" : rest.substr(end);
    std::string_view frac;
    if (size_t dot = time.find('.'); dot != std::string_view::npos) {
      frac = time.substr(dot + 1);
      time = time.substr(0, dot);
      if (!all_digits(frac)) return std::nullopt;
    }
    // HH:MM gains ":00" seconds, so hms has eight characters from here on and the position checks
    // below stay in range.
    if (time.size() == 5) {
      hms = std::string(time) + ":00";
    } else if (time.size() == 8) {
      hms = std::string(time);
    } else {
      return std::nullopt;
    }
    if (!all_digits(hms.substr(0, 2)) || !all_digits(hms.substr(3, 2)) ||
        !all_digits(hms.substr(6, 2)) || hms[2] != ':' || hms[5] != ':') {
      return std::nullopt;
    }
    if (!frac.empty()) {
      // The fraction is cut or padded to six digits to fit DATETIME64(6): .123 becomes .123000 and
      // .1234567 becomes .123456. A fraction of zeros is left out.
      std::string padded(frac.substr(0, 6));
      padded.resize(6, '0');
      if (padded != "000000") micros = "." + padded;
    }
    // The offset is checked for two or four digits, colons aside ("+01", "+0100", "+01:00"), and
    // then dropped. The clock time is not shifted: 12:13:14+01:00 stays 12:13:14.
    if (!offset.empty() && offset != "Z") {
      std::string_view digits = offset.substr(1);
      std::string compact;
      for (char c : digits) {
        if (c != ':') compact += c;
      }
      if (!all_digits(compact) || (compact.size() != 2 && compact.size() != 4)) return std::nullopt;
    }
  }
  return date + " " + hms + micros;
}

std::string time_str_to_time_sql(G& g, Expr* e) {
  Expr* ts = e->this_();
  Expr* tz = e->arg(key::zone).node();
  // Only a literal's text can be rewritten here, and only when a zone is there to go into the
  // type. Text that strip_utc_offset does not accept stays as written.
  if (tz != nullptr && ts != nullptr && ts->is(exp::Literal)) {
    if (auto stripped = strip_utc_offset(ts->name())) {
      ts = g.make(exp::Literal, {{key::this_, *stripped}, {key::is_string, true}});
    }
  }
  // The type's parameters are ordered: precision 6 first, then the zone if there is one, as in
  // DateTime64(6, 'UTC').
  std::vector<Expr*> params{
      g.make(exp::DataTypeParam,
             {{key::this_, g.make(exp::Literal, {{key::this_, "6"}, {key::is_string, false}})}})};
  if (tz != nullptr) params.push_back(g.make(exp::DataTypeParam, {{key::this_, tz}}));
  Expr* to = g.make(exp::DataType, {{key::this_, Value::member("DATETIME64")},
                                    {key::expressions, params},
                                    {key::nullable, false}});
  return g.sql(g.make(exp::Cast, {{key::this_, ts}, {key::to, to}}));
}

// Removal is written as a filter that keeps the other elements: arrayFilter(_u -> _u <> x, arr).
std::string array_remove_sql(G& g, Expr* e) {
  Expr* id = g.make(exp::Identifier, {{key::this_, "_u"}});
  Expr* cond = g.make(exp::NEQ, {{key::this_, id}, {key::expression, e->expression()}});
  Expr* lambda =
      g.make(exp::Lambda, {{key::this_, cond}, {key::expressions, std::vector<Expr*>{id->copy()}}});
  return g.func("arrayFilter", {lambda, e->this_()});
}

std::string arg_max_min_sql(G& g, Expr* e, std::string_view name) {
  // A count, asking for several results, is reported, and the call is written with the two
  // remaining arguments.
  g.unsupported_args(e, {key::count});
  return g.func(name, {e->this_(), e->expression()});
}

// Arguments that are absent are not written, so LAG(x, 1) gives lagInFrame(x, 1).
std::string lag_lead_sql(G& g, Expr* e, std::string_view name) {
  return g.func(name, {e->this_(), e->arg(key::offset).node(), e->arg(key::default_).node()});
}

}  // namespace

// Assigns one renderer per node class, replacing an entry already in the table for that class, so
// entries set by a parent must be in place before this runs.
void add_transforms(GeneratorTables& t) {
  auto& tr = t.transforms;
  // The node holds the array first, while ClickHouse takes the function first.
  tr[exp::ArrayFilter] = [](G& g, Expr* e) {
    return g.func("arrayFilter", {e->expression(), e->this_()});
  };
  tr[exp::ArrayRemove] = array_remove_sql;
  tr[exp::ArgMax] = [](G& g, Expr* e) { return arg_max_min_sql(g, e, "argMax"); };
  tr[exp::ArgMin] = [](G& g, Expr* e) { return arg_max_min_sql(g, e, "argMin"); };
  tr[exp::Array] = [](G& g, Expr* e) {
    ExpressionsOptions o;
    o.dynamic = true;
    o.new_line = true;
    o.skip_first = true;
    o.skip_last = true;
    return "[" + g.expressions(e, o) + "]";
  };
  tr[exp::CompressColumnConstraint] = [](G& g, Expr* e) {
    ExpressionsOptions o;
    // The codecs are held under this_ rather than under the usual expressions argument.
    o.key = key::this_;
    o.flat = true;
    return "CODEC(" + g.expressions(e, o) + ")";
  };
  tr[exp::ComputedColumnConstraint] = [](G& g, Expr* e) {
    // A persisted column is stored on insert (MATERIALIZED); any other is computed when read
    // (ALIAS).
    return std::string(has(e, key::persisted) ? "MATERIALIZED " : "ALIAS ") + g.sql(e, key::this_);
  };
  tr[exp::CurrentDate] = [](G& g, Expr*) { return g.func("CURRENT_DATE", {}); };
  tr[exp::DateAdd] = [](G& g, Expr* e) { return delta_sql(g, e, "DATE_ADD"); };
  tr[exp::DateDiff] = [](G& g, Expr* e) { return delta_sql(g, e, "DATE_DIFF"); };
  tr[exp::DateSub] = [](G& g, Expr* e) { return delta_sql(g, e, "DATE_SUB"); };
  tr[exp::TimestampAdd] = [](G& g, Expr* e) { return delta_sql(g, e, "TIMESTAMP_ADD"); };
  tr[exp::TimestampSub] = [](G& g, Expr* e) { return delta_sql(g, e, "TIMESTAMP_SUB"); };
  tr[exp::Final] = [](G& g, Expr* e) { return g.sql(e, key::this_) + " FINAL"; };
  tr[exp::JarowinklerSimilarity] = [](G& g, Expr* e) {
    Expr* a = e->this_();
    Expr* b = e->expression();
    // The ClickHouse function is case-sensitive, so both sides are put in upper case to ignore
    // case.
    if (has(e, key::case_insensitive)) {
      a = g.make(exp::Upper, {{key::this_, a}});
      b = g.make(exp::Upper, {{key::this_, b}});
    }
    return g.func("jaroWinklerSimilarity", {a, b});
  };
  tr[exp::JSONCast] = json_cast_sql;
  tr[exp::JSONPathKey] = [](G& g, Expr* e) {
    Arg this_ = e->arg(key::this_);
    // The wildcard is reported, and the key's name is still returned.
    if (this_.is_node() && this_.node()->is(exp::JSONPathWildcard)) {
      g.unsupported("Unsupported wildcard in JSONPathKey expression");
    }
    return std::string(e->name());
  };
  // The root renders as nothing, so a path starts with its first key.
  tr[exp::JSONPathRoot] = [](G&, Expr*) { return std::string(); };
  tr[exp::Length] = [](G& g, Expr* e) {
    // LENGTH counts bytes in ClickHouse and CHAR_LENGTH counts characters, so the binary flag
    // picks the function.
    return g.func(has(e, key::binary) ? "LENGTH" : "CHAR_LENGTH", {e->this_()});
  };
  tr[exp::Map] = map_sql;
  tr[exp::VarMap] = map_sql;
  tr[exp::PartitionedByProperty] = [](G& g, Expr* e) {
    return "PARTITION BY " + g.sql(e, key::this_);
  };
  tr[exp::Pivot] = [](G& g, Expr*) {
    g.unsupported("PIVOT unsupported");
    return std::string();
  };
  tr[exp::Quantile] = quantile_sql;
  tr[exp::RegexpLike] = [](G& g, Expr* e) {
    return g.func("match", {e->this_(), e->expression()});
  };
  tr[exp::StrPosition] = strposition_sql;
  tr[exp::TimeToStr] = time_to_str_sql;
  tr[exp::TimeStrToTime] = time_str_to_time_sql;
  tr[exp::Xor] = [](G& g, Expr* e) { return g.func("xor", {e->this_(), e->expression()}); };
  tr[exp::MD5] = [](G& g, Expr* e) {
    // ClickHouse's MD5 returns raw bytes and HEX writes capitals, so both wrappers are needed to
    // get lower-case hex text.
    return g.func("LOWER", {g.func("HEX", {g.func("MD5", {e->this_()})})});
  };
  tr[exp::SHA2] = sha2_sql;
  tr[exp::SHA2Digest] = sha2_sql;
  tr[exp::Split] = [](G& g, Expr* e) { return split_sql(g, e, "splitByString"); };
  tr[exp::RegexpSplit] = [](G& g, Expr* e) { return split_sql(g, e, "splitByRegexp"); };
  tr[exp::UnixToTime] = unix_to_time_sql;
  tr[exp::Trim] = trim_sql;
  tr[exp::SchemaCommentProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  tr[exp::Lag] = [](G& g, Expr* e) { return lag_lead_sql(g, e, "lagInFrame"); };
  tr[exp::Lead] = [](G& g, Expr* e) { return lag_lead_sql(g, e, "leadInFrame"); };
  tr[exp::Levenshtein] = [](G& g, Expr* e) {
    // editDistance takes just the two strings, so costs and a distance limit are reported and left
    // out.
    g.unsupported_args(e, {key::ins_cost, key::del_cost, key::sub_cost, key::max_dist});
    return g.func("editDistance", {e->this_(), e->expression()});
  };
}

}  // namespace sqlkit::clickhouse_renderers
