#include "sqlkit/api/sqlkit.hpp"

#include <memory>
#include <optional>

namespace sqlkit {

std::vector<Token> tokenize(std::string_view sql, std::string_view dialect) {
  return Dialect::get_or_raise(dialect).tokenize(sql);
}

std::vector<Token> tokenize(std::string_view sql, const Dialect& dialect) {
  return dialect.tokenize(sql);
}

ParseResult parse(std::string_view sql, std::string_view dialect, ErrorLevel error_level,
                  std::vector<std::string>* diagnostics, ErrorLogging logging) {
  return parse(sql, Dialect::get_or_raise(dialect), error_level, diagnostics, logging);
}

namespace {

// A slot of things one call needs besides its result, which each thread keeps from call to call
// since building them anew costs as much as a short statement's work. A call made while the
// thread's slot is in use (a nested call) gets a fresh slot of its own.
template <class Slot>
class ThreadSlot {
 public:
  ThreadSlot() : slot_(&kept()) {
    if (slot_->busy) slot_ = &own_.emplace();
    slot_->busy = true;
  }
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;
  ~ThreadSlot() {
    slot_->release();
    slot_->busy = false;
  }
  Slot* operator->() { return slot_; }

 private:
  static Slot& kept() {
    thread_local Slot per_thread;
    return per_thread;
  }
  Slot* slot_;
  std::optional<Slot> own_;
};

struct ParseSlot {
  uint64_t dialect = 0;  // Dialect::serial of the parser
  std::unique_ptr<Parser> parser;
  std::vector<Token> tokens;
  bool busy = false;

  // Only room is kept: the parser lets go of the result's arena and of the tokens it read.
  void release() {
    if (parser) {
      parser->reset();
      parser->clear_diagnostics();
    }
    tokens.clear();
  }
  // A longer text is read a statement at a time: a script's tokens take several times its
  // text. A shorter one is tokenized whole into the kept room, which costs no allocation.
  static constexpr size_t kStreamedText = 1 << 16;
};

struct GenerateSlot {
  uint64_t dialect = 0;  // Dialect::serial of the generator
  GeneratorOptions options;
  std::unique_ptr<Generator> generator;
  bool busy = false;

  void release() {}
};

// One parse on the thread's kept parser; `given` are tokens of the text when the caller has them.
ParseResult parse_in_slot(std::string_view sql, std::optional<std::span<const Token>> given,
                          const StatementRun* run, const Dialect& dialect, ErrorLevel error_level,
                          std::vector<std::string>* diagnostics, ErrorLogging logging,
                          std::optional<Token>* last_token = nullptr) {
  ThreadSlot<ParseSlot> slot;
  if (!slot->parser || slot->dialect != dialect.serial()) {
    slot->parser = dialect.make_parser(error_level);
    slot->dialect = dialect.serial();
  }
  Parser& parser = *slot->parser;
  parser.set_error_level(error_level);
  parser.set_error_logging(logging);
  auto hand_over = [&] {
    if (diagnostics == nullptr) return;
    const auto& lines = parser.diagnostics();
    diagnostics->insert(diagnostics->end(), lines.begin(), lines.end());
  };
  // A failed parse hands its diagnostics over on the way out, without catching and throwing the
  // error again: unwinding a deep parse a second time costs more than the rest of the parse.
  struct OnFailure {
    decltype(hand_over)& run;
    bool armed = true;
    ~OnFailure() {
      if (!armed) return;
      try {
        run();
      } catch (...) {
        // Out of memory while the error is on its way: the error is the one to report.
      }
    }
  } on_failure{hand_over};
  ParseResult result;
  if (run != nullptr) {
    const std::string_view text = sql.substr(0, run->end);
    std::optional<TokenStream> stream;
    if (run->after) {
      stream.emplace(dialect.tokenizer(), text, *run->after);
    } else {
      stream.emplace(dialect.tokenizer(), text);
    }
    result = parser.parse(*stream, sql);
    if (last_token != nullptr) *last_token = stream->last_token();
  } else if (given) {
    result = parser.parse(*given, sql);
  } else if (parses_statement_at_a_time(sql)) {
    TokenStream stream(dialect.tokenizer(), sql);
    result = parser.parse(stream, sql);
  } else {
    dialect.tokenizer().tokenize(sql, slot->tokens);
    result = parser.parse(slot->tokens, sql);
  }
  on_failure.armed = false;
  hand_over();
  return result;
}

}  // namespace

bool parses_statement_at_a_time(std::string_view sql) {
  return sql.size() > ParseSlot::kStreamedText;
}

ParseResult parse(std::string_view sql, const Dialect& dialect, ErrorLevel error_level,
                  std::vector<std::string>* diagnostics, ErrorLogging logging) {
  return parse_in_slot(sql, std::nullopt, nullptr, dialect, error_level, diagnostics, logging);
}

ParseResult parse_tokens(std::span<const Token> tokens, std::string_view sql,
                         const Dialect& dialect, ErrorLevel error_level,
                         std::vector<std::string>* diagnostics, ErrorLogging logging) {
  return parse_in_slot(sql, tokens, nullptr, dialect, error_level, diagnostics, logging);
}

ParseResult parse_statement_run(std::string_view sql, const StatementRun& run,
                                const Dialect& dialect, ErrorLevel error_level,
                                std::vector<std::string>* diagnostics, ErrorLogging logging,
                                std::optional<Token>* last_token) {
  return parse_in_slot(sql, std::nullopt, &run, dialect, error_level, diagnostics, logging,
                       last_token);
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

namespace {

// `render` run on the thread's generator for the dialect and options, made again when either
// changes. The slot stays busy through the call, so that a nested one gets a generator of its own.
template <class Render>
std::string with_generator(const Dialect& dialect, const GeneratorOptions& options,
                           const Render& render) {
  ThreadSlot<GenerateSlot> slot;
  if (!slot->generator || slot->dialect != dialect.serial() || slot->options != options) {
    slot->generator = dialect.make_generator(options);
    slot->dialect = dialect.serial();
    slot->options = options;
  }
  return render(*slot->generator);
}

}  // namespace

std::string generate(const Expr* expression, std::string_view dialect,
                     const GeneratorOptions& options) {
  return generate(expression, Dialect::get_or_raise(dialect), options);
}

std::string generate(const Expr* expression, const Dialect& dialect,
                     const GeneratorOptions& options) {
  return with_generator(dialect, options,
                        [expression](Generator& g) { return g.generate(expression); });
}

std::string generate_in_place(Expr* expression, std::string_view dialect,
                              const GeneratorOptions& options) {
  return generate_in_place(expression, Dialect::get_or_raise(dialect), options);
}

std::string generate_in_place(Expr* expression, const Dialect& dialect,
                              const GeneratorOptions& options) {
  return with_generator(dialect, options,
                        [expression](Generator& g) { return g.generate_in_place(expression); });
}

std::vector<std::string> transpile(std::string_view sql, std::string_view read,
                                   std::string_view write, const GeneratorOptions& options) {
  const Dialect& writer = Dialect::get_or_raise(write);
  ParseResult parsed = parse(sql, read);
  std::vector<std::string> out;
  out.reserve(parsed.statements.size());
  for (Expr* statement : parsed.statements) {
    // The trees are this call's own, so they need no copy.
    out.push_back(statement == nullptr ? "" : generate_in_place(statement, writer, options));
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
