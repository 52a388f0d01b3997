// PostgreSQL: edits over the default tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from an edited copy of the base tables. Redshift copies the result and
// then undoes some of these edits, so check its list when changing the string or escape settings
// here.
const Tokenizer& postgres() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = base().tables();
    t.bit_strings = {{"b'", "'"}, {"B'", "'"}};
    t.byte_strings = {{"e'", "'"}, {"E'", "'"}};
    // Only `e'...'` strings get the backslash from this line. In PostgreSQL a backslash in a plain
    // string is an ordinary character by default, so `'\n'` is two characters and `e'\n'` is one.
    t.byte_string_escapes = std::string("'\\");
    t.hex_strings = {{"x'", "'"}, {"X'", "'"}};
    // `$` has two uses in PostgreSQL: `$tag$...$tag$` quotes a string and `$1` is a parameter.
    // This line and the next four serve both.
    t.heredoc_strings = {{"$", "$"}};
    t.var_single_tokens = std::string("$");
    // A tag has to be an identifier, which cannot start with a digit; that is what separates `$1`
    // from an opening `$tag$`.
    t.heredoc_tag_is_identifier = true;
    // The type for a `$` that opens no heredoc.
    t.heredoc_string_alternative = TokenType::PARAMETER;
    t.single_tokens['$'] = TokenType::HEREDOC_STRING;
    // FLOAT without a precision is double precision in PostgreSQL, and INT8 counts bytes, hence
    // DOUBLE and BIGINT. OID and the REG names share one type. Some operator keys mean something
    // else in other dialects: `@@` is a text search match here and a session parameter prefix in
    // MySQL.
    put(t.keywords, {
                        {"INT8", TokenType::BIGINT},
                        {"FLOAT", TokenType::DOUBLE},
                        {"~", TokenType::RLIKE},
                        {"@@", TokenType::DAT},
                        {"@>", TokenType::AT_GT},
                        {"<@", TokenType::LT_AT},
                        {"?&", TokenType::QMARK_AMP},
                        {"?|", TokenType::QMARK_PIPE},
                        {"#-", TokenType::HASH_DASH},
                        {"|/", TokenType::PIPE_SLASH},
                        {"||/", TokenType::DPIPE_SLASH},
                        {"BIGSERIAL", TokenType::BIGSERIAL},
                        {"CSTRING", TokenType::PSEUDO_TYPE},
                        {"DECLARE", TokenType::COMMAND},
                        {"DO", TokenType::COMMAND},
                        {"EXEC", TokenType::COMMAND},
                        {"HSTORE", TokenType::HSTORE},
                        {"MONEY", TokenType::MONEY},
                        {"NAME", TokenType::NAME},
                        {"OID", TokenType::OBJECT_IDENTIFIER},
                        {"ONLY", TokenType::ONLY},
                        {"POINT", TokenType::POINT},
                        {"REFRESH", TokenType::COMMAND},
                        {"REINDEX", TokenType::COMMAND},
                        {"RESET", TokenType::COMMAND},
                        {"SERIAL", TokenType::SERIAL},
                        {"SMALLSERIAL", TokenType::SMALLSERIAL},
                        {"TYPE", TokenType::TYPE},
                        {"REGCLASS", TokenType::OBJECT_IDENTIFIER},
                        {"REGCOLLATION", TokenType::OBJECT_IDENTIFIER},
                        {"REGCONFIG", TokenType::OBJECT_IDENTIFIER},
                        {"REGDICTIONARY", TokenType::OBJECT_IDENTIFIER},
                        {"REGNAMESPACE", TokenType::OBJECT_IDENTIFIER},
                        {"REGOPER", TokenType::OBJECT_IDENTIFIER},
                        {"REGOPERATOR", TokenType::OBJECT_IDENTIFIER},
                        {"REGPROC", TokenType::OBJECT_IDENTIFIER},
                        {"REGPROCEDURE", TokenType::OBJECT_IDENTIFIER},
                        {"REGROLE", TokenType::OBJECT_IDENTIFIER},
                        {"REGTYPE", TokenType::OBJECT_IDENTIFIER},
                        {"XML", TokenType::XML},
                        {"VARIADIC", TokenType::VARIADIC},
                        {"INOUT", TokenType::INOUT},
                    });
    t.keywords.erase("/*+");
    // With the keyword gone, DIV can be read as a plain name, which PostgreSQL needs for its
    // `div(a, b)` function.
    t.keywords.erase("DIV");
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
