// Teradata: edits over the default tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from an edited copy of the base tables, mostly to give Teradata's
// abbreviations and word operators the token types of their standard forms.
const Tokenizer& teradata() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = base().tables();
    t.hex_strings = {{"X'", "'"}, {"x'", "'"}, {"0x", ""}};
    // `%` is no operator here; the remainder is written with the MOD keyword added below.
    t.single_tokens.erase('%');
    // Because the short forms share types with the long ones, `SEL a WHERE b GE 1` gives the same
    // token types as `SELECT a WHERE b >= 1`. BYTEINT is widened to SMALLINT.
    put(t.keywords, {
                        {"**", TokenType::DSTAR},
                        {"^=", TokenType::NEQ},
                        {"BYTEINT", TokenType::SMALLINT},
                        {"COLLECT", TokenType::COMMAND},
                        {"DEL", TokenType::DELETE},
                        {"EQ", TokenType::EQ},
                        {"GE", TokenType::GTE},
                        {"GT", TokenType::GT},
                        {"HELP", TokenType::COMMAND},
                        {"INS", TokenType::INSERT},
                        {"LE", TokenType::LTE},
                        {"LOCKING", TokenType::LOCK},
                        {"LT", TokenType::LT},
                        {"MINUS", TokenType::EXCEPT},
                        {"MOD", TokenType::MOD},
                        {"NE", TokenType::NEQ},
                        {"NOT=", TokenType::NEQ},
                        {"SAMPLE", TokenType::TABLE_SAMPLE},
                        {"SEL", TokenType::SELECT},
                        {"ST_GEOMETRY", TokenType::GEOMETRY},
                        {"TOP", TokenType::TOP},
                        {"UPD", TokenType::UPDATE},
                    });
    t.keywords.erase("/*+");
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
