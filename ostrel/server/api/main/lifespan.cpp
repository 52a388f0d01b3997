#include "ostrel/server/api/main/lifespan.hpp"

#include "ostrel/server/api/routers/ingestion_support/background_tasks.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/server/quality/scheduler.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::server::api::main {

void Lifespan::start() {
  for (; started_ < hooks_.size(); ++started_) {
    try {
      hooks_[started_].start();
    } catch (...) {
      stop();
      throw;
    }
  }
}

void Lifespan::stop() {
  while (started_ > 0) {
    --started_;
    if (hooks_[started_].stop) hooks_[started_].stop();
  }
}

void add_server_hooks(Lifespan& lifespan) {
  // Made before the socket is bound, so that the first-start lines come before the start line
  // and a data directory that cannot be made fails the start.
  lifespan.add({.name = "user store", .start = [] { storage::get_user_store(); }});
  lifespan.add({.name = "signing secret", .start = [] { auth::core::secret_key(); }});
  lifespan.add({.name = "quality scheduler",
                .start = [] { quality::get_scheduler().start(); },
                .stop = [] { quality::get_scheduler().stop(); }});
  // Pipeline runs and data-source syncs still going finish before the stores go away.
  lifespan.add({.name = "ingestion tasks",
                .start = [] {},
                .stop = [] { routers::ingestion_support::stop_background_tasks(); }});
}

}  // namespace ostrel::server::api::main
