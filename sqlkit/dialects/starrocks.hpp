#pragma once
// StarRocks, a MySQL variant with 1-based arrays.
#include <string>
#include <utility>

#include "sqlkit/dialects/mysql.hpp"

namespace sqlkit {

class StarRocks : public MySQL {
 public:
  StarRocks();
  // MySQL's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

 protected:
  StarRocks(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : MySQL(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
