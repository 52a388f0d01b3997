// Peak memory of parsing a large script and keeping every statement's tree, as the resolver
// does: a script of mixed MySQL statements (INSERT ... SELECT with joins, CREATE VIEW with
// grouping, WITH with CASE, UPDATE with IN subqueries) of about 10 MB, or the file given as the
// first argument. Prints the process's peak resident memory and where the bytes go.
//
// Usage: memory_bench [SCRIPT_FILE [DIALECT]]   (flags starting with "--" are ignored)
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace {

// The statements the shared script maker writes, in the same rotation.
std::string mixed_script(size_t statements) {
  std::string out;
  for (size_t i = 0; i < statements; ++i) {
    std::string n = std::to_string(i);
    std::string table = std::to_string(i % 50);
    switch (i % 4) {
      case 0:
        out += "INSERT INTO dw.fact_" + table +
               " (id, amount, cust) SELECT o.id, o.qty * p.price AS amount, c.name FROM "
               "sales.orders o JOIN sales.products p ON o.pid = p.id LEFT JOIN crm.customers c "
               "ON c.id = o.cid WHERE o.status = 'A" +
               n + "' ;\n";
        break;
      case 1:
        out += "CREATE VIEW rpt.v_" + n +
               " AS SELECT c.region, SUM(o.qty) AS total, COUNT(DISTINCT o.cid) AS buyers FROM "
               "sales.orders o JOIN crm.customers c ON c.id = o.cid GROUP BY c.region HAVING "
               "SUM(o.qty) > " +
               n + ";\n";
        break;
      case 2:
        out +=
            "WITH t AS (SELECT cid, MAX(ts) AS last_ts FROM sales.orders GROUP BY cid) SELECT "
            "c.id, c.name, t.last_ts, CASE WHEN t.last_ts IS NULL THEN 'none' ELSE 'some' END AS "
            "flag FROM crm.customers c LEFT JOIN t ON t.cid = c.id;\n";
        break;
      default:
        out += "UPDATE dw.fact_" + table +
               " f SET amount = f.amount + 1 WHERE f.id IN (SELECT id FROM sales.orders WHERE qty "
               "> " +
               n + ");\n";
    }
  }
  return out;
}

// The process's peak resident set so far, in bytes.
size_t peak_rss() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

size_t current_rss() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

double mib(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> positional;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.rfind("--", 0) != 0) positional.push_back(arg);
  }
  std::string script;
  if (!positional.empty()) {
    std::ifstream in{std::string(positional[0])};
    if (!in) {
      std::fprintf(stderr, "memory_bench: cannot read %s\n", std::string(positional[0]).c_str());
      return 2;
    }
    script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    script = mixed_script(54000);  // about 10 MB
  }
  std::string dialect = positional.size() > 1 ? std::string(positional[1]) : "mysql";

  // The tokens alone, measured in a pass of their own and freed before the parse.
  size_t before = current_rss();
  size_t token_count = 0;
  size_t token_heap = 0;
  {
    std::vector<sqlkit::Token> tokens = sqlkit::Tokenizer::for_dialect(dialect).tokenize(script);
    token_count = tokens.size();
    for (const sqlkit::Token& token : tokens) {
      if (token.text.capacity() > 15) token_heap += token.text.capacity() + 1;
      token_heap += token.comments.capacity() * sizeof(std::string);
    }
  }
  size_t tokens_peak = peak_rss();

  sqlkit::ParseResult parsed = sqlkit::parse(script, dialect);
  size_t kept = current_rss();
  size_t peak = peak_rss();

  size_t statements = 0;
  size_t nodes = 0;
  size_t args = 0;
  size_t text_bytes = 0;
  size_t positioned = 0;
  for (sqlkit::Expr* statement : parsed.statements) {
    if (statement == nullptr) continue;
    ++statements;
    for (sqlkit::Expr* node : statement->walk()) {
      ++nodes;
      positioned += node->has_position();
      args += node->args().size();
      for (const sqlkit::Arg& arg : node->args()) text_bytes += arg.text().size();
    }
  }
  std::printf("script            %10.1f MiB, %zu statements, %zu tokens (%zu bytes each)\n",
              mib(script.size()), statements, token_count, sizeof(sqlkit::Token));
  std::printf("resident before   %10.1f MiB\n", mib(before));
  std::printf(
      "tokens alone      %10.1f MiB peak over the start (%.1f MiB in the vector, %.1f MiB "
      "of texts and comments on the heap)\n",
      mib(tokens_peak - before), mib(token_count * sizeof(sqlkit::Token)), mib(token_heap));
  std::printf("peak              %10.1f MiB (%.1f bytes per byte of text over the start)\n",
              mib(peak), static_cast<double>(peak - before) / static_cast<double>(script.size()));
  std::printf("kept after parse  %10.1f MiB\n", mib(kept));
  std::printf("tree arena        %10.1f MiB reserved, %.1f MiB used\n",
              mib(parsed.arena->bytes_reserved()), mib(parsed.arena->bytes_used()));
  std::printf("  nodes           %10.1f MiB (%zu of %zu bytes, %zu with a position)\n",
              mib(nodes * sizeof(sqlkit::Expr)), nodes, sizeof(sqlkit::Expr), positioned);
  std::printf("  argument slots  %10.1f MiB (%zu of %zu bytes)\n", mib(args * sizeof(sqlkit::Arg)),
              args, sizeof(sqlkit::Arg));
  std::printf("  texts           %10.1f MiB\n", mib(text_bytes));
  return 0;
}
