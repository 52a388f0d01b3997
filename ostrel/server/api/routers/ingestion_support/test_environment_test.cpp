// One data directory for the whole test binary: the stores are process-wide.
#include "ostrel/server/api/routers/ingestion_support/testing/ingestion_server.hpp"

namespace {
[[maybe_unused]] ::testing::Environment* const data_dir_environment =
    ::testing::AddGlobalTestEnvironment(
        new ostrel::server::api::routers::ingestion_support::testing::DataDirEnvironment());
}  // namespace
