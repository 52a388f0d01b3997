/*
 * Builds the list of environment variables from the constants of the modules that read them, so
 * most names and several defaults have a single definition. The result is made anew on each call
 * and holds plain strings. The settings test compares the list with the variable names found in
 * the server's sources, in both directions, and compares the README with the help text.
 */
#include "ostrel/server/program/settings.hpp"

#include "ostrel/server/api/routers/analyze/analysis_budget.hpp"
#include "ostrel/server/api/routers/ingestion_support/replies.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/routers/snapshots/snapshots.hpp"
#include "ostrel/server/api/routing/http_limits.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/server/source_access/source_address.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::server::program {

// A variable added to or dropped from the server's code needs the same change here, or the
// settings test fails; so does a name listed twice or one with an empty meaning. A changed text
// also has to be carried into the README's help block.
std::vector<Setting> server_settings() {
  using api::routers::DEFAULT_MAX_TEXT_FIELD_BYTES;
  using api::routers::snapshots::DEFAULT_SNAPSHOTS_PER_HOUR;
  using api::routing::DEFAULT_CONNECTIONS_PER_ADDRESS;
  // Defaults joined in with to_string follow their constants. Those written out in words, such as
  // port 8000 or half the machine's memory, are plain text and must be edited together with the
  // code that applies them. HOME is listed because the test also collects names passed directly to
  // getenv.
  return {
      {"OSTREL_HOST", "address to listen on (default 0.0.0.0: every interface)"},
      {"OSTREL_PORT", "port to listen on (default 8000)"},
      {"OSTREL_LOG_LEVEL",
       "the HTTP server's own log lines: critical, error, warning, info (default), debug, trace"},
      {"OSTREL_DATA_DIR", "data directory (default: data beside the program)"},
      {"OSTREL_STATIC_DIR", "web front end to serve (default: frontend/dist beside the program)"},
      {storage::ADMIN_PASSWORD_SETTING,
       "creates the administrator \"admin\" with this password at the first start"},
      {auth::core::SECRET_KEY_SETTING,
       "signs the login tokens (default: a random secret in .secret_key in the data directory)"},
      {storage::ENCRYPTION_KEY_SETTING,
       "Fernet key of the stored data-source passwords (default: .encryption_key)"},
      {api::routers::analyze::ANALYSIS_BUDGET_VARIABLE,
       "memory analyses running at once are expected to hold (default: half the machine's memory)"},
      {api::routers::snapshots::SNAPSHOTS_PER_HOUR_VARIABLE,
       "manual metadata snapshots one user takes an hour (default " +
           std::to_string(DEFAULT_SNAPSHOTS_PER_HOUR) + ")"},
      {api::routers::MAX_TEXT_FIELD_VARIABLE, "bytes a text of a stored record holds (default " +
                                                  std::to_string(DEFAULT_MAX_TEXT_FIELD_BYTES) +
                                                  ")"},
      {api::routers::ingestion_support::UPLOADS_PER_HOUR_VARIABLE,
       "files one user uploads an hour (default " +
           std::to_string(api::routers::ingestion_support::DEFAULT_UPLOADS_PER_HOUR) + ")"},
      {api::routers::ingestion_support::UPLOAD_BYTES_PER_HOUR_VARIABLE,
       "bytes one user uploads an hour (default " +
           std::to_string(api::routers::ingestion_support::DEFAULT_UPLOAD_BYTES_PER_HOUR) + ")"},
      {api::routing::CONNECTIONS_PER_ADDRESS_VARIABLE,
       "connections one client address holds at once (default " +
           std::to_string(DEFAULT_CONNECTIONS_PER_ADDRESS) + ")"},
      {source_access::ALLOW_SOCKET_SOURCES_VARIABLE,
       "1 lets a data source's host be a unix socket (default: network hosts only)"},
      {source_access::SOURCE_NETWORKS_VARIABLE,
       "networks data sources may be on, as CIDRs such as 10.0.0.0/8,fd00::/8 (default: any)"},
      {"HOME", "the logs go to $HOME/.ostrel/logs"},
  };
}

}  // namespace ostrel::server::program
