#pragma once
// Test helper: the fields a ValidationError names, in the order it names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/util/errors.hpp"

namespace ostrel::lineage::test_support {

template <class Fn>
std::vector<std::string> failed_fields(Fn&& construct) {
  try {
    construct();
  } catch (const ValidationError& error) {
    std::vector<std::string> fields;
    for (const auto& failure : error.errors()) fields.push_back(failure.field);
    return fields;
  }
  ADD_FAILURE() << "no ValidationError was raised";
  return {};
}

}  // namespace ostrel::lineage::test_support
