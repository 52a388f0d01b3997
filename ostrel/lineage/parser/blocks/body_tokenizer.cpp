/*
 * Builds one tokenizer per dialect serial on first request, with that dialect's tables but no
 * commands, and returns the same one afterwards.
 */
#include "ostrel/lineage/parser/blocks/body_tokenizer.hpp"

#include <map>
#include <memory>
#include <mutex>

namespace ostrel::lineage::parser::blocks {

const sqlkit::Tokenizer& body_tokenizer(const sqlkit::Dialect& dialect) {
  static std::mutex mutex;
  static std::map<std::uint64_t, std::unique_ptr<const sqlkit::Tokenizer>> tokenizers;
  // Covers lookup and creation together; the returned reference outlasts the lock because entries
  // are never erased or replaced.
  const std::lock_guard lock(mutex);
  std::unique_ptr<const sqlkit::Tokenizer>& tokenizer = tokenizers[dialect.serial()];
  if (!tokenizer) {
    sqlkit::Tokenizer::Tables tables = dialect.tokenizer().tables();
    tables.commands.clear();
    tokenizer = std::make_unique<const sqlkit::Tokenizer>(
        std::make_shared<const sqlkit::Tokenizer::Tables>(std::move(tables)));
  }
  return *tokenizer;
}

}  // namespace ostrel::lineage::parser::blocks
