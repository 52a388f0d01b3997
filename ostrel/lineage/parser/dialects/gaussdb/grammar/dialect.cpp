/*
 * Builds the customgaussdb dialect out of sqlkit's Postgres one by changing its keyword table and
 * settings. Both results are function-local statics, made on first use and shared by all instances
 * of the dialect, which in turn creates the GaussDB parser and generator. register_gaussdb_dialect
 * makes the dialect known to sqlkit by name.
 */
#include <memory>
#include <mutex>
#include <utility>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/generator.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {

using TT = sqlkit::TokenType;

const sqlkit::Tokenizer& CustomGaussDB::class_tokenizer() {
  static const sqlkit::Tokenizer tokenizer = [] {
    sqlkit::Tokenizer::Tables t = sqlkit::Tokenizer::for_dialect("postgres").tables();
    // RENAME reaches the statement table as ordinary tokens (RENAME TABLE).
    t.commands.erase(TT::RENAME);
    // Words read by their text are plain VAR tokens, so that no library rule claims them.
    for (const char* word : {"EXPLAIN", "CALL", "EXECUTE", "SQL SECURITY", "CURSOR", "FETCH",
                             "OPEN", "CLOSE", "GOTO"}) {
      // GaussDBParser::parse_statement looks for EXPLAIN, CALL, CURSOR and the like only under
      // VAR; with another token type they would bypass its rules.
      t.keywords[word] = TT::VAR;
    }
    t.keywords["DECLARE"] = TT::DECLARE;
    t.keywords["POLYGON"] = TT::POLYGON;
    t.keywords["MULTIPOLYGON"] = TT::MULTIPOLYGON;
    t.keywords["LINESTRING"] = TT::LINESTRING;
    // Geometric types, and the property words found by their text.
    for (const char* word :
         {"BOX", "PATH", "LSEG", "CIRCLE", "ENABLE", "DISABLE", "TABLESPACE", "LOCAL"}) {
      t.keywords[word] = TT::USERDEFINED;
    }
    t.keywords["BULK COLLECT INTO"] = TT::BULK_COLLECT_INTO;
    // FORALL shares the type of FOR, so parse_statement tells them apart by text, and a script
    // with either one goes through chunk merging.
    t.keywords["FORALL"] = TT::FOR;
    t.keywords["ORDER SIBLINGS BY"] = TT::ORDER_SIBLINGS_BY;
    // START TRANSACTION takes the BEGIN branch of parse_statement, where the word TRANSACTION
    // keeps it from being read as a block. BlockScanner compares text, so START opens no level.
    t.keywords["START"] = TT::BEGIN;
    return sqlkit::Tokenizer(std::make_shared<const sqlkit::Tokenizer::Tables>(std::move(t)));
  }();
  return tokenizer;
}

const sqlkit::DialectSettings& CustomGaussDB::class_settings() {
  static const sqlkit::DialectSettings settings = [] {
    sqlkit::DialectSettings s = sqlkit::Postgres::class_settings();
    // Replaces the inherited set instead of adding to it.
    s.pseudocolumns = {"ROWNUM", "ROWID", "LEVEL"};
    return finish_settings(std::move(s), class_tokenizer());
  }();
  return settings;
}

CustomGaussDB::CustomGaussDB()
    : sqlkit::Postgres("customgaussdb", class_settings(), class_tokenizer()) {}

std::unique_ptr<sqlkit::Parser> CustomGaussDB::make_parser(sqlkit::ErrorLevel error_level,
                                                           int error_message_context,
                                                           int max_errors) const {
  return std::make_unique<GaussDBParser>(settings(), error_level, error_message_context, max_errors,
                                         &tokenizer());
}

std::unique_ptr<sqlkit::Generator> CustomGaussDB::make_generator(
    const sqlkit::GeneratorOptions& options) const {
  return std::make_unique<GaussDBGenerator>(settings(), options);
}

// May be called repeatedly and from several threads: the setup runs once, and the node kinds are
// in place before the dialect can be looked up. If a step throws, the next call tries again.
void register_gaussdb_dialect() {
  static std::once_flag once;
  std::call_once(once, [] {
    install_procedural_nodes();
    gaussdb_nodes();
    sqlkit::Dialect::register_dialect<CustomGaussDB>("customgaussdb");
  });
}

}  // namespace ostrel::lineage::parser::dialects
