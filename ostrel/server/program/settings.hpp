#pragma once
// Every environment variable ostrel-server reads, with what it sets and its default: the one
// list that `--help` prints and the README shows.
#include <string>
#include <vector>

namespace ostrel::server::program {

struct Setting {
  std::string name;
  std::string meaning;
};

std::vector<Setting> server_settings();

}  // namespace ostrel::server::program
