// MySQL: edits over the default tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from an edited copy of the base tables. Doris and StarRocks copy the
// result, so a change here changes how both of them read text too.
const Tokenizer& mysql() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = base().tables();
    // Double quotes delimit strings here, as MySQL does by default, which is why the identifier
    // list below holds the backtick alone.
    t.quotes = {{"'", "'"}, {"\"", "\""}};
    t.identifiers = {{"`", "`"}};
    // The quoted form takes either case of the letter but the `0b` form only the lower one: MySQL
    // reads `0b01` as a literal and `0B01` as a name. The same holds for `0x` in the next list.
    t.bit_strings = {{"b'", "'"}, {"B'", "'"}, {"0b", ""}};
    t.hex_strings = {{"x'", "'"}, {"X'", "'"}, {"0x", ""}};
    t.comments = {{"--", ""}, {"#", ""}, {"/*", "*/"}};
    // Either quote character or a backslash can escape, so `'it''s'` and `'it\'s'` both hold one
    // apostrophe.
    t.string_escapes = std::string("'\"\\");
    // The characters to which MySQL gives a meaning after a backslash, such as `\n` for a newline,
    // `\0` for NUL and `\Z` for Control-Z. `%` and `_` are among them because `\%` and `\_` stand
    // for the literal characters in LIKE patterns.
    t.escape_follow_chars = std::string("%0Z_bnrt");
    t.nested_comments = false;
    t.identifiers_can_start_with_digit = true;
    // These two edits change which token types count as commands, not the keyword table: REPLACE
    // joins the set and SHOW leaves it.
    t.commands.insert(TokenType::REPLACE);
    t.commands.erase(TokenType::SHOW);
    // Replaces an inherited entry or adds a new one. UNSIGNED and UNSIGNED INTEGER both give
    // UBIGINT; without the longer key, INTEGER would be left over as a second token. The
    // underscore names are character set introducers, as in `_utf8mb4'abc'`, and each supported
    // set needs its own entry. Several words share a type with a synonym, such as EXPLAIN with
    // DESCRIBE.
    put(t.keywords, {
                        {"BLOB", TokenType::BLOB},
                        {"TIMESTAMP", TokenType::TIMESTAMPTZ},
                        {"EXPLAIN", TokenType::DESCRIBE},
                        {"CHARSET", TokenType::CHARACTER_SET},
                        {"DISTINCTROW", TokenType::DISTINCT},
                        {"FORCE", TokenType::FORCE},
                        {"IGNORE", TokenType::IGNORE},
                        {"KEY", TokenType::KEY},
                        {"LOCK TABLES", TokenType::COMMAND},
                        {"MEMBER OF", TokenType::MEMBER_OF},
                        {"MOD", TokenType::MOD},
                        {"SEPARATOR", TokenType::SEPARATOR},
                        {"SERIAL", TokenType::SERIAL},
                        {"SIGNED", TokenType::BIGINT},
                        {"SIGNED INTEGER", TokenType::BIGINT},
                        {"SOUNDS LIKE", TokenType::SOUNDS_LIKE},
                        {"START", TokenType::BEGIN},
                        {"UNLOCK TABLES", TokenType::COMMAND},
                        {"UNSIGNED", TokenType::UBIGINT},
                        {"UNSIGNED INTEGER", TokenType::UBIGINT},
                        {"YEAR", TokenType::YEAR},
                        {"_ARMSCII8", TokenType::INTRODUCER},
                        {"_ASCII", TokenType::INTRODUCER},
                        {"_BIG5", TokenType::INTRODUCER},
                        {"_BINARY", TokenType::INTRODUCER},
                        {"_CP1250", TokenType::INTRODUCER},
                        {"_CP1251", TokenType::INTRODUCER},
                        {"_CP1256", TokenType::INTRODUCER},
                        {"_CP1257", TokenType::INTRODUCER},
                        {"_CP850", TokenType::INTRODUCER},
                        {"_CP852", TokenType::INTRODUCER},
                        {"_CP866", TokenType::INTRODUCER},
                        {"_CP932", TokenType::INTRODUCER},
                        {"_DEC8", TokenType::INTRODUCER},
                        {"_EUCJPMS", TokenType::INTRODUCER},
                        {"_EUCKR", TokenType::INTRODUCER},
                        {"_GB18030", TokenType::INTRODUCER},
                        {"_GB2312", TokenType::INTRODUCER},
                        {"_GBK", TokenType::INTRODUCER},
                        {"_GEOSTD8", TokenType::INTRODUCER},
                        {"_GREEK", TokenType::INTRODUCER},
                        {"_HEBREW", TokenType::INTRODUCER},
                        {"_HP8", TokenType::INTRODUCER},
                        {"_KEYBCS2", TokenType::INTRODUCER},
                        {"_KOI8R", TokenType::INTRODUCER},
                        {"_KOI8U", TokenType::INTRODUCER},
                        {"_LATIN1", TokenType::INTRODUCER},
                        {"_LATIN2", TokenType::INTRODUCER},
                        {"_LATIN5", TokenType::INTRODUCER},
                        {"_LATIN7", TokenType::INTRODUCER},
                        {"_MACCE", TokenType::INTRODUCER},
                        {"_MACROMAN", TokenType::INTRODUCER},
                        {"_SJIS", TokenType::INTRODUCER},
                        {"_SWE7", TokenType::INTRODUCER},
                        {"_TIS620", TokenType::INTRODUCER},
                        {"_UCS2", TokenType::INTRODUCER},
                        {"_UJIS", TokenType::INTRODUCER},
                        {"_UTF8", TokenType::INTRODUCER},
                        {"_UTF16", TokenType::INTRODUCER},
                        {"_UTF16LE", TokenType::INTRODUCER},
                        {"_UTF32", TokenType::INTRODUCER},
                        {"_UTF8MB3", TokenType::INTRODUCER},
                        {"_UTF8MB4", TokenType::INTRODUCER},
                        {"@@", TokenType::SESSION_PARAMETER},
                    });
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
