#pragma once
// Runs the due quality policies against the matching tables and views of the catalogue: a pass
// at once when started, then one `interval` seconds after the end of each pass, on a thread of
// its own. Every result goes to the policy store.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "ostrel/server/quality/probe_client.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/policy_store/policy_store.hpp"

namespace ostrel::server::quality {

// Where a pass finds its stores, obtained anew for every pass; the process-wide ones by default.
struct SchedulerSources {
  std::function<storage::PolicyStore&()> policies = storage::get_policy_store;
  std::function<storage::AssetStore&()> assets = storage::get_asset_store;
  std::function<storage::DataSourceStore&()> datasources = storage::get_datasource_store;
  ProbeTimeouts timeouts{};
};

class QualityScheduler {
 public:
  explicit QualityScheduler(std::int64_t interval_seconds = 3600, SchedulerSources sources = {});
  ~QualityScheduler();
  QualityScheduler(const QualityScheduler&) = delete;
  QualityScheduler& operator=(const QualityScheduler&) = delete;

  // Returns at once; the first pass starts on the scheduler's thread. A second call while
  // running does nothing.
  void start();
  // Wakes the wait, lets a running pass finish the asset it is on, and joins the thread.
  void stop();
  bool running() const;

  // One check pass.
  void run_checks();
  // Policy id -> wall-clock seconds of the pass that last found it due.
  std::map<std::string, double> last_run() const;

  // Read anew for every wait.
  std::atomic<std::int64_t> interval;

 private:
  void _loop();

  SchedulerSources sources_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool _running = false;
  // Set by stop, so a pass on the scheduler's thread ends after the asset it is on.
  std::atomic<bool> stop_requested_ = false;
  std::thread _task;
  std::map<std::string, double> last_run_;
};

// Seconds between two runs of a policy with this schedule; "manual" is never run and not asked.
std::int64_t schedule_period(const Json& schedule);

QualityScheduler& get_scheduler();

}  // namespace ostrel::server::quality
