#include "ostrel/server/api/main/lifespan.hpp"

#include <memory>

#include "ostrel/server/api/routers/ingestion_support/background_tasks.hpp"
#include "ostrel/server/api/routers/pipelines/pipelines.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/server/quality/scheduler.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/runtime/data_dir_owner.hpp"
#include "ostrel/util/runtime/runtime.hpp"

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
  // Before any store: a second server on the same directory would take the first one's live
  // runs for stale ones and write the same files.
  auto ownership = std::make_shared<std::unique_ptr<runtime::DataDirOwnership>>();
  lifespan.add({.name = "data directory owner",
                .start =
                    [ownership] {
                      *ownership = std::make_unique<runtime::DataDirOwnership>(runtime::data_dir());
                    },
                .stop = [ownership] { ownership->reset(); }});
  // Made before the socket is bound, so that the first-start lines come before the start line
  // and a data directory that cannot be made fails the start.
  lifespan.add({.name = "user store", .start = [] { storage::get_user_store(); }});
  lifespan.add({.name = "signing secret", .start = [] { auth::core::secret_key(); }});
  // What runs of an earlier process left unfinished goes before anything new starts.
  lifespan.add({.name = "unfinished runs",
                .start = [] { routers::pipelines::remove_analyses_of_unfinished_runs(); }});
  lifespan.add({.name = "quality scheduler",
                .start = [] { quality::get_scheduler().start(); },
                .stop = [] { quality::get_scheduler().stop(); }});
  // Pipeline runs and data-source syncs still going finish before the stores go away.
  lifespan.add({.name = "ingestion tasks",
                .start = [] {},
                .stop = [] { routers::ingestion_support::stop_background_tasks(); }});
}

}  // namespace ostrel::server::api::main
