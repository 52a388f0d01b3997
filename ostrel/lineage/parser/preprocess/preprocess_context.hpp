#pragma once
// The state that the steps of one text pre-processing pass over a script share: the input, the
// working text, what the pass extracts and the scratch state the steps hand on.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/util/json.hpp"

namespace ostrel::lineage::parser::preprocess {

struct PreprocessContext {
  explicit PreprocessContext(std::string input_sql) : sql(std::move(input_sql)) {}

  std::string sql;
  std::string working_sql{};
  std::vector<std::string> extra_statements{};
  std::vector<Json> pkg_vars{};
  std::vector<Json> pkg_edges{};
  std::vector<Json> subprogs{};
  std::vector<Json> ctor_data{};
  std::vector<int> anon_ctr{0};  // the running counter is its first element
  std::string scan_sql{};
  std::vector<std::string> dollar_quote_bodies{};
  Json var_values = Json::object();  // variable name to value text
  std::string proc_name{};
  Json refcursor_map = Json::object();
  std::set<std::string> bulk_map_early_keys{};
  std::vector<Json> cross_proc_calls{};
  std::vector<Json> out_param_edges{};
  Json call_graph_data = Json::object();
};

}  // namespace ostrel::lineage::parser::preprocess
