#pragma once
// Apache Doris, a MySQL variant with Java-style date formats.
#include <string>
#include <utility>

#include "sqlkit/dialects/mysql.hpp"

namespace sqlkit {

class Doris : public MySQL {
 public:
  Doris();
  // MySQL's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

  std::unique_ptr<Parser> make_parser(ErrorLevel error_level = ErrorLevel::IMMEDIATE,
                                      int error_message_context = kErrorMessageContextDefault,
                                      int max_errors = 3) const override;
  std::unique_ptr<Generator> make_generator(const GeneratorOptions& options = {}) const override;

 protected:
  Doris(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : MySQL(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
