/*
 * Builds the usage and help texts, taking the variables from server_settings() so that the help
 * follows that list.
 */
#include "ostrel/server/program/command_line.hpp"

#include <algorithm>

#include "ostrel/server/program/settings.hpp"

namespace ostrel::server::program {

std::string usage_line() {
  return "usage: ostrel-server [--help]  (settings come from the environment)";
}

std::string help_text() {
  const std::vector<Setting> settings = server_settings();
  std::size_t width = 0;
  for (const Setting& setting : settings) width = std::max(width, setting.name.size());
  std::string text = usage_line() + "\n\nEnvironment:\n";
  for (const Setting& setting : settings) {
    // Pads names into a column: with a longest name of 11, a name of 6 gets 7 spaces and the
    // longest gets 2.
    text += "  " + setting.name + std::string(width + 2 - setting.name.size(), ' ') +
            setting.meaning + "\n";
  }
  return text;
}

}  // namespace ostrel::server::program
