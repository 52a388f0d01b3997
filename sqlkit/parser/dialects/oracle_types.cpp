// The part of the reference's type annotation that Oracle's overloaded functions (TO_CHAR,
// TRUNC) consult to tell a date argument from a number or a text.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "sqlkit/parser/dialects/oracle.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

constexpr std::string_view kUnknown = dtype::UNKNOWN;

// Functions whose result type does not depend on their arguments.
const std::unordered_map<const NodeClass*, std::string_view>& fixed_result_types() {
  static const auto types = [] {
    std::unordered_map<const NodeClass*, std::string_view> m;
    auto put = [&](std::string_view type, std::initializer_list<const NodeClass*> classes) {
      for (const NodeClass* cls : classes) m[cls] = type;
    };
    put(dtype::BIGINT, {exp::ApproxDistinct, exp::ArraySize, exp::CountIf, exp::DenseRank,
                        exp::Ntile, exp::Rank, exp::RowNumber});
    put(dtype::BOOLEAN, {exp::All, exp::Any, exp::Between, exp::Boolean, exp::Exists, exp::In,
                         exp::LogicalAnd, exp::LogicalOr, exp::RegexpLike});
    put(dtype::DATE,
        {exp::CurrentDate, exp::Date, exp::DateFromParts, exp::DateStrToDate, exp::DiToDate,
         exp::LastDay, exp::StrToDate, exp::TimeStrToDate, exp::TsOrDsToDate});
    put(dtype::DATETIME, {exp::CurrentDatetime, exp::Datetime, exp::DatetimeAdd, exp::DatetimeSub});
    put(dtype::DOUBLE,
        {exp::Avg, exp::Cos, exp::Exp, exp::Ln, exp::Log, exp::Pi, exp::Pow, exp::Round, exp::Sin,
         exp::Sqrt, exp::Stddev, exp::StddevPop, exp::StddevSamp, exp::Rand, exp::Tan,
         exp::ToDouble, exp::Variance, exp::VariancePop});
    put(dtype::INT, {exp::Ascii, exp::Ceil, exp::DayOfMonth, exp::DayOfWeek, exp::DayOfYear,
                     exp::Hour, exp::TimestampDiff, exp::Length, exp::Sign, exp::StrPosition,
                     exp::Quarter, exp::DateDiff, exp::Count});
    put(dtype::INTERVAL, {exp::Interval});
    put(dtype::TIME, {exp::CurrentTime, exp::Localtime, exp::Time, exp::TimeAdd, exp::TimeSub});
    put(dtype::TIMESTAMP, {exp::CurrentTimestamp, exp::StrToTime, exp::TimeStrToTime,
                           exp::TimestampAdd, exp::TimestampSub, exp::UnixToTime});
    put(dtype::TINYINT, {exp::Day, exp::Month, exp::Week, exp::WeekOfYear, exp::Year});
    put(dtype::VARCHAR, {exp::Concat, exp::ConcatWs, exp::Chr, exp::CurrentSchema, exp::CurrentUser,
                         exp::DPipe, exp::GroupConcat, exp::Initcap, exp::Lower, exp::MD5,
                         exp::Substring, exp::TimeToStr, exp::Trim, exp::Upper});
    put(dtype::NULL_, {exp::Null});
    return m;
  }();
  return types;
}

// The types each type coerces to, by precedence within its family (highest first).
bool coerces_to(std::string_view from, std::string_view to) {
  static constexpr std::array<std::string_view, 5> kText = {
      dtype::TEXT, dtype::NVARCHAR, dtype::VARCHAR, dtype::NCHAR, dtype::CHAR};
  static constexpr std::array<std::string_view, 9> kNumeric = {
      dtype::DECFLOAT, dtype::DOUBLE, dtype::FLOAT,    dtype::BIGDECIMAL, dtype::DECIMAL,
      dtype::BIGINT,   dtype::INT,    dtype::SMALLINT, dtype::TINYINT};
  static constexpr std::array<std::string_view, 5> kTimelike = {
      dtype::TIMESTAMPLTZ, dtype::TIMESTAMPTZ, dtype::TIMESTAMP, dtype::DATETIME, dtype::DATE};
  auto higher = [&](const auto& precedence) {
    auto f = std::find(precedence.begin(), precedence.end(), from);
    auto t = std::find(precedence.begin(), precedence.end(), to);
    return f != precedence.end() && t != precedence.end() && t < f;
  };
  return higher(kText) || higher(kNumeric) || higher(kTimelike);
}

std::string_view maybe_coerce(std::string_view type1, std::string_view type2) {
  if (type1 == kUnknown || type2 == kUnknown) return kUnknown;
  if (type1 == dtype::NULL_) return type2;
  if (type2 == dtype::NULL_) return type1;
  return coerces_to(type1, type2) ? type2 : type1;
}

// The common type of the operands; literals give way to the other operands' type.
std::string_view type_by_args(const std::vector<const Expr*>& operands) {
  std::string_view literal_type;
  std::string_view non_literal_type;
  for (const Expr* operand : operands) {
    if (operand == nullptr) continue;
    std::string_view type = oracle_annotated_type(operand);
    if (type == kUnknown) return kUnknown;
    std::string_view& slot = operand->is(exp::Literal) ? literal_type : non_literal_type;
    slot = maybe_coerce(slot.empty() ? type : slot, type);
  }
  if (!literal_type.empty() && !non_literal_type.empty()) {
    return maybe_coerce(non_literal_type, literal_type);
  }
  if (!literal_type.empty()) return literal_type;
  return non_literal_type.empty() ? kUnknown : non_literal_type;
}

std::string_view binary_type(const Expr* e) {
  if (e->is({exp::Connector, exp::Predicate})) return dtype::BOOLEAN;
  const Expr* left = e->this_();
  const Expr* right = e->expression();
  if (left == nullptr || right == nullptr) return kUnknown;
  std::string_view l = oracle_annotated_type(left);
  std::string_view r = oracle_annotated_type(right);
  // A number with a text is the number; a date with an interval stays a date.
  bool l_text = in_data_type_set(DataTypeSet::TEXT_TYPES, l);
  bool r_text = in_data_type_set(DataTypeSet::TEXT_TYPES, r);
  if (l_text && in_data_type_set(DataTypeSet::NUMERIC_TYPES, r)) return r;
  if (r_text && in_data_type_set(DataTypeSet::NUMERIC_TYPES, l)) return l;
  if ((l == dtype::DATE && r == dtype::INTERVAL) || (l == dtype::INTERVAL && r == dtype::DATE)) {
    return dtype::DATE;
  }
  return type_by_args({left, right});
}

// A date function keeps its operand's type for a unit of whole days or more.
std::string_view time_unit_type(const Expr* e) {
  std::string_view type = oracle_annotated_type(e->this_());
  if (!in_data_type_set(DataTypeSet::TEMPORAL_TYPES, type)) return kUnknown;
  static const std::array<std::string_view, 6> kDateUnits = {"day",     "week", "month",
                                                             "quarter", "year", "year_month"};
  const Expr* unit = e->arg(key::unit).node();
  std::string name(unit != nullptr ? unit->name() : "");
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool date_unit = std::find(kDateUnits.begin(), kDateUnits.end(), name) != kDateUnits.end();
  return date_unit ? type : dtype::DATETIME;
}

// SUM widens integers to BIGINT and floats to DOUBLE.
std::string_view promoted(std::string_view type) {
  if (in_data_type_set(DataTypeSet::INTEGER_TYPES, type)) return dtype::BIGINT;
  if (in_data_type_set(DataTypeSet::FLOAT_TYPES, type)) return dtype::DOUBLE;
  return type;
}

}  // namespace

namespace {

// The type of one node, from the (cached) types of the nodes below it.
std::string_view type_of_node(const Expr* e) {
  if (e->is(exp::DataType)) return e->arg(key::this_).text();
  if (e->is({exp::Cast, exp::TryCast})) {
    const Expr* to = e->arg(key::to).node();
    return to != nullptr ? to->arg(key::this_).text() : kUnknown;
  }
  if (e->is(exp::Literal)) {
    if (e->is_string()) return dtype::VARCHAR;
    return e->is_int() ? dtype::INT : dtype::DOUBLE;
  }
  const auto& fixed = fixed_result_types();
  if (auto it = fixed.find(e->cls()); it != fixed.end()) return it->second;
  if (e->is(exp::Not)) return dtype::BOOLEAN;
  if (e->is({exp::Unary, exp::Alias})) return oracle_annotated_type(e->this_());
  if (e->is(exp::Binary)) return binary_type(e);
  if (e->is({exp::Coalesce, exp::Greatest, exp::Least, exp::Max, exp::Min})) {
    std::vector<const Expr*> operands = {e->this_()};
    operands.insert(operands.end(), e->expressions().begin(), e->expressions().end());
    return type_by_args(operands);
  }
  if (e->is({exp::Abs, exp::AnyValue, exp::FirstValue, exp::LastValue, exp::Window})) {
    return oracle_annotated_type(e->this_());
  }
  if (e->is({exp::DateTrunc, exp::DateAdd, exp::DateSub})) return time_unit_type(e);
  if (e->is(exp::Case)) {
    std::vector<const Expr*> results;
    for (const Expr* if_ : e->arg(key::ifs).list()) results.push_back(if_->arg(key::true_).node());
    results.push_back(e->arg(key::default_).node());
    return type_by_args(results);
  }
  if (e->is(exp::Sum)) return promoted(type_by_args({e->this_()}));
  if (e->is(exp::If)) {
    return type_by_args({e->arg(key::true_).node(), e->arg(key::false_).node()});
  }
  return kUnknown;
}

// The types found during the outermost call: a node is typed once, where the rules would ask for
// the operands of a chain again at each of its levels.
thread_local std::unordered_map<const Expr*, std::string_view>* known_types = nullptr;

}  // namespace

std::string_view oracle_annotated_type(const Expr* e) {
  if (e == nullptr) return kUnknown;
  if (known_types != nullptr) {
    if (auto it = known_types->find(e); it != known_types->end()) return it->second;
    std::string_view type = type_of_node(e);
    known_types->emplace(e, type);
    return type;
  }
  std::unordered_map<const Expr*, std::string_view> types;
  known_types = &types;
  struct EndOfCall {
    ~EndOfCall() { known_types = nullptr; }
  } end_of_call;
  // The nodes below are typed first, deepest first with a stack of its own, so that typing a
  // long chain of operators never recurses along it.
  std::vector<std::pair<const Expr*, bool>> pending{{e, false}};
  while (!pending.empty()) {
    auto [node, children_done] = pending.back();
    pending.pop_back();
    if (children_done) {
      types.emplace(node, type_of_node(node));
      continue;
    }
    pending.emplace_back(node, true);
    node->for_each_child([&](Expr* child) { pending.emplace_back(child, false); });
  }
  return types.at(e);
}

}  // namespace sqlkit
