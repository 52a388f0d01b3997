#pragma once
// A SQL dialect: its settings, its tokenizer and (added by the parser and generator libraries)
// its parser and generator. Each dialect is a class deriving from its parent's, whose settings
// are a copy of the parent's with edits; the registry hands out one instance per key.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/dialect_settings/identifiers.hpp"
#include "sqlkit/dialect_settings/settings.hpp"
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tokens/token.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace sqlkit {

class Dialect;

// Makes a fresh instance of one dialect class. The registry calls it for the plain dialect of a
// key and once more for each settings string naming the key.
using DialectFactory = std::function<std::unique_ptr<Dialect>()>;

class Dialect {
 public:
  // The generic dialect (registry key "").
  Dialect();
  virtual ~Dialect() = default;
  Dialect(const Dialect&) = delete;
  Dialect& operator=(const Dialect&) = delete;

  // The registry key of the class ("mysql"; "" for the generic dialect).
  const std::string& name() const { return name_; }
  const DialectSettings& settings() const { return settings_; }
  const Tokenizer& tokenizer() const { return *tokenizer_; }
  // Tells instances apart over the whole run, as an address does not: a destroyed instance's
  // address can be a later one's.
  uint64_t serial() const { return serial_; }

  std::vector<Token> tokenize(std::string_view sql) const;

  // Identifier rules under this instance's settings (see sqlkit/dialect_settings/identifiers.hpp).
  Expr* normalize_identifier(Expr* expression) const;
  bool case_sensitive(std::string_view text) const;
  bool can_quote(const Expr& identifier, Identify identify = Identify::SAFE) const;
  Expr* quote_identifier(Expr* expression, bool identify = true) const;

  // Dialects compare by class, not by per-instance settings, as sqlglot's do.
  bool operator==(const Dialect& other) const;

  // ---- Parser and generator hooks ----
  // A fresh parser / generator of this dialect; a dialect with its own parser or generator
  // class overrides these in its file.
  virtual std::unique_ptr<Parser> make_parser(
      ErrorLevel error_level = ErrorLevel::IMMEDIATE,
      int error_message_context = kErrorMessageContextDefault, int max_errors = 3) const;
  virtual std::unique_ptr<Generator> make_generator(const GeneratorOptions& options = {}) const;

  // The generic dialect's class settings, finished; subclasses copy and edit them.
  static const DialectSettings& class_settings();

  // ---- Registry ----
  // The dialect registered under `name`, optionally followed by settings:
  // "mysql, normalization_strategy = lowercase". Keys are exact (lower-case class names);
  // "" and white space name the generic dialect. Throws ValueError "Unknown dialect 'x'." with
  // " Did you mean y?" when a registered key is close, or sqlglot's message for a bad setting.
  // The instance lives as long as the process.
  static const Dialect& get_or_raise(std::string_view name);
  // The plain dialect registered under exactly `key`, or null.
  static const Dialect* get(std::string_view key);
  // Files a dialect class under `key`; a later registration under the same key replaces the
  // earlier one. Instances handed out before stay valid.
  static void register_dialect(std::string key, DialectFactory factory);
  template <class D>
  static void register_dialect(std::string key) {
    register_dialect(std::move(key), [] { return std::make_unique<D>(); });
  }
  // Every registered key, sorted.
  static std::vector<std::string> registered_names();

 protected:
  // For subclasses: the class's registry key, its finished settings and its tokenizer, which
  // must outlive the dialect (Tokenizer::for_dialect's, or a function-local static).
  Dialect(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer);

  // Finishes a class's edited settings with the values derived from its tokenizer.
  static DialectSettings finish_settings(DialectSettings settings, const Tokenizer& tokenizer);

 private:
  friend class DialectRegistry;

  std::string name_;
  DialectSettings settings_;
  const Tokenizer* tokenizer_;
  uint64_t serial_;
};

}  // namespace sqlkit
