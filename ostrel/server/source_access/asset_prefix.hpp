#pragma once
// The name a data source's harvested assets carry before "::": what the user gave (a database
// name, or a file's name as it was uploaded), never the folders where the server keeps a file.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/catalog/models/core_assets.hpp"

namespace ostrel::server::source_access {

// The folder of the data directory that uploaded database files land in.
inline constexpr std::string_view UPLOAD_FOLDER = "uploaded_databases";

// The stored name of an upload: its safe name with "_" and `tag` before the extension, so that
// two uploads of one name never meet.
std::string stored_upload_name(std::string_view stem, std::string_view extension,
                               std::string_view tag);

// A file source's database is a path: its assets go under the file's name, without the tag an
// upload added; any other source's under its database as given.
std::string asset_prefix(const catalog::DataSource& source);

// What the fqns of the source's stored assets start with: its asset prefix and "::" and, when it
// differs, its database as given (the name harvests used to take) and "::".
std::vector<std::string> stored_fqn_prefixes(const catalog::DataSource& source);
bool starts_with_any(std::string_view fqn, const std::vector<std::string>& prefixes);

}  // namespace ostrel::server::source_access
