// The parser's class tables: Postgres's, with the GaussDB window tokens, function builders,
// statement, query-modifier and property entries.
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/functions.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace key = sqlkit::key;
namespace fn = gaussdb_functions;
using sqlkit::Expr;
using sqlkit::Parsed;
using sqlkit::Parser;
using sqlkit::PropertyArgs;
using TT = sqlkit::TokenType;

// The cast is unchecked. It holds because the entries using it are put only into the tables of
// GaussDBParser::class_tables, so they must not be copied into the tables of a parser that is not
// a GaussDBParser.
GaussDBParser& self(Parser& p) { return static_cast<GaussDBParser&>(p); }

// A property keyword that stands alone: Property(this=NAME, value=1).
template <fn::FunctionName Name>
Parsed flag_property(Parser& p, const PropertyArgs&) {
  // The keyword is a template argument, so each one gets a plain function of its own whose address
  // fits a table slot with nothing captured.
  return p.build(sqlkit::exp::Property,
                 {{key::this_, std::string_view(Name.chars)}, {key::value, p.number_literal("1")}});
}

// Assigning through the index replaces an entry of the same name inherited from Postgres, and adds
// the name otherwise.
void add_functions(sqlkit::FunctionTable& functions) {
  auto add = [&](const char* name, fn::Builder builder) {
    functions[name] = sqlkit::FunctionBuilder{builder, nullptr};
  };
  add("TIMESTAMPDIFF", &fn::timestampdiff);
  add("TIMESTAMP_DIFF", &fn::timestampdiff);
  add("TZ_OFFSET", &fn::tz_offset);
  // The name appears twice for the network functions: the key is what the SQL text is looked up
  // by, and the template argument is what the shared builder knows of it. Keep the two equal when
  // adding one.
  add("TRUNC", &fn::network<"TRUNC">);
  add("ABBREV", &fn::network<"ABBREV">);
  add("BROADCAST", &fn::network<"BROADCAST">);
  add("FAMILY", &fn::network<"FAMILY">);
  add("HOST", &fn::network<"HOST">);
  add("HOSTMASK", &fn::network<"HOSTMASK">);
  add("MASKLEN", &fn::network<"MASKLEN">);
  add("NETMASK", &fn::network<"NETMASK">);
  add("NETWORK", &fn::network<"NETWORK">);
  add("SET_MASKLEN", &fn::network<"SET_MASKLEN">);
  add("TEXT", &fn::network<"TEXT">);
  add("HLL_ADD_AGG", &fn::hll_add_agg);
  add("HLL_UNION_AGG", &fn::hll_union_agg);
  add("SYS_CONNECT_BY_PATH", &fn::sys_connect_by_path);
  add("RATIO_TO_REPORT", &fn::ratio_to_report);
  add("NTH_VALUE", &fn::nth_value);
  add("LISTAGG", &fn::listagg);
}

// The rules run once their keyword has been matched, so the methods they call begin at the token
// after it. They are lambdas without captures that reach the GaussDB methods through self.
void add_properties(sqlkit::TextTable<sqlkit::PropertyRule>& properties) {
  properties["DISTRIBUTE BY"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_gaussdb_distribute_by();
  };
  properties["PARTITION BY"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_partition_property();
  };
  // ENABLE and DISABLE share one method and differ only in the flag. That method returns null when
  // ROW MOVEMENT does not follow.
  properties["ENABLE"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_row_movement(true);
  };
  properties["DISABLE"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_row_movement(false);
  };
  properties["TABLESPACE"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_tablespace();
  };
  properties["LOCAL"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return p.build(gaussdb_nodes().LocalProperty);
  };
  // RETURN goes straight to the inherited rule, while RETURNS takes the GaussDB one, which looks
  // for SETOF first.
  properties["RETURN"] = [](Parser& p, const PropertyArgs&) -> Parsed { return p.parse_returns(); };
  properties["RETURNS"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_gaussdb_returns();
  };
  properties["SHIPPABLE"] = &flag_property<"SHIPPABLE">;
  // NOT needs its own rule because it is followed by SHIPPABLE or FENCED; those two words are also
  // registered alone as plain flags.
  properties["NOT"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_not_property();
  };
  properties["LEAKPROOF"] = &flag_property<"LEAKPROOF">;
  properties["FENCED"] = &flag_property<"FENCED">;
  properties["PACKAGE"] = &flag_property<"PACKAGE">;
  properties["SECURITY"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_security_property();
  };
  properties["AUTHID"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_authid();
  };
  properties["COST"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_cost_property();
  };
  properties["ROWS"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_rows_property();
  };
}

}  // namespace

const sqlkit::ParserTables& GaussDBParser::class_tables() {
  // Built once, on the first call, and shared by later ones; the language makes this
  // initialisation thread-safe. The lambda works on a copy of the Postgres tables, so changes here
  // do not reach that parser.
  static const sqlkit::ParserTables tables = [] {
    sqlkit::ParserTables t = PostgresParser::class_tables();
    // KEEP (DENSE_RANK FIRST ORDER BY ...) after an aggregate reads like OVER (...).
    t.window_before_paren_tokens = sqlkit::TokenSet{TT::OVER, TT::KEEP};
    add_functions(t.functions);
    t.statement_parsers.set(TT::SHOW, [](Parser& p) { return self(p).parse_gaussdb_show(); });
    t.statement_parsers.set(TT::RENAME, [](Parser& p) { return self(p).parse_rename_table(); });
    // Stored under the same key as an ordinary ORDER BY, so a reader of the query finds the
    // ordering in one place.
    t.query_modifier_parsers.set(TT::ORDER_SIBLINGS_BY, [](Parser& p) -> sqlkit::QueryModifier {
      return {key::order, p.parse_order()};
    });
    // The token set is derived from the parser table, so it must be recomputed after the entry
    // above is added. Taken earlier, it would lack ORDER_SIBLINGS_BY; a further modifier has to be
    // registered before this line.
    t.query_modifier_tokens = t.query_modifier_parsers.keys();
    add_properties(t.property_parsers);
    return t;
  }();
  return tables;
}

}  // namespace ostrel::lineage::parser::dialects
