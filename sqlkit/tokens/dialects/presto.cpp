// Presto: edits over the default tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from an edited copy of the base tables. Trino copies the result and
// adds to it, so edits here reach Trino as well.
const Tokenizer& presto() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = base().tables();
    t.hex_strings = {{"x'", "'"}, {"X'", "'"}};
    t.unicode_strings = {{"U&'", "'"}, {"u&'", "'"}};
    t.nested_comments = false;
    // DESCRIBE INPUT and DESCRIBE OUTPUT are commands as whole phrases; DESCRIBE by itself keeps
    // its inherited entry.
    put(t.keywords, {
                        {"ROW", TokenType::STRUCT},
                        {"DEALLOCATE PREPARE", TokenType::COMMAND},
                        {"DESCRIBE INPUT", TokenType::COMMAND},
                        {"DESCRIBE OUTPUT", TokenType::COMMAND},
                        {"RESET SESSION", TokenType::COMMAND},
                        {"START", TokenType::BEGIN},
                        {"MATCH_RECOGNIZE", TokenType::MATCH_RECOGNIZE},
                        {"IPADDRESS", TokenType::IPADDRESS},
                        {"IPPREFIX", TokenType::IPPREFIX},
                        {"TDIGEST", TokenType::TDIGEST},
                        {"HYPERLOGLOG", TokenType::HLLSKETCH},
                    });
    t.keywords.erase("/*+");
    // Leaves QUALIFY free to be read as an ordinary name.
    t.keywords.erase("QUALIFY");
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
