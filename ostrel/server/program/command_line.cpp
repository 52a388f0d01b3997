#include "ostrel/server/program/command_line.hpp"

#include <algorithm>

#include "ostrel/server/api/routers/analyze/sql_budget.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::server::program {

std::string usage_line() {
  return "usage: ostrel-server [--help]  (settings come from the environment)";
}

std::string help_text() {
  struct Variable {
    std::string name;
    const char* meaning;
  };
  const Variable variables[] = {
      {"OSTREL_HOST", "address to listen on (default 0.0.0.0: every interface)"},
      {"OSTREL_PORT", "port to listen on (default 8000)"},
      {"OSTREL_LOG_LEVEL", "critical, error, warning, info (default), debug or trace"},
      {"OSTREL_DATA_DIR", "data directory (default: data beside the program)"},
      {"OSTREL_STATIC_DIR", "web front end to serve (default: frontend/dist beside the program)"},
      {storage::ADMIN_PASSWORD_SETTING,
       "creates the administrator \"admin\" with this password at the first start"},
      {auth::core::SECRET_KEY_SETTING,
       "signs the login tokens (default: a random secret in .secret_key in the data directory)"},
      {storage::ENCRYPTION_KEY_SETTING,
       "Fernet key of the stored data-source passwords (default: .encryption_key)"},
      {api::routers::analyze::SQL_BUDGET_VARIABLE,
       "SQL bytes analysed at once (default: the machine's memory / 1024)"},
      {"HOME", "the logs go to $HOME/.ostrel/logs"},
  };
  std::size_t width = 0;
  for (const Variable& variable : variables) width = std::max(width, variable.name.size());
  std::string text = usage_line() + "\n\nEnvironment:\n";
  for (const Variable& variable : variables) {
    text += "  " + variable.name + std::string(width + 2 - variable.name.size(), ' ') +
            variable.meaning + "\n";
  }
  return text;
}

}  // namespace ostrel::server::program
