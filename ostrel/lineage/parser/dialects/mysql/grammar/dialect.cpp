/*
 * Turns sqlkit's MySQL into the dialect registered as "custommysql" by copying the library's
 * tables and changing the copies. The parser table maps keywords to small callbacks, and most of
 * these cast the base parser to CustomMySQLParser and call one of its readers. The tokenizer table
 * decides which phrases reach that parser as single tokens. Each table is a function-local static,
 * built on first use and handed out by const reference afterwards, so threads can share it.
 * register_mysql_dialect ties the parts together and has to run before the dialect is looked up by
 * name.
 */
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using sqlkit::Parsed;
using sqlkit::Parser;
using sqlkit::PropertyArgs;
using TT = sqlkit::TokenType;

// The cast is unchecked: the callbacks below are valid only in tables run by a CustomMySQLParser,
// which is what make_parser creates.
CustomMySQLParser& self(Parser& p) { return static_cast<CustomMySQLParser&>(p); }

Parsed property_assignment(Parser& p, const sqlkit::NodeClass* cls) {
  return p.parse_property_assignment(cls);
}

// A statement held as text shows that text, in any dialect.
std::string render_ddl_statement(const sqlkit::Expr& node, std::string_view) {
  // The text goes in without quotes or escaping, so a statement that holds quotes or parentheses
  // is shown exactly as stored.
  return "_DdlStatement(this=" + std::string(node.text(sqlkit::key::this_)) + ")";
}

}  // namespace

// The node classes are registered by the first call, and later calls return the same pointers.
// Static initialization lets one thread do the work while others wait.
const MySQLNodes& mysql_nodes() {
  static const MySQLNodes nodes = [] {
    MySQLNodes n{};
    n.PartitionAction = sqlkit::register_node_class("_PartitionAction", {sqlkit::exp::Expression},
                                                    {{"this", true}, {"expressions", false}});
    n.AlterPartitionBy = sqlkit::register_node_class(
        "_AlterPartitionBy", {sqlkit::exp::Expression},
        {{mysql_keys::kPartitionType, true}, {mysql_keys::kPartitionCols, false}});
    // Takes the same keys as _AlterPartitionBy but derives from Property, as it stands among a
    // table's properties and not as an ALTER action.
    n.PartitionByProperty = sqlkit::register_node_class(
        "_PartitionByProperty", {sqlkit::exp::Property},
        {{mysql_keys::kPartitionType, true}, {mysql_keys::kPartitionCols, false}});
    // Only _DdlStatement gets a renderer of its own; the three classes above are registered
    // without options.
    sqlkit::NodeClassOptions text_form;
    text_form.renderer = &render_ddl_statement;
    n.DdlStatement = sqlkit::register_node_class("_DdlStatement", {sqlkit::exp::Expression},
                                                 {{"this", true}}, text_form);
    return n;
  }();
  return nodes;
}

// Starts from a copy of the MySQL tables, so entries not named here keep the library's behaviour
// and the library's own tables stay as they are. Assigning through [] replaces an inherited entry
// of the same key.
const sqlkit::ParserTables& CustomMySQLParser::class_tables() {
  static const sqlkit::ParserTables tables = [] {
    sqlkit::ParserTables t = MySQLParser::class_tables();

    t.property_parsers["PARTITION BY"] = [](Parser& p, const PropertyArgs&) -> Parsed {
      return self(p).parse_partition_by_or_consume();
    };
    // sqlkit has no tablespace property: the name is passed over.
    t.property_parsers["TABLESPACE"] = [](Parser& p, const PropertyArgs&) -> Parsed {
      return self(p).consume_table_option();
    };

    // MariaDB's NEXT VALUE FOR s: the sequence's next number.
    t.no_paren_function_parsers["NEXT"] = [](Parser& p) { return p.parse_next_value_for(); };

    t.alterables.insert(TT::DATABASE);
    t.alterables.insert(TT::SCHEMA);

    // STORAGE and COLUMN_FORMAT share one reader, which is not told which of the two words led to
    // it.
    t.constraint_parsers["STORAGE"] = [](Parser& p) { return self(p).parse_storage_constraint(); };
    t.constraint_parsers["COLUMN_FORMAT"] = [](Parser& p) {
      return self(p).parse_storage_constraint();
    };
    t.constraint_parsers["BINARY"] = [](Parser& p) { return self(p).parse_binary_attribute(); };
    t.constraint_parsers["COMMENT"] = [](Parser& p) {
      return self(p).parse_comment_constraint_or_skip();
    };
    t.constraint_parsers["CHECK"] = [](Parser& p) {
      return self(p).parse_check_constraint_mysql();
    };
    // This reader serves several attributes, so each entry passes its own keyword along; a new
    // attribute needs the same spelling in the key and in the argument.
    t.constraint_parsers["SIGNED"] = [](Parser& p) {
      return self(p).parse_column_attribute("SIGNED");
    };
    t.constraint_parsers["VISIBLE"] = [](Parser& p) {
      return self(p).parse_column_attribute("VISIBLE");
    };
    t.constraint_parsers["PERSISTENT"] = [](Parser& p) {
      return self(p).parse_column_attribute("PERSISTENT");
    };
    t.constraint_parsers["SRID"] = [](Parser& p) { return self(p).parse_column_attribute("SRID"); };
    // MariaDB's PERIOD FOR p (start, end): an application-time period of two columns, which
    // adds none.
    t.constraint_parsers["PERIOD"] = [](Parser& p) -> sqlkit::Expr* {
      // FOR tells the two meanings of PERIOD apart. Without it the library's reader takes over,
      // fetched from the base tables because this entry has replaced it in the copy; looking it up
      // in these tables would lead straight back here.
      if (!p.match_token(TT::FOR)) {
        return sqlkit::MySQLParser::class_tables().constraint_parsers.at("PERIOD")(p);
      }
      // The period's name is read only to get past it; the node keeps just the bounds.
      p.parse_id_var();
      sqlkit::Exprs bounds = p.parse_wrapped_id_vars();
      // PERIOD FOR p (s, e) gives this = s and expression = e. With one column the expression is
      // null, with none both are null, and columns after the second are dropped.
      return p.build(sqlkit::exp::PeriodForSystemTimeConstraint,
                     {{sqlkit::key::this_, bounds.empty() ? nullptr : bounds.front()},
                      {sqlkit::key::expression, bounds.size() < 2 ? nullptr : bounds[1]}});
    };
    // CREATE TABLE ... WITH SYSTEM VERSIONING: MariaDB keeps the table's history, which holds
    // no lineage.
    t.property_parsers["WITH"] = [](Parser& p, const PropertyArgs& args) -> Parsed {
      // Other uses of WITH go to the library's reader below, which also needs the args it was
      // called with.
      if (p.match_text_seq({"SYSTEM", "VERSIONING"})) {
        return p.build(
            sqlkit::exp::Property,
            {{sqlkit::key::this_, "SYSTEM VERSIONING"},
             {sqlkit::key::value, p.make(sqlkit::exp::Boolean, {{sqlkit::key::this_, true}})}});
      }
      return sqlkit::MySQLParser::class_tables().property_parsers.at("WITH")(p, args);
    };

    // A reference, so the entries below land in the copied table t; a plain auto would fill a
    // separate map and lose them.
    auto& alter = t.alter_parsers;
    alter["ADD"] = [](Parser& p) { return self(p).parse_alter_add_mysql(); };
    alter["PARTITION BY"] = [](Parser& p) -> Parsed { return self(p).parse_alter_partition_by(); };
    alter["ENGINE"] = [](Parser& p) { return property_assignment(p, sqlkit::exp::EngineProperty); };
    alter["ROW_FORMAT"] = [](Parser& p) {
      return property_assignment(p, sqlkit::exp::RowFormatProperty);
    };
    alter["COMMENT"] = [](Parser& p) {
      return property_assignment(p, sqlkit::exp::SchemaCommentProperty);
    };
    alter["AUTO_INCREMENT"] = [](Parser& p) {
      return property_assignment(p, sqlkit::exp::AutoIncrementProperty);
    };
    // CHARACTER SET and CHARSET are two spellings of one option and need separate keys to reach
    // the same reader.
    alter["CHARACTER SET"] = [](Parser& p) -> Parsed {
      return self(p).parse_alter_character_set();
    };
    alter["CHARSET"] = [](Parser& p) -> Parsed { return self(p).parse_alter_character_set(); };
    alter["DEFAULT"] = [](Parser& p) -> Parsed { return self(p).parse_alter_default_option(); };
    // The partition actions differ only in their name, which is passed to a common reader.
    // COALESCE has a reader of its own.
    alter["TRUNCATE"] = [](Parser& p) -> Parsed {
      return self(p).parse_alter_partition_action("TRUNCATE");
    };
    alter["COALESCE"] = [](Parser& p) -> Parsed {
      return self(p).parse_alter_partition_coalesce();
    };
    alter["ANALYZE"] = [](Parser& p) -> Parsed {
      return self(p).parse_alter_partition_action("ANALYZE");
    };
    alter["CHECK"] = [](Parser& p) -> Parsed {
      return self(p).parse_alter_partition_action("CHECK");
    };
    alter["DISCARD"] = [](Parser& p) -> Parsed {
      return self(p).parse_alter_partition_action("DISCARD");
    };
    alter["IMPORT"] = [](Parser& p) -> Parsed {
      return self(p).parse_alter_partition_action("IMPORT");
    };
    alter["READ"] = [](Parser& p) -> Parsed { return self(p).parse_alter_read_only(); };
    alter["DROP"] = [](Parser& p) -> Parsed { return self(p).parse_alter_drop_mysql(); };
    // RENAME AS u is RENAME TO u.
    alter["RENAME"] = [](Parser& p) -> Parsed {
      // The result is ignored because AS is optional: for RENAME AS u it is passed over and u is
      // left for the rename reader, while RENAME TO u goes there untouched.
      p.match_token(TT::ALIAS);
      return p.parse_alter_table_rename();
    };
    alter["CONVERT"] = [](Parser& p) -> Parsed { return self(p).parse_alter_convert(); };
    return t;
  }();
  return tables;
}

// Built from a copy of the "mysql" tokenizer's tables, so the library's dialect keeps its own
// keywords.
const sqlkit::Tokenizer& CustomMySQL::class_tokenizer() {
  static const sqlkit::Tokenizer tokenizer = [] {
    sqlkit::Tokenizer::Tables t = sqlkit::Tokenizer::for_dialect("mysql").tables();
    // As keywords of type NONE these phrases stay single tokens, and the words after them are
    // tokenized normally. The statement readers depend on that: a COMMAND token would take the
    // rest of the statement as one piece of text.
    for (const char* keyword :
         {"LOCK TABLES", "UNLOCK TABLES", "PREPARE", "EXECUTE", "DEALLOCATE PREPARE"}) {
      t.keywords[keyword] = TT::NONE;
    }
    // The spatial column types, which sqlkit's MySQL reads as names.
    t.keywords["POINT"] = TT::POINT;
    t.keywords["LINESTRING"] = TT::LINESTRING;
    t.keywords["MULTILINESTRING"] = TT::MULTILINESTRING;
    t.keywords["POLYGON"] = TT::POLYGON;
    t.keywords["MULTIPOLYGON"] = TT::MULTIPOLYGON;
    // MariaDB's system-versioned tables: FROM t FOR SYSTEM_TIME ALL | AS OF ts | ..., and
    // PERIOD FOR SYSTEM_TIME (a, b), read as T-SQL's are.
    t.keywords["FOR SYSTEM_TIME"] = TT::TIMESTAMP_SNAPSHOT;
    return sqlkit::Tokenizer(std::make_shared<const sqlkit::Tokenizer::Tables>(std::move(t)));
  }();
  return tokenizer;
}

const sqlkit::DialectSettings& CustomMySQL::class_settings() {
  // Calling class_tokenizer() here builds the tokenizer before the settings that are finished with
  // it, whichever of the two is asked for first.
  static const sqlkit::DialectSettings settings =
      finish_settings(sqlkit::MySQL::class_settings(), class_tokenizer());
  return settings;
}

CustomMySQL::CustomMySQL() : sqlkit::MySQL("custommysql", class_settings(), class_tokenizer()) {}

// Must return a CustomMySQLParser, since the callbacks in class_tables cast to it. The tokenizer
// is passed by address and not copied.
std::unique_ptr<sqlkit::Parser> CustomMySQL::make_parser(sqlkit::ErrorLevel error_level,
                                                         int error_message_context,
                                                         int max_errors) const {
  return std::make_unique<CustomMySQLParser>(settings(), error_level, error_message_context,
                                             max_errors, &tokenizer());
}

void register_mysql_dialect() {
  // Repeated and concurrent calls are harmless: one caller runs the block and the others wait for
  // it. If it throws, the flag stays unset and the next call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    // Node classes are registered before the dialect, so that they exist by the time a parser can
    // be made through its name.
    install_procedural_nodes();
    mysql_nodes();
    sqlkit::Dialect::register_dialect<CustomMySQL>("custommysql");
  });
}

}  // namespace ostrel::lineage::parser::dialects
