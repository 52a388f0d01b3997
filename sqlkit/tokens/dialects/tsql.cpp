// T-SQL: edits over the default tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from an edited copy of the base tables. Keyword types and the command
// set are edited together, since whether a word starts a command depends on the type it maps to.
const Tokenizer& tsql() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = base().tables();
    t.quotes = {{"'", "'"}, {"\"", "\""}};
    // The double quote appears here and among the string quotes above, as T-SQL reads it either
    // way depending on the QUOTED_IDENTIFIER setting.
    t.identifiers = {{"[", "]"}, {"\"", "\""}};
    t.hex_strings = {{"0x", ""}, {"0X", ""}};
    // These characters may be part of T-SQL names, as in `#temp` and `@name`.
    t.var_single_tokens = std::string("#$@");
    t.commands.insert(TokenType::END);
    // EXEC maps to the EXECUTE type below, so this takes both spellings out of the command set.
    t.commands.erase(TokenType::EXECUTE);
    // TINYINT is unsigned in T-SQL, 0 to 255, hence UTINYINT. TIMESTAMP is a synonym of ROWVERSION
    // and holds no time; the type with a time zone is DATETIMEOFFSET. OUTPUT shares the RETURNING
    // type.
    put(t.keywords, {
                        {"TINYINT", TokenType::UTINYINT},
                        {"TIMESTAMP", TokenType::ROWVERSION},
                        {"CLUSTERED INDEX", TokenType::INDEX},
                        {"DATETIME2", TokenType::DATETIME2},
                        {"DATETIMEOFFSET", TokenType::TIMESTAMPTZ},
                        {"DECLARE", TokenType::DECLARE},
                        {"EXEC", TokenType::EXECUTE},
                        {"FOR SYSTEM_TIME", TokenType::TIMESTAMP_SNAPSHOT},
                        {"GO", TokenType::COMMAND},
                        {"IMAGE", TokenType::IMAGE},
                        {"MONEY", TokenType::MONEY},
                        {"NONCLUSTERED INDEX", TokenType::INDEX},
                        {"NTEXT", TokenType::TEXT},
                        {"OPTION", TokenType::OPTION},
                        {"OUTPUT", TokenType::RETURNING},
                        {"PRINT", TokenType::COMMAND},
                        {"PROC", TokenType::PROCEDURE},
                        {"ROWVERSION", TokenType::ROWVERSION},
                        {"SMALLDATETIME", TokenType::SMALLDATETIME},
                        {"SMALLMONEY", TokenType::SMALLMONEY},
                        {"SQL_VARIANT", TokenType::VARIANT},
                        {"SYSTEM_USER", TokenType::CURRENT_USER},
                        {"TOP", TokenType::TOP},
                        {"UNIQUEIDENTIFIER", TokenType::UUID},
                        {"UPDATE STATISTICS", TokenType::COMMAND},
                        {"XML", TokenType::XML},
                    });
    t.keywords.erase("/*+");
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
