#pragma once
// ODBC/JDBC outer-join escapes, "{oj <join>}": drivers strip the wrapper before the text reaches
// the database, and so does the front end before parsing. Other escapes and braces pass as they
// are. Characters are scanned as they stand: quotes and comments are not recognised.
#include <string>
#include <string_view>

namespace ostrel::lineage::parser {

// Whether an escape opening ("{", optional blanks, OJ, then no letter or digit) starts anywhere.
bool contains_odbc_oj(std::string_view sql);

// `sql` with every top-level escape replaced by its trimmed contents; nested escapes survive one
// call, and an escape left open keeps everything after its keyword.
std::string unwrap_odbc_escapes(std::string_view sql);

}  // namespace ostrel::lineage::parser
