// The generic generator's tables: flags, data tables and the render function of each class.
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {

namespace {

void add_data_tables(GeneratorTables& t) {
  t.type_mapping = {
      {"DATETIME2", "TIMESTAMP"}, {"NCHAR", "CHAR"},         {"NVARCHAR", "VARCHAR"},
      {"MEDIUMTEXT", "TEXT"},     {"LONGTEXT", "TEXT"},      {"TINYTEXT", "TEXT"},
      {"BLOB", "VARBINARY"},      {"MEDIUMBLOB", "BLOB"},    {"LONGBLOB", "BLOB"},
      {"TINYBLOB", "BLOB"},       {"INET", "INET"},          {"ROWVERSION", "VARBINARY"},
      {"SMALLDATETIME", "TIMESTAMP"},
  };
  t.time_part_singulars = {
      {"MICROSECONDS", "MICROSECOND"}, {"SECONDS", "SECOND"}, {"MINUTES", "MINUTE"},
      {"HOURS", "HOUR"},               {"DAYS", "DAY"},       {"WEEKS", "WEEK"},
      {"MONTHS", "MONTH"},             {"QUARTERS", "QUARTER"}, {"YEARS", "YEAR"},
  };
  t.properties_location = {
      {exp::AllowedValuesProperty, PropertyLocation::POST_SCHEMA},
      {exp::AlgorithmProperty, PropertyLocation::POST_CREATE},
      {exp::ApiProperty, PropertyLocation::POST_CREATE},
      {exp::ApplicationProperty, PropertyLocation::POST_CREATE},
      {exp::AutoIncrementProperty, PropertyLocation::POST_SCHEMA},
      {exp::AutoRefreshProperty, PropertyLocation::POST_SCHEMA},
      {exp::BackupProperty, PropertyLocation::POST_SCHEMA},
      {exp::BlockCompressionProperty, PropertyLocation::POST_NAME},
      {exp::CatalogProperty, PropertyLocation::POST_CREATE},
      {exp::CharacterSetProperty, PropertyLocation::POST_SCHEMA},
      {exp::ChecksumProperty, PropertyLocation::POST_NAME},
      {exp::CollateProperty, PropertyLocation::POST_SCHEMA},
      {exp::ComputeProperty, PropertyLocation::POST_CREATE},
      {exp::CopyGrantsProperty, PropertyLocation::POST_SCHEMA},
      {exp::Cluster, PropertyLocation::POST_SCHEMA},
      {exp::ClusteredByProperty, PropertyLocation::POST_SCHEMA},
      {exp::DistributedByProperty, PropertyLocation::POST_SCHEMA},
      {exp::DuplicateKeyProperty, PropertyLocation::POST_SCHEMA},
      {exp::DataBlocksizeProperty, PropertyLocation::POST_NAME},
      {exp::DatabaseProperty, PropertyLocation::POST_CREATE},
      {exp::DataDeletionProperty, PropertyLocation::POST_SCHEMA},
      {exp::DefinerProperty, PropertyLocation::POST_CREATE},
      {exp::DictRange, PropertyLocation::POST_SCHEMA},
      {exp::DictProperty, PropertyLocation::POST_SCHEMA},
      {exp::DynamicProperty, PropertyLocation::POST_CREATE},
      {exp::DistKeyProperty, PropertyLocation::POST_SCHEMA},
      {exp::DistStyleProperty, PropertyLocation::POST_SCHEMA},
      {exp::EmptyProperty, PropertyLocation::POST_SCHEMA},
      {exp::EncodeProperty, PropertyLocation::POST_EXPRESSION},
      {exp::EngineProperty, PropertyLocation::POST_SCHEMA},
      {exp::EnviromentProperty, PropertyLocation::POST_SCHEMA},
      {exp::HandlerProperty, PropertyLocation::POST_SCHEMA},
      {exp::ParameterStyleProperty, PropertyLocation::POST_SCHEMA},
      {exp::ExecuteAsProperty, PropertyLocation::POST_SCHEMA},
      {exp::ExternalProperty, PropertyLocation::POST_CREATE},
      {exp::FallbackProperty, PropertyLocation::POST_NAME},
      {exp::FileFormatProperty, PropertyLocation::POST_WITH},
      {exp::FreespaceProperty, PropertyLocation::POST_NAME},
      {exp::GlobalProperty, PropertyLocation::POST_CREATE},
      {exp::HeapProperty, PropertyLocation::POST_WITH},
      {exp::HybridProperty, PropertyLocation::POST_CREATE},
      {exp::InheritsProperty, PropertyLocation::POST_SCHEMA},
      {exp::IcebergProperty, PropertyLocation::POST_CREATE},
      {exp::IncludeProperty, PropertyLocation::POST_SCHEMA},
      {exp::InputModelProperty, PropertyLocation::POST_SCHEMA},
      {exp::IsolatedLoadingProperty, PropertyLocation::POST_NAME},
      {exp::JournalProperty, PropertyLocation::POST_NAME},
      {exp::LanguageProperty, PropertyLocation::POST_SCHEMA},
      {exp::LikeProperty, PropertyLocation::POST_SCHEMA},
      {exp::LocationProperty, PropertyLocation::POST_SCHEMA},
      {exp::LockProperty, PropertyLocation::POST_SCHEMA},
      {exp::LockingProperty, PropertyLocation::POST_ALIAS},
      {exp::LogProperty, PropertyLocation::POST_NAME},
      {exp::MaskingProperty, PropertyLocation::POST_CREATE},
      {exp::MaterializedProperty, PropertyLocation::POST_CREATE},
      {exp::MergeBlockRatioProperty, PropertyLocation::POST_NAME},
      {exp::ModuleProperty, PropertyLocation::POST_SCHEMA},
      {exp::NetworkProperty, PropertyLocation::POST_CREATE},
      {exp::NoPrimaryIndexProperty, PropertyLocation::POST_EXPRESSION},
      {exp::OnProperty, PropertyLocation::POST_SCHEMA},
      {exp::OnCommitProperty, PropertyLocation::POST_EXPRESSION},
      {exp::Order, PropertyLocation::POST_SCHEMA},
      {exp::OutputModelProperty, PropertyLocation::POST_SCHEMA},
      {exp::PartitionedByProperty, PropertyLocation::POST_WITH},
      {exp::PartitionedOfProperty, PropertyLocation::POST_SCHEMA},
      {exp::PrimaryKey, PropertyLocation::POST_SCHEMA},
      {exp::Property, PropertyLocation::POST_WITH},
      {exp::RefreshTriggerProperty, PropertyLocation::POST_SCHEMA},
      {exp::RemoteWithConnectionModelProperty, PropertyLocation::POST_SCHEMA},
      {exp::ReturnsProperty, PropertyLocation::POST_SCHEMA},
      {exp::RollupProperty, PropertyLocation::UNSUPPORTED},
      {exp::RowAccessProperty, PropertyLocation::UNSUPPORTED},
      {exp::RowFormatProperty, PropertyLocation::POST_SCHEMA},
      {exp::RowFormatDelimitedProperty, PropertyLocation::POST_SCHEMA},
      {exp::RowFormatSerdeProperty, PropertyLocation::POST_SCHEMA},
      {exp::SampleProperty, PropertyLocation::POST_SCHEMA},
      {exp::SchemaCommentProperty, PropertyLocation::POST_SCHEMA},
      {exp::SecureProperty, PropertyLocation::POST_CREATE},
      {exp::SecurityIntegrationProperty, PropertyLocation::POST_CREATE},
      {exp::SerdeProperties, PropertyLocation::POST_SCHEMA},
      {exp::Set, PropertyLocation::POST_SCHEMA},
      {exp::SettingsProperty, PropertyLocation::POST_SCHEMA},
      {exp::SetProperty, PropertyLocation::POST_CREATE},
      {exp::SetConfigProperty, PropertyLocation::POST_SCHEMA},
      {exp::SharingProperty, PropertyLocation::POST_EXPRESSION},
      {exp::SequenceProperties, PropertyLocation::POST_EXPRESSION},
      {exp::TriggerProperties, PropertyLocation::POST_EXPRESSION},
      {exp::SortKeyProperty, PropertyLocation::POST_SCHEMA},
      {exp::SqlReadWriteProperty, PropertyLocation::POST_SCHEMA},
      {exp::SqlSecurityProperty, PropertyLocation::POST_SCHEMA},
      {exp::StabilityProperty, PropertyLocation::POST_SCHEMA},
      {exp::StorageHandlerProperty, PropertyLocation::POST_SCHEMA},
      {exp::StreamingTableProperty, PropertyLocation::POST_CREATE},
      {exp::StrictProperty, PropertyLocation::POST_SCHEMA},
      {exp::Tags, PropertyLocation::POST_WITH},
      {exp::TemporaryProperty, PropertyLocation::POST_CREATE},
      {exp::ToTableProperty, PropertyLocation::POST_SCHEMA},
      {exp::TransientProperty, PropertyLocation::POST_CREATE},
      {exp::TransformModelProperty, PropertyLocation::POST_SCHEMA},
      {exp::MergeTreeTTL, PropertyLocation::POST_SCHEMA},
      {exp::UnloggedProperty, PropertyLocation::POST_CREATE},
      {exp::UsingProperty, PropertyLocation::POST_EXPRESSION},
      {exp::UsingTemplateProperty, PropertyLocation::POST_SCHEMA},
      {exp::ViewAttributeProperty, PropertyLocation::POST_SCHEMA},
      {exp::VirtualProperty, PropertyLocation::POST_CREATE},
      {exp::VolatileProperty, PropertyLocation::POST_CREATE},
      {exp::WithDataProperty, PropertyLocation::POST_EXPRESSION},
      {exp::WithJournalTableProperty, PropertyLocation::POST_NAME},
      {exp::WithProcedureOptions, PropertyLocation::POST_SCHEMA},
      {exp::WithSchemaBindingProperty, PropertyLocation::POST_SCHEMA},
      {exp::WithSystemVersioningProperty, PropertyLocation::POST_SCHEMA},
      {exp::ForceProperty, PropertyLocation::POST_CREATE},
  };
  t.with_separated_comments = {exp::Command, exp::Create,  exp::Describe, exp::Delete,
                               exp::Drop,    exp::From,    exp::Insert,   exp::Join,
                               exp::MultitableInserts,     exp::Order,    exp::Group,
                               exp::Having,  exp::Select,  exp::SetOperation,
                               exp::Update,  exp::Where,   exp::With};
  t.exclude_comments = {exp::Binary, exp::SetOperation};
  t.unwrapped_interval_values = {exp::Column, exp::Literal, exp::Neg, exp::Paren};
  t.parameterizable_text_types = {"NVARCHAR", "VARCHAR", "CHAR", "NCHAR"};
  t.property_to_name = {
      {exp::AlgorithmProperty, "ALGORITHM"},
      {exp::AutoIncrementProperty, "AUTO_INCREMENT"},
      {exp::CharacterSetProperty, "CHARACTER SET"},
      {exp::ClusteredByProperty, "CLUSTERED_BY"},
      {exp::CollateProperty, "COLLATE"},
      {exp::SchemaCommentProperty, "COMMENT"},
      {exp::CredentialsProperty, "CREDENTIALS"},
      {exp::DefinerProperty, "DEFINER"},
      {exp::DistKeyProperty, "DISTKEY"},
      {exp::DistributedByProperty, "DISTRIBUTED_BY"},
      {exp::DistStyleProperty, "DISTSTYLE"},
      {exp::EngineProperty, "ENGINE"},
      {exp::ExecuteAsProperty, "EXECUTE AS"},
      {exp::FileFormatProperty, "FORMAT"},
      {exp::LanguageProperty, "LANGUAGE"},
      {exp::LocationProperty, "LOCATION"},
      {exp::LockProperty, "LOCK"},
      {exp::PartitionedByProperty, "PARTITIONED_BY"},
      {exp::ReturnsProperty, "RETURNS"},
      {exp::RowFormatProperty, "ROW_FORMAT"},
      {exp::SortKeyProperty, "SORTKEY"},
      {exp::EncodeProperty, "ENCODE"},
      {exp::IncludeProperty, "INCLUDE"},
  };
  t.supported_json_path_parts = {
      exp::JSONPathFilter,    exp::JSONPathKey,   exp::JSONPathRecursive, exp::JSONPathRoot,
      exp::JSONPathScript,    exp::JSONPathSelector, exp::JSONPathSlice,  exp::JSONPathSubscript,
      exp::JSONPathUnion,     exp::JSONPathWildcard,
  };
  t.keyword_sql = {
      {exp::CopyGrantsProperty, "COPY GRANTS"},
      {exp::CurrentCatalog, "CURRENT_CATALOG"},
      {exp::SessionUser, "SESSION_USER"},
      {exp::ApiProperty, "API"},
      {exp::ApplicationProperty, "APPLICATION"},
      {exp::CatalogProperty, "CATALOG"},
      {exp::ComputeProperty, "COMPUTE"},
      {exp::DatabaseProperty, "DATABASE"},
      {exp::DynamicProperty, "DYNAMIC"},
      {exp::EmptyProperty, "EMPTY"},
      {exp::EndStatement, "END"},
      {exp::ExternalProperty, "EXTERNAL"},
      {exp::GlobalProperty, "GLOBAL"},
      {exp::HeapProperty, "HEAP"},
      {exp::HybridProperty, "HYBRID"},
      {exp::IcebergProperty, "ICEBERG"},
      {exp::MaskingProperty, "MASKING"},
      {exp::MaterializedProperty, "MATERIALIZED"},
      {exp::NetworkProperty, "NETWORK"},
      {exp::NoPrimaryIndexProperty, "NO PRIMARY INDEX"},
      {exp::NotForReplicationColumnConstraint, "NOT FOR REPLICATION"},
      {exp::InvisibleColumnConstraint, "INVISIBLE"},
      {exp::ZeroFillColumnConstraint, "ZEROFILL"},
      {exp::RowAccessProperty, "ROW ACCESS"},
      {exp::SecureProperty, "SECURE"},
      {exp::SecurityIntegrationProperty, "SECURITY"},
      {exp::StreamingTableProperty, "STREAMING"},
      {exp::StrictProperty, "STRICT"},
      {exp::TemporaryProperty, "TEMPORARY"},
      {exp::TransientProperty, "TRANSIENT"},
      {exp::VirtualProperty, "VIRTUAL"},
      {exp::UnloggedProperty, "UNLOGGED"},
      {exp::UppercaseColumnConstraint, "UPPERCASE"},
      {exp::VolatileProperty, "VOLATILE"},
      {exp::ForceProperty, "FORCE"},
  };
  t.this_prefix_sql = {
      {exp::AutoRefreshProperty, "AUTO REFRESH "},
      {exp::BackupProperty, "BACKUP "},
      {exp::CharacterSetColumnConstraint, "CHARACTER SET "},
      {exp::CollateColumnConstraint, "COLLATE "},
      {exp::CommentColumnConstraint, "COMMENT "},
      {exp::ConnectByRoot, "CONNECT_BY_ROOT "},
      {exp::DateFormatColumnConstraint, "FORMAT "},
      {exp::DefaultColumnConstraint, "DEFAULT "},
      {exp::EncodeColumnConstraint, "ENCODE "},
      {exp::HandlerProperty, "HANDLER "},
      {exp::ParameterStyleProperty, "PARAMETER STYLE "},
      {exp::InlineLengthColumnConstraint, "INLINE LENGTH "},
      {exp::InputModelProperty, "INPUT"},
      {exp::NetFunc, "NET."},
      {exp::OnProperty, "ON "},
      {exp::OnUpdateColumnConstraint, "ON UPDATE "},
      {exp::OutputModelProperty, "OUTPUT"},
      {exp::PathColumnConstraint, "PATH "},
      {exp::PivotAny, "ANY"},
      {exp::PositionalColumn, "#"},
      {exp::ProjectionPolicyColumnConstraint, "PROJECTION POLICY "},
      {exp::RemoteWithConnectionModelProperty, "REMOTE WITH CONNECTION "},
      {exp::SafeFunc, "SAFE."},
      {exp::SampleProperty, "SAMPLE BY "},
      {exp::SharingProperty, "SHARING="},
      {exp::SqlSecurityProperty, "SQL SECURITY "},
      {exp::Stream, "STREAM "},
      {exp::SwapTable, "SWAP WITH "},
      {exp::TitleColumnConstraint, "TITLE "},
      {exp::ToMap, "MAP "},
      {exp::TriggerExecute, "EXECUTE FUNCTION "},
      {exp::UsingTemplateProperty, "USING TEMPLATE "},
      {exp::UsingData, "USING DATA "},
      {exp::Variadic, "VARIADIC "},
      {exp::ViewAttributeProperty, "WITH "},
      {exp::WithJournalTableProperty, "WITH JOURNAL TABLE="},
      {exp::WithSchemaBindingProperty, "WITH SCHEMA "},
  };
}

using G = Generator;

std::string keyword_renderer(G& g, Expr* e) { return g.tables().keyword_sql.at(e->cls()); }
std::string this_prefix_renderer(G& g, Expr* e) {
  return g.tables().this_prefix_sql.at(e->cls()) + g.sql(e, key::this_);
}
std::string flat_expressions(G& g, Expr* e, ArgKey k = key::expressions) {
  ExpressionsOptions o;
  o.key = k;
  o.flat = true;
  return g.expressions(e, o);
}
std::string unindented_this(G& g, Expr* e) {
  ExpressionsOptions o;
  o.key = key::this_;
  o.indent = false;
  return g.expressions(e, o);
}
std::string utc_now(G& g, const NodeClass* cls) {
  return g.sql(g.make(cls, {{key::this_, g.string_literal("UTC")}}));
}

// Renderers of the reference's TRANSFORMS table that are more than a keyword or a prefix.
void add_transform_renderers(GeneratorTables& t) {
  auto& r = t.transforms;
  r[exp::Adjacent] = [](G& g, Expr* e) { return g.binary(e, "-|-"); };
  r[exp::AllowedValuesProperty] = [](G& g, Expr* e) {
    return "ALLOWED_VALUES " + flat_expressions(g, e);
  };
  r[exp::AnalyzeColumns] = [](G& g, Expr* e) { return g.sql(e, key::this_); };
  r[exp::AnalyzeWith] = [](G& g, Expr* e) {
    ExpressionsOptions o;
    o.prefix = "WITH ";
    o.sep = " ";
    return g.expressions(e, o);
  };
  r[exp::ArrayContainsAll] = [](G& g, Expr* e) { return g.binary(e, "@>"); };
  r[exp::ArrayOverlaps] = [](G& g, Expr* e) { return g.binary(e, "&&"); };
  r[exp::AssumeColumnConstraint] = [](G& g, Expr* e) {
    return "ASSUME (" + g.sql(e, key::this_) + ")";
  };
  r[exp::CaseSpecificColumnConstraint] = [](G&, Expr* e) {
    return std::string(has(e, key::not_) ? "NOT " : "") + "CASESPECIFIC";
  };
  r[exp::CharacterSetProperty] = [](G& g, Expr* e) { return g.characterset_sql(e); };
  r[exp::ClusteredColumnConstraint] = [](G& g, Expr* e) {
    return "CLUSTERED (" + unindented_this(g, e) + ")";
  };
  r[exp::NonClusteredColumnConstraint] = [](G& g, Expr* e) {
    return "NONCLUSTERED (" + unindented_this(g, e) + ")";
  };
  r[exp::ConvertToCharset] = [](G& g, Expr* e) {
    return g.func("CONVERT", {e->this_(), e->arg(key::dest).node(), e->arg(key::source).node()});
  };
  r[exp::CredentialsProperty] = [](G& g, Expr* e) {
    ExpressionsOptions o;
    o.sep = " ";
    return "CREDENTIALS=(" + g.expressions(e, o) + ")";
  };
  r[exp::EnviromentProperty] = [](G& g, Expr* e) {
    return "ENVIRONMENT (" + flat_expressions(g, e) + ")";
  };
  r[exp::EphemeralColumnConstraint] = [](G& g, Expr* e) {
    return "EPHEMERAL" + (e->this_() ? " " + g.sql(e, key::this_) : std::string());
  };
  r[exp::ExcludeColumnConstraint] = [](G& g, Expr* e) {
    return "EXCLUDE " + std::string(lstrip(g.sql(e, key::this_)));
  };
  r[exp::ExecuteAsProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  r[exp::LanguageProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  r[exp::LocationProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  r[exp::Get] = [](G& g, Expr* e) { return g.get_put_sql(e); };
  r[exp::Put] = [](G& g, Expr* e) { return g.get_put_sql(e); };
  r[exp::InheritsProperty] = [](G& g, Expr* e) {
    return "INHERITS (" + flat_expressions(g, e) + ")";
  };
  r[exp::Int64] = [](G& g, Expr* e) { return g.sql(g.cast(e->this_(), "BIGINT")); };
  r[exp::JSONBContainsAnyTopKeys] = [](G& g, Expr* e) { return g.binary(e, "?|"); };
  r[exp::JSONBContainsAllTopKeys] = [](G& g, Expr* e) { return g.binary(e, "?&"); };
  r[exp::JSONBDeleteAtPath] = [](G& g, Expr* e) { return g.binary(e, "#-"); };
  r[exp::LogProperty] = [](G&, Expr* e) {
    return std::string(has(e, key::no) ? "NO " : "") + "LOG";
  };
  r[exp::OnCommitProperty] = [](G&, Expr* e) {
    return std::string("ON COMMIT ") + (has(e, key::delete_) ? "DELETE" : "PRESERVE") + " ROWS";
  };
  r[exp::ExtendsLeft] = [](G& g, Expr* e) { return g.binary(e, "&<"); };
  r[exp::ExtendsRight] = [](G& g, Expr* e) { return g.binary(e, "&>"); };
  r[exp::PartitionedByBucket] = [](G& g, Expr* e) {
    return g.func("BUCKET", {e->this_(), e->expression()});
  };
  r[exp::PartitionByTruncate] = [](G& g, Expr* e) {
    return g.func("TRUNCATE", {e->this_(), e->expression()});
  };
  r[exp::ReturnsProperty] = [](G& g, Expr* e) {
    return has(e, key::null) ? std::string("RETURNS NULL ON NULL INPUT") : g.naked_property(e);
  };
  r[exp::SetConfigProperty] = [](G& g, Expr* e) { return g.sql(e, key::this_); };
  r[exp::SetProperty] = [](G&, Expr* e) {
    return std::string(has(e, key::multi) ? "MULTI" : "") + "SET";
  };
  r[exp::SettingsProperty] = [](G& g, Expr* e) { return "SETTINGS" + g.seg("") + g.expressions(e); };
  r[exp::SqlReadWriteProperty] = [](G&, Expr* e) { return std::string(e->name()); };
  r[exp::StabilityProperty] = [](G&, Expr* e) { return std::string(e->name()); };
  r[exp::TableColumn] = [](G& g, Expr* e) { return g.sql(e->this_()); };
  r[exp::Tags] = [](G& g, Expr* e) { return "TAG (" + flat_expressions(g, e) + ")"; };
  r[exp::ToTableProperty] = [](G& g, Expr* e) { return "TO " + g.sql(e->this_()); };
  r[exp::TransformModelProperty] = [](G& g, Expr* e) {
    SqlArgs args(e->expressions().begin(), e->expressions().end());
    return g.func("TRANSFORM", args);
  };
  r[exp::UtcDate] = [](G& g, Expr*) { return utc_now(g, exp::CurrentDate); };
  r[exp::UtcTime] = [](G& g, Expr*) { return utc_now(g, exp::CurrentTime); };
  r[exp::UtcTimestamp] = [](G& g, Expr*) { return utc_now(g, exp::CurrentTimestamp); };
  r[exp::VarMap] = [](G& g, Expr* e) {
    return g.func("MAP", {e->arg(key::keys).node(), e->arg(key::values).node()});
  };
  r[exp::WithProcedureOptions] = [](G& g, Expr* e) { return "WITH " + flat_expressions(g, e); };
  r[exp::WithOperator] = [](G& g, Expr* e) {
    return g.sql(e, key::this_) + " WITH " + g.sql(e, key::op);
  };
  for (const auto& [cls, text] : t.keyword_sql) r[cls] = keyword_renderer;
  for (const auto& [cls, text] : t.this_prefix_sql) r[cls] = this_prefix_renderer;
}

}  // namespace

const GeneratorTables& Generator::class_tables() {
  static const GeneratorTables tables = [] {
    GeneratorTables t;
    add_data_tables(t);
#include "sqlkit/generator/dispatch_entries.inc"
    // The reference's TRANSFORMS win over its `*_sql` members.
    add_transform_renderers(t);
    return t;
  }();
  return tables;
}

}  // namespace sqlkit
