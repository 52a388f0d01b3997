#pragma once
// Where the data-source password key comes from.
#include <string>

namespace ostrel::storage {

// OSTREL_ENCRYPTION_KEY when set and not empty; otherwise ".encryption_key" beside the database,
// generated (owner-only, with a WARNING naming the path) only while no stored password needs an
// earlier key. Throws, naming the variable and never showing a key, for a malformed key or for
// stored passwords without any key.
std::string resolve_encryption_key(const std::string& db_path);

}  // namespace ostrel::storage
