#include <string>
#include <vector>

#include "ostrel/cli/commands.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::cli {

std::string display_path(std::string_view path) {
  if (path.empty()) return ".";
  // POSIX keeps exactly two leading slashes; one, or three and more, become one.
  std::string root;
  if (path.starts_with("//") && !path.starts_with("///")) {
    root = "//";
  } else if (path.starts_with("/")) {
    root = "/";
  }
  std::vector<std::string> parts;
  for (std::string& part : text::split(path, "/")) {
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
  }
  std::string shown = root + text::join(parts, "/");
  return shown.empty() ? "." : shown;
}

}  // namespace ostrel::cli
