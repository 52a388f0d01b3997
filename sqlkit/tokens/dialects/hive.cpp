// Hive: edits over the default tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from an edited copy of the base tables. Spark 2 starts from these
// tables, and Spark and Databricks from its own, so an edit here reaches all three unless one of
// them overrides it.
const Tokenizer& hive() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = base().tables();
    t.quotes = {{"'", "'"}, {"\"", "\""}};
    // The double quote now delimits strings, so only the backtick is left for quoting names.
    t.identifiers = {{"`", "`"}};
    t.string_escapes = std::string("\\");
    t.identifiers_can_start_with_digit = true;
    // Maps a number's suffix to its type: `10L` is a BIGINT and `1.5BD` a DECIMAL.
    t.numeric_literals = {{"L", "BIGINT"}, {"S", "SMALLINT"}, {"Y", "TINYINT"},
                          {"D", "DOUBLE"}, {"F", "FLOAT"},    {"BD", "DECIMAL"}};
    t.single_tokens['$'] = TokenType::PARAMETER;
    // A key of several words yields one token, so ADD JAR is a command while ADD alone keeps its
    // inherited meaning.
    put(t.keywords, {
                        {"ADD ARCHIVE", TokenType::COMMAND},
                        {"ADD ARCHIVES", TokenType::COMMAND},
                        {"ADD FILE", TokenType::COMMAND},
                        {"ADD FILES", TokenType::COMMAND},
                        {"ADD JAR", TokenType::COMMAND},
                        {"ADD JARS", TokenType::COMMAND},
                        {"MINUS", TokenType::EXCEPT},
                        {"MSCK REPAIR", TokenType::COMMAND},
                        {"REFRESH", TokenType::REFRESH},
                        {"TIMESTAMP AS OF", TokenType::TIMESTAMP_SNAPSHOT},
                        {"VERSION AS OF", TokenType::VERSION_SNAPSHOT},
                        {"SERDEPROPERTIES", TokenType::SERDE_PROPERTIES},
                    });
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
