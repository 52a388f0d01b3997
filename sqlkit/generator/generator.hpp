#pragma once
// Generator: renders a syntax tree as SQL text in a dialect, with the reference generator's
// structure: a table from node class to render function (GeneratorTables::transforms), virtual
// `*_sql` members with the reference's names, a default for functions (`NAME(args)`) and the
// formatting helpers (`seg`, `sep`, `indent`, `wrap`, `expressions`, `func`, ...).
//
// A dialect generator derives from Generator, builds its tables once over its parent's
// (`class_tables()`), and overrides `tables()` and the members it renders differently. A
// Generator instance serves one generation at a time; many may run at once on one thread each.
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sqlkit/dialect_settings/settings.hpp"
#include "sqlkit/generator/options.hpp"
#include "sqlkit/generator/tables.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {

// One argument of `func`/`format_args`: a node (null is skipped) or SQL text already rendered.
class SqlArg {
 public:
  SqlArg(Expr* node) : node_(node) {}                                   // NOLINT
  SqlArg(std::nullptr_t) {}                                             // NOLINT
  SqlArg(std::string text) : text_(std::move(text)), is_text_(true) {}  // NOLINT
  SqlArg(const char* text) : SqlArg(std::string(text)) {}               // NOLINT
  SqlArg(std::string_view text) : SqlArg(std::string(text)) {}          // NOLINT
  // An optional text: absent (skipped) when unset.
  static SqlArg maybe(std::optional<std::string> text) {
    return text ? SqlArg(std::move(*text)) : SqlArg(nullptr);
  }
  bool present() const { return is_text_ || node_ != nullptr; }
  bool is_text() const { return is_text_; }
  Expr* node() const { return node_; }
  const std::string& text() const { return text_; }

 private:
  Expr* node_ = nullptr;
  std::string text_;
  bool is_text_ = false;
};
using SqlArgs = std::vector<SqlArg>;

// Options of Generator::expressions, as the reference's keyword arguments.
struct ExpressionsOptions {
  ArgKey key = key::expressions;
  bool flat = false;
  bool indent = true;
  bool skip_first = false;
  bool skip_last = false;
  // Views of texts that outlive the call.
  std::string_view sep = ", ";
  std::string_view prefix;
  bool dynamic = false;
  bool new_line = false;
};

class Generator {
 public:
  Generator(const DialectSettings& dialect, GeneratorOptions options = {});
  virtual ~Generator() = default;
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;

  // The tables of the generic generator; subclasses start theirs from a copy of these.
  static const GeneratorTables& class_tables();
  // Builds this class's tables into default ones: its parent's, then its own edits, so that a
  // dialect does not make its ancestors' tables.
  static void build_tables(GeneratorTables& t);
  virtual const GeneratorTables& tables() const { return class_tables(); }
  // tables(), asked once: renderers read it for nearly every node. Not for constructors, which
  // would see their base class's tables.
  const GeneratorTables& cached_tables() const {
    return tables_ != nullptr ? *tables_ : load_tables();
  }

  // The SQL of `expression`, rendered from a copy (rendering may edit the tree it renders) with
  // the edits of this thread's TreeOverlay laid on. Unsupported constructs are reported per
  // options.unsupported_level: kept in diagnostics() (WARN), raised together (RAISE) or at once
  // (IMMEDIATE) as UnsupportedError.
  std::string generate(const Expr* expression);
  // As generate, on the tree itself, which may change: for a caller that owns the tree and is
  // done with it. No overlay is read.
  std::string generate_in_place(Expr* expression);
  // Messages of the last generation's unsupported constructs, under WARN.
  const std::vector<std::string>& diagnostics() const { return diagnostics_; }
  const std::vector<std::string>& unsupported_messages() const { return unsupported_messages_; }

  const GeneratorOptions& options() const { return options_; }
  const DialectSettings& dialect() const { return dialect_; }

  // --- dispatch
  // Renders a node (empty for null), with its comments unless `comment` is false.
  std::string sql(Expr* expression, bool comment = true) {
    if (expression == nullptr) return {};
    return render_node(expression, comment);
  }
  // Renders the argument under `key`: a node's SQL, a text as is, "" otherwise. Inline, as
  // renderers ask for many arguments that are absent. As in the reference, an argument's node
  // keeps its comments even when `comment` is false.
  std::string sql(Expr* expression, ArgKey key, bool /*comment*/ = true) {
    if (expression == nullptr) return {};
    Arg value = expression->find_arg(key);
    if (value.is_node()) return sql(value.node());
    if (value.is_text()) return std::string(value.text());
    return {};
  }

  // --- formatting helpers
  virtual void preprocess(Expr*& expression);
  Expr* move_ctes_to_top_level(Expr* expression);
  // Whether `expression` is a top-level statement of a class whose CTEs must all be at the top.
  bool keeps_ctes_at_top(const Expr* expression) const;
  // The moving itself, for such a statement that holds a With.
  Expr* move_nested_ctes(Expr* expression);
  // Returns whether the tree holds a With.
  bool ensure_bools(Expr* root);
  // The dialect's class name as unsupported-construct messages give it.
  virtual std::string_view dialect_class_name() const { return "Dialect"; }
  void unsupported(const std::string& message);
  // Reports each of `keys` the node sets as an argument this dialect cannot express.
  void unsupported_args(Expr* expression, std::initializer_list<ArgKey> keys);
  std::string sep(std::string_view sep = " ") const;
  std::string seg(std::string_view sql, std::string_view sep = " ") const;
  std::string sanitize_comment(std::string comment) const;
  std::string maybe_comment(std::string sql, Expr* expression = nullptr, bool separated = false);
  std::string maybe_comment(std::string sql, std::span<const std::string> comments,
                            bool separated = false, Expr* expression = nullptr);
  std::string wrap(Expr* expression);
  std::string wrap(const std::string& sql);
  std::string normalize_func(std::string_view name) const;
  std::string indent(std::string sql, int level = 0, std::optional<int> pad = std::nullopt,
                     bool skip_first = false, bool skip_last = false) const;
  std::string expressions(Expr* expression, const ExpressionsOptions& options = {});
  std::string expressions(const SqlArgs& sqls, const ExpressionsOptions& options = {});
  std::string op_expressions(std::string_view op, Expr* expression, bool flat = false);
  virtual std::string func(std::string_view name, const SqlArgs& args,
                           std::string_view prefix = "(", std::string_view suffix = ")",
                           bool normalize = true);
  std::string format_args(const SqlArgs& args, std::string_view sep = ", ");
  bool too_wide(const std::vector<std::string>& args) const;
  std::string binary(Expr* expression, std::string_view op);
  std::string connector_sql(Expr* expression, std::string_view op);
  std::string function_fallback_sql(Expr* expression);
  std::string naked_property(Expr* expression);
  std::string token_sql(std::string_view token_type_name);
  std::string escape_str(std::string_view text, bool escape_backslash = true,
                         std::optional<std::string> delimiter = std::nullopt,
                         std::optional<std::string> escaped_delimiter = std::nullopt,
                         bool is_byte_string = false);
  std::string replace_line_breaks(std::string_view text) const;
  // Whether escape_str(text) with its defaults returns the text unchanged.
  bool escapes_nothing(std::string_view text) const;
  // A closing quote escaped inside a string (or a byte string) of this dialect.
  std::string escaped_quote_end() const;
  std::string escaped_byte_quote_end() const;
  std::optional<std::string> format_time(Expr* expression);
  std::string prepend_ctes(Expr* expression, std::string sql);
  // The leading pieces, then the query's modifiers (joins, WHERE, ...), concatenated.
  std::string query_modifiers(Expr* expression, std::initializer_list<std::string_view> sqls);
  virtual std::vector<std::string> after_having_modifiers(Expr* expression);
  virtual std::vector<std::string> offset_limit_modifiers(Expr* expression, bool fetch,
                                                          Expr* limit);
  virtual std::vector<std::string> after_limit_modifiers(Expr* expression);
  virtual std::string options_modifier(Expr* expression);
  std::string no_identify_expressions(Expr* expression, const ExpressionsOptions& options = {});

  // Nodes made while rendering live in the arena of the tree being rendered.
  Arena& arena() { return *arena_; }
  Expr* make(const NodeClass* cls, std::initializer_list<InitArg> args = {});
  Expr* cast(Expr* expression, std::string_view to);
  Expr* string_literal(std::string_view text);

  // --- renderers: one per node class, named as the reference names them, and their helpers
  using PropertiesByLocation = std::map<PropertyLocation, std::vector<Expr*>>;
  // queries and their clauses (query.cpp)
  virtual std::string select_sql(Expr* e);
  virtual std::string from_sql(Expr* e);
  virtual std::string into_sql(Expr* e);
  virtual std::string where_sql(Expr* e);
  virtual std::string prewhere_sql(Expr* e);
  virtual std::string having_sql(Expr* e);
  virtual std::string qualify_sql(Expr* e);
  virtual std::string group_sql(Expr* e);
  virtual std::string groupingsets_sql(Expr* e);
  virtual std::string rollup_sql(Expr* e);
  virtual std::string cube_sql(Expr* e);
  virtual std::string order_sql(Expr* e, bool flat);
  virtual std::string order_sql(Expr* e);
  virtual std::string cluster_sql(Expr* e);
  virtual std::string distribute_sql(Expr* e);
  virtual std::string sort_sql(Expr* e);
  virtual std::string ordered_sql(Expr* e);
  virtual std::string withfill_sql(Expr* e);
  virtual std::string limit_sql(Expr* e, bool top);
  virtual std::string limit_sql(Expr* e);
  virtual std::string offset_sql(Expr* e);
  virtual std::string fetch_sql(Expr* e);
  virtual std::string limitoptions_sql(Expr* e);
  virtual std::string lock_sql(Expr* e);
  virtual std::string distinct_sql(Expr* e);
  virtual std::string hint_sql(Expr* e);
  virtual std::string with_sql(Expr* e);
  virtual std::string cte_sql(Expr* e);
  virtual std::string tablealias_sql(Expr* e);
  virtual std::string recursivewithsearch_sql(Expr* e);
  virtual std::string set_operation(Expr* e);
  virtual std::string set_operations(Expr* e);
  virtual std::string union_sql(Expr* e);
  virtual std::string intersect_sql(Expr* e);
  virtual std::string except_sql(Expr* e);
  virtual std::string subquery_sql(Expr* e, std::string_view s);
  virtual std::string subquery_sql(Expr* e);
  virtual std::string table_parts(Expr* e);
  virtual std::string table_sql(Expr* e, std::string_view s);
  virtual std::string table_sql(Expr* e);
  virtual std::string tablefromrows_sql(Expr* e);
  virtual std::string tablesample_sql(Expr* e, std::optional<std::string> keyword);
  virtual std::string tablesample_sql(Expr* e);
  virtual std::string join_sql(Expr* e);
  virtual std::string joinhint_sql(Expr* e);
  virtual std::string lateral_op(Expr* e);
  virtual std::string lateral_sql(Expr* e);
  virtual std::string unnest_sql(Expr* e);
  virtual std::string values_sql(Expr* e, bool values_as_table);
  virtual std::string values_sql(Expr* e);
  virtual std::string pivot_sql(Expr* e);
  virtual std::string pivotany_sql(Expr* e);
  virtual std::string unpivotcolumns_sql(Expr* e);
  virtual std::string version_sql(Expr* e);
  virtual std::string historicaldata_sql(Expr* e);
  virtual std::string changes_sql(Expr* e);
  virtual std::string star_sql(Expr* e);
  virtual std::string partition_by_sql(Expr* e);
  virtual std::string window_sql(Expr* e);
  virtual std::string windowspec_sql(Expr* e);
  virtual std::string withingroup_sql(Expr* e);
  virtual std::string matchrecognizemeasure_sql(Expr* e);
  virtual std::string matchrecognize_sql(Expr* e);
  virtual std::string connect_sql(Expr* e);
  virtual std::string prior_sql(Expr* e);
  virtual std::string forclause_sql(Expr* e);
  virtual std::string queryoption_sql(Expr* e);
  // scalar expressions (expressions.cpp)
  virtual std::string identifier_sql(Expr* e);
  virtual std::string literal_sql(Expr* e);
  virtual std::string booland_sql(Expr* e);
  virtual std::string boolor_sql(Expr* e);
  virtual std::string var_sql(Expr* e);
  virtual std::string null_sql(Expr* e);
  virtual std::string boolean_sql(Expr* e);
  virtual std::string national_sql(Expr* e, std::string_view prefix);
  virtual std::string national_sql(Expr* e);
  virtual std::string rawstring_sql(Expr* e);
  virtual std::string bitstring_sql(Expr* e);
  virtual std::string hexstring_sql(Expr* e, std::optional<std::string> binary_function_repr);
  virtual std::string hexstring_sql(Expr* e);
  virtual std::string bytestring_sql(Expr* e);
  virtual std::string unicodestring_sql(Expr* e);
  virtual std::string heredoc_sql(Expr* e);
  virtual std::string placeholder_sql(Expr* e);
  virtual std::string parameter_sql(Expr* e);
  virtual std::string sessionparameter_sql(Expr* e);
  virtual std::string pseudotype_sql(Expr* e);
  virtual std::string objectidentifier_sql(Expr* e);
  virtual std::string column_parts(Expr* e);
  virtual std::string column_sql(Expr* e);
  virtual std::string pseudocolumn_sql(Expr* e);
  virtual std::string dot_sql(Expr* e);
  virtual std::string alias_sql(Expr* e);
  virtual std::string pivotalias_sql(Expr* e);
  virtual std::string aliases_sql(Expr* e);
  virtual std::string columnposition_sql(Expr* e);
  virtual std::string paren_sql(Expr* e);
  virtual std::string neg_sql(Expr* e);
  virtual std::string not_sql(Expr* e);
  virtual std::string bitwisenot_sql(Expr* e);
  virtual std::string and_sql(Expr* e);
  virtual std::string or_sql(Expr* e);
  virtual std::string xor_sql(Expr* e);
  virtual std::string add_sql(Expr* e);
  virtual std::string sub_sql(Expr* e);
  virtual std::string mul_sql(Expr* e);
  virtual std::string mod_sql(Expr* e);
  virtual std::string eq_sql(Expr* e);
  virtual std::string neq_sql(Expr* e);
  virtual std::string gt_sql(Expr* e);
  virtual std::string gte_sql(Expr* e);
  virtual std::string lt_sql(Expr* e);
  virtual std::string lte_sql(Expr* e);
  virtual std::string nullsafeeq_sql(Expr* e);
  virtual std::string nullsafeneq_sql(Expr* e);
  virtual std::string propertyeq_sql(Expr* e);
  virtual std::string bitwiseand_sql(Expr* e);
  virtual std::string bitwiseor_sql(Expr* e);
  virtual std::string bitwisexor_sql(Expr* e);
  virtual std::string bitwiseleftshift_sql(Expr* e);
  virtual std::string bitwiserightshift_sql(Expr* e);
  virtual std::string glob_sql(Expr* e);
  virtual std::string match_sql(Expr* e);
  virtual std::string similarto_sql(Expr* e);
  virtual std::string overlaps_sql(Expr* e);
  virtual std::string distance_sql(Expr* e);
  virtual std::string distancend_sql(Expr* e);
  virtual std::string kwarg_sql(Expr* e);
  virtual std::string operator_sql(Expr* e);
  virtual std::string collate_sql(Expr* e);
  virtual std::string dpipe_sql(Expr* e);
  virtual std::string div_sql(Expr* e);
  virtual std::string intdiv_sql(Expr* e);
  virtual std::string is_sql(Expr* e);
  virtual std::string like_sql_impl(Expr* e, Expr* escape);
  virtual std::string like_sql(Expr* e);
  virtual std::string ilike_sql(Expr* e);
  virtual std::string escape_sql(Expr* e);
  virtual std::string between_sql(Expr* e);
  virtual std::string in_sql(Expr* e);
  virtual std::string in_unnest_op(Expr* unnest);
  virtual std::string all_sql(Expr* e);
  virtual std::string any_sql(Expr* e);
  virtual std::string exists_sql(Expr* e);
  virtual std::string case_sql(Expr* e);
  virtual std::string if_sql(Expr* e);
  virtual std::string cast_sql(Expr* e, std::string_view safe_prefix);
  virtual std::string cast_sql(Expr* e);
  virtual std::string trycast_sql(Expr* e);
  virtual std::string jsoncast_sql(Expr* e);
  virtual std::string interval_sql(Expr* e);
  virtual std::string intervalspan_sql(Expr* e);
  virtual std::vector<Expr*> bracket_offset_expressions(Expr* e);
  virtual std::string bracket_sql(Expr* e);
  virtual std::string slice_sql(Expr* e);
  virtual std::string tuple_sql(Expr* e);
  virtual std::string lambda_sql(Expr* e, std::string_view arrow_sep, bool wrap_args);
  virtual std::string lambda_sql(Expr* e);
  virtual std::string atindex_sql(Expr* e);
  virtual std::string attimezone_sql(Expr* e);
  virtual std::string fromtimezone_sql(Expr* e);
  virtual std::string introducer_sql(Expr* e);
  virtual std::string tag_sql(Expr* e);
  virtual std::string comprehension_sql(Expr* e);
  virtual std::string columnprefix_sql(Expr* e);
  virtual std::string opclass_sql(Expr* e);
  virtual std::string filter_sql(Expr* e);
  virtual std::string ignorenulls_sql(Expr* e);
  virtual std::string respectnulls_sql(Expr* e);
  virtual std::string embed_ignore_nulls(Expr* e, std::string_view text);
  virtual std::string havingmax_sql(Expr* e);
  // functions (functions.cpp)
  virtual std::string anonymous_sql(Expr* e);
  virtual std::string anonymousaggfunc_sql(Expr* e);
  virtual std::string combinedaggfunc_sql(Expr* e);
  virtual std::string parameterizedagg_sql(Expr* e);
  virtual std::string combinedparameterizedagg_sql(Expr* e);
  virtual std::string ceil_floor(Expr* e);
  virtual std::string ceil_sql(Expr* e);
  virtual std::string floor_sql(Expr* e);
  virtual std::string currentdate_sql(Expr* e);
  virtual std::string localtime_sql(Expr* e);
  virtual std::string localtimestamp_sql(Expr* e);
  virtual std::string strtotime_sql(Expr* e);
  virtual std::string extract_sql(Expr* e);
  virtual std::string trim_sql(Expr* e);
  virtual std::vector<Expr*> convert_concat_args(Expr* e);
  virtual std::string concat_sql(Expr* e);
  virtual std::string concatws_sql(Expr* e);
  virtual std::string hex_sql(Expr* e);
  virtual std::string lowerhex_sql(Expr* e);
  virtual std::string log_sql(Expr* e);
  virtual std::string try_sql(Expr* e);
  virtual std::string nvl2_sql(Expr* e);
  virtual std::string struct_sql(Expr* e);
  virtual std::string arrayany_sql(Expr* e);
  virtual std::string arrayagg_sql(Expr* e);
  virtual std::string arraysize_sql(Expr* e);
  virtual std::string dateadd_sql(Expr* e);
  virtual std::string lastday_sql(Expr* e);
  virtual std::string tsordstotime_sql(Expr* e);
  virtual std::string tsordstotimestamp_sql(Expr* e);
  virtual std::string tsordstodatetime_sql(Expr* e);
  virtual std::string tsordstodate_sql(Expr* e);
  virtual std::string unixdate_sql(Expr* e);
  virtual std::string datefromunixdate_sql(Expr* e);
  virtual std::string todouble_sql(Expr* e);
  virtual std::string tochar_sql(Expr* e);
  virtual std::string tonumber_sql(Expr* e);
  virtual std::string string_sql(Expr* e);
  virtual std::string median_sql(Expr* e);
  virtual std::string unixseconds_sql(Expr* e);
  virtual std::string parsejson_sql(Expr* e);
  virtual std::string rand_sql(Expr* e);
  virtual std::string pad_sql(Expr* e);
  virtual std::string converttimezone_sql(Expr* e);
  virtual std::string explodinggenerateseries_sql(Expr* e);
  virtual std::string decodecase_sql(Expr* e);
  virtual std::string initcap_sql(Expr* e);
  virtual std::string weekstart_sql(Expr* e);
  virtual std::string chr_sql(Expr* e, std::string_view name);
  virtual std::string chr_sql(Expr* e);
  virtual std::string uuid_sql(Expr* e);
  virtual std::string columns_sql(Expr* e);
  virtual std::string overlay_sql(Expr* e);
  virtual std::string anyvalue_sql(Expr* e);
  virtual std::string matchagainst_sql(Expr* e);
  virtual std::string translatecharacters_sql(Expr* e);
  virtual std::string xmlelement_sql(Expr* e);
  virtual std::string xmlkeyvalueoption_sql(Expr* e);
  virtual std::string xmltable_sql(Expr* e);
  virtual std::string xmlnamespace_sql(Expr* e);
  virtual std::string ml_sql(Expr* e, std::string_view name);
  virtual std::string predict_sql(Expr* e);
  virtual std::string generateembedding_sql(Expr* e);
  virtual std::string generatetext_sql(Expr* e);
  virtual std::string generatetable_sql(Expr* e);
  virtual std::string generatebool_sql(Expr* e);
  virtual std::string generateint_sql(Expr* e);
  virtual std::string generatedouble_sql(Expr* e);
  virtual std::string mltranslate_sql(Expr* e);
  virtual std::string mlforecast_sql(Expr* e);
  virtual std::string aiforecast_sql(Expr* e);
  virtual std::string featuresattime_sql(Expr* e);
  virtual std::string vectorsearch_sql(Expr* e);
  virtual std::string gapfill_sql(Expr* e);
  virtual std::string scoperesolution_sql(Expr* e);
  virtual std::string scope_resolution(const std::string& rhs, const std::string& scope_name);
  virtual std::string safedivide_sql(Expr* e);
  virtual std::string space_sql(Expr* e);
  virtual std::string directorystage_sql(Expr* e);
  virtual std::string convert_sql(Expr* e);
  virtual std::string formatphrase_sql(Expr* e);
  virtual std::string inputoutputformat_sql(Expr* e);
  virtual std::string nextvaluefor_sql(Expr* e);
  virtual std::string overflowtruncatebehavior_sql(Expr* e);
  virtual std::string querytransform_sql(Expr* e);
  virtual std::string skipjsoncolumn_sql(Expr* e);
  virtual std::string toarray_sql(Expr* e);
  // JSON (json.cpp)
  virtual std::string jsonkeyvalue_sql(Expr* e);
  virtual std::string jsonpath_sql(Expr* e);
  virtual std::string json_path_part(Expr* part);
  virtual std::string json_path_part(const Arg& value);
  virtual std::string jsonpathkey_sql(Expr* e);
  virtual std::string json_path_index(const Arg& value);
  virtual std::string jsonpathsubscript_sql(Expr* e);
  virtual std::string jsonpathroot_sql(Expr* e);
  virtual std::string jsonpathwildcard_sql(Expr* e);
  virtual std::string jsonpathfilter_sql(Expr* e);
  virtual std::string jsonpathscript_sql(Expr* e);
  virtual std::string jsonpathrecursive_sql(Expr* e);
  virtual std::string jsonpathselector_sql(Expr* e);
  virtual std::string jsonpathslice_sql(Expr* e);
  virtual std::string jsonpathunion_sql(Expr* e);
  virtual std::string formatjson_sql(Expr* e);
  virtual std::string jsonobject_sql_impl(Expr* e, std::string name);
  virtual std::string jsonobject_sql(Expr* e);
  virtual std::string jsonobjectagg_sql(Expr* e);
  virtual std::string jsonarray_sql(Expr* e);
  virtual std::string jsonarrayagg_sql(Expr* e);
  virtual std::string jsoncolumndef_sql(Expr* e);
  virtual std::string jsonschema_sql(Expr* e);
  virtual std::string jsontable_sql(Expr* e);
  virtual std::string openjsoncolumndef_sql(Expr* e);
  virtual std::string openjson_sql(Expr* e);
  virtual std::string json_sql(Expr* e);
  virtual std::string jsonvalue_sql(Expr* e);
  virtual std::string jsonexists_sql(Expr* e);
  virtual std::string jsonextractquote_sql(Expr* e);
  virtual std::string oncondition_sql(Expr* e);
  // data types (types.cpp)
  virtual std::string datatypeparam_sql(Expr* e);
  virtual void datatype_param_bound_limiter(Expr* e, std::string_view type_value,
                                            const std::vector<int>& defaults,
                                            const std::vector<int>& bounds);
  virtual std::string datatype_sql(Expr* e);
  // DDL (ddl.cpp)
  virtual std::string createable_sql(Expr* e, const PropertiesByLocation& locations);
  virtual std::string create_sql(Expr* e);
  virtual std::string sequenceproperties_sql(Expr* e);
  virtual std::string triggerproperties_sql(Expr* e);
  virtual std::string triggerreferencing_sql(Expr* e);
  virtual std::string triggerevent_sql(Expr* e);
  virtual std::string clone_sql(Expr* e);
  virtual std::string describe_sql(Expr* e);
  virtual std::string drop_sql(Expr* e);
  virtual std::string columndef_sql(Expr* e, std::string_view s);
  virtual std::string columndef_sql(Expr* e);
  virtual std::string columnconstraint_sql(Expr* e);
  virtual std::string computedcolumnconstraint_sql(Expr* e);
  virtual std::string autoincrementcolumnconstraint_sql(Expr* e);
  virtual std::string compresscolumnconstraint_sql(Expr* e);
  virtual std::string generatedasidentitycolumnconstraint_sql(Expr* e);
  virtual std::string generatedasrowcolumnconstraint_sql(Expr* e);
  virtual std::string periodforsystemtimeconstraint_sql(Expr* e);
  virtual std::string notnullcolumnconstraint_sql(Expr* e);
  virtual std::string primarykeycolumnconstraint_sql(Expr* e);
  virtual std::string uniquecolumnconstraint_sql(Expr* e);
  virtual std::string inoutcolumnconstraint_sql(Expr* e);
  virtual std::string checkcolumnconstraint_sql(Expr* e);
  virtual std::string indexcolumnconstraint_sql(Expr* e);
  virtual std::string indexconstraintoption_sql(Expr* e);
  virtual std::string maskingpolicycolumnconstraint_sql(Expr* e);
  virtual std::string watermarkcolumnconstraint_sql(Expr* e);
  virtual std::string constraint_sql(Expr* e);
  virtual std::string check_sql(Expr* e);
  virtual std::string foreignkey_sql(Expr* e);
  virtual std::string primarykey_sql(Expr* e);
  virtual std::string reference_sql(Expr* e);
  virtual std::string schema_sql(Expr* e);
  virtual std::string schema_columns_sql(Expr* e);
  virtual std::string index_sql(Expr* e);
  virtual std::string indexparameters_sql(Expr* e);
  virtual std::string alter_sql(Expr* e);
  virtual std::string add_column_sql(Expr* e);
  virtual std::string altercolumn_sql(Expr* e);
  virtual std::string modifycolumn_sql(Expr* e);
  virtual std::string alterindex_sql(Expr* e);
  virtual std::string alterdiststyle_sql(Expr* e);
  virtual std::string altersortkey_sql(Expr* e);
  virtual std::string alterrename_sql(Expr* e, bool include_to);
  virtual std::string alterrename_sql(Expr* e);
  virtual std::string renamecolumn_sql(Expr* e);
  virtual std::string renameindex_sql(Expr* e);
  virtual std::string alterset_sql(Expr* e);
  virtual std::string altersession_sql(Expr* e);
  virtual std::string altermodifysqlsecurity_sql(Expr* e);
  virtual std::string droppartition_sql(Expr* e);
  virtual std::string dropprimarykey_sql(Expr* e);
  virtual std::string addconstraint_sql(Expr* e);
  virtual std::string addpartition_sql(Expr* e);
  virtual std::string partition_sql(Expr* e);
  virtual std::string partitionrange_sql(Expr* e);
  virtual std::string partitionboundspec_sql(Expr* e);
  virtual std::string userdefinedfunction_sql(Expr* e);
  virtual std::string macrooverloads_sql(Expr* e);
  virtual std::string macrooverload_sql(Expr* e);
  virtual std::string return_sql(Expr* e);
  // DML (dml.cpp)
  virtual std::string insert_sql(Expr* e);
  virtual std::string onconflict_sql(Expr* e);
  virtual std::string returning_sql(Expr* e);
  virtual std::string update_sql(Expr* e);
  virtual std::string delete_sql(Expr* e);
  virtual std::string when_sql(Expr* e);
  virtual std::string whens_sql(Expr* e);
  virtual std::string merge_sql(Expr* e);
  virtual std::string conditionalinsert_sql(Expr* e);
  virtual std::string multitableinserts_sql(Expr* e);
  virtual std::string directory_sql(Expr* e);
  virtual std::string loaddata_sql(Expr* e);
  virtual std::string copyparameter_sql(Expr* e);
  virtual std::string credentials_sql(Expr* e);
  virtual std::string copy_sql(Expr* e);
  // properties (properties.cpp)
  virtual PropertiesByLocation locate_properties(Expr* properties);
  virtual std::string properties_sql(Expr* e);
  virtual std::string properties_sql_of(const std::vector<Expr*>& props, Expr* e);
  virtual std::string root_properties(Expr* properties);
  virtual std::string properties(Expr* properties, std::string_view prefix = "",
                                 std::string_view sep = ", ", std::string_view suffix = "",
                                 bool wrapped = true);
  virtual std::string properties_of(const std::vector<Expr*>& props, std::string_view prefix = "",
                                    std::string_view sep = ", ", std::string_view suffix = "",
                                    bool wrapped = true);
  virtual std::string with_properties(Expr* properties_node);
  virtual std::string property_name(Expr* e, bool string_key = false);
  virtual std::string property_sql(Expr* e);
  virtual std::string characterset_sql(Expr* e);
  virtual std::string uuidproperty_sql(Expr* e);
  virtual std::string likeproperty_sql(Expr* e);
  virtual std::string fallbackproperty_sql(Expr* e);
  virtual std::string journalproperty_sql(Expr* e);
  virtual std::string freespaceproperty_sql(Expr* e);
  virtual std::string checksumproperty_sql(Expr* e);
  virtual std::string mergeblockratioproperty_sql(Expr* e);
  virtual std::string moduleproperty_sql(Expr* e);
  virtual std::string datablocksizeproperty_sql(Expr* e);
  virtual std::string blockcompressionproperty_sql(Expr* e);
  virtual std::string isolatedloadingproperty_sql(Expr* e);
  virtual std::string partitionedofproperty_sql(Expr* e);
  virtual std::string lockingproperty_sql(Expr* e);
  virtual std::string withdataproperty_sql(Expr* e);
  virtual std::string withsystemversioningproperty_sql(Expr* e);
  virtual std::string rowformatdelimitedproperty_sql(Expr* e);
  virtual std::string withtablehint_sql(Expr* e);
  virtual std::string indextablehint_sql(Expr* e);
  virtual std::string dictproperty_sql(Expr* e);
  virtual std::string dictrange_sql(Expr* e);
  virtual std::string dictsubproperty_sql(Expr* e);
  virtual std::string duplicatekeyproperty_sql(Expr* e);
  virtual std::string uniquekeyproperty_sql(Expr* e, std::string_view prefix);
  virtual std::string uniquekeyproperty_sql(Expr* e);
  virtual std::string distributedbyproperty_sql(Expr* e);
  virtual std::string oncluster_sql(Expr* e);
  virtual std::string clusteredbyproperty_sql(Expr* e);
  virtual std::string datadeletionproperty_sql(Expr* e);
  virtual std::string encodeproperty_sql(Expr* e);
  virtual std::string includeproperty_sql(Expr* e);
  virtual std::string partitionbyrangeproperty_sql(Expr* e);
  virtual std::string partitionbyrangepropertydynamic_sql(Expr* e);
  virtual std::string rollupindex_sql(Expr* e);
  virtual std::string rollupproperty_sql(Expr* e);
  virtual std::string refreshtriggerproperty_sql(Expr* e);
  virtual std::string buildproperty_sql(Expr* e);
  virtual std::string usingproperty_sql(Expr* e);
  virtual std::string mergetreettlaction_sql(Expr* e);
  virtual std::string mergetreettl_sql(Expr* e);
  // other statements (commands.cpp)
  virtual std::string command_sql(Expr* e);
  virtual std::string uncache_sql(Expr* e);
  virtual std::string cache_sql(Expr* e);
  virtual std::string use_sql(Expr* e);
  virtual std::string setitem_sql(Expr* e);
  virtual std::string set_sql(Expr* e);
  virtual std::string queryband_sql(Expr* e);
  virtual std::string pragma_sql(Expr* e);
  virtual std::string transaction_sql(Expr* e);
  virtual std::string commit_sql(Expr* e);
  virtual std::string rollback_sql(Expr* e);
  virtual std::string comment_sql(Expr* e);
  virtual std::string kill_sql(Expr* e);
  virtual std::string grant_or_revoke_sql(Expr* e, std::string_view keyword,
                                          std::string_view preposition,
                                          std::string grant_option_prefix = "",
                                          std::string grant_option_suffix = "");
  virtual std::string grant_sql(Expr* e);
  virtual std::string revoke_sql(Expr* e);
  virtual std::string grantprivilege_sql(Expr* e);
  virtual std::string grantprincipal_sql(Expr* e);
  virtual std::string refresh_sql(Expr* e);
  virtual std::string truncatetable_sql(Expr* e);
  virtual std::string declare_sql(Expr* e);
  virtual std::string declareitem_sql(Expr* e);
  virtual std::string export_sql(Expr* e);
  virtual std::string attach_sql(Expr* e);
  virtual std::string detach_sql(Expr* e);
  virtual std::string attachoption_sql(Expr* e);
  virtual std::string analyze_sql(Expr* e);
  virtual std::string analyzesample_sql(Expr* e);
  virtual std::string analyzestatistics_sql(Expr* e);
  virtual std::string analyzehistogram_sql(Expr* e);
  virtual std::string analyzedelete_sql(Expr* e);
  virtual std::string analyzelistchainedrows_sql(Expr* e);
  virtual std::string analyzevalidate_sql(Expr* e);
  virtual std::string get_put_sql(Expr* e);
  virtual std::string semicolon_sql(Expr* e);
  virtual std::string summarize_sql(Expr* e);
  virtual std::string block_sql(Expr* e);
  virtual std::string forin_sql(Expr* e);
  virtual std::string apply_sql(Expr* e);
  virtual std::string semanticview_sql(Expr* e);
  virtual std::string unsupported_statement(const std::string& message);
  virtual std::string show_sql(Expr* e);
  virtual std::string install_sql(Expr* e);
  virtual std::string storedprocedure_sql(Expr* e);
  virtual std::string ifblock_sql(Expr* e);
  virtual std::string whileblock_sql(Expr* e);
  virtual std::string execute_sql(Expr* e);
  virtual std::string executesql_sql(Expr* e);
  virtual std::string modelattribute_sql(Expr* e);

 protected:
  // A RenderFn that calls member `M` (virtually, so overrides apply); a subclass's own member
  // names its class: `method<MyGenerator, &MyGenerator::pivot_sql>()`.
  template <std::string (Generator::*M)(Expr*)>
  static RenderFn method() {
    return [](Generator& g, Expr* e) { return (g.*M)(e); };
  }
  template <class C, std::string (C::*M)(Expr*)>
  static RenderFn method() {
    return [](Generator& g, Expr* e) { return (static_cast<C&>(g).*M)(e); };
  }

  const DialectSettings& dialect_;
  GeneratorOptions options_;
  NormalizeFunctions normalize_functions_;
  std::vector<std::string> unsupported_messages_;
  std::vector<std::string> diagnostics_;
  int next_name_ = 0;
  bool quote_json_path_key_using_brackets_ = true;
  Arena* arena_ = nullptr;

 private:
  mutable const GeneratorTables* tables_ = nullptr;
  // The first cached_tables(): kept out of line so that the check inlines everywhere.
  const GeneratorTables& load_tables() const;
  static void add_member_renderers(GeneratorTables& t);
  // The body of generate and generate_in_place: `root` rendered, new nodes made in `arena`.
  std::string render(Expr* root, Arena& arena);
  // sql() of a node: its renderer's text, and its comments. It returns one named text, which
  // the compiler then builds in place (a second kind of return would cost a move per node).
  std::string render_node(Expr* expression, bool comment);
  // The SQL of a node whose class has no renderer of its own.
  std::string sql_fallback(Expr* expression);
  // identifier_sql of a name that is normalized, escaped or quoted.
  std::string decorated_identifier_sql(Expr* e, std::string_view name, bool quoted);
  // Whether the name may be one of the dialect's reserved words, which there are (true when that
  // takes the full test).
  bool may_be_reserved(std::string_view name) const;
  // binary() of a node whose operands are not of its own type.
  std::string binary_operands(Expr* expression, std::string_view op);
  // connector_sql of one line whose operands are no connectors.
  std::string connector_operands(Expr* expression);
  // connector_sql of a chain on one line.
  std::string one_line_connector(Expr* expression);
  // format_args on one line.
  std::string one_line_args(const SqlArgs& args, std::string_view sep);
  // table_sql of a table with nothing but its name and alias.
  std::string plain_table_sql(Expr* e, std::string_view s);
  // The body of both expressions(): over nodes, or over SqlArgs.
  template <class Item>
  std::string expressions_of(std::span<Item> items, const ExpressionsOptions& options);
};

// Renders `expression` with the generic generator in the given dialect settings.
std::string generate_sql(const Expr* expression, const DialectSettings& dialect,
                         const GeneratorOptions& options = {});

// The generic dialect's settings, derived (as the default dialect's).
const DialectSettings& default_dialect_settings();

inline constexpr std::string_view kSentinelLineBreak = "__SQLGLOT__LB__";

}  // namespace sqlkit
