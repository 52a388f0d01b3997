/*
 * Prints a row for each name the registry lists as available, next to the name its dialect reports
 * for itself.
 */
#include "ostrel/cli/commands.hpp"
#include "ostrel/cli/console.hpp"

namespace ostrel::cli {

void dialects_list() {
  const auto registry = get_registry();
  Table table{.title = "Supported Dialects", .columns = {{"Alias"}, {"Canonical Name"}}};
  for (const std::string& alias : registry->available()) {
    table.rows.push_back({alias, registry->get(alias)->name()});
  }
  console().print_table(table);
}

}  // namespace ostrel::cli
