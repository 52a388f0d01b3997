// Opening goes through Kuzu's C++ API: the C API's open returns a bare failure, where the
// exception it catches says why (a lock another process holds, a file that is no database).
// The database made here is what the C API's own open makes, so the C API takes it over.
#include <algorithm>
#include <string_view>

#include "main/database.h"
#include "ostrel/storage/kuzu_backend/handles.hpp"
#include "ostrel/util/store_held_elsewhere.hpp"

namespace ostrel::storage::kuzu {

Database::Database(const std::filesystem::path& path, std::uint64_t buffer_pool_bytes) {
  const kuzu_system_config defaults = kuzu_default_system_config();
  // Checkpoints run only through Connection::checkpoint: Kuzu's own, at a write's commit, waits
  // for the reads of other connections while they wait for it, and fails the write.
  buffer_pool_bytes_ = std::min(defaults.buffer_pool_size, buffer_pool_bytes);
  const ::kuzu::main::SystemConfig config(buffer_pool_bytes_, defaults.max_num_threads,
                                          defaults.enable_compression, defaults.read_only,
                                          defaults.max_db_size,
                                          /*autoCheckpoint=*/false, defaults.checkpoint_threshold);
  checkpoint_threshold_ = defaults.checkpoint_threshold;
  wal_path_ = path.string() + ".wal";
  try {
    db_._database = new ::kuzu::main::Database(path.string(), config);
  } catch (const std::exception& error) {
    // Another process (a second server on the same data directory) has the file open.
    if (std::string_view(error.what()).find("Could not set lock on file") !=
        std::string_view::npos) {
      throw StoreHeldElsewhere(error.what());
    }
    throw KuzuError(error.what());
  }
}

Database::~Database() { kuzu_database_destroy(&db_); }

}  // namespace ostrel::storage::kuzu
