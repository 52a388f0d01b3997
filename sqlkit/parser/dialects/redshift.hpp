#pragma once
// Amazon Redshift's grammar over PostgreSQL's: DATEADD/DATEDIFF, LISTAGG, APPROXIMATE
// COUNT/PERCENTILE_DISC, SYSDATE, OBJECT_TRANSFORM, CONVERT(type, value), UNPIVOT of SUPER
// values in FROM, implicit unnesting of SUPER paths and SELECT ... EXCLUDE.
#include "sqlkit/parser/dialects/postgres.hpp"

namespace sqlkit {

class RedshiftParser : public PostgresParser {
 public:
  using PostgresParser::PostgresParser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // OBJECT_TRANSFORM(path [KEEP ...] [SET ...]).
  virtual Expr* parse_object_transform();
  // APPROXIMATE COUNT(DISTINCT x) or APPROXIMATE PERCENTILE_DISC(q) WITHIN GROUP (ORDER BY x);
  // null (nothing consumed) otherwise.
  virtual Expr* parse_approximate_count();

  // --- overrides
  Expr* parse_table(bool schema = false, bool joins = false, const TokenSet* alias_tokens = nullptr,
                    bool parse_bracket = false, bool is_db_reference = false,
                    bool parse_partition = false, bool consume_pipe = false) override;
  Expr* parse_convert(bool strict, std::optional<bool> safe = std::nullopt) override;
  Projections parse_projections() override;
  // FROM t, t.col: a join on a path from an earlier table unnests that path.
  Expr* implicit_unnests_to_explicit(Expr* this_) override;
};

}  // namespace sqlkit
