// ClickHouse: edits over the default tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer on the first call by copying the base tables, editing the copy and wrapping
// it; later calls return the same object. The object is allocated with `new` and not deleted, so
// the reference stays valid even while other statics are destroyed at exit.
const Tokenizer& clickhouse() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = base().tables();
    // Each list assignment replaces the inherited list whole, so the double quote has to be named
    // again beside the backtick.
    t.identifiers = {{"\"", "\""}, {"`", "`"}};
    t.bit_strings = {{"0b", ""}};
    t.hex_strings = {{"0x", ""}, {"0X", ""}};
    t.heredoc_strings = {{"$", "$"}};
    t.comments = {{"--", ""}, {"#", ""}, {"#!", ""}, {"/*", "*/"}};
    // Both the quote and the backslash escape, so `'it''s'` and `'it\'s'` are two spellings of one
    // string.
    t.string_escapes = std::string("'\\");
    t.identifier_escapes = std::string("\\");
    // The key is two characters, a backslash and a zero, and the value is one NUL byte. The count
    // constructor is needed because `std::string("\0")` would stop at the NUL and come out empty.
    t.unescaped_sequences["\\0"] = std::string(1, '\0');
    t.numbers_can_be_underscore_separated = true;
    t.identifiers_can_start_with_digit = true;
    // `$` also opens the heredoc pair above, so the two entries must change together.
    t.single_tokens['$'] = TokenType::HEREDOC_STRING;
    // The digits in these type names count bits, so UINT8 becomes UTINYINT and UINT64 becomes
    // UBIGINT. ATTACH is read as a generic command, while DETACH has a token type of its own.
    put(t.keywords, {
                        {".:", TokenType::DOTCOLON},
                        {".^", TokenType::DOTCARET},
                        {"ATTACH", TokenType::COMMAND},
                        {"DATE32", TokenType::DATE32},
                        {"DETACH", TokenType::DETACH},
                        {"DATETIME64", TokenType::DATETIME64},
                        {"DICTIONARY", TokenType::DICTIONARY},
                        {"DYNAMIC", TokenType::DYNAMIC},
                        {"ENUM8", TokenType::ENUM8},
                        {"ENUM16", TokenType::ENUM16},
                        {"EXCHANGE", TokenType::COMMAND},
                        {"FINAL", TokenType::FINAL},
                        {"FIXEDSTRING", TokenType::FIXEDSTRING},
                        {"FLOAT32", TokenType::FLOAT},
                        {"FLOAT64", TokenType::DOUBLE},
                        {"GLOBAL", TokenType::GLOBAL},
                        {"LOWCARDINALITY", TokenType::LOWCARDINALITY},
                        {"NESTED", TokenType::NESTED},
                        {"NOTHING", TokenType::NOTHING},
                        {"SAMPLE", TokenType::TABLE_SAMPLE},
                        {"TUPLE", TokenType::STRUCT},
                        {"UINT16", TokenType::USMALLINT},
                        {"UINT32", TokenType::UINT},
                        {"UINT64", TokenType::UBIGINT},
                        {"UINT8", TokenType::UTINYINT},
                        {"IPV4", TokenType::IPV4},
                        {"IPV6", TokenType::IPV6},
                        {"POINT", TokenType::POINT},
                        {"RING", TokenType::RING},
                        {"LINESTRING", TokenType::LINESTRING},
                        {"MULTILINESTRING", TokenType::MULTILINESTRING},
                        {"POLYGON", TokenType::POLYGON},
                        {"MULTIPOLYGON", TokenType::MULTIPOLYGON},
                        {"AGGREGATEFUNCTION", TokenType::AGGREGATEFUNCTION},
                        {"SIMPLEAGGREGATEFUNCTION", TokenType::SIMPLEAGGREGATEFUNCTION},
                        {"SYSTEM", TokenType::COMMAND},
                        {"PREWHERE", TokenType::PREWHERE},
                    });
    t.keywords.erase("/*+");
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
