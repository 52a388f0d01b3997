/*
 * Decides which quality policies are due, runs each against the tables and views its prefix
 * selects, and stores the results. start launches a thread in _loop, which alternates run_checks
 * with a wait that stop or the destructor can cut short; run_checks can also be called directly.
 * mutex_ guards _running and last_run_ and is not held while checks run, so a long pass blocks
 * neither stop nor last_run. stop_requested_ is atomic because the pass reads it without the lock.
 */
#include "ostrel/server/quality/scheduler.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "ostrel/server/quality/checker.hpp"
#include "ostrel/server/quality/source_of_asset.hpp"
#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::quality {
namespace {

using catalog::AssetType;
using storage::AssetPtr;

constexpr std::size_t ASSETS_PER_POLICY = 500;

auto scheduler_log() { return logging_config::logger("ostrel.quality.scheduler"); }

double wall_clock_seconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// A missing schedule, or one that is not a string, is not manual, so such a policy runs by the
// hour. The key is tested first because operator[] on a constant Json requires it to exist.
bool is_manual(const Json& policy) {
  const Json& schedule = policy.contains("schedule") ? policy["schedule"] : Json();
  return schedule.is_string() && schedule.get_ref<const std::string&>() == "manual";
}

// The newest tables, views and materialized views, asked for by kind, so that columns and
// routines never crowd them out of the page.
std::vector<AssetPtr> table_like_assets(const storage::AssetStore& store) {
  std::vector<AssetPtr> assets;
  // Each kind is asked for the full page, as all of the newest 500 may be of one kind. With 400
  // tables and 300 views, 700 are merged and the oldest 200 dropped.
  for (AssetType type : {AssetType::TABLE, AssetType::VIEW, AssetType::MATERIALIZED_VIEW}) {
    for (AssetPtr& asset : store.list_assets({.asset_type = type, .limit = ASSETS_PER_POLICY})) {
      assets.push_back(std::move(asset));
    }
  }
  // Newest first; the stable sort keeps tables before views when times are equal.
  std::stable_sort(assets.begin(), assets.end(), [](const AssetPtr& a, const AssetPtr& b) {
    return a->created_at > b->created_at;
  });
  if (assets.size() > ASSETS_PER_POLICY) assets.resize(ASSETS_PER_POLICY);
  return assets;
}

}  // namespace

std::int64_t schedule_period(const Json& schedule) {
  if (schedule.is_string()) {
    const std::string& text = schedule.get_ref<const std::string&>();
    if (text == "daily") return 86400;
    if (text == "weekly") return 604800;
  }
  return 3600;
}

QualityScheduler::QualityScheduler(std::int64_t interval_seconds, SchedulerSources sources)
    : interval(interval_seconds), sources_(std::move(sources)) {}

// Ends the thread as stop does but writes no log line. Destroying a std::thread that is still
// joinable would terminate the process.
QualityScheduler::~QualityScheduler() {
  {
    std::lock_guard lock(mutex_);
    _running = false;
    stop_requested_ = true;
  }
  wake_.notify_all();
  if (_task.joinable()) _task.join();
}

void QualityScheduler::start() {
  std::lock_guard lock(mutex_);
  if (_running) return;
  // A thread left from an earlier start has ended, or is ending, since stop cleared the flag.
  if (_task.joinable()) _task.join();
  // Both flags are set before the thread exists, since _loop leaves at once when _running is false
  // and a pass gives up when stop_requested_ is true.
  _running = true;
  stop_requested_ = false;
  scheduler_log()->info("[scheduler] started (interval={}s)", interval.load());
  _task = std::thread([this] { _loop(); });
}

void QualityScheduler::stop() {
  {
    // The lock is released before the join, because _loop has to take it again to see the flag and
    // end.
    std::lock_guard lock(mutex_);
    _running = false;
    stop_requested_ = true;
  }
  wake_.notify_all();
  // A call from the scheduler's own thread must not join itself; the loop then ends by the flag
  // alone.
  if (_task.joinable() && _task.get_id() != std::this_thread::get_id()) _task.join();
  scheduler_log()->info("[scheduler] stopped");
}

bool QualityScheduler::running() const {
  std::lock_guard lock(mutex_);
  return _running;
}

std::map<std::string, double> QualityScheduler::last_run() const {
  std::lock_guard lock(mutex_);
  return last_run_;
}

void QualityScheduler::_loop() {
  std::unique_lock lock(mutex_);
  while (_running) {
    // run_checks locks mutex_ itself for last_run_, so holding it here would deadlock.
    lock.unlock();
    try {
      run_checks();
    } catch (const std::exception& error) {
      scheduler_log()->error("[scheduler] loop error\n{}", error.what());
    } catch (...) {
      scheduler_log()->error("[scheduler] loop error\nunknown error");
    }
    lock.lock();
    // The predicate keeps a spurious wakeup from starting a pass early. A changed interval takes
    // effect with the next wait, not the current one.
    wake_.wait_for(lock, std::chrono::seconds(interval.load()), [this] { return !_running; });
  }
}

void QualityScheduler::run_checks() {
  storage::PolicyStore& policies = sources_.policies();
  storage::AssetStore& assets = sources_.assets();
  storage::DataSourceStore& datasources = sources_.datasources();
  // One time for the whole pass, so policies are judged due by the same clock reading however long
  // the checks before them take.
  const double now = wall_clock_seconds();

  std::vector<Json> scheduled;
  for (Json& policy : policies.list_policies({.policy_type = "quality", .status = "active"})) {
    if (!is_manual(policy)) scheduled.push_back(std::move(policy));
  }
  // The line below counts the policies that are active and not manual, due or not.
  if (scheduled.empty()) return;
  const auto log = scheduler_log();
  log->info("[scheduler] checking {} policies", scheduled.size());

  for (const Json& policy : scheduled) {
    const std::string id = policy["id"].get<std::string>();
    const std::int64_t period = schedule_period(policy.value("schedule", Json()));
    {
      std::lock_guard lock(mutex_);
      const auto found = last_run_.find(id);
      // A policy not seen since this object was made counts as last run at 0, so it is due in the
      // first pass.
      const double last = found == last_run_.end() ? 0.0 : found->second;
      // With 3600 seconds gone, 3600 < 3600 is false and an hourly policy runs, while a daily one
      // waits until 86400.
      if (now - last < static_cast<double>(period)) continue;
      // Noted before the checks run, so assets that fail are tried again only after the full
      // period.
      last_run_[id] = now;
    }
    const Json& prefix_rule =
        policy.contains("target_fqn_prefix") ? policy["target_fqn_prefix"] : Json();
    const std::string prefix = prefix_rule.is_string() ? prefix_rule.get<std::string>() : "";
    std::int64_t checked = 0;
    for (const AssetPtr& asset : table_like_assets(assets)) {
      // Asked before each asset. Leaving here skips the remaining policies and the summary line,
      // but keeps results already saved.
      if (stop_requested_) return;
      const std::string& fqn = asset->fqn;
      try {
        // An empty prefix matches every listed asset.
        if (!prefix.empty() && !fqn.starts_with(prefix)) continue;
        const std::string database = place_of(fqn).database;
        // An FQN that is nothing but its database names no table to check.
        if (database.empty() || database == fqn) continue;
        SourceChoice choice = source_of_database(datasources, database);
        if (!choice.source) {
          log->debug("[scheduler] no check of {}: {}", fqn, choice.refusal);
          continue;
        }
        std::optional<catalog::DataSource>& ds = choice.source;
        std::optional<std::string> password;
        // Must come before the source is moved into the checker, as it needs ds->id. A lookup that
        // throws is caught below and costs only this asset.
        if (auto found = datasources.get_datasource_with_decrypted_password(ds->id)) {
          password = std::move(found->second);
        }
        const QualityChecker checker(fqn, std::move(*ds), std::move(password), sources_.timeouts);
        policies.save_check_result(checker.run(policy));
        ++checked;
      } catch (const std::exception& error) {
        log->debug("[scheduler] check failed for {}: {}", fqn, error.what());
      } catch (...) {
        log->debug("[scheduler] check failed for {}: unknown error", fqn);
      }
    }
    const Json name = policy.value("name", Json());
    // A missing or null name is written as "None", and one that is not a string as its JSON text.
    log->info("[scheduler] policy={} checked {} assets",
              name.is_string() ? name.get<std::string>()
              : name.is_null() ? "None"
                               : name.dump(),
              checked);
  }
}

QualityScheduler& get_scheduler() {
  // Built on the first call, with the hourly interval and the process-wide stores, and joined by
  // its destructor at exit if still running.
  static QualityScheduler scheduler;
  return scheduler;
}

}  // namespace ostrel::server::quality
