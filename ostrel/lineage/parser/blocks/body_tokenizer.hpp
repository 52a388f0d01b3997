#pragma once
// The tokenizer a block reader reads a body with.
#include "sqlkit/dialects/dialect.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace ostrel::lineage::parser::blocks {

// The dialect's tokenizer without command words: a body's DECLARE, EXECUTE and FETCH are the
// block language's own words, not commands whose rest is text.
const sqlkit::Tokenizer& body_tokenizer(const sqlkit::Dialect& dialect);

}  // namespace ostrel::lineage::parser::blocks
