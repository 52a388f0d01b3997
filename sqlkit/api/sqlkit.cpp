#include "sqlkit/api/sqlkit.hpp"

namespace sqlkit {

std::vector<Token> tokenize(std::string_view sql, std::string_view dialect) {
  return Dialect::get_or_raise(dialect).tokenize(sql);
}

std::vector<Token> tokenize(std::string_view sql, const Dialect& dialect) {
  return dialect.tokenize(sql);
}

ParseResult parse(std::string_view sql, std::string_view dialect, ErrorLevel error_level,
                  std::vector<std::string>* diagnostics) {
  return parse(sql, Dialect::get_or_raise(dialect), error_level, diagnostics);
}

namespace {

// What one parse call needs besides its result: the token list and the parser. Each thread keeps
// those of its last call for the next one, since building them anew costs as much as parsing a
// short statement. A call made while the thread's own are in use (a rule parsing text of its
// own) gets fresh ones.
class ParseWorkspace {
 public:
  ParseWorkspace(const Dialect& dialect, ErrorLevel error_level) : kept_(&kept()) {
    if (kept_->busy) {
      kept_ = nullptr;
      parser_ = dialect.make_parser(error_level);
      return;
    }
    kept_->busy = true;
    if (kept_->dialect != dialect.serial() || !kept_->parser) {
      kept_->parser = dialect.make_parser(error_level);
      kept_->dialect = dialect.serial();
    }
    kept_->parser->set_error_level(error_level);
  }
  ParseWorkspace(const ParseWorkspace&) = delete;
  ParseWorkspace& operator=(const ParseWorkspace&) = delete;
  ~ParseWorkspace() {
    if (kept_ == nullptr) return;
    // Only room is kept: the parser lets go of the result's arena, and the tokens of a long
    // script are not worth their memory.
    kept_->parser->reset();
    kept_->parser->clear_diagnostics();
    if (kept_->tokens.capacity() > kKeptTokens) {
      std::vector<Token>().swap(kept_->tokens);
    } else {
      kept_->tokens.clear();
    }
    kept_->busy = false;
  }

  Parser& parser() { return kept_ ? *kept_->parser : *parser_; }
  std::vector<Token>& tokens() { return kept_ ? kept_->tokens : tokens_; }

 private:
  static constexpr size_t kKeptTokens = 1 << 14;
  struct Kept {
    uint64_t dialect = 0;  // Dialect::serial
    std::unique_ptr<Parser> parser;
    std::vector<Token> tokens;
    bool busy = false;
  };
  static Kept& kept() {
    thread_local Kept per_thread;
    return per_thread;
  }
  Kept* kept_;
  std::unique_ptr<Parser> parser_;
  std::vector<Token> tokens_;
};

}  // namespace

ParseResult parse(std::string_view sql, const Dialect& dialect, ErrorLevel error_level,
                  std::vector<std::string>* diagnostics) {
  ParseWorkspace workspace(dialect, error_level);
  std::vector<Token>& tokens = workspace.tokens();
  dialect.tokenizer().tokenize(sql, tokens);
  Parser& parser = workspace.parser();
  auto hand_over = [&] {
    if (diagnostics == nullptr) return;
    const auto& lines = parser.diagnostics();
    diagnostics->insert(diagnostics->end(), lines.begin(), lines.end());
  };
  try {
    ParseResult result = parser.parse(tokens, sql);
    hand_over();
    return result;
  } catch (...) {
    hand_over();
    throw;
  }
}

ParseResult parse_one(std::string_view sql, std::string_view dialect, ErrorLevel error_level) {
  ParseResult result = parse(sql, dialect, error_level);
  Expr* first = result.statements.empty() ? nullptr : result.statements.front();
  if (first == nullptr) {
    throw ParseError("No expression was parsed from '" + std::string(sql) + "'");
  }
  result.statements = {first};
  return result;
}

std::string generate(const Expr* expression, std::string_view dialect,
                     const GeneratorOptions& options, bool copy) {
  return generate(expression, Dialect::get_or_raise(dialect), options, copy);
}

std::string generate(const Expr* expression, const Dialect& dialect,
                     const GeneratorOptions& options, bool copy) {
  // As with parsers, each thread keeps the generator of its last call for the next one.
  struct Kept {
    uint64_t dialect = 0;  // Dialect::serial
    GeneratorOptions options;
    std::unique_ptr<Generator> generator;
    bool busy = false;
  };
  thread_local Kept kept;
  if (kept.busy) return dialect.make_generator(options)->generate(expression, copy);
  if (!kept.generator || kept.dialect != dialect.serial() || kept.options != options) {
    kept.generator = dialect.make_generator(options);
    kept.dialect = dialect.serial();
    kept.options = options;
  }
  kept.busy = true;
  struct Release {
    bool& busy;
    ~Release() { busy = false; }
  } release{kept.busy};
  return kept.generator->generate(expression, copy);
}

std::vector<std::string> transpile(std::string_view sql, std::string_view read,
                                   std::string_view write, const GeneratorOptions& options) {
  const Dialect& writer = Dialect::get_or_raise(write);
  ParseResult parsed = parse(sql, read);
  std::vector<std::string> out;
  out.reserve(parsed.statements.size());
  for (Expr* statement : parsed.statements) {
    // The trees are this call's own, so they need no copy.
    out.push_back(statement == nullptr ? "" : generate(statement, writer, options, false));
  }
  return out;
}

}  // namespace sqlkit

// Defined here, above the tree library, since rendering needs the dialect registry.
// A class with its own renderer renders itself, as a class overriding the reference's `sql`.
std::string sqlkit::Expr::sql(std::string_view dialect) const {
  if (NodeRenderer render = cls()->renderer()) return render(*this, dialect);
  return generate(this, dialect);
}
