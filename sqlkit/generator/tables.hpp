#pragma once
// The class-level tables and flags of a generator: its render function per node class and the
// reference Generator's class attributes as data. A dialect generator copies its parent's tables
// once, edits them and keeps them for the process; generation only reads them.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "sqlkit/dialect_settings/text_map.hpp"
#include "sqlkit/tokens/text_table.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace sqlkit {

class Expr;
class Generator;

// Renders one node. Entries call virtual members, so a subclass's override of a `*_sql` member
// takes effect through its parent's entry.
using RenderFn = std::string (*)(Generator&, Expr*);

// Render functions by node class: an array indexed by class id, as every rendered node looks
// one up. A null entry means none.
class RenderTable {
 public:
  RenderFn& operator[](const NodeClass* cls) {
    if (cls->id() >= fns_.size()) fns_.resize(std::max<size_t>(cls->id() + 1, node_class_count()));
    return fns_[cls->id()];
  }
  RenderFn find(const NodeClass* cls) const {
    return cls->id() < fns_.size() ? fns_[cls->id()] : nullptr;
  }
  void erase(const NodeClass* cls) {
    if (cls->id() < fns_.size()) fns_[cls->id()] = nullptr;
  }

 private:
  std::vector<RenderFn> fns_;
};

// Where a property goes in a CREATE statement (the reference's Properties.Location).
enum class PropertyLocation {
  POST_CREATE,
  POST_NAME,
  POST_SCHEMA,
  POST_WITH,
  POST_ALIAS,
  POST_EXPRESSION,
  POST_INDEX,
  UNSUPPORTED,
};

enum class LimitFetch { ALL, LIMIT, FETCH };

struct GeneratorTables {
  // --- dispatch: exact node class -> renderer (TRANSFORMS and the `*_sql` members)
  RenderTable transforms;

  // --- flags (the reference's names in snake case; comments where the meaning is not plain)
  std::optional<bool> null_ordering_supported = true;  // null: no NULLS FIRST/LAST at all
  std::vector<const NodeClass*> window_funcs_with_null_ordering;
  bool ignore_nulls_in_func = false;
  bool ignore_nulls_before_order = true;
  bool locking_reads_supported = false;
  // CLUSTER BY, DISTRIBUTE BY and SORT BY follow HAVING (WINDOW and QUALIFY always may).
  bool cluster_distribute_sort_after_having = true;
  bool except_intersect_support_all_clause = true;
  bool wrap_derived_values = true;
  bool create_function_return_as = true;
  bool matched_by_source = true;
  bool supports_merge_where = false;
  bool single_string_interval = false;
  bool interval_allows_plural_form = true;
  LimitFetch limit_fetch = LimitFetch::ALL;
  bool limit_only_literals = false;
  bool rename_table_with_db = true;
  std::string groupings_sep = ",";
  std::string index_on = "ON";
  std::string inout_separator = " ";
  bool join_hints = true;
  bool directed_joins = false;
  bool table_hints = true;
  bool query_hints = true;
  std::string query_hint_sep = ", ";
  bool is_bool_allowed = true;
  bool duplicate_key_update_with_set = true;
  bool limit_is_top = false;
  bool returning_end = true;
  bool extract_allows_quotes = true;
  bool tz_to_with_time_zone = false;
  bool nvl2_supported = true;
  std::vector<std::string> select_kinds = {"STRUCT", "VALUE"};
  bool values_as_table = true;
  bool alter_table_include_column_keyword = true;
  bool unnest_with_ordinality = true;
  bool aggregate_filter_supported = true;
  bool semi_anti_join_with_side = true;
  bool computed_column_with_type = true;
  bool supports_table_copy = true;
  bool tablesample_requires_parens = true;
  bool tablesample_size_is_rows = true;
  std::string tablesample_keywords = "TABLESAMPLE";
  bool tablesample_with_method = true;
  std::string tablesample_seed_keyword = "SEED";
  bool collate_is_func = false;
  bool data_type_specifiers_allowed = false;
  bool ensure_bools = false;
  bool cte_recursive_keyword_required = true;
  bool supports_single_arg_concat = true;
  bool last_day_supports_date_part = true;
  bool supports_table_alias_columns = true;
  bool supports_named_cte_columns = true;
  bool unpivot_aliases_are_identifiers = true;
  std::string json_key_value_pair_sep = ":";
  std::string insert_overwrite = " OVERWRITE TABLE";
  bool supports_select_into = false;
  bool supports_unlogged_tables = false;
  bool supports_create_table_like = true;
  bool supports_modify_column = false;
  bool supports_change_column = false;
  bool like_property_inside_schema = false;
  bool multi_arg_distinct = true;
  bool json_type_required_for_extraction = false;
  bool json_path_bracketed_key_supported = true;
  bool json_path_single_quote_escape = false;
  std::set<const NodeClass*> supported_json_path_parts;  // filled with every JSONPath part
  bool can_implement_array_any = false;
  bool supports_to_number = true;
  bool supports_window_exclude = false;
  bool set_op_modifiers = true;
  bool copy_params_are_wrapped = true;
  bool copy_params_eq_required = false;
  bool copy_has_into_keyword = true;
  bool try_supported = true;
  bool supports_uescape = true;
  std::optional<std::string> unicode_substitute;  // replacement pattern for \NNNN escapes
  std::string star_except = "EXCEPT";
  std::string hex_func = "HEX";
  std::string with_properties_prefix = "WITH";
  bool quote_json_path = true;
  bool pad_fill_pattern_is_required = false;
  bool supports_exploding_projections = true;
  bool array_concat_is_var_len = true;
  bool supports_convert_timezone = false;
  bool supports_median = true;
  bool supports_unix_seconds = false;
  bool alter_set_wrapped = false;
  bool normalize_extract_date_parts = false;
  std::optional<std::string> parse_json_name = "PARSE_JSON";
  std::string array_size_name = "ARRAY_LENGTH";
  std::string alter_set_type = "SET DATA TYPE";
  std::optional<bool> array_size_dim_required;  // null: the dimension is not supported
  bool supports_decode_case = true;
  bool supports_between_flags = false;
  bool supports_like_quantifiers = true;
  std::optional<std::string> match_against_table_prefix;
  bool set_assignment_requires_variable_keyword = false;
  std::string declare_default_assignment = "=";
  bool update_statement_supports_from = true;
  bool star_exclude_requires_derived_table = true;
  bool supports_drop_alter_iceberg_property = true;

  // The first of the tokenizer's string escapes: with the closing quote it escapes a quote
  // inside a string ('' by default, \' where backslash comes first).
  std::string string_escape = "'";

  // --- tables
  TextMap type_mapping;  // data type name -> its SQL in this dialect
  std::set<std::string> unsupported_types;
  // Data type name -> (default parameters, upper bounds; 0 = unbounded).
  std::map<std::string, std::pair<std::vector<int>, std::vector<int>>> type_param_settings;
  TextMap time_part_singulars;
  TextMap token_mapping;  // token type name -> its SQL text
  std::pair<std::string, std::string> struct_delimiter = {"<", ">"};
  std::string parameter_token = "@";
  std::string named_placeholder_token = ":";
  std::set<std::string> expression_precedes_properties_creatables;
  std::unordered_map<const NodeClass*, PropertyLocation> properties_location;
  TextSet reserved_keywords;  // lower-case words that must be quoted
  std::vector<const NodeClass*> with_separated_comments;
  std::vector<const NodeClass*> exclude_comments;
  std::vector<const NodeClass*> unwrapped_interval_values;
  std::set<std::string> parameterizable_text_types;
  std::set<const NodeClass*> expressions_without_nested_ctes;
  std::vector<const NodeClass*> respect_ignore_nulls_unsupported_expressions;
  // Classes rendered as a fixed text ("COPY GRANTS") or as a text before their `this`
  // ("COLLATE x"): the reference's one-line TRANSFORMS entries, as data.
  std::unordered_map<const NodeClass*, std::string> keyword_sql;
  std::unordered_map<const NodeClass*, std::string> this_prefix_sql;
  // Property class -> its name in `NAME=value` form (the reference's PROPERTY_TO_NAME).
  std::unordered_map<const NodeClass*, std::string> property_to_name;
};

}  // namespace sqlkit
