/*
 * Derives the name that a source's assets are filed under and builds the matching stored file
 * names. stored_upload_name adds the tag that name_as_uploaded removes, so their formats must
 * change together; asset_prefix allows the removal only inside the upload folder.
 */
#include "ostrel/server/source_access/asset_prefix.hpp"

#include <algorithm>

namespace ostrel::server::source_access {
namespace {

constexpr std::size_t TAG_LENGTH = 8;

// Lowercase hexadecimal only, so "1A2B3C4D" is no tag.
bool is_tag(std::string_view text) {
  if (text.size() != TAG_LENGTH) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// "orders_1a2b3c4d.db" was uploaded as "orders.db".
std::string name_as_uploaded(std::string_view stored) {
  const std::size_t dot = stored.rfind('.');
  // The dot needs room before it for "_" and eight characters, which also keeps `tag - 1` from
  // wrapping around.
  if (dot == std::string_view::npos || dot < TAG_LENGTH + 1) return std::string(stored);
  const std::size_t tag = dot - TAG_LENGTH;
  if (stored[tag - 1] != '_' || !is_tag(stored.substr(tag, TAG_LENGTH))) {
    return std::string(stored);
  }
  // In "orders_1a2b3c4d.db" the dot is at 15 and the tag at 7, so the first 6 characters and ".db"
  // remain.
  return std::string(stored.substr(0, tag - 1)) + std::string(stored.substr(dot));
}

bool names_a_file(const catalog::DataSource& source) {
  return source.type == catalog::DataSourceType::SQLITE ||
         source.type == catalog::DataSourceType::DUCKDB;
}

}  // namespace

std::string stored_upload_name(std::string_view stem, std::string_view extension,
                               std::string_view tag) {
  // Only the first eight characters of the tag are used. A shorter one would not be recognised
  // when the name is read back.
  return std::string(stem) + "_" + std::string(tag.substr(0, TAG_LENGTH)) + std::string(extension);
}

std::string asset_prefix(const catalog::DataSource& source) {
  if (!names_a_file(source)) return source.database;
  // Either separator: a path written on Windows names its file after the last backslash.
  const std::size_t last = source.database.find_last_of("/\\");
  // A bare file name has no folder to mark it as an upload, so it stays as it is.
  if (last == std::string::npos) return source.database;
  const std::string_view name = std::string_view(source.database).substr(last + 1);
  // A path ending in a separator names no file, and an empty prefix would be of no use.
  if (name.empty()) return source.database;
  const std::string_view above = std::string_view(source.database).substr(0, last);
  const std::size_t folder_start = above.find_last_of("/\\");
  const std::string_view folder =
      folder_start == std::string_view::npos ? above : above.substr(folder_start + 1);
  return folder == UPLOAD_FOLDER ? name_as_uploaded(name) : std::string(name);
}

std::vector<std::string> stored_fqn_prefixes(const catalog::DataSource& source) {
  const std::string prefix = asset_prefix(source);
  std::vector<std::string> out = {prefix + "::"};
  // Equal names would only repeat the first entry.
  if (prefix != source.database) out.push_back(source.database + "::");
  return out;
}

bool starts_with_any(std::string_view fqn, const std::vector<std::string>& prefixes) {
  return std::ranges::any_of(prefixes,
                             [fqn](const std::string& prefix) { return fqn.starts_with(prefix); });
}

}  // namespace ostrel::server::source_access
