// The generic generator's tables: flags, data tables and the render function of each class.
#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {

namespace {

// Fills the GeneratorTables that a generic Generator works from: which text a type, unit or
// property gets, where a property goes, and which function renders a node class. Three passes
// write into one object in a fixed order: plain data first, then Generator members keyed by class,
// then small lambdas and two shared renderers, where a later entry for a class replaces an earlier
// one. The last pass reads the keyword and prefix maps that the first one filled. class_tables()
// hands out the finished object.
void add_data_tables(GeneratorTables& t) {
  // Keys are type names as read, values the names written instead. One lookup and two lookups can
  // differ: MEDIUMBLOB gives BLOB, and BLOB is itself a key that gives VARBINARY, so looking up
  // the result again would change the type once more. INET maps to itself.
  t.type_mapping = {
      {"DATETIME2", "TIMESTAMP"},     {"NCHAR", "CHAR"},      {"NVARCHAR", "VARCHAR"},
      {"MEDIUMTEXT", "TEXT"},         {"LONGTEXT", "TEXT"},   {"TINYTEXT", "TEXT"},
      {"BLOB", "VARBINARY"},          {"MEDIUMBLOB", "BLOB"}, {"LONGBLOB", "BLOB"},
      {"TINYBLOB", "BLOB"},           {"INET", "INET"},       {"ROWVERSION", "VARBINARY"},
      {"SMALLDATETIME", "TIMESTAMP"},
  };
  // Plural unit names to singular ones, so that DAYS and DAY can be written alike. Singular names
  // are not keys here, so a lookup that misses does not mean the unit is unknown.
  t.time_part_singulars = {
      {"MICROSECONDS", "MICROSECOND"},
      {"SECONDS", "SECOND"},
      {"MINUTES", "MINUTE"},
      {"HOURS", "HOUR"},
      {"DAYS", "DAY"},
      {"WEEKS", "WEEK"},
      {"MONTHS", "MONTH"},
      {"QUARTERS", "QUARTER"},
      {"YEARS", "YEAR"},
  };
  // Places each property class within a CREATE statement. This table only picks the place; the
  // text comes from the transforms table. UNSUPPORTED marks a class without a place, as for
  // RollupProperty and RowAccessProperty, though both still get a renderer further down. Not every
  // key is named as a property: Cluster, Order, PrimaryKey, Set and Tags can stand among the
  // properties too, and transforms holds one entry per class for both uses.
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
  // Holds statements and clauses, not scalar expressions. SetOperation stands here and in
  // exclude_comments as well; it gets no renderer of its own in these tables, where Union,
  // Intersect and Except are registered one by one.
  t.with_separated_comments = {exp::Command, exp::Create,       exp::Describe,
                               exp::Delete,  exp::Drop,         exp::From,
                               exp::Insert,  exp::Join,         exp::MultitableInserts,
                               exp::Order,   exp::Group,        exp::Having,
                               exp::Select,  exp::SetOperation, exp::Update,
                               exp::Where,   exp::With};
  t.exclude_comments = {exp::Binary, exp::SetOperation};
  // Value classes an INTERVAL takes without added brackets. The '1' in INTERVAL '1' DAY is a
  // Literal and stays bare; a Paren already brings its own brackets. A sum is an Add node and so
  // is not covered.
  t.unwrapped_interval_values = {exp::Column, exp::Literal, exp::Neg, exp::Paren};
  // Text types that take a length, such as VARCHAR(100). NVARCHAR and NCHAR are listed under the
  // names they have before type_mapping turns them into VARCHAR and CHAR; TEXT is not listed.
  t.parameterizable_text_types = {"NVARCHAR", "VARCHAR", "CHAR", "NCHAR"};
  // Names for properties written as a name and a value. They can't be derived from the class:
  // FileFormatProperty is FORMAT and SchemaCommentProperty is COMMENT. Some use an underscore
  // (PARTITIONED_BY) and some a space (EXECUTE AS), so the text has to be entered exactly as it is
  // to appear. The classes that go to naked_property below have their names here.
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
  // Every class in this set also has a member renderer registered below, from jsonpathkey_sql to
  // jsonpathunion_sql. The set and the renderers are separate, so tables derived from these can
  // drop a class here while its renderer stays registered.
  t.supported_json_path_parts = {
      exp::JSONPathFilter, exp::JSONPathKey,      exp::JSONPathRecursive, exp::JSONPathRoot,
      exp::JSONPathScript, exp::JSONPathSelector, exp::JSONPathSlice,     exp::JSONPathSubscript,
      exp::JSONPathUnion,  exp::JSONPathWildcard,
  };
  // Node classes written as a fixed text. A row here is all a class needs: a loop at the end of
  // add_transform_renderers gives each key the keyword renderer. None of the node's arguments
  // reach the output, so a class whose text depends on one needs a renderer of its own, as
  // LogProperty has for NO LOG.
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
  // Node classes written as a prefix followed by the node's this argument. The two are joined with
  // nothing in between, so a space that is wanted has to be in the string: the one for COMMENT
  // ends in a space, while NET., #, SHARING= and ANY do not. A PositionalColumn holding 2 thus
  // comes out as #2.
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

// The text is looked up by the node's own class in the tables of the generator that is running,
// not stored when the renderer is registered. A generator with its own copy of the tables can
// therefore change a keyword by changing the row alone. The lookup has no fallback, so a class
// with this renderer must keep its row.
std::string keyword_renderer(G& g, Expr* e) { return g.cached_tables().keyword_sql.at(e->cls()); }
// Same lookup as keyword_renderer, but in the prefix map and followed by the rendered this
// argument. For a DefaultColumnConstraint over the literal 1, the prefix with its trailing space
// and the 1 join into DEFAULT 1.
std::string this_prefix_renderer(G& g, Expr* e) {
  return g.cached_tables().this_prefix_sql.at(e->cls()) + g.sql(e, key::this_);
}
// Renders a list argument in the flat layout, which suits callers that set it inside brackets or
// after a keyword they write themselves. The calls below keep the default key and so read the
// node's expressions.
std::string flat_expressions(G& g, Expr* e, ArgKey k = key::expressions) {
  ExpressionsOptions o;
  o.key = k;
  o.flat = true;
  return g.expressions(e, o);
}
// Goes through expressions() for the this argument, not sql(), because it may hold a list of
// columns. Turning indent off keeps the list from being indented inside the brackets that both
// callers add.
std::string unindented_this(G& g, Expr* e) {
  ExpressionsOptions o;
  o.key = key::this_;
  o.indent = false;
  return g.expressions(e, o);
}
// Builds a new node of the wanted class with the literal 'UTC' as its this argument and renders
// that. Going through g.sql means the generator's own renderer for the class decides the form, so
// a generator that replaces the one for CurrentDate changes UtcDate with it.
std::string utc_now(G& g, const NodeClass* cls) {
  return g.sql(g.make(cls, {{key::this_, g.string_literal("UTC")}}));
}

// Renderers of the reference's TRANSFORMS table that are more than a keyword or a prefix.
void add_transform_renderers(GeneratorTables& t) {
  // A reference, not a copy: each assignment below goes straight into the tables and replaces what
  // add_member_renderers may have stored for that class. The lambdas capture nothing and get both
  // generator and node as arguments, so one stored function can serve any number of generators.
  auto& r = t.transforms;
  // The symbol operators in this function, from -|- and @> to ?| and #-, are PostgreSQL's for
  // ranges, arrays and JSONB. binary() places the symbol between the two operands.
  r[exp::Adjacent] = [](G& g, Expr* e) { return g.binary(e, "-|-"); };
  r[exp::AllowedValuesProperty] = [](G& g, Expr* e) {
    return "ALLOWED_VALUES " + flat_expressions(g, e);
  };
  r[exp::AnalyzeColumns] = [](G& g, Expr* e) { return g.sql(e, key::this_); };
  r[exp::AnalyzeWith] = [](G& g, Expr* e) {
    ExpressionsOptions o;
    // The keyword is given to expressions() as its prefix instead of being joined to the result
    // here, so the list rendering places it. Items are separated by a space, not a comma.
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
    // The first piece is made a std::string because two string literals can't be added. has()
    // tests truthiness, so a not_ argument that is absent, None or False gives plain CASESPECIFIC.
    return std::string(has(e, key::not_) ? "NOT " : "") + "CASESPECIFIC";
  };
  // One member serves both this property and the CharacterSet node, so a change to
  // characterset_sql shows in both.
  r[exp::CharacterSetProperty] = [](G& g, Expr* e) { return g.characterset_sql(e); };
  r[exp::ClusteredColumnConstraint] = [](G& g, Expr* e) {
    return "CLUSTERED (" + unindented_this(g, e) + ")";
  };
  r[exp::NonClusteredColumnConstraint] = [](G& g, Expr* e) {
    return "NONCLUSTERED (" + unindented_this(g, e) + ")";
  };
  r[exp::ConvertToCharset] = [](G& g, Expr* e) {
    // Argument order carries the meaning: the value, then the character set to convert to, then
    // the one to convert from.
    return g.func("CONVERT", {e->this_(), e->arg(key::dest).node(), e->arg(key::source).node()});
  };
  r[exp::CredentialsProperty] = [](G& g, Expr* e) {
    ExpressionsOptions o;
    // Entries stand side by side with a space between them and no comma, so two of them give
    // CREDENTIALS=(a b).
    o.sep = " ";
    return "CREDENTIALS=(" + g.expressions(e, o) + ")";
  };
  r[exp::EnviromentProperty] = [](G& g, Expr* e) {
    return "ENVIRONMENT (" + flat_expressions(g, e) + ")";
  };
  r[exp::EphemeralColumnConstraint] = [](G& g, Expr* e) {
    // The expression is optional. The space before it is added only together with it, so a bare
    // EPHEMERAL has no trailing space.
    return "EPHEMERAL" + (e->this_() ? " " + g.sql(e, key::this_) : std::string());
  };
  r[exp::ExcludeColumnConstraint] = [](G& g, Expr* e) {
    // Leading blanks of the rendered constraint are cut, since EXCLUDE already ends in a space:
    // text that begins with a space or a line break would otherwise leave a gap.
    return "EXCLUDE " + std::string(lstrip(g.sql(e, key::this_)));
  };
  // naked_property is given only the node, so the keyword has to be found from there;
  // property_to_name has an entry for this class, for the next two and for ReturnsProperty.
  r[exp::ExecuteAsProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  r[exp::LanguageProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  r[exp::LocationProperty] = [](G& g, Expr* e) { return g.naked_property(e); };
  r[exp::Get] = [](G& g, Expr* e) { return g.get_put_sql(e); };
  r[exp::Put] = [](G& g, Expr* e) { return g.get_put_sql(e); };
  r[exp::InheritsProperty] = [](G& g, Expr* e) {
    return "INHERITS (" + flat_expressions(g, e) + ")";
  };
  // Int64 has no text of its own: the node is rebuilt as a cast of its operand to BIGINT and
  // rendered as such, so a generator's own handling of casts and type names applies to it.
  r[exp::Int64] = [](G& g, Expr* e) { return g.sql(g.cast(e->this_(), "BIGINT")); };
  r[exp::JSONBContainsAnyTopKeys] = [](G& g, Expr* e) { return g.binary(e, "?|"); };
  r[exp::JSONBContainsAllTopKeys] = [](G& g, Expr* e) { return g.binary(e, "?&"); };
  r[exp::JSONBDeleteAtPath] = [](G& g, Expr* e) { return g.binary(e, "#-"); };
  r[exp::LogProperty] = [](G&, Expr* e) {
    return std::string(has(e, key::no) ? "NO " : "") + "LOG";
  };
  r[exp::OnCommitProperty] = [](G&, Expr* e) {
    // PRESERVE is the fallback: a node whose delete_ flag is missing or False is written ON COMMIT
    // PRESERVE ROWS.
    return std::string("ON COMMIT ") + (has(e, key::delete_) ? "DELETE" : "PRESERVE") + " ROWS";
  };
  // In PostgreSQL &< asks whether the left range does not extend to the right of the other, and &>
  // asks the mirror question, so the two symbols are easy to swap by mistake.
  r[exp::ExtendsLeft] = [](G& g, Expr* e) { return g.binary(e, "&<"); };
  r[exp::ExtendsRight] = [](G& g, Expr* e) { return g.binary(e, "&>"); };
  r[exp::PartitionedByBucket] = [](G& g, Expr* e) {
    return g.func("BUCKET", {e->this_(), e->expression()});
  };
  r[exp::PartitionByTruncate] = [](G& g, Expr* e) {
    return g.func("TRUNCATE", {e->this_(), e->expression()});
  };
  r[exp::ReturnsProperty] = [](G& g, Expr* e) {
    // The null flag wins over any return type the node may hold: the fixed phrase is then the
    // whole output. The literal is turned into a std::string so that both branches of the
    // conditional have one type.
    return has(e, key::null) ? std::string("RETURNS NULL ON NULL INPUT") : g.naked_property(e);
  };
  r[exp::SetConfigProperty] = [](G& g, Expr* e) { return g.sql(e, key::this_); };
  r[exp::SetProperty] = [](G&, Expr* e) {
    // Completes the word SET to MULTISET when the flag is truthy; there is no space between the
    // pieces.
    return std::string(has(e, key::multi) ? "MULTI" : "") + "SET";
  };
  r[exp::SettingsProperty] = [](G& g, Expr* e) {
    // The gap after the keyword comes from seg(), so it can follow the layout in use, where a
    // literal space would be the same in plain and pretty output.
    return "SETTINGS" + g.seg("") + g.expressions(e);
  };
  // Copies the node's name as it stands. It does not pass through g.sql, so no renderer gets to
  // quote or change it on the way; StabilityProperty below works alike.
  r[exp::SqlReadWriteProperty] = [](G&, Expr* e) { return std::string(e->name()); };
  r[exp::StabilityProperty] = [](G&, Expr* e) { return std::string(e->name()); };
  r[exp::TableColumn] = [](G& g, Expr* e) { return g.sql(e->this_()); };
  r[exp::Tags] = [](G& g, Expr* e) { return "TAG (" + flat_expressions(g, e) + ")"; };
  r[exp::ToTableProperty] = [](G& g, Expr* e) { return "TO " + g.sql(e->this_()); };
  r[exp::TransformModelProperty] = [](G& g, Expr* e) {
    // The node's expression list is copied into a SqlArgs for func, because a TRANSFORM can have
    // any number of arguments, unlike the fixed lists in the calls above.
    SqlArgs args(e->expressions().begin(), e->expressions().end());
    return g.func("TRANSFORM", args);
  };
  // The node itself is not read by this and the next two, so nothing it may hold is written. Each
  // names the class to build, and utc_now adds the zone.
  r[exp::UtcDate] = [](G& g, Expr*) { return utc_now(g, exp::CurrentDate); };
  r[exp::UtcTime] = [](G& g, Expr*) { return utc_now(g, exp::CurrentTime); };
  r[exp::UtcTimestamp] = [](G& g, Expr*) { return utc_now(g, exp::CurrentTimestamp); };
  r[exp::VarMap] = [](G& g, Expr* e) {
    // Keys and values are each passed as one argument, giving MAP(keys, values), not as
    // alternating pairs.
    return g.func("MAP", {e->arg(key::keys).node(), e->arg(key::values).node()});
  };
  r[exp::WithProcedureOptions] = [](G& g, Expr* e) { return "WITH " + flat_expressions(g, e); };
  r[exp::WithOperator] = [](G& g, Expr* e) {
    return g.sql(e, key::this_) + " WITH " + g.sql(e, key::op);
  };
  // Runs after the assignments above, so a class that had both a lambda and a keyword row would
  // end with the keyword. It reads keyword_sql, which is why add_data_tables has to run first: on
  // an empty map it would register nothing and raise no error. Only the function is stored;
  // keyword_renderer finds the text again at render time.
  for (const auto& [cls, text] : t.keyword_sql) r[cls] = keyword_renderer;
  // PivotAny shows the order at work: add_member_renderers gives it pivotany_sql, and this loop
  // then replaces that with the prefix form, ANY followed by the rendered this argument.
  for (const auto& [cls, text] : t.this_prefix_sql) r[cls] = this_prefix_renderer;
}

}  // namespace

// Ties node classes to Generator members at compile time: method<>() takes the member as a
// template argument and yields a renderer the table can store. A misspelt member name therefore
// fails to build, whereas a forgotten line builds and just leaves the class without an entry from
// this pass. The order of the lines would matter only if a class were named twice, when the last
// one stays.
void Generator::add_member_renderers(GeneratorTables& t) {
  // Each `*_sql` member renders the class whose key its name carries.
  t.transforms[exp::Select] = method<&Generator::select_sql>();
  t.transforms[exp::From] = method<&Generator::from_sql>();
  t.transforms[exp::Into] = method<&Generator::into_sql>();
  t.transforms[exp::Where] = method<&Generator::where_sql>();
  t.transforms[exp::PreWhere] = method<&Generator::prewhere_sql>();
  t.transforms[exp::Having] = method<&Generator::having_sql>();
  t.transforms[exp::Qualify] = method<&Generator::qualify_sql>();
  t.transforms[exp::Group] = method<&Generator::group_sql>();
  t.transforms[exp::GroupingSets] = method<&Generator::groupingsets_sql>();
  t.transforms[exp::Rollup] = method<&Generator::rollup_sql>();
  t.transforms[exp::Cube] = method<&Generator::cube_sql>();
  // Order also has a place in properties_location, so the same member writes it as a query clause
  // and among the properties of a CREATE; the same goes for Cluster on the next line.
  t.transforms[exp::Order] = method<&Generator::order_sql>();
  t.transforms[exp::Cluster] = method<&Generator::cluster_sql>();
  t.transforms[exp::Distribute] = method<&Generator::distribute_sql>();
  t.transforms[exp::Sort] = method<&Generator::sort_sql>();
  // The generic dialect writes ORDER BY a NULLS FIRST back as ORDER BY a, as the round-trip test
  // expects: a null order that is already the default there is not spelled out.
  t.transforms[exp::Ordered] = method<&Generator::ordered_sql>();
  t.transforms[exp::WithFill] = method<&Generator::withfill_sql>();
  t.transforms[exp::Limit] = method<&Generator::limit_sql>();
  t.transforms[exp::Offset] = method<&Generator::offset_sql>();
  t.transforms[exp::Fetch] = method<&Generator::fetch_sql>();
  t.transforms[exp::LimitOptions] = method<&Generator::limitoptions_sql>();
  t.transforms[exp::Lock] = method<&Generator::lock_sql>();
  t.transforms[exp::Distinct] = method<&Generator::distinct_sql>();
  t.transforms[exp::Hint] = method<&Generator::hint_sql>();
  // When a generator fills expressions_without_nested_ctes, inner WITH clauses are joined into the
  // outer one, and a CTE's own nested CTEs come before it, since a name has to be defined ahead of
  // its use.
  t.transforms[exp::With] = method<&Generator::with_sql>();
  t.transforms[exp::CTE] = method<&Generator::cte_sql>();
  t.transforms[exp::TableAlias] = method<&Generator::tablealias_sql>();
  t.transforms[exp::RecursiveWithSearch] = method<&Generator::recursivewithsearch_sql>();
  t.transforms[exp::Union] = method<&Generator::union_sql>();
  t.transforms[exp::Intersect] = method<&Generator::intersect_sql>();
  t.transforms[exp::Except] = method<&Generator::except_sql>();
  t.transforms[exp::Subquery] = method<&Generator::subquery_sql>();
  t.transforms[exp::Table] = method<&Generator::table_sql>();
  t.transforms[exp::TableFromRows] = method<&Generator::tablefromrows_sql>();
  t.transforms[exp::TableSample] = method<&Generator::tablesample_sql>();
  t.transforms[exp::Join] = method<&Generator::join_sql>();
  t.transforms[exp::JoinHint] = method<&Generator::joinhint_sql>();
  t.transforms[exp::Lateral] = method<&Generator::lateral_sql>();
  t.transforms[exp::Unnest] = method<&Generator::unnest_sql>();
  t.transforms[exp::Values] = method<&Generator::values_sql>();
  t.transforms[exp::Pivot] = method<&Generator::pivot_sql>();
  t.transforms[exp::PivotAny] = method<&Generator::pivotany_sql>();
  t.transforms[exp::UnpivotColumns] = method<&Generator::unpivotcolumns_sql>();
  t.transforms[exp::Version] = method<&Generator::version_sql>();
  t.transforms[exp::HistoricalData] = method<&Generator::historicaldata_sql>();
  t.transforms[exp::Changes] = method<&Generator::changes_sql>();
  t.transforms[exp::Star] = method<&Generator::star_sql>();
  // A window stays on one line even in pretty output: the ROW_NUMBER() case keeps PARTITION BY a
  // ORDER BY b DESC together, where a query's own ORDER BY is broken over lines.
  t.transforms[exp::Window] = method<&Generator::window_sql>();
  t.transforms[exp::WindowSpec] = method<&Generator::windowspec_sql>();
  t.transforms[exp::WithinGroup] = method<&Generator::withingroup_sql>();
  t.transforms[exp::MatchRecognizeMeasure] = method<&Generator::matchrecognizemeasure_sql>();
  t.transforms[exp::MatchRecognize] = method<&Generator::matchrecognize_sql>();
  t.transforms[exp::Connect] = method<&Generator::connect_sql>();
  t.transforms[exp::Prior] = method<&Generator::prior_sql>();
  t.transforms[exp::ForClause] = method<&Generator::forclause_sql>();
  t.transforms[exp::QueryOption] = method<&Generator::queryoption_sql>();
  // Quoting is settled per name: with MySQL's reserved words the column order gets backticks,
  // selects stays bare because only whole words count, and the letter case of Key is kept.
  t.transforms[exp::Identifier] = method<&Generator::identifier_sql>();
  // A quote inside a string has to be doubled again on the way out: 'it''s' is read and written
  // back in the same form.
  t.transforms[exp::Literal] = method<&Generator::literal_sql>();
  t.transforms[exp::Booland] = method<&Generator::booland_sql>();
  t.transforms[exp::Boolor] = method<&Generator::boolor_sql>();
  t.transforms[exp::Var] = method<&Generator::var_sql>();
  t.transforms[exp::Null] = method<&Generator::null_sql>();
  t.transforms[exp::Boolean] = method<&Generator::boolean_sql>();
  t.transforms[exp::National] = method<&Generator::national_sql>();
  t.transforms[exp::RawString] = method<&Generator::rawstring_sql>();
  t.transforms[exp::BitString] = method<&Generator::bitstring_sql>();
  t.transforms[exp::HexString] = method<&Generator::hexstring_sql>();
  t.transforms[exp::ByteString] = method<&Generator::bytestring_sql>();
  t.transforms[exp::UnicodeString] = method<&Generator::unicodestring_sql>();
  t.transforms[exp::Heredoc] = method<&Generator::heredoc_sql>();
  t.transforms[exp::Placeholder] = method<&Generator::placeholder_sql>();
  t.transforms[exp::Parameter] = method<&Generator::parameter_sql>();
  t.transforms[exp::SessionParameter] = method<&Generator::sessionparameter_sql>();
  t.transforms[exp::PseudoType] = method<&Generator::pseudotype_sql>();
  t.transforms[exp::ObjectIdentifier] = method<&Generator::objectidentifier_sql>();
  t.transforms[exp::Column] = method<&Generator::column_sql>();
  t.transforms[exp::Pseudocolumn] = method<&Generator::pseudocolumn_sql>();
  t.transforms[exp::Dot] = method<&Generator::dot_sql>();
  t.transforms[exp::Alias] = method<&Generator::alias_sql>();
  t.transforms[exp::PivotAlias] = method<&Generator::pivotalias_sql>();
  t.transforms[exp::Aliases] = method<&Generator::aliases_sql>();
  t.transforms[exp::ColumnPosition] = method<&Generator::columnposition_sql>();
  t.transforms[exp::Paren] = method<&Generator::paren_sql>();
  t.transforms[exp::Neg] = method<&Generator::neg_sql>();
  t.transforms[exp::Not] = method<&Generator::not_sql>();
  t.transforms[exp::BitwiseNot] = method<&Generator::bitwisenot_sql>();
  // Both operands count as conditions: with ensure_bools set, the test expects x AND y = 1 to
  // become x <> 0 AND y = 1, each side being judged separately.
  t.transforms[exp::And] = method<&Generator::and_sql>();
  t.transforms[exp::Or] = method<&Generator::or_sql>();
  t.transforms[exp::Xor] = method<&Generator::xor_sql>();
  t.transforms[exp::Add] = method<&Generator::add_sql>();
  t.transforms[exp::Sub] = method<&Generator::sub_sql>();
  t.transforms[exp::Mul] = method<&Generator::mul_sql>();
  t.transforms[exp::Mod] = method<&Generator::mod_sql>();
  t.transforms[exp::EQ] = method<&Generator::eq_sql>();
  t.transforms[exp::NEQ] = method<&Generator::neq_sql>();
  t.transforms[exp::GT] = method<&Generator::gt_sql>();
  t.transforms[exp::GTE] = method<&Generator::gte_sql>();
  t.transforms[exp::LT] = method<&Generator::lt_sql>();
  t.transforms[exp::LTE] = method<&Generator::lte_sql>();
  // Null-safe comparison has classes apart from EQ and NEQ, and dialects spell it differently: IS
  // NOT DISTINCT FROM in standard SQL, <=> in MySQL.
  t.transforms[exp::NullSafeEQ] = method<&Generator::nullsafeeq_sql>();
  t.transforms[exp::NullSafeNEQ] = method<&Generator::nullsafeneq_sql>();
  t.transforms[exp::PropertyEQ] = method<&Generator::propertyeq_sql>();
  t.transforms[exp::BitwiseAnd] = method<&Generator::bitwiseand_sql>();
  t.transforms[exp::BitwiseOr] = method<&Generator::bitwiseor_sql>();
  t.transforms[exp::BitwiseXor] = method<&Generator::bitwisexor_sql>();
  t.transforms[exp::BitwiseLeftShift] = method<&Generator::bitwiseleftshift_sql>();
  t.transforms[exp::BitwiseRightShift] = method<&Generator::bitwiserightshift_sql>();
  t.transforms[exp::Glob] = method<&Generator::glob_sql>();
  t.transforms[exp::Match] = method<&Generator::match_sql>();
  t.transforms[exp::SimilarTo] = method<&Generator::similarto_sql>();
  t.transforms[exp::Overlaps] = method<&Generator::overlaps_sql>();
  t.transforms[exp::Distance] = method<&Generator::distance_sql>();
  t.transforms[exp::DistanceNd] = method<&Generator::distancend_sql>();
  t.transforms[exp::Kwarg] = method<&Generator::kwarg_sql>();
  t.transforms[exp::Operator] = method<&Generator::operator_sql>();
  t.transforms[exp::Collate] = method<&Generator::collate_sql>();
  t.transforms[exp::DPipe] = method<&Generator::dpipe_sql>();
  t.transforms[exp::Div] = method<&Generator::div_sql>();
  t.transforms[exp::IntDiv] = method<&Generator::intdiv_sql>();
  t.transforms[exp::Is] = method<&Generator::is_sql>();
  // The pattern may be an Any or All node rather than a string. The tests expect LIKE ANY() to
  // raise an error in DuckDB, where the quantifier is expanded into single comparisons and an
  // empty list gives none to start from.
  t.transforms[exp::Like] = method<&Generator::like_sql>();
  t.transforms[exp::ILike] = method<&Generator::ilike_sql>();
  t.transforms[exp::Escape] = method<&Generator::escape_sql>();
  t.transforms[exp::Between] = method<&Generator::between_sql>();
  t.transforms[exp::In] = method<&Generator::in_sql>();
  t.transforms[exp::All] = method<&Generator::all_sql>();
  t.transforms[exp::Any] = method<&Generator::any_sql>();
  // EXISTS is already a truth value, so WHERE EXISTS(SELECT 1) is expected to stay as it is under
  // ensure_bools.
  t.transforms[exp::Exists] = method<&Generator::exists_sql>();
  // Branches of CASE x WHEN 1 hold values to compare with x, whereas those of CASE WHEN x hold
  // conditions; the test for ensure_bools expects <> 0 only in the second kind.
  t.transforms[exp::Case] = method<&Generator::case_sql>();
  t.transforms[exp::If] = method<&Generator::if_sql>();
  // TryCast has its own entry, so TRY_CAST(b AS TEXT) stays apart from CAST in the output, as the
  // round-trip case expects. Int64 nodes are turned into a cast before rendering, so they depend
  // on the casting renderers too.
  t.transforms[exp::Cast] = method<&Generator::cast_sql>();
  t.transforms[exp::TryCast] = method<&Generator::trycast_sql>();
  t.transforms[exp::JSONCast] = method<&Generator::jsoncast_sql>();
  t.transforms[exp::Interval] = method<&Generator::interval_sql>();
  t.transforms[exp::IntervalSpan] = method<&Generator::intervalspan_sql>();
  t.transforms[exp::Bracket] = method<&Generator::bracket_sql>();
  t.transforms[exp::Slice] = method<&Generator::slice_sql>();
  t.transforms[exp::Tuple] = method<&Generator::tuple_sql>();
  t.transforms[exp::Lambda] = method<&Generator::lambda_sql>();
  t.transforms[exp::AtIndex] = method<&Generator::atindex_sql>();
  t.transforms[exp::AtTimeZone] = method<&Generator::attimezone_sql>();
  t.transforms[exp::FromTimeZone] = method<&Generator::fromtimezone_sql>();
  t.transforms[exp::Introducer] = method<&Generator::introducer_sql>();
  t.transforms[exp::Tag] = method<&Generator::tag_sql>();
  t.transforms[exp::Comprehension] = method<&Generator::comprehension_sql>();
  t.transforms[exp::ColumnPrefix] = method<&Generator::columnprefix_sql>();
  t.transforms[exp::Opclass] = method<&Generator::opclass_sql>();
  t.transforms[exp::Filter] = method<&Generator::filter_sql>();
  t.transforms[exp::IgnoreNulls] = method<&Generator::ignorenulls_sql>();
  t.transforms[exp::RespectNulls] = method<&Generator::respectnulls_sql>();
  t.transforms[exp::HavingMax] = method<&Generator::havingmax_sql>();
  t.transforms[exp::Anonymous] = method<&Generator::anonymous_sql>();
  t.transforms[exp::AnonymousAggFunc] = method<&Generator::anonymousaggfunc_sql>();
  t.transforms[exp::CombinedAggFunc] = method<&Generator::combinedaggfunc_sql>();
  t.transforms[exp::ParameterizedAgg] = method<&Generator::parameterizedagg_sql>();
  t.transforms[exp::CombinedParameterizedAgg] = method<&Generator::combinedparameterizedagg_sql>();
  t.transforms[exp::Ceil] = method<&Generator::ceil_sql>();
  t.transforms[exp::Floor] = method<&Generator::floor_sql>();
  // UtcDate also ends up here in the generic tables: utc_now builds a CurrentDate that holds
  // 'UTC', so this member meets nodes with a zone as well as bare ones.
  t.transforms[exp::CurrentDate] = method<&Generator::currentdate_sql>();
  t.transforms[exp::Localtime] = method<&Generator::localtime_sql>();
  t.transforms[exp::Localtimestamp] = method<&Generator::localtimestamp_sql>();
  t.transforms[exp::StrToTime] = method<&Generator::strtotime_sql>();
  t.transforms[exp::Extract] = method<&Generator::extract_sql>();
  t.transforms[exp::Trim] = method<&Generator::trim_sql>();
  t.transforms[exp::Concat] = method<&Generator::concat_sql>();
  t.transforms[exp::ConcatWs] = method<&Generator::concatws_sql>();
  t.transforms[exp::Hex] = method<&Generator::hex_sql>();
  t.transforms[exp::LowerHex] = method<&Generator::lowerhex_sql>();
  t.transforms[exp::Log] = method<&Generator::log_sql>();
  t.transforms[exp::Try] = method<&Generator::try_sql>();
  t.transforms[exp::Nvl2] = method<&Generator::nvl2_sql>();
  t.transforms[exp::Struct] = method<&Generator::struct_sql>();
  // In DuckDB ARRAY_ANY becomes two ARRAY_LENGTH tests joined by OR, one for an empty array and
  // one on the filtered list; a missing second argument is simply not written, as the test for
  // incomplete trees shows.
  t.transforms[exp::ArrayAny] = method<&Generator::arrayany_sql>();
  t.transforms[exp::ArrayAgg] = method<&Generator::arrayagg_sql>();
  t.transforms[exp::ArraySize] = method<&Generator::arraysize_sql>();
  t.transforms[exp::DateAdd] = method<&Generator::dateadd_sql>();
  t.transforms[exp::LastDay] = method<&Generator::lastday_sql>();
  t.transforms[exp::TsOrDsToTime] = method<&Generator::tsordstotime_sql>();
  t.transforms[exp::TsOrDsToTimestamp] = method<&Generator::tsordstotimestamp_sql>();
  t.transforms[exp::TsOrDsToDatetime] = method<&Generator::tsordstodatetime_sql>();
  t.transforms[exp::TsOrDsToDate] = method<&Generator::tsordstodate_sql>();
  t.transforms[exp::UnixDate] = method<&Generator::unixdate_sql>();
  t.transforms[exp::DateFromUnixDate] = method<&Generator::datefromunixdate_sql>();
  t.transforms[exp::ToDouble] = method<&Generator::todouble_sql>();
  t.transforms[exp::ToChar] = method<&Generator::tochar_sql>();
  t.transforms[exp::ToNumber] = method<&Generator::tonumber_sql>();
  t.transforms[exp::String] = method<&Generator::string_sql>();
  t.transforms[exp::Median] = method<&Generator::median_sql>();
  t.transforms[exp::UnixSeconds] = method<&Generator::unixseconds_sql>();
  t.transforms[exp::ParseJSON] = method<&Generator::parsejson_sql>();
  t.transforms[exp::Rand] = method<&Generator::rand_sql>();
  t.transforms[exp::Pad] = method<&Generator::pad_sql>();
  t.transforms[exp::ConvertTimezone] = method<&Generator::converttimezone_sql>();
  t.transforms[exp::ExplodingGenerateSeries] = method<&Generator::explodinggenerateseries_sql>();
  t.transforms[exp::DecodeCase] = method<&Generator::decodecase_sql>();
  t.transforms[exp::Initcap] = method<&Generator::initcap_sql>();
  t.transforms[exp::WeekStart] = method<&Generator::weekstart_sql>();
  t.transforms[exp::Chr] = method<&Generator::chr_sql>();
  t.transforms[exp::Uuid] = method<&Generator::uuid_sql>();
  t.transforms[exp::Columns] = method<&Generator::columns_sql>();
  t.transforms[exp::Overlay] = method<&Generator::overlay_sql>();
  t.transforms[exp::AnyValue] = method<&Generator::anyvalue_sql>();
  t.transforms[exp::MatchAgainst] = method<&Generator::matchagainst_sql>();
  t.transforms[exp::TranslateCharacters] = method<&Generator::translatecharacters_sql>();
  t.transforms[exp::XMLElement] = method<&Generator::xmlelement_sql>();
  t.transforms[exp::XMLKeyValueOption] = method<&Generator::xmlkeyvalueoption_sql>();
  t.transforms[exp::XMLTable] = method<&Generator::xmltable_sql>();
  t.transforms[exp::XMLNamespace] = method<&Generator::xmlnamespace_sql>();
  t.transforms[exp::Predict] = method<&Generator::predict_sql>();
  t.transforms[exp::GenerateEmbedding] = method<&Generator::generateembedding_sql>();
  t.transforms[exp::GenerateText] = method<&Generator::generatetext_sql>();
  t.transforms[exp::GenerateTable] = method<&Generator::generatetable_sql>();
  t.transforms[exp::GenerateBool] = method<&Generator::generatebool_sql>();
  t.transforms[exp::GenerateInt] = method<&Generator::generateint_sql>();
  t.transforms[exp::GenerateDouble] = method<&Generator::generatedouble_sql>();
  t.transforms[exp::MLTranslate] = method<&Generator::mltranslate_sql>();
  t.transforms[exp::MLForecast] = method<&Generator::mlforecast_sql>();
  t.transforms[exp::AIForecast] = method<&Generator::aiforecast_sql>();
  t.transforms[exp::FeaturesAtTime] = method<&Generator::featuresattime_sql>();
  t.transforms[exp::VectorSearch] = method<&Generator::vectorsearch_sql>();
  t.transforms[exp::GapFill] = method<&Generator::gapfill_sql>();
  t.transforms[exp::ScopeResolution] = method<&Generator::scoperesolution_sql>();
  t.transforms[exp::SafeDivide] = method<&Generator::safedivide_sql>();
  t.transforms[exp::Space] = method<&Generator::space_sql>();
  t.transforms[exp::DirectoryStage] = method<&Generator::directorystage_sql>();
  t.transforms[exp::Convert] = method<&Generator::convert_sql>();
  t.transforms[exp::FormatPhrase] = method<&Generator::formatphrase_sql>();
  t.transforms[exp::InputOutputFormat] = method<&Generator::inputoutputformat_sql>();
  t.transforms[exp::NextValueFor] = method<&Generator::nextvaluefor_sql>();
  t.transforms[exp::OverflowTruncateBehavior] = method<&Generator::overflowtruncatebehavior_sql>();
  t.transforms[exp::QueryTransform] = method<&Generator::querytransform_sql>();
  t.transforms[exp::SkipJSONColumn] = method<&Generator::skipjsoncolumn_sql>();
  // The node needs its argument: the test expects TO_ARRAY() without one to raise an error in the
  // generic dialect.
  t.transforms[exp::ToArray] = method<&Generator::toarray_sql>();
  t.transforms[exp::JSONKeyValue] = method<&Generator::jsonkeyvalue_sql>();
  // JSONPath is the container; the ten classes after it are the steps it can hold, and they are
  // the same ten that supported_json_path_parts lists. A further step would need an entry in both
  // places.
  t.transforms[exp::JSONPath] = method<&Generator::jsonpath_sql>();
  t.transforms[exp::JSONPathKey] = method<&Generator::jsonpathkey_sql>();
  t.transforms[exp::JSONPathSubscript] = method<&Generator::jsonpathsubscript_sql>();
  t.transforms[exp::JSONPathRoot] = method<&Generator::jsonpathroot_sql>();
  t.transforms[exp::JSONPathWildcard] = method<&Generator::jsonpathwildcard_sql>();
  t.transforms[exp::JSONPathFilter] = method<&Generator::jsonpathfilter_sql>();
  t.transforms[exp::JSONPathScript] = method<&Generator::jsonpathscript_sql>();
  t.transforms[exp::JSONPathRecursive] = method<&Generator::jsonpathrecursive_sql>();
  t.transforms[exp::JSONPathSelector] = method<&Generator::jsonpathselector_sql>();
  t.transforms[exp::JSONPathSlice] = method<&Generator::jsonpathslice_sql>();
  t.transforms[exp::JSONPathUnion] = method<&Generator::jsonpathunion_sql>();
  t.transforms[exp::FormatJson] = method<&Generator::formatjson_sql>();
  t.transforms[exp::JSONObject] = method<&Generator::jsonobject_sql>();
  t.transforms[exp::JSONObjectAgg] = method<&Generator::jsonobjectagg_sql>();
  t.transforms[exp::JSONArray] = method<&Generator::jsonarray_sql>();
  t.transforms[exp::JSONArrayAgg] = method<&Generator::jsonarrayagg_sql>();
  t.transforms[exp::JSONColumnDef] = method<&Generator::jsoncolumndef_sql>();
  t.transforms[exp::JSONSchema] = method<&Generator::jsonschema_sql>();
  t.transforms[exp::JSONTable] = method<&Generator::jsontable_sql>();
  t.transforms[exp::OpenJSONColumnDef] = method<&Generator::openjsoncolumndef_sql>();
  t.transforms[exp::OpenJSON] = method<&Generator::openjson_sql>();
  t.transforms[exp::JSON] = method<&Generator::json_sql>();
  t.transforms[exp::JSONValue] = method<&Generator::jsonvalue_sql>();
  t.transforms[exp::JSONExists] = method<&Generator::jsonexists_sql>();
  t.transforms[exp::JSONExtractQuote] = method<&Generator::jsonextractquote_sql>();
  t.transforms[exp::OnCondition] = method<&Generator::oncondition_sql>();
  // A type and its parameters are separate nodes: in DECIMAL(10, 2) the 10 and the 2 are
  // DataTypeParam nodes inside a DataType.
  t.transforms[exp::DataTypeParam] = method<&Generator::datatypeparam_sql>();
  t.transforms[exp::DataType] = method<&Generator::datatype_sql>();
  // This is the statement properties_location is about: the place of each property decides whether
  // it is written ahead of the name, after the schema or elsewhere, so one list of properties can
  // be spread over several points of the text.
  t.transforms[exp::Create] = method<&Generator::create_sql>();
  t.transforms[exp::SequenceProperties] = method<&Generator::sequenceproperties_sql>();
  t.transforms[exp::TriggerProperties] = method<&Generator::triggerproperties_sql>();
  t.transforms[exp::TriggerReferencing] = method<&Generator::triggerreferencing_sql>();
  t.transforms[exp::TriggerEvent] = method<&Generator::triggerevent_sql>();
  t.transforms[exp::Clone] = method<&Generator::clone_sql>();
  t.transforms[exp::Describe] = method<&Generator::describe_sql>();
  t.transforms[exp::Drop] = method<&Generator::drop_sql>();
  // Constraints on a column come from more than one table: in name VARCHAR(100) NOT NULL DEFAULT
  // 'x', NOT NULL is written by the member notnullcolumnconstraint_sql and DEFAULT by the shared
  // prefix renderer with its text from this_prefix_sql.
  t.transforms[exp::ColumnDef] = method<&Generator::columndef_sql>();
  t.transforms[exp::ColumnConstraint] = method<&Generator::columnconstraint_sql>();
  t.transforms[exp::ComputedColumnConstraint] = method<&Generator::computedcolumnconstraint_sql>();
  t.transforms[exp::AutoIncrementColumnConstraint] =
      method<&Generator::autoincrementcolumnconstraint_sql>();
  t.transforms[exp::CompressColumnConstraint] = method<&Generator::compresscolumnconstraint_sql>();
  t.transforms[exp::GeneratedAsIdentityColumnConstraint] =
      method<&Generator::generatedasidentitycolumnconstraint_sql>();
  t.transforms[exp::GeneratedAsRowColumnConstraint] =
      method<&Generator::generatedasrowcolumnconstraint_sql>();
  t.transforms[exp::PeriodForSystemTimeConstraint] =
      method<&Generator::periodforsystemtimeconstraint_sql>();
  t.transforms[exp::NotNullColumnConstraint] = method<&Generator::notnullcolumnconstraint_sql>();
  // This is the inline form, id INT PRIMARY KEY. A key over listed columns is the PrimaryKey class
  // further down, which properties_location also places after the schema.
  t.transforms[exp::PrimaryKeyColumnConstraint] =
      method<&Generator::primarykeycolumnconstraint_sql>();
  t.transforms[exp::UniqueColumnConstraint] = method<&Generator::uniquecolumnconstraint_sql>();
  t.transforms[exp::InOutColumnConstraint] = method<&Generator::inoutcolumnconstraint_sql>();
  t.transforms[exp::CheckColumnConstraint] = method<&Generator::checkcolumnconstraint_sql>();
  t.transforms[exp::IndexColumnConstraint] = method<&Generator::indexcolumnconstraint_sql>();
  t.transforms[exp::IndexConstraintOption] = method<&Generator::indexconstraintoption_sql>();
  t.transforms[exp::MaskingPolicyColumnConstraint] =
      method<&Generator::maskingpolicycolumnconstraint_sql>();
  t.transforms[exp::WatermarkColumnConstraint] =
      method<&Generator::watermarkcolumnconstraint_sql>();
  t.transforms[exp::Constraint] = method<&Generator::constraint_sql>();
  t.transforms[exp::Check] = method<&Generator::check_sql>();
  t.transforms[exp::ForeignKey] = method<&Generator::foreignkey_sql>();
  t.transforms[exp::PrimaryKey] = method<&Generator::primarykey_sql>();
  t.transforms[exp::Reference] = method<&Generator::reference_sql>();
  // In pretty output a bracketed column list gets a line per item. The CREATE TABLE case shows it
  // nested: REFERENCES u opens a further level for its one column id.
  t.transforms[exp::Schema] = method<&Generator::schema_sql>();
  t.transforms[exp::Index] = method<&Generator::index_sql>();
  t.transforms[exp::IndexParameters] = method<&Generator::indexparameters_sql>();
  t.transforms[exp::Alter] = method<&Generator::alter_sql>();
  t.transforms[exp::AlterColumn] = method<&Generator::altercolumn_sql>();
  t.transforms[exp::ModifyColumn] = method<&Generator::modifycolumn_sql>();
  t.transforms[exp::AlterIndex] = method<&Generator::alterindex_sql>();
  t.transforms[exp::AlterDistStyle] = method<&Generator::alterdiststyle_sql>();
  t.transforms[exp::AlterSortKey] = method<&Generator::altersortkey_sql>();
  t.transforms[exp::AlterRename] = method<&Generator::alterrename_sql>();
  t.transforms[exp::RenameColumn] = method<&Generator::renamecolumn_sql>();
  t.transforms[exp::RenameIndex] = method<&Generator::renameindex_sql>();
  t.transforms[exp::AlterSet] = method<&Generator::alterset_sql>();
  t.transforms[exp::AlterSession] = method<&Generator::altersession_sql>();
  t.transforms[exp::AlterModifySqlSecurity] = method<&Generator::altermodifysqlsecurity_sql>();
  t.transforms[exp::DropPartition] = method<&Generator::droppartition_sql>();
  t.transforms[exp::DropPrimaryKey] = method<&Generator::dropprimarykey_sql>();
  t.transforms[exp::AddConstraint] = method<&Generator::addconstraint_sql>();
  t.transforms[exp::AddPartition] = method<&Generator::addpartition_sql>();
  t.transforms[exp::Partition] = method<&Generator::partition_sql>();
  t.transforms[exp::PartitionRange] = method<&Generator::partitionrange_sql>();
  t.transforms[exp::PartitionBoundSpec] = method<&Generator::partitionboundspec_sql>();
  t.transforms[exp::UserDefinedFunction] = method<&Generator::userdefinedfunction_sql>();
  t.transforms[exp::MacroOverloads] = method<&Generator::macrooverloads_sql>();
  t.transforms[exp::MacroOverload] = method<&Generator::macrooverload_sql>();
  t.transforms[exp::Return] = method<&Generator::return_sql>();
  t.transforms[exp::Insert] = method<&Generator::insert_sql>();
  t.transforms[exp::OnConflict] = method<&Generator::onconflict_sql>();
  t.transforms[exp::Returning] = method<&Generator::returning_sql>();
  // The round-trip cases expect SET a = 1, b = 2 to stay on the line of UPDATE in pretty output,
  // with a break only before WHERE; inside a MERGE branch the assignments go on indented lines
  // below SET instead.
  t.transforms[exp::Update] = method<&Generator::update_sql>();
  t.transforms[exp::Delete] = method<&Generator::delete_sql>();
  // A MERGE is rendered by three members: merge_sql for the head, whens_sql for the list of
  // branches and when_sql for one branch with its action. When an UPDATE branch lacks its target
  // column, the PostgreSQL row of the tests still expects SET with an empty left side, and no
  // error.
  t.transforms[exp::When] = method<&Generator::when_sql>();
  t.transforms[exp::Whens] = method<&Generator::whens_sql>();
  t.transforms[exp::Merge] = method<&Generator::merge_sql>();
  t.transforms[exp::ConditionalInsert] = method<&Generator::conditionalinsert_sql>();
  t.transforms[exp::MultitableInserts] = method<&Generator::multitableinserts_sql>();
  t.transforms[exp::Directory] = method<&Generator::directory_sql>();
  t.transforms[exp::LoadData] = method<&Generator::loaddata_sql>();
  t.transforms[exp::CopyParameter] = method<&Generator::copyparameter_sql>();
  t.transforms[exp::Credentials] = method<&Generator::credentials_sql>();
  t.transforms[exp::Copy] = method<&Generator::copy_sql>();
  // Properties is the list and Property one generic name and value pair; classes with wording of
  // their own, such as LikeProperty, have separate entries.
  t.transforms[exp::Properties] = method<&Generator::properties_sql>();
  t.transforms[exp::Property] = method<&Generator::property_sql>();
  t.transforms[exp::CharacterSet] = method<&Generator::characterset_sql>();
  t.transforms[exp::UuidProperty] = method<&Generator::uuidproperty_sql>();
  t.transforms[exp::LikeProperty] = method<&Generator::likeproperty_sql>();
  t.transforms[exp::FallbackProperty] = method<&Generator::fallbackproperty_sql>();
  t.transforms[exp::JournalProperty] = method<&Generator::journalproperty_sql>();
  t.transforms[exp::FreespaceProperty] = method<&Generator::freespaceproperty_sql>();
  t.transforms[exp::ChecksumProperty] = method<&Generator::checksumproperty_sql>();
  t.transforms[exp::MergeBlockRatioProperty] = method<&Generator::mergeblockratioproperty_sql>();
  t.transforms[exp::ModuleProperty] = method<&Generator::moduleproperty_sql>();
  t.transforms[exp::DataBlocksizeProperty] = method<&Generator::datablocksizeproperty_sql>();
  t.transforms[exp::BlockCompressionProperty] = method<&Generator::blockcompressionproperty_sql>();
  t.transforms[exp::IsolatedLoadingProperty] = method<&Generator::isolatedloadingproperty_sql>();
  t.transforms[exp::PartitionedOfProperty] = method<&Generator::partitionedofproperty_sql>();
  t.transforms[exp::LockingProperty] = method<&Generator::lockingproperty_sql>();
  t.transforms[exp::WithDataProperty] = method<&Generator::withdataproperty_sql>();
  t.transforms[exp::WithSystemVersioningProperty] =
      method<&Generator::withsystemversioningproperty_sql>();
  t.transforms[exp::RowFormatDelimitedProperty] =
      method<&Generator::rowformatdelimitedproperty_sql>();
  t.transforms[exp::WithTableHint] = method<&Generator::withtablehint_sql>();
  t.transforms[exp::IndexTableHint] = method<&Generator::indextablehint_sql>();
  t.transforms[exp::DictProperty] = method<&Generator::dictproperty_sql>();
  t.transforms[exp::DictRange] = method<&Generator::dictrange_sql>();
  t.transforms[exp::DictSubProperty] = method<&Generator::dictsubproperty_sql>();
  t.transforms[exp::DuplicateKeyProperty] = method<&Generator::duplicatekeyproperty_sql>();
  t.transforms[exp::UniqueKeyProperty] = method<&Generator::uniquekeyproperty_sql>();
  t.transforms[exp::DistributedByProperty] = method<&Generator::distributedbyproperty_sql>();
  t.transforms[exp::OnCluster] = method<&Generator::oncluster_sql>();
  t.transforms[exp::ClusteredByProperty] = method<&Generator::clusteredbyproperty_sql>();
  t.transforms[exp::DataDeletionProperty] = method<&Generator::datadeletionproperty_sql>();
  t.transforms[exp::EncodeProperty] = method<&Generator::encodeproperty_sql>();
  t.transforms[exp::IncludeProperty] = method<&Generator::includeproperty_sql>();
  t.transforms[exp::PartitionByRangeProperty] = method<&Generator::partitionbyrangeproperty_sql>();
  t.transforms[exp::PartitionByRangePropertyDynamic] =
      method<&Generator::partitionbyrangepropertydynamic_sql>();
  t.transforms[exp::RollupIndex] = method<&Generator::rollupindex_sql>();
  // Has a renderer although properties_location marks the class UNSUPPORTED: tables derived from
  // these can give it a place by changing that one entry.
  t.transforms[exp::RollupProperty] = method<&Generator::rollupproperty_sql>();
  t.transforms[exp::RefreshTriggerProperty] = method<&Generator::refreshtriggerproperty_sql>();
  t.transforms[exp::BuildProperty] = method<&Generator::buildproperty_sql>();
  t.transforms[exp::UsingProperty] = method<&Generator::usingproperty_sql>();
  t.transforms[exp::MergeTreeTTLAction] = method<&Generator::mergetreettlaction_sql>();
  t.transforms[exp::MergeTreeTTL] = method<&Generator::mergetreettl_sql>();
  t.transforms[exp::Command] = method<&Generator::command_sql>();
  t.transforms[exp::Uncache] = method<&Generator::uncache_sql>();
  t.transforms[exp::Cache] = method<&Generator::cache_sql>();
  t.transforms[exp::Use] = method<&Generator::use_sql>();
  t.transforms[exp::SetItem] = method<&Generator::setitem_sql>();
  // Serves the SET statement and, through its POST_SCHEMA entry, a Set among the properties.
  // SetProperty is another class, with the texts SET and MULTISET.
  t.transforms[exp::Set] = method<&Generator::set_sql>();
  t.transforms[exp::QueryBand] = method<&Generator::queryband_sql>();
  t.transforms[exp::Pragma] = method<&Generator::pragma_sql>();
  t.transforms[exp::Transaction] = method<&Generator::transaction_sql>();
  t.transforms[exp::Commit] = method<&Generator::commit_sql>();
  t.transforms[exp::Rollback] = method<&Generator::rollback_sql>();
  t.transforms[exp::Comment] = method<&Generator::comment_sql>();
  t.transforms[exp::Kill] = method<&Generator::kill_sql>();
  t.transforms[exp::Grant] = method<&Generator::grant_sql>();
  t.transforms[exp::Revoke] = method<&Generator::revoke_sql>();
  t.transforms[exp::GrantPrivilege] = method<&Generator::grantprivilege_sql>();
  t.transforms[exp::GrantPrincipal] = method<&Generator::grantprincipal_sql>();
  t.transforms[exp::Refresh] = method<&Generator::refresh_sql>();
  t.transforms[exp::TruncateTable] = method<&Generator::truncatetable_sql>();
  t.transforms[exp::Declare] = method<&Generator::declare_sql>();
  t.transforms[exp::DeclareItem] = method<&Generator::declareitem_sql>();
  t.transforms[exp::Export] = method<&Generator::export_sql>();
  t.transforms[exp::Attach] = method<&Generator::attach_sql>();
  t.transforms[exp::Detach] = method<&Generator::detach_sql>();
  t.transforms[exp::AttachOption] = method<&Generator::attachoption_sql>();
  t.transforms[exp::Analyze] = method<&Generator::analyze_sql>();
  t.transforms[exp::AnalyzeSample] = method<&Generator::analyzesample_sql>();
  t.transforms[exp::AnalyzeStatistics] = method<&Generator::analyzestatistics_sql>();
  t.transforms[exp::AnalyzeHistogram] = method<&Generator::analyzehistogram_sql>();
  t.transforms[exp::AnalyzeDelete] = method<&Generator::analyzedelete_sql>();
  t.transforms[exp::AnalyzeListChainedRows] = method<&Generator::analyzelistchainedrows_sql>();
  t.transforms[exp::AnalyzeValidate] = method<&Generator::analyzevalidate_sql>();
  t.transforms[exp::Semicolon] = method<&Generator::semicolon_sql>();
  t.transforms[exp::Summarize] = method<&Generator::summarize_sql>();
  t.transforms[exp::Block] = method<&Generator::block_sql>();
  t.transforms[exp::ForIn] = method<&Generator::forin_sql>();
  t.transforms[exp::Apply] = method<&Generator::apply_sql>();
  t.transforms[exp::SemanticView] = method<&Generator::semanticview_sql>();
  t.transforms[exp::Show] = method<&Generator::show_sql>();
  t.transforms[exp::Install] = method<&Generator::install_sql>();
  t.transforms[exp::StoredProcedure] = method<&Generator::storedprocedure_sql>();
  // IfBlock and WhileBlock are statements of procedural code, apart from the If class above, which
  // belongs to expressions.
  t.transforms[exp::IfBlock] = method<&Generator::ifblock_sql>();
  t.transforms[exp::WhileBlock] = method<&Generator::whileblock_sql>();
  t.transforms[exp::Execute] = method<&Generator::execute_sql>();
  t.transforms[exp::ExecuteSql] = method<&Generator::executesql_sql>();
  // A class absent from this list may still get a renderer: the keyword and prefix classes, and
  // those with a lambda, are added by the next pass.
  t.transforms[exp::ModelAttribute] = method<&Generator::modelattribute_sql>();
}

// The order is a rule: add_transform_renderers reads the maps that add_data_tables fills, and it
// has to overwrite what the members set. Swapping the last two steps would leave PivotAny with
// pivotany_sql. A generator that copies these tables starts from the result of all three steps.
void Generator::build_tables(GeneratorTables& t) {
  add_data_tables(t);
  add_member_renderers(t);
  // The reference's TRANSFORMS win over its `*_sql` members.
  add_transform_renderers(t);
}

// Returns a const reference to tables that kept_tables obtains through build_tables, given as a
// template argument. Callers can't change them in place; a subclass that wants other settings
// copies them into a GeneratorTables of its own and edits that.
const GeneratorTables& Generator::class_tables() {
  return kept_tables<GeneratorTables, &Generator::build_tables>();
}

}  // namespace sqlkit
