// Oracle: edits over the default tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from an edited copy of the base tables; changing the copy leaves base
// and the dialects built on it as they were.
const Tokenizer& oracle() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = base().tables();
    t.unicode_strings = {{"U'", "'"}, {"u'", "'"}};
    // Oracle allows `#` and `$` inside names, as in `V$SESSION`.
    t.var_single_tokens = std::string("#$@");
    t.nested_comments = false;
    // `(+)` is one key so that the old outer join mark arrives as a single token and not as a
    // bracketed plus. MINUS takes the EXCEPT type because it is Oracle's name for that set
    // operation.
    put(t.keywords, {
                        {"(+)", TokenType::JOIN_MARKER},
                        {"^=", TokenType::NEQ},
                        {"BINARY_DOUBLE", TokenType::DOUBLE},
                        {"BINARY_FLOAT", TokenType::FLOAT},
                        {"BULK COLLECT INTO", TokenType::BULK_COLLECT_INTO},
                        {"COLUMNS", TokenType::COLUMN},
                        {"MATCH_RECOGNIZE", TokenType::MATCH_RECOGNIZE},
                        {"MINUS", TokenType::EXCEPT},
                        {"ORDER SIBLINGS BY", TokenType::ORDER_SIBLINGS_BY},
                        {"SAMPLE", TokenType::TABLE_SAMPLE},
                        {"START", TokenType::BEGIN},
                        {"TOP", TokenType::TOP},
                        {"SYSTIMESTAMP", TokenType::SYSTIMESTAMP},
                    });
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
