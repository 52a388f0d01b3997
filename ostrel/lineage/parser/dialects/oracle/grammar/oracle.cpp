/*
 * Assembles the "customoracle" dialect from sqlkit's Oracle by copying its tokenizer, parser and
 * generator tables and changing entries in the copies, so the stock dialect is untouched. The
 * dialect object hands out a CustomOracleParser or CustomOracleGenerator, whose tables() overrides
 * bring the changed tables into play. Most parser entries are small lambdas that pass control on
 * to a CustomOracleParser method. Tables, tokenizer and settings are function-local statics, built
 * on first use and shared from then on. register_oracle_dialect has to run before anyone asks for
 * the dialect by name.
 */
#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"

#include <memory>
#include <mutex>
#include <string>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "sqlkit/generator/dialects/oracle.hpp"
#include "sqlkit/parser/dialect_builders.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using sqlkit::Expr;
using sqlkit::Exprs;
using sqlkit::Parser;
using TT = sqlkit::TokenType;
using oracle::CustomOracleParser;

// The cast is unchecked. It holds because the lambdas that use it sit in the tables
// CustomOracleParser::tables() returns, so those tables must not be given to a parser of another
// class.
CustomOracleParser& self(Parser& p) { return static_cast<CustomOracleParser&>(p); }

// Gives the builder the three-parameter form that the functions table stores next to the node
// class to build.
Expr* build_default_date_delta(Parser& p, const sqlkit::NodeClass* cls, Exprs& args) {
  return sqlkit::build_date_delta(p, cls, args);
}

class CustomOracleGenerator : public sqlkit::OracleGenerator {
 public:
  using sqlkit::OracleGenerator::OracleGenerator;

  static const sqlkit::GeneratorTables& class_tables() {
    // Allocated once and never deleted, so the reference stays valid even while other statics are
    // destroyed at exit.
    static const sqlkit::GeneratorTables& tables = *new sqlkit::GeneratorTables([] {
      sqlkit::GeneratorTables t = sqlkit::OracleGenerator::class_tables();
      // The key is the class pointer itself, so this call registers the node class if nothing has
      // done so yet.
      t.properties_location[nested_table_property_class()] = sqlkit::PropertyLocation::UNSUPPORTED;
      return t;
    }());
    return tables;
  }
  const sqlkit::GeneratorTables& tables() const override { return class_tables(); }
};

}  // namespace

namespace oracle {

// Starts from a copy of OracleParser's tables: an entry not set below keeps sqlkit's reading, and
// one that is set replaces it for this dialect alone. The lambda runs once, on the first call, and
// the result is never freed.
const sqlkit::ParserTables& CustomOracleParser::class_tables() {
  static const sqlkit::ParserTables& tables = *new sqlkit::ParserTables([] {
    sqlkit::ParserTables t = OracleParser::class_tables();
    t.statement_parsers.set(TT::FETCH, [](Parser& p) { return self(p).parse_fetch(); });
    t.functions["TIMESTAMPDIFF"] = {build_default_date_delta, sqlkit::exp::TimestampDiff};
    t.functions["DATEDIFF"] = {build_default_date_delta, sqlkit::exp::DateDiff};
    // Lets the keyword SET open a function call too, as in Oracle's SET(nested_table).
    t.func_tokens.insert(TT::SET);
    // :1, the positional bind of dynamic SQL (EXECUTE IMMEDIATE '... :1' USING v).
    t.colon_placeholder_tokens.insert(TT::NUMBER);
    // Works together with the "**" keyword in class_tokenizer: a ** 2 is read as a, DSTAR, 2 and
    // becomes a Pow node. Dropping either entry breaks the pair.
    t.exponent.set(TT::DSTAR, sqlkit::exp::Pow);
    t.supports_partition_selection = true;
    // WITH after a query is a restriction here, such as WITH READ ONLY on a view, and is kept as
    // an option of the query.
    t.query_modifier_parsers.set(TT::WITH,
                                 [](Parser& p) { return self(p).parse_with_query_modifier(); });
    // The name is handed over because one method reads JSON_QUERY, JSON_VALUE and
    // VALIDATE_CONVERSION alike.
    t.function_parsers["JSON_QUERY"] = [](Parser& p) {
      return self(p).parse_function_consume_rest("JSON_QUERY");
    };
    t.function_parsers["JSON_VALUE"] = [](Parser& p) {
      return self(p).parse_function_consume_rest("JSON_VALUE");
    };
    t.function_parsers["TRANSLATE"] = [](Parser& p) { return self(p).parse_translate(); };
    t.function_parsers["VALIDATE_CONVERSION"] = [](Parser& p) {
      return self(p).parse_function_consume_rest("VALIDATE_CONVERSION");
    };
    // GENERATED ALWAYS AS (expr) VIRTUAL: the column is computed when read, as AS (expr) says.
    t.constraint_parsers["VIRTUAL"] = [](Parser& p) -> sqlkit::Expr* { return p.var("VIRTUAL"); };
    // DEFAULT COLLATION c of a table or view: how its text columns compare.
    t.property_parsers["COLLATION"] = [](Parser& p, const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
      return p.build(sqlkit::exp::Property,
                     {{sqlkit::key::this_, "COLLATION"}, {sqlkit::key::value, p.parse_id_var()}});
    };
    t.property_parsers["NESTED"] = [](Parser& p, const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
      return self(p).parse_nested_table_property();
    };
    // The handler needs no capture: parse_physical_attribute takes the leading word from
    // prev_token. For TABLESPACE users PCTFREE 10 it passes over users, stops at PCTFREE and
    // returns the word TABLESPACE; PCTFREE then opens an attribute of its own.
    for (std::string_view word : CustomOracleParser::physical_attribute_words()) {
      t.property_parsers[word] = [](Parser& p, const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
        return self(p).parse_physical_attribute();
      };
    }
    // NO INMEMORY, ROW STORE and COLUMN STORE COMPRESS, ROW MOVEMENT and Oracle's partitioning;
    // sqlkit's reading otherwise.
    t.property_parsers["NO"] = [](Parser& p, const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
      // NO INMEMORY, INMEMORY's own NO MEMCOMPRESS and NO DUPLICATE, and NO ROW LEVEL LOCKING
      // of a column store.
      if (p.match_texts({"INMEMORY", "MEMCOMPRESS", "DUPLICATE", "ROW"}, false)) {
        return self(p).parse_physical_attribute();
      }
      return p.parse_no_property();
    };
    // COLUMN opens a property only as COLUMN STORE; the empty result says that none was read.
    t.property_parsers["COLUMN"] = [](Parser& p, const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
      if (p.match_text_seq("STORE", false)) return self(p).parse_physical_attribute();
      return {};
    };
    // Only these four followers make ROW a storage attribute; with another word after it, ROW goes
    // to sqlkit's parse_row.
    t.property_parsers["ROW"] = [](Parser& p, const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
      if (p.match_texts({"STORE", "MOVEMENT", "LEVEL", "ARCHIVAL"}, false)) {
        return self(p).parse_physical_attribute();
      }
      return p.parse_row();
    };
    t.alter_parsers["MODIFY"] = [](Parser& p) -> sqlkit::Parsed {
      return self(p).parse_alter_modify();
    };
    // A partition list such as PARTITION BY RANGE (d) (PARTITION p1 ...) is passed over in one go:
    // the inner PARTITION does not end the attribute, since attribute words count only outside
    // parentheses.
    t.property_parsers["PARTITION BY"] = [](Parser& p,
                                            const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
      return self(p).parse_physical_attribute();
    };
    return t;
  }());
  return tables;
}

}  // namespace oracle

const sqlkit::NodeClass* nested_table_property_class() {
  // Registered on the first call; later calls return the same pointer, which the generator table
  // relies on as its key.
  static const sqlkit::NodeClass* const cls = [] {
    sqlkit::NodeClassOptions options;
    options.module = "ostrel.lineage.parser.dialects.oracle";
    // Has to be worked out before the registration below, because it asks whether a class of this
    // name already exists.
    options.listed = sqlkit::find_node_class("NestedTableProperty") == nullptr;
    return sqlkit::register_node_class("NestedTableProperty", {sqlkit::exp::Property},
                                       {{"this", true}, {"expressions", false}}, options);
  }();
  return cls;
}

const sqlkit::Tokenizer& CustomOracle::class_tokenizer() {
  static const sqlkit::Tokenizer tokenizer = [] {
    // A copy of the stock tables, so the added operator does not reach the "oracle" dialect.
    sqlkit::Tokenizer::Tables t = sqlkit::Tokenizer::for_dialect("oracle").tables();
    t.keywords["**"] = TT::DSTAR;
    return sqlkit::Tokenizer(std::make_shared<const sqlkit::Tokenizer::Tables>(std::move(t)));
  }();
  return tokenizer;
}

const sqlkit::DialectSettings& CustomOracle::class_settings() {
  // Calling class_tokenizer() here makes sure the tokenizer is built before the settings that are
  // derived from it.
  static const sqlkit::DialectSettings settings =
      finish_settings(sqlkit::Oracle::class_settings(), class_tokenizer());
  return settings;
}

// Passes results of static functions, which can be called before the base class is constructed.
// The name matches the one used in register_oracle_dialect.
CustomOracle::CustomOracle()
    : sqlkit::Oracle("customoracle", class_settings(), class_tokenizer()) {}

// Returning the derived parser is what puts class_tables() and the overridden parse methods to
// work; settings and tokenizer are the dialect's own.
std::unique_ptr<sqlkit::Parser> CustomOracle::make_parser(sqlkit::ErrorLevel error_level,
                                                          int error_message_context,
                                                          int max_errors) const {
  return std::make_unique<CustomOracleParser>(settings(), error_level, error_message_context,
                                              max_errors, &tokenizer());
}

std::unique_ptr<sqlkit::Generator> CustomOracle::make_generator(
    const sqlkit::GeneratorOptions& options) const {
  return std::make_unique<CustomOracleGenerator>(settings(), options);
}

void register_oracle_dialect() {
  static std::once_flag once;
  // A caller that arrives while another thread is registering waits, so the dialect is ready
  // whenever this function returns. If the body throws, the next call tries again.
  std::call_once(once, [] {
    // The node classes come first, so they exist by the time the dialect can be looked up and
    // used.
    install_procedural_nodes();
    nested_table_property_class();
    sqlkit::Dialect::register_dialect<CustomOracle>("customoracle");
  });
}

}  // namespace ostrel::lineage::parser::dialects
