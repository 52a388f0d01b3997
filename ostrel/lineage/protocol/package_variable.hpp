#pragma once
// A variable or parameter a style parser declared for a routine or package: its name, how it is
// passed (IN, OUT, LOCAL, RETURN, PACKAGE_CONTAINER ...) and the routine and package it belongs to.
#include <optional>
#include <string>

#include "ostrel/util/json.hpp"

namespace ostrel::lineage::protocol {

struct PackageVariable {
  std::optional<std::string> name{};
  std::optional<std::string> direction{};
  std::optional<std::string> data_type{};
  std::optional<std::string> subprogram{};
  std::optional<std::string> package{};
  bool builtin = false;  // a name the language declares itself (FOUND, TG_OP ...)

  friend bool operator==(const PackageVariable&, const PackageVariable&) = default;
};

Json to_json(const PackageVariable& record);

}  // namespace ostrel::lineage::protocol
