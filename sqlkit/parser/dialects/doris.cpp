// Doris's parser: table edits over MySQL's and its partition and materialized-view properties.
#include "sqlkit/parser/dialects/doris.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// The table handlers are plain functions that receive the base Parser. This unchecked cast is
// valid only because DorisParser installs them for itself and its subclasses.
DorisParser& self(Parser& p) { return static_cast<DorisParser&>(p); }

// The node class is a template argument, so each instantiation is an ordinary function that fits
// the table, and the class parameter goes unused. DAY is the unit handed on for calls that give
// none, such as DATE_ADD(d, 3).
template <const NodeClass* const& Cls>
Expr* date_delta_day(Parser& p, const NodeClass*, Exprs& args) {
  return build_date_delta_with_interval(p, Cls, args, "DAY");
}

// DATE_TRUNC takes (datetime, unit) or (unit, datetime): the unit is the string without digits.
Expr* build_date_trunc(Parser& p, const NodeClass*, Exprs& args) {
  Expr* a0 = args.size() > 0 ? args[0] : nullptr;
  Expr* a1 = args.size() > 1 ? args[1] : nullptr;
  // Tells 'month' from '2024-01-01' by the digits: the first can be a unit, the second cannot.
  // Columns, numbers and a missing argument are never units.
  auto is_unit_like = [](Expr* e) {
    if (e == nullptr || e->cls() != exp::Literal || !e->is_string()) return false;
    std::string_view text = e->name();
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  // Only the first argument is tested. DATE_TRUNC('month', d) takes the unit from the front; in
  // DATE_TRUNC(d, 'month') d is no string, so the second argument becomes the unit without a
  // check. If both look like units, the first one wins.
  bool first_is_unit = is_unit_like(a0);
  Expr* unit = first_is_unit ? a0 : a1;
  Expr* this_ = first_is_unit ? a1 : a0;
  return p.make(exp::TimestampTrunc, {{key::this_, this_}, {key::unit, unit}});
}

}  // namespace

void DorisParser::build_tables(ParserTables& t) {
  // MySQL's tables come first, as the lines below overwrite or erase entries in them.
  MySQLParser::build_tables(t);
  t.functions["ADDDATE"] = {date_delta_day<exp::DateAdd>, nullptr};
  t.functions["COLLECT_SET"] = from_arg_list_builder(exp::ArrayUniqueAgg);
  t.functions["DATE_ADD"] = {date_delta_day<exp::DateAdd>, nullptr};
  t.functions["DATE_SUB"] = {date_delta_day<exp::DateSub>, nullptr};
  t.functions["DATE_TRUNC"] = {build_date_trunc, nullptr};
  t.functions["L2_DISTANCE"] = from_arg_list_builder(exp::EuclideanDistance);
  t.functions["MONTHS_ADD"] = from_arg_list_builder(exp::AddMonths);
  t.functions["REGEXP"] = from_arg_list_builder(exp::RegexpLike);
  t.functions["SUBDATE"] = {date_delta_day<exp::DateSub>, nullptr};
  t.functions["TO_DATE"] = from_arg_list_builder(exp::TsOrDsToDate);

  // With its special parser gone, GROUP_CONCAT is read like an ordinary function call.
  t.function_parsers.erase("GROUP_CONCAT");
  t.no_paren_functions.erase(TT::CURRENT_DATE);

  t.property_parsers["PROPERTIES"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_wrapped_properties();
  };
  t.property_parsers["UNIQUE"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_composite_key_property(exp::UniqueKeyProperty);
  };
  // A plain KEY (no UNIQUE, DUPLICATE or AGGREGATE before it) is a non-unique key.
  t.property_parsers["KEY"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_composite_key_property(exp::UniqueKeyProperty);
  };
  t.property_parsers["BUILD"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_build_property();
  };
  t.property_parsers["REFRESH"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_refresh_property();
  };
}

const ParserTables& DorisParser::class_tables() {
  return kept_tables<ParserTables, &DorisParser::build_tables>();
}

Parsed DorisParser::parse_partition_property() {
  // The base rule has three outcomes: nothing, which falls back to parse_partitioned_by; a
  // finished property, returned as it is; or a bare list of partition expressions, whose
  // parenthesized definitions are still to be read here.
  Parsed expr = MySQLParser::parse_partition_property();
  if (expr.empty()) return parse_partitioned_by();
  if (!expr.is_list) return expr;

  match_l_paren();
  Exprs create_expressions;
  // Looks ahead without consuming FROM, because parse_partitioning_granularity_dynamic reads the
  // word itself for each comma-separated entry. If the parentheses hold no entry, the list stays
  // empty.
  if (match_text_seq("FROM", false)) {
    create_expressions = parse_csv([&] { return parse_partitioning_granularity_dynamic(); });
  }
  match_r_paren();
  return build(exp::PartitionByRangeProperty, {{key::partition_expressions, expr.list},
                                               {key::create_expressions, create_expressions}});
}

Expr* DorisParser::parse_partitioning_granularity_dynamic() {
  // Reads one stepped range. FROM ('2024-01-01') TO ('2025-01-01') INTERVAL 1 MONTH gives those
  // two strings as start and end, and Interval(1, MONTH) as every.
  match_text_seq("FROM");
  Expr* start = parse_wrapped([&] { return parse_string(); });
  match_text_seq("TO");
  Expr* end = parse_wrapped([&] { return parse_string(); });
  match_text_seq("INTERVAL");
  Expr* number = parse_number();
  Expr* unit = parse_var(true);
  Expr* every = build(exp::Interval, {{key::this_, number}, {key::unit, unit}});
  return build(exp::PartitionByRangePropertyDynamic,
               {{key::start, start}, {key::end, end}, {key::every, every}});
}

// Besides MySQL's VALUES LESS THAN, a range may be bracketed: VALUES [(...), (...)).
Expr* DorisParser::parse_partition_range_value() {
  // For VALUES LESS THAN the base rule returns a finished Partition. Anything else it returns is
  // taken as the partition's name, and the bracketed bounds are read below.
  Expr* expr = MySQLParser::parse_partition_range_value();
  if (expr != nullptr && expr->cls() == exp::Partition) return expr;

  match_text_seq("VALUES");
  Expr* name = expr;
  match_token(TT::L_BRACKET);
  std::vector<Exprs> values;
  while (true) {
    // Each parenthesized bound stays a list of its own, since a range over several columns has
    // several values per bound: [(1, 2), (3, 4)) gives the lists {1, 2} and {3, 4}.
    values.push_back(parse_wrapped_csv([&] { return parse_expression(); }));
    if (!match_token(TT::COMMA)) break;
  }
  match_token(TT::R_BRACKET);
  // The upper bound is exclusive and closes with a parenthesis although the range opened with a
  // bracket, so this token has to be consumed separately from the bounds' own parentheses.
  match_token(TT::R_PAREN);
  Expr* part_range =
      build(exp::PartitionRange, {{key::this_, name}, {key::expressions, ValueRef::lists(values)}});
  return build(exp::Partition, {{key::expressions, {part_range}}});
}

Expr* DorisParser::parse_build_property() {
  return build(exp::BuildProperty, {{key::this_, parse_var(false, nullptr, true)}});
}

Expr* DorisParser::parse_refresh_property() {
  // The clauses have a fixed order. REFRESH COMPLETE ON SCHEDULE EVERY 1 DAY STARTS '2024-01-01'
  // gives method COMPLETE, kind SCHEDULE, every 1, unit DAY and the start string.
  Expr* method = parse_var(false, nullptr, true);
  match_token(TT::ON);
  Value kind;
  // The trigger's word is stored in upper case, so manual and MANUAL give the same tree; without
  // one of the three words the kind stays null.
  if (match_texts({"MANUAL", "COMMIT", "SCHEDULE"}))
    kind = Value::text_in(arena(), upper(prev_token->text));
  Expr* every = match_text_seq("EVERY") ? parse_number() : nullptr;
  // A unit is read only after EVERY and its number. Otherwise parse_var could swallow the word
  // that begins the next clause.
  Expr* unit = every != nullptr ? parse_var(true) : nullptr;
  Expr* starts = match_text_seq("STARTS") ? parse_string() : nullptr;
  return build(exp::RefreshTriggerProperty, {{key::method, method},
                                             {key::kind, kind},
                                             {key::every, every},
                                             {key::unit, unit},
                                             {key::starts, starts}});
}

}  // namespace sqlkit
