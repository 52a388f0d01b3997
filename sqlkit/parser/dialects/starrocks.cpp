// StarRocks's parser: table edits over MySQL's, its properties, partitions and UNNEST alias.
#include "sqlkit/parser/dialects/starrocks.hpp"

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// Changes MySQL's tables for StarRocks and adds its table properties. build_tables starts from
// MySQL's entries, replaces date functions with builders that work on parsed arguments, and
// registers property callbacks that read from the token stream. Several overrides let MySQL's rule
// run first and then adjust its result, as for CREATE, UNNEST and PARTITION BY. The callbacks cast
// to StarRocksParser without a check, so the tables may only be used by that class or one derived
// from it.
StarRocksParser& self(Parser& p) { return static_cast<StarRocksParser&>(p); }

// Returns null for a missing argument, so short calls still build a node, with that part left
// null.
Expr* arg_at(const Exprs& args, size_t i) { return i < args.size() ? args[i] : nullptr; }

// The node class is a template argument, so one body serves adding and subtracting. DAY is the
// unit handed on for calls such as DATE_ADD(d, 5) that name none.
template <const NodeClass* const& Cls>
Expr* date_delta_day(Parser& p, const NodeClass*, Exprs& args) {
  return build_date_delta_with_interval(p, Cls, args, "DAY");
}

}  // namespace

void StarRocksParser::build_tables(ParserTables& t) {
  // Has to come first, since the lines below remove tokens from and replace entries in what it
  // fills.
  MySQLParser::build_tables(t);
  // LEFT SEMI JOIN and LEFT ANTI JOIN are joins here, not aliases.
  t.table_alias_tokens -= TokenSet{TT::ANTI, TT::SEMI};

  t.functions["ADDDATE"] = {date_delta_day<exp::DateAdd>, nullptr};
  t.functions["DATE_ADD"] = {date_delta_day<exp::DateAdd>, nullptr};
  t.functions["DATE_SUB"] = {date_delta_day<exp::DateSub>, nullptr};
  t.functions["SUBDATE"] = {date_delta_day<exp::DateSub>, nullptr};
  t.functions["DATE_TRUNC"] = {[](Parser& p, const NodeClass*, Exprs& args) {
                                 // The unit is the first argument here: DATE_TRUNC('day', ts)
                                 // stores ts as this and 'day' as the unit.
                                 return p.make(exp::TimestampTrunc, {{key::this_, arg_at(args, 1)},
                                                                     {key::unit, arg_at(args, 0)}});
                               },
                               nullptr};
  // DATEDIFF(a, b) has no unit argument, so DAY is supplied. DATE_DIFF below takes the unit first:
  // DATE_DIFF('hour', a, b) stores a as this and b as expression, the same order of operands as
  // here.
  t.functions["DATEDIFF"] = {[](Parser& p, const NodeClass*, Exprs& args) {
                               return p.make(exp::DateDiff, {{key::this_, arg_at(args, 0)},
                                                             {key::expression, arg_at(args, 1)},
                                                             {key::unit, p.string_literal("DAY")}});
                             },
                             nullptr};
  t.functions["DATE_DIFF"] = {[](Parser& p, const NodeClass*, Exprs& args) {
                                return p.make(exp::DateDiff, {{key::this_, arg_at(args, 1)},
                                                              {key::expression, arg_at(args, 2)},
                                                              {key::unit, arg_at(args, 0)}});
                              },
                              nullptr};
  t.functions["ARRAY_FLATTEN"] = from_arg_list_builder(exp::Flatten);
  t.functions["REGEXP"] = from_arg_list_builder(exp::RegexpLike);

  t.property_parsers["PROPERTIES"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_wrapped_properties();
  };
  t.property_parsers["UNIQUE"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_composite_key_property(exp::UniqueKeyProperty);
  };
  t.property_parsers["ROLLUP"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_rollup_property();
  };
  t.property_parsers["REFRESH"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_refresh_property();
  };
}

const ParserTables& StarRocksParser::class_tables() {
  return kept_tables<ParserTables, &StarRocksParser::build_tables>();
}

// ROLLUP (name (col, ...) [FROM index] [PROPERTIES (...)], ...)
Expr* StarRocksParser::parse_rollup_property() {
  // Reads one entry of the list, such as r1 (a, b) FROM r0 PROPERTIES (...). The name and columns
  // come first; FROM and PROPERTIES are optional but must follow in this order. An absent part
  // stays null in the node.
  auto parse_rollup_index = [&]() -> Expr* {
    Expr* this_ = parse_id_var();
    Exprs columns = parse_wrapped_id_vars();
    Expr* from_index = match_text_seq("FROM") ? parse_id_var() : nullptr;
    Expr* properties = nullptr;
    if (match_text_seq("PROPERTIES")) {
      properties = build(exp::Properties, {{key::expressions, parse_wrapped_properties()}});
    }
    return build(exp::RollupIndex, {{key::this_, this_},
                                    {key::expressions, columns},
                                    {key::from_index, from_index},
                                    {key::properties, properties}});
  };
  return build(exp::RollupProperty, {{key::expressions, parse_wrapped_csv(parse_rollup_index)}});
}

// The primary key follows the schema here; it moves into the schema, where it belongs.
Expr* StarRocksParser::parse_create() {
  Expr* create = MySQLParser::parse_create();
  // Only a CREATE with a column list qualifies, since the key needs a schema to move into. Other
  // statements are returned as MySQL's rule built them.
  if (create != nullptr && create->cls() == exp::Create && create->this_() != nullptr &&
      create->this_()->cls() == exp::Schema) {
    Expr* props = create->arg(key::properties).node();
    if (props != nullptr) {
      // For CREATE TABLE t (a INT) PRIMARY KEY (a), the key was read as a property. pop detaches
      // it from the properties before it is appended after the columns, so it does not appear
      // twice.
      Expr* primary_key = props->find(exp::PrimaryKey);
      if (primary_key != nullptr) create->this_()->append(key::expressions, primary_key->pop());
    }
  }
  return create;
}

// An UNNEST without alias names its table and column "unnest".
Expr* StarRocksParser::parse_unnest(bool with_alias) {
  Expr* unnest = MySQLParser::parse_unnest(with_alias);
  if (unnest == nullptr) return nullptr;
  Expr* alias = unnest->arg(key::alias).node();
  // There are three cases. UNNEST(x) gets unnest as both table and column name; UNNEST(x) AS t
  // keeps t and gets the column unnest; UNNEST(x) AS t(c) is left alone.
  if (alias == nullptr) {
    alias = make(exp::TableAlias,
                 {{key::this_, identifier("unnest")}, {key::columns, {identifier("unnest")}}});
    unnest->set(key::alias, alias);
  } else if (alias->arg(key::columns).list().empty()) {
    alias->set(key::columns, {identifier("unnest")});
  }
  return unnest;
}

Expr* StarRocksParser::parse_partitioned_by() {
  // The parentheses are optional, so PARTITION BY a, b and PARTITION BY (a, b) give the same
  // schema. Entries are read as expressions, so function calls are accepted beside column names.
  Exprs columns = parse_wrapped_csv([&] { return parse_assignment(); }, TT::COMMA, true);
  Expr* schema = make(exp::Schema, {{key::expressions, columns}});
  return build(exp::PartitionedByProperty, {{key::this_, schema}});
}

Parsed StarRocksParser::parse_partition_property() {
  Parsed expr = MySQLParser::parse_partition_property();
  // MySQL's rule has three outcomes. Nothing parsed means a plain column or expression list, read
  // by parse_partitioned_by; a single node is already complete; a list holds the partition
  // expressions, and the parenthesized partition definitions are still to be read.
  if (expr.empty()) return parse_partitioned_by();
  if (!expr.is_list) return expr;

  match_l_paren();
  Exprs create_expressions;
  // START is only looked at here, because parse_partitioning_granularity_dynamic consumes it for
  // each entry. Without START the list of definitions stays empty.
  if (match_text_seq("START", false)) {
    create_expressions = parse_csv([&] { return parse_partitioning_granularity_dynamic(); });
  }
  match_r_paren();
  return build(exp::PartitionByRangeProperty, {{key::partition_expressions, expr.list},
                                               {key::create_expressions, create_expressions}});
}

Expr* StarRocksParser::parse_partitioning_granularity_dynamic() {
  // Reads one entry, for example START ("1") END ("10") EVERY (2). The bounds are strings in
  // parentheses.
  match_text_seq("START");
  Expr* start = parse_wrapped([&] { return parse_string(); });
  match_text_seq("END");
  Expr* end = parse_wrapped([&] { return parse_string(); });
  match_text_seq("EVERY");
  Expr* every = parse_wrapped([&] {
    // An interval is tried first, as in EVERY (INTERVAL 1 DAY), and kept as one node; a plain step
    // such as EVERY (2) is read as a number.
    Expr* interval = parse_interval_expr();
    return interval != nullptr ? interval : parse_number();
  });
  return build(exp::PartitionByRangePropertyDynamic,
               {{key::start, start}, {key::end, end}, {key::every, every}});
}

// REFRESH [DEFERRED | IMMEDIATE] [ASYNC [START (t)] EVERY (INTERVAL n unit) | MANUAL]
Expr* StarRocksParser::parse_refresh_property() {
  // The clauses are tried once each in a fixed order: method, kind, START, EVERY. One that is
  // absent leaves its value unset. The keywords are stored in upper case, so async and ASYNC give
  // the same tree.
  Value method;
  if (match_texts({"DEFERRED", "IMMEDIATE"}))
    method = Value::text_in(arena(), upper(prev_token->text));
  Value kind;
  if (match_texts({"ASYNC", "MANUAL"})) kind = Value::text_in(arena(), upper(prev_token->text));
  Expr* start = nullptr;
  if (match_text_seq("START")) start = parse_wrapped([&] { return parse_string(); });
  Expr* every = nullptr;
  Expr* unit = nullptr;
  if (match_text_seq("EVERY")) {
    match_l_paren();
    // The interval is taken apart instead of being kept as a node: EVERY (INTERVAL 5 MINUTE)
    // stores 5 in every and MINUTE in unit.
    match_text_seq("INTERVAL");
    every = parse_number();
    unit = parse_var(true);
    match_r_paren();
  }
  return build(exp::RefreshTriggerProperty, {{key::method, method},
                                             {key::kind, kind},
                                             {key::starts, start},
                                             {key::every, every},
                                             {key::unit, unit}});
}

}  // namespace sqlkit
