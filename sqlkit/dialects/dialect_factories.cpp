// The generic parser and generator, which dialects without classes of their own use.
#include "sqlkit/dialects/dialect.hpp"

namespace sqlkit {

std::unique_ptr<Parser> Dialect::make_parser(ErrorLevel error_level, int error_message_context,
                                             int max_errors) const {
  return std::make_unique<Parser>(settings(), error_level, error_message_context, max_errors,
                                  &tokenizer());
}

std::unique_ptr<Generator> Dialect::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<Generator>(settings(), options);
}

}  // namespace sqlkit
