#pragma once
// Generator: renders a syntax tree as SQL text in a dialect, with the reference generator's
// structure: a table from node class to render function (GeneratorTables::transforms), virtual
// `*_sql` members with the reference's names, a default for functions (`NAME(args)`) and the
// formatting helpers (`seg`, `sep`, `indent`, `wrap`, `expressions`, `func`, ...).
//
// A dialect generator derives from Generator, builds its tables once by copying its parent's
// (`class_tables()`), and overrides `tables()` and the members it renders differently. A
// Generator instance serves one generation at a time; many may run at once on one thread each.
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sqlkit/dialect/settings.hpp"
#include "sqlkit/generator/options.hpp"
#include "sqlkit/generator/tables.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {

// One argument of `func`/`format_args`: a node (null is skipped) or SQL text already rendered.
class SqlArg {
 public:
  SqlArg(Expr* node) : node_(node) {}                                   // NOLINT
  SqlArg(std::nullptr_t) {}                                             // NOLINT
  SqlArg(std::string text) : text_(std::move(text)), is_text_(true) {}  // NOLINT
  SqlArg(const char* text) : SqlArg(std::string(text)) {}               // NOLINT
  SqlArg(std::string_view text) : SqlArg(std::string(text)) {}          // NOLINT
  // An optional text: absent (skipped) when unset.
  static SqlArg maybe(std::optional<std::string> text) {
    return text ? SqlArg(std::move(*text)) : SqlArg(nullptr);
  }

  bool present() const { return is_text_ || node_ != nullptr; }
  bool is_text() const { return is_text_; }
  Expr* node() const { return node_; }
  const std::string& text() const { return text_; }

 private:
  Expr* node_ = nullptr;
  std::string text_;
  bool is_text_ = false;
};
using SqlArgs = std::vector<SqlArg>;

// Options of Generator::expressions, as the reference's keyword arguments.
struct ExpressionsOptions {
  ArgKey key = key::expressions;
  bool flat = false;
  bool indent = true;
  bool skip_first = false;
  bool skip_last = false;
  std::string sep = ", ";
  std::string prefix;
  bool dynamic = false;
  bool new_line = false;
};

class Generator {
 public:
  Generator(const DialectSettings& dialect, GeneratorOptions options = {});
  virtual ~Generator() = default;
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;

  // The tables of the generic generator; subclasses start theirs from a copy of these.
  static const GeneratorTables& class_tables();
  virtual const GeneratorTables& tables() const { return class_tables(); }

  // The SQL of `expression`. With `copy` the tree is copied first, as rendering may edit it;
  // without, the tree may be changed. Unsupported constructs are reported per
  // options.unsupported_level: kept in diagnostics() (WARN), raised together (RAISE) or at once
  // (IMMEDIATE) as UnsupportedError.
  std::string generate(const Expr* expression, bool copy = true);
  // Messages of the last generation's unsupported constructs, under WARN.
  const std::vector<std::string>& diagnostics() const { return diagnostics_; }
  const std::vector<std::string>& unsupported_messages() const { return unsupported_messages_; }

  const GeneratorOptions& options() const { return options_; }
  const DialectSettings& dialect() const { return dialect_; }

  // --- dispatch
  // Renders a node (empty for null), with its comments unless `comment` is false.
  std::string sql(Expr* expression, bool comment = true);
  // Renders the argument under `key`: a node's SQL, a text as is, "" otherwise.
  std::string sql(Expr* expression, ArgKey key, bool comment = true);

  // --- formatting helpers
  virtual void preprocess(Expr*& expression);
  void unsupported(const std::string& message);
  std::string sep(std::string_view sep = " ") const;
  std::string seg(std::string_view sql, std::string_view sep = " ") const;
  std::string sanitize_comment(std::string comment) const;
  std::string maybe_comment(std::string sql, Expr* expression = nullptr, bool separated = false);
  std::string maybe_comment(std::string sql, std::span<const std::string> comments,
                            bool separated = false, Expr* expression = nullptr);
  std::string wrap(Expr* expression);
  std::string wrap(const std::string& sql);
  std::string normalize_func(std::string_view name) const;
  std::string indent(const std::string& sql, int level = 0, std::optional<int> pad = std::nullopt,
                     bool skip_first = false, bool skip_last = false) const;
  std::string expressions(Expr* expression, const ExpressionsOptions& options = {});
  std::string expressions(const SqlArgs& sqls, const ExpressionsOptions& options = {});
  std::string op_expressions(std::string_view op, Expr* expression, bool flat = false);
  std::string func(std::string_view name, const SqlArgs& args, std::string_view prefix = "(",
                   std::string_view suffix = ")", bool normalize = true);
  std::string format_args(const SqlArgs& args, std::string_view sep = ", ");
  bool too_wide(const std::vector<std::string>& args) const;
  std::string binary(Expr* expression, std::string op);
  std::string connector_sql(Expr* expression, std::string_view op);
  std::string function_fallback_sql(Expr* expression);
  std::string naked_property(Expr* expression);
  std::string token_sql(std::string_view token_type_name);
  std::string escape_str(std::string_view text, bool escape_backslash = true,
                         std::optional<std::string> delimiter = std::nullopt,
                         std::optional<std::string> escaped_delimiter = std::nullopt,
                         bool is_byte_string = false);
  std::string replace_line_breaks(std::string_view text) const;
  std::optional<std::string> format_time(Expr* expression);
  std::string prepend_ctes(Expr* expression, std::string sql);
  std::string query_modifiers(Expr* expression, const std::vector<std::string>& sqls);
  virtual std::vector<std::string> after_having_modifiers(Expr* expression);
  virtual std::vector<std::string> offset_limit_modifiers(Expr* expression, bool fetch,
                                                          Expr* limit);
  virtual std::vector<std::string> after_limit_modifiers(Expr* expression);
  std::string options_modifier(Expr* expression);
  std::string no_identify_expressions(Expr* expression, const ExpressionsOptions& options = {});

  // Nodes made while rendering live in the arena of the tree being rendered.
  Arena& arena() { return *arena_; }
  Expr* make(const NodeClass* cls, std::initializer_list<InitArg> args = {});
  Expr* cast(Expr* expression, std::string_view to);
  Expr* string_literal(std::string_view text);

  // --- renderers: one per node class, named as the reference names them, and their helpers
  using PropertiesByLocation = std::map<PropertyLocation, std::vector<Expr*>>;
#include "sqlkit/generator/renderers.inc"

 protected:
  // A RenderFn that calls member `M` (virtually, so overrides apply).
  template <std::string (Generator::*M)(Expr*)>
  static RenderFn method() {
    return [](Generator& g, Expr* e) { return (g.*M)(e); };
  }

  const DialectSettings& dialect_;
  GeneratorOptions options_;
  NormalizeFunctions normalize_functions_;
  std::vector<std::string> unsupported_messages_;
  std::vector<std::string> diagnostics_;
  std::string escaped_quote_end_;
  std::string escaped_byte_quote_end_;
  std::string escaped_identifier_end_;
  int next_name_ = 0;
  bool quote_json_path_key_using_brackets_ = true;
  std::unique_ptr<Arena> scratch_;
  Arena* arena_ = nullptr;

 private:
  std::string sql_dispatch(Expr* expression);
};

// Renders `expression` with the generic generator in the given dialect settings.
std::string generate_sql(const Expr* expression, const DialectSettings& dialect,
                         const GeneratorOptions& options = {});

// The generic dialect's settings, derived (as the default dialect's).
const DialectSettings& default_dialect_settings();

inline constexpr std::string_view kSentinelLineBreak = "__SQLGLOT__LB__";

}  // namespace sqlkit
