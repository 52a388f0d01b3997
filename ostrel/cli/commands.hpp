#pragma once
// The commands of `ostrel-cli` and the helpers they share. A command ends the program with a
// non-zero code by throwing CommandExit; anything else it throws is an unhandled error.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/storage/base.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::cli {

struct CommandExit {
  int code;
};

// Looked for in the working directory when neither --db-path nor --config is given.
inline constexpr std::string_view DEFAULT_CONFIG = "ostrel.toml";

struct AnalyzeOptions {
  std::string dialect;
  std::optional<std::string> sql;
  std::optional<std::string> file;
  std::string format = "json";
  std::optional<std::string> db_path;
  std::optional<std::string> config;
  std::string project = "default";
};

struct StoreOptions {
  std::optional<std::string> db_path;
  std::optional<std::string> config;
};

struct ProjectExportOptions {
  std::string project;
  std::string db_path;
  std::string output;
};

void analyze(const AnalyzeOptions& options);
void dialects_list();
void project_create(const std::string& name, const std::string& description,
                    const StoreOptions& store);
void project_list(const StoreOptions& store);
void project_export(const ProjectExportOptions& options);

std::shared_ptr<const lineage::parser::DialectRegistry> get_registry();

// The dialect in quotes, the dialects whose names resemble it, and where the whole list is: one
// line.
std::string unknown_dialect_message(const lineage::parser::DialectRegistry& registry,
                                    std::string_view dialect);

// The store --db-path names, else the one a configuration file describes, else none; a --config
// path with nothing there ends the command (code 2).
std::unique_ptr<storage::StorageBackend> open_backend(const std::optional<std::string>& db_path,
                                                      const std::optional<std::string>& config);

// The nodes, the edges and any warnings of the graph, unfiltered, on standard output.
void print_table(const lineage::LineageGraph& graph);

// A path as the platform shows it normalised: no repeated separators, no "." parts; ".." kept.
std::string display_path(std::string_view path);

struct SqlFile {
  std::string text;
  std::vector<lineage::ParseWarning> warnings;  // of bytes that did not decode
};
// The file's text: UTF-16 by its byte-order mark, else UTF-8 with what does not decode read as
// U+FFFD and a warning naming its offsets; CR LF and lone CR read as LF; a byte-order mark stays.
SqlFile read_sql_file(const std::filesystem::path& path);
// InvalidValue naming `source` and the first byte that is not UTF-8.
void require_utf8(std::string_view text, std::string_view source);

}  // namespace ostrel::cli
