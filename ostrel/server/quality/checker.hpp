#pragma once
// Measures one table of a registered data source against the rules of one quality policy:
// completeness, freshness and uniqueness probes, a weighted score and a pass, warn or fail.
// A check only reads, over one connection that lives for the probes only.
#include <optional>
#include <string>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/catalog/providers/catalog_connection.hpp"
#include "ostrel/server/quality/probe_client.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::quality {

// The connection a check probes through, with the engine whose SQL form it speaks.
struct ProbeSession {
  ProbeEngine engine;
  catalog::providers::CatalogConnection& connection;
};

class QualityChecker {
 public:
  QualityChecker(std::string asset_fqn, catalog::DataSource datasource_config,
                 std::optional<std::string> decrypted_password, ProbeTimeouts timeouts = {});

  // The result: policy_id, asset_fqn, score, completeness, freshness_hours, uniqueness,
  // accuracy, validity, details, status. Every failure of the measurement is a "fail" result
  // with details.error; only a policy that is not an object or has no id throws.
  Json run(const Json& policy) const;

  // Percent of non-null values over all columns, to one decimal.
  double check_completeness(ProbeSession& conn, const std::string& table,
                            const Json& threshold) const;
  // Hours since the newest time stamp, to one decimal; none when no time-stamp column has a
  // value.
  std::optional<double> check_freshness(ProbeSession& conn, const std::string& table) const;
  // Percent of distinct values of the best of the first three key columns, to one decimal.
  double check_uniqueness(ProbeSession& conn, const std::string& table) const;

  const std::string asset_fqn;
  const catalog::DataSource ds;
  const std::optional<std::string> password;

 private:
  ProbeTimeouts timeouts_;
};

// The weighted score of the measured dimensions; throws with Python's texts where the rules
// hold values that cannot be used (a freshness limit of 0, a weight that is text, ...).
int score_of(const Json& result, const Json& rules);
std::string status_of(int score, const Json& rules);

}  // namespace ostrel::server::quality
