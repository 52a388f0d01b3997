#pragma once
// Route paths with parameters: "{name}" takes one segment, "{name:path}" the whole rest with
// its slashes, "{name:int}" digits only (anything else does not match the route). Matching
// fills the request's `matches`, one group per parameter in order.
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::server::api::routing {

class PathPattern {
 public:
  // `excluded_prefix`: a path that begins with it never matches.
  explicit PathPattern(std::string_view path, std::string excluded_prefix = {});

  const std::string& path() const { return path_; }
  // The path as the API schema shows it: convertors dropped ("{fqn:path}" -> "{fqn}").
  const std::string& schema_path() const { return schema_path_; }
  const std::vector<std::string>& parameter_names() const { return names_; }

  bool match(const std::string& path, std::smatch& groups) const;
  bool matches(const std::string& path) const;

 private:
  std::string path_;
  std::string schema_path_;
  std::string literal_prefix_;
  std::string excluded_prefix_;
  std::vector<std::string> names_;
  std::regex regex_;
};

}  // namespace ostrel::server::api::routing
