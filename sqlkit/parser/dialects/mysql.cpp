// MySQL's parser tables: its edits over the base parser's and its FUNCTIONS builders.
#include "sqlkit/parser/dialects/mysql.hpp"

#include <array>
#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"

namespace sqlkit {
namespace {

using function_tables::add;
using function_tables::arg_at;
using TT = TokenType;

// Fills the tables that drive MySQL parsing. build_tables runs the base parser's builder first,
// then edits its token sets and registers callbacks for functions, operators, SHOW, SET,
// properties, constraints and ALTER. The callbacks receive a plain Parser and reach MySQL methods
// through self, an unchecked static_cast, so these tables may only serve a MySQLParser or a class
// derived from it. Function builders turn already parsed arguments into dialect-neutral nodes,
// converting MySQL time formats on the way. The SHOW rules are generated at compile time from a
// list of rows.
MySQLParser& self(Parser& p) { return static_cast<MySQLParser&>(p); }

// Whether a MySQL format names a time part (as opposed to only date parts).
bool has_time_specifier(std::string_view format) {
  // Case matters: %i (minutes) counts as time, while %M (month name) and %m (month number) do not.
  static constexpr std::string_view kTimeSpecifiers = "fHhIiklpSsTr";
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // Steps onto the letter after the percent sign, and the loop then moves past it. In '%%H' the
    // second percent is consumed here, so H is read as plain text and the result is false.
    ++i;
    // The bound check covers a format that ends in a lone percent sign. '%Y-%m-%d' runs to the end
    // and gives false, while '%Y-%m-%d %H' gives true at H.
    if (i < format.size() && kTimeSpecifiers.find(format[i]) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

Expr* ts_or_ds_to_date(Parser& p, Expr* this_) {
  return p.make(exp::TsOrDsToDate, {{key::this_, this_}});
}

// f(x) -> Cls(this=TsOrDsToDate(x)), as MySQL's date part functions read a date or a timestamp.
Expr* build_on_date(Parser& p, const NodeClass* cls, Exprs& args) {
  return p.make(cls, {{key::this_, ts_or_ds_to_date(p, arg_at(args, 0))}});
}

// Picks the node by the format: STR_TO_DATE(s, '%Y-%m-%d') becomes StrToDate, and adding %H makes
// it StrToTime. A null format falls to StrToDate.
Expr* build_str_to_date(Parser& p, const NodeClass*, Exprs& args) {
  Expr* mysql_format = arg_at(args, 1);
  Expr* format = format_time_literal(p, mysql_format, mysql_time_mapping());
  // Tests the MySQL text and not the converted one, because the letters change meaning: '%i' maps
  // to '%M', and M is not among the time letters, so minutes would be missed.
  const NodeClass* cls = mysql_format != nullptr && has_time_specifier(mysql_format->name())
                             ? exp::StrToTime
                             : exp::StrToDate;
  return p.make(cls, {{key::this_, arg_at(args, 0)}, {key::format, format}});
}

Expr* build_date_format(Parser& p, const NodeClass*, Exprs& args) {
  Expr* this_ = p.make(exp::TsOrDsToTimestamp, {{key::this_, arg_at(args, 0)}});
  return p.make(exp::TimeToStr,
                {{key::this_, this_},
                 {key::format, format_time_literal(p, arg_at(args, 1), mysql_time_mapping())}});
}

// Rewrites TO_DAYS(x) as (days between x and 0000-01-01) + 1. MySQL numbers 0000-01-01 as day 1,
// and the difference for that date is 0, hence the added 1.
Expr* build_to_days(Parser& p, const NodeClass*, Exprs& args) {
  Expr* diff =
      p.make(exp::DateDiff, {{key::this_, ts_or_ds_to_date(p, arg_at(args, 0))},
                             {key::expression, ts_or_ds_to_date(p, p.string_literal("0000-01-01"))},
                             {key::unit, p.var("DAY")}});
  Expr* plus_one = p.make(exp::Add, {{key::this_, diff}, {key::expression, p.number_literal("1")}});
  // The parentheses keep the sum together inside a larger expression: in TO_DAYS(x) * 2 the
  // multiplication must not bind to the 1 alone.
  return p.make(exp::Paren, {{key::this_, plus_one}});
}

// Takes the base table by value, adds MySQL's entries and returns it, so base functions not named
// here remain available.
FunctionTable mysql_functions(FunctionTable t) {
  add(t, "BIT_AND", build_from_arg_list, exp::BitwiseAndAgg);
  add(t, "BIT_OR", build_from_arg_list, exp::BitwiseOrAgg);
  add(t, "BIT_XOR", build_from_arg_list, exp::BitwiseXorAgg);
  add(t, "BIT_COUNT", build_from_arg_list, exp::BitwiseCount);
  // MySQL's order is CONVERT_TZ(timestamp, from, to), so argument 0 is the timestamp and arguments
  // 1 and 2 are the source and target zones.
  add(t, "CONVERT_TZ", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::ConvertTimezone, {{key::source_tz, arg_at(args, 1)},
                                         {key::target_tz, arg_at(args, 2)},
                                         {key::timestamp, arg_at(args, 0)}});
  });
  add(t, "CURDATE", build_from_arg_list, exp::CurrentDate);
  add(t, "CURTIME", build_from_arg_list, exp::CurrentTime);
  add(t, "DATE", [](Parser& p, const NodeClass*, Exprs& args) {
    return ts_or_ds_to_date(p, arg_at(args, 0));
  });
  add(t, "DATE_ADD", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_date_delta_with_interval(p, exp::DateAdd, args, {});
  });
  add(t, "DATE_FORMAT", build_date_format);
  add(t, "DATE_SUB", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_date_delta_with_interval(p, exp::DateSub, args, {});
  });
  add(t, "DAY", build_on_date, exp::Day);
  add(t, "DAYOFMONTH", build_on_date, exp::DayOfMonth);
  add(t, "DAYOFWEEK", build_on_date, exp::DayOfWeek);
  add(t, "DAYOFYEAR", build_on_date, exp::DayOfYear);
  add(t, "FORMAT", build_from_arg_list, exp::NumberToStr);
  add(
      t, "FROM_UNIXTIME",
      [](Parser& p, const NodeClass* cls, Exprs& args) {
        return build_formatted_time(p, cls, args);
      },
      exp::UnixToTime);
  // ISNULL(x) becomes (x IS NULL). The parentheses keep the test a single operand in something
  // like ISNULL(x) = 0.
  add(t, "ISNULL", [](Parser& p, const NodeClass*, Exprs& args) {
    Expr* is =
        p.make(exp::Is, {{key::this_, arg_at(args, 0)}, {key::expression, p.make(exp::Null)}});
    return p.make(exp::Paren, {{key::this_, is}});
  });
  // MySQL's LENGTH counts bytes, not characters, so a two-byte UTF-8 letter has length 2. The
  // binary flag carries that difference.
  add(t, "LENGTH", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Length, {{key::this_, arg_at(args, 0)}, {key::binary, true}});
  });
  add(t, "MAKETIME", build_from_arg_list, exp::TimeFromParts);
  add(t, "MONTH", build_on_date, exp::Month);
  // '%B' is already in the target notation, so it must not go through mysql_time_mapping.
  add(t, "MONTHNAME", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::TimeToStr, {{key::this_, ts_or_ds_to_date(p, arg_at(args, 0))},
                                   {key::format, p.string_literal("%B")}});
  });
  add(t, "SCHEMA", build_from_arg_list, exp::CurrentSchema);
  add(t, "DATABASE", build_from_arg_list, exp::CurrentSchema);
  add(t, "STR_TO_DATE", build_str_to_date);
  add(t, "TIMESTAMPDIFF", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_date_delta(p, exp::TimestampDiff, args);
  });
  add(t, "TO_DAYS", build_to_days);
  add(t, "VERSION", build_from_arg_list, exp::CurrentVersion);
  add(t, "WEEK", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Week, {{key::this_, ts_or_ds_to_date(p, arg_at(args, 0))},
                              {key::mode, arg_at(args, 1)}});
  });
  add(t, "WEEKOFYEAR", build_on_date, exp::WeekOfYear);
  add(t, "YEAR", build_on_date, exp::Year);
  return t;
}

// One SHOW_PARSERS entry: the words after SHOW and what parse_show_mysql is told.
struct ShowForm {
  // The defaults let a row state only what differs. The arguments are positional, so a row that
  // sets global_ must also fill the keyword and full places, as GLOBAL STATUS does with {} and
  // false.
  constexpr ShowForm(std::string_view words, std::string_view this_, bool target = false,
                     std::string_view target_keyword = {}, bool full = false, bool global_ = false)
      : words(words),
        this_(this_),
        target(target),
        target_keyword(target_keyword),
        full(full),
        global_(global_) {}
  std::string_view words;
  // The name the form is reported under. Synonyms share it: MASTER LOGS and BINARY LOGS both give
  // BINARY LOGS.
  std::string_view this_;
  bool target;
  // Keyword passed along for the target: FROM for COLUMNS and INDEX, FOR for GRANTS. It stays
  // empty for forms such as CREATE TABLE, which have a target but no keyword.
  std::string_view target_keyword;
  bool full;
  bool global_;
};

// Must stay constexpr, since show_rule reads its rows at compile time. The array's length also
// sets how many rules are generated, so adding a row is enough to add a SHOW form.
constexpr std::array kShowForms = {
    ShowForm{"BINARY LOGS", "BINARY LOGS"},
    ShowForm{"MASTER LOGS", "BINARY LOGS"},
    ShowForm{"BINLOG EVENTS", "BINLOG EVENTS"},
    ShowForm{"CHARACTER SET", "CHARACTER SET"},
    ShowForm{"CHARSET", "CHARACTER SET"},
    ShowForm{"COLLATION", "COLLATION"},
    ShowForm{"FULL COLUMNS", "COLUMNS", true, "FROM", true},
    ShowForm{"COLUMNS", "COLUMNS", true, "FROM"},
    ShowForm{"CREATE DATABASE", "CREATE DATABASE", true},
    ShowForm{"CREATE EVENT", "CREATE EVENT", true},
    ShowForm{"CREATE FUNCTION", "CREATE FUNCTION", true},
    ShowForm{"CREATE PROCEDURE", "CREATE PROCEDURE", true},
    ShowForm{"CREATE TABLE", "CREATE TABLE", true},
    ShowForm{"CREATE TRIGGER", "CREATE TRIGGER", true},
    ShowForm{"CREATE VIEW", "CREATE VIEW", true},
    ShowForm{"DATABASES", "DATABASES"},
    ShowForm{"SCHEMAS", "DATABASES"},
    ShowForm{"ENGINE", "ENGINE", true},
    ShowForm{"STORAGE ENGINES", "ENGINES"},
    ShowForm{"ENGINES", "ENGINES"},
    ShowForm{"ERRORS", "ERRORS"},
    ShowForm{"EVENTS", "EVENTS"},
    ShowForm{"FUNCTION CODE", "FUNCTION CODE", true},
    ShowForm{"FUNCTION STATUS", "FUNCTION STATUS"},
    ShowForm{"GRANTS", "GRANTS", true, "FOR"},
    ShowForm{"INDEX", "INDEX", true, "FROM"},
    ShowForm{"MASTER STATUS", "MASTER STATUS"},
    ShowForm{"OPEN TABLES", "OPEN TABLES"},
    ShowForm{"PLUGINS", "PLUGINS"},
    ShowForm{"PROCEDURE CODE", "PROCEDURE CODE", true},
    ShowForm{"PROCEDURE STATUS", "PROCEDURE STATUS"},
    ShowForm{"PRIVILEGES", "PRIVILEGES"},
    ShowForm{"FULL PROCESSLIST", "PROCESSLIST", false, {}, true},
    ShowForm{"PROCESSLIST", "PROCESSLIST"},
    ShowForm{"PROFILE", "PROFILE"},
    ShowForm{"PROFILES", "PROFILES"},
    ShowForm{"RELAYLOG EVENTS", "RELAYLOG EVENTS"},
    ShowForm{"REPLICAS", "REPLICAS"},
    ShowForm{"SLAVE HOSTS", "REPLICAS"},
    ShowForm{"REPLICA STATUS", "REPLICA STATUS"},
    ShowForm{"SLAVE STATUS", "REPLICA STATUS"},
    ShowForm{"GLOBAL STATUS", "STATUS", false, {}, false, true},
    ShowForm{"SESSION STATUS", "STATUS"},
    ShowForm{"STATUS", "STATUS"},
    ShowForm{"TABLE STATUS", "TABLE STATUS"},
    ShowForm{"FULL TABLES", "TABLES", false, {}, true},
    ShowForm{"TABLES", "TABLES"},
    ShowForm{"TRIGGERS", "TRIGGERS"},
    ShowForm{"GLOBAL VARIABLES", "VARIABLES", false, {}, false, true},
    ShowForm{"SESSION VARIABLES", "VARIABLES"},
    ShowForm{"VARIABLES", "VARIABLES"},
    ShowForm{"WARNINGS", "WARNINGS"},
};

// One function is instantiated per row, with the row number fixed in its type, so the rule needs
// no argument besides the parser.
template <size_t I>
Expr* show_rule(Parser& p) {
  constexpr const ShowForm& form = kShowForms[I];
  // A false flag is passed as nullopt and not as false, so it reads as unset. FULL TABLES passes
  // full = true, while TABLES passes no value.
  return self(p).parse_show_mysql(form.this_, form.target, form.target_keyword,
                                  form.full ? std::optional<bool>(true) : std::nullopt,
                                  form.global_ ? std::optional<bool>(true) : std::nullopt);
}

// Expands the index pack into one table entry per row; index 0 gives "BINARY LOGS" paired with
// show_rule<0>.
template <size_t... I>
TextTable<ParserRule> show_parsers(std::index_sequence<I...>) {
  return {{std::string(kShowForms[I].words), &show_rule<I>}...};
}

}  // namespace

// Maps MySQL specifiers to strftime-style ones. Some outputs are also keys, so text must be
// converted only once: '%i' gives '%M', and a second pass would turn that into '%B', making
// minutes a month name.
const TextMap& mysql_time_mapping() {
  static const TextMap mapping = {
      {"%M", "%B"}, {"%c", "%-m"}, {"%e", "%-d"}, {"%h", "%I"},       {"%i", "%M"}, {"%s", "%S"},
      {"%u", "%W"}, {"%k", "%-H"}, {"%l", "%-I"}, {"%T", "%H:%M:%S"}, {"%W", "%A"},
  };
  return mapping;
}

const Options& MySQLParser::profile_types() {
  static const Options types = [] {
    Options o;
    // These words stand alone, hence the empty value. BLOCK, CONTEXT and PAGE below are completed
    // by a second word, as in BLOCK IO.
    for (const char* word : {"ALL", "CPU", "IPC", "MEMORY", "SOURCE", "SWAPS"}) o[word] = {};
    o["BLOCK"] = {{"IO"}};
    o["CONTEXT"] = {{"SWITCHES"}};
    o["PAGE"] = {{"FAULTS"}};
    return o;
  }();
  return types;
}

void MySQLParser::build_tables(ParserTables& t) {
  // Has to come first: the lines below erase from, extend and move what the base builder put into
  // t.
  Parser::build_tables(t);
  t.no_paren_functions.set(TT::LOCALTIME, exp::Localtime);
  t.no_paren_functions.set(TT::LOCALTIMESTAMP, exp::Localtimestamp);

  // Keeps STRAIGHT_JOIN from being read as an identifier, so it can act as a join keyword.
  t.id_var_tokens.erase(TT::STRAIGHT_JOIN);
  t.func_tokens |= {TT::DATABASE, TT::MOD, TT::SCHEMA, TT::VALUES, TT::CHARACTER_SET};
  t.conjunction.set(TT::DAMP, exp::And);
  t.conjunction.set(TT::XOR, exp::Xor);
  // In MySQL's default mode || is logical OR, not string concatenation.
  t.disjunction.set(TT::DPIPE, exp::Or);
  // Evaluated left to right: ANTI and SEMI are added, then the index hint words and STRAIGHT_JOIN
  // are removed. Otherwise a hint or join word following a table name could be taken as its alias.
  t.table_alias_tokens = (t.table_alias_tokens | TokenSet{TT::ANTI, TT::SEMI}) -
                         t.table_index_hint_tokens - TokenSet{TT::STRAIGHT_JOIN};

  // a SOUNDS LIKE b becomes SOUNDEX(a) = SOUNDEX(b). The left side is already parsed; only the
  // right one is read here.
  t.range_parsers.set(TT::SOUNDS_LIKE, [](Parser& p, Expr* this_) -> Expr* {
    Expr* left = p.build(exp::Soundex, {{key::this_, this_}});
    Expr* right = p.build(exp::Soundex, {{key::this_, self(p).parse_term()}});
    return p.build(exp::EQ, {{key::this_, left}, {key::expression, right}});
  });
  t.range_parsers.set(TT::MEMBER_OF, [](Parser& p, Expr* this_) -> Expr* {
    Expr* list = self(p).parse_wrapped([&] { return self(p).parse_expression(); });
    return p.build(exp::JSONArrayContains, {{key::this_, this_}, {key::expression, list}});
  });

  t.functions = mysql_functions(std::move(t.functions));
  t.function_parsers["GROUP_CONCAT"] = [](Parser& p) { return self(p).parse_group_concat(); };
  // VALUES(col), as used in ON DUPLICATE KEY UPDATE, names a column, so one identifier is read
  // instead of a list of expressions.
  t.function_parsers["VALUES"] = [](Parser& p) -> Expr* {
    Expr* column = self(p).parse_id_var();
    return p.build(exp::Anonymous, {{key::this_, "VALUES"}, {key::expressions, {column}}});
  };
  t.function_parsers["JSON_VALUE"] = [](Parser& p) { return self(p).parse_json_value(); };
  t.function_parsers["SUBSTR"] = [](Parser& p) { return self(p).parse_substring(); };

  t.statement_parsers.set(TT::SHOW, [](Parser& p) { return self(p).parse_show(); });
  t.show_parsers = show_parsers(std::make_index_sequence<kShowForms.size()>());

  t.property_parsers["LOCK"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_property_assignment(exp::LockProperty);
  };
  t.property_parsers["PARTITION BY"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_partition_property();
  };

  t.set_parsers["PERSIST"] = [](Parser& p) { return self(p).parse_set_item_assignment("PERSIST"); };
  t.set_parsers["PERSIST_ONLY"] = [](Parser& p) {
    return self(p).parse_set_item_assignment("PERSIST_ONLY");
  };
  t.set_parsers["CHARACTER SET"] = [](Parser& p) {
    return self(p).parse_set_item_charset("CHARACTER SET");
  };
  // CHARSET passes the long spelling, so both forms yield the same item.
  t.set_parsers["CHARSET"] = [](Parser& p) {
    return self(p).parse_set_item_charset("CHARACTER SET");
  };
  t.set_parsers["NAMES"] = [](Parser& p) { return self(p).parse_set_item_names(); };

  t.constraint_parsers["FULLTEXT"] = [](Parser& p) {
    return self(p).parse_index_constraint("FULLTEXT");
  };
  t.constraint_parsers["INDEX"] = [](Parser& p) { return self(p).parse_index_constraint(); };
  t.constraint_parsers["KEY"] = [](Parser& p) { return self(p).parse_index_constraint(); };
  t.constraint_parsers["SPATIAL"] = [](Parser& p) {
    return self(p).parse_index_constraint("SPATIAL");
  };
  t.constraint_parsers["ZEROFILL"] = [](Parser& p) {
    return p.build(exp::ZeroFillColumnConstraint);
  };
  t.constraint_parsers["INVISIBLE"] = [](Parser& p) {
    return p.build(exp::InvisibleColumnConstraint);
  };

  // The true argument is what separates CHANGE from MODIFY; both share one method. In MySQL,
  // CHANGE also gives the column's new name.
  t.alter_parsers["CHANGE"] = [](Parser& p) -> Parsed {
    return self(p).parse_alter_table_modify(true);
  };
  t.alter_parsers["MODIFY"] = [](Parser& p) -> Parsed {
    return self(p).parse_alter_table_modify();
  };
  t.alter_parsers["AUTO_INCREMENT"] = [](Parser& p) -> Parsed {
    return self(p).parse_property_assignment(exp::AutoIncrementProperty);
  };
  t.alter_alter_parsers["INDEX"] = [](Parser& p) {
    return self(p).parse_alter_table_alter_index();
  };

  // These words can open an index definition in a column list without a CONSTRAINT name. They
  // match index entries in constraint_parsers above, so keep the two in step.
  for (const char* word : {"FULLTEXT", "INDEX", "KEY", "SPATIAL"}) {
    t.schema_unnamed_constraints.insert(word);
  }
  // SET('a', 'b') is a column type whose arguments are a list of values, like ENUM, so it is put
  // into both sets.
  t.type_tokens.insert(TT::SET);
  t.enum_type_tokens.insert(TT::SET);
  // A plain assignment: it replaces any modifiers the base builder set instead of adding to them.
  t.operation_modifiers = {"HIGH_PRIORITY",      "STRAIGHT_JOIN",     "SQL_SMALL_RESULT",
                           "SQL_BIG_RESULT",     "SQL_BUFFER_RESULT", "SQL_NO_CACHE",
                           "SQL_CALC_FOUND_ROWS"};

  // One-argument LOG(x) is the natural logarithm in MySQL.
  t.log_defaults_to_ln = true;
  t.string_aliases = true;
  t.values_followed_by_paren = false;
  t.supports_partition_selection = true;
}

const ParserTables& MySQLParser::class_tables() {
  return kept_tables<ParserTables, &MySQLParser::build_tables>();
}

}  // namespace sqlkit
