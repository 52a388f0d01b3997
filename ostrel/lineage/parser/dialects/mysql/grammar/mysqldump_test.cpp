// A script as mysqldump writes it, cut at its statement ends (DELIMITER switches honoured), parses
// statement by statement with no diagnostic, each into the node its lineage is read from.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql_test_util.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using namespace test_support;  // NOLINT(google-build-using-namespace)

// The order of statements here is the order of the expected classes in the test below, so adding
// or moving one means changing both. Being a raw string, it keeps the '\n' of LINES TERMINATED BY
// as a backslash and an n, as a dump file has it.
constexpr std::string_view kDump = R"sql(-- MySQL dump 10.13  Distrib 8.0.36, for Linux (x86_64)
--
-- Host: localhost    Database: shop
-- ------------------------------------------------------
/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;
/*!50503 SET NAMES utf8mb4 */;
SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0;
SET NAMES utf8mb4;

--
-- Table structure for table `orders`
--

DROP TABLE IF EXISTS `orders`;
CREATE TABLE `orders` (
  `id` int NOT NULL AUTO_INCREMENT,
  `customer_id` int NOT NULL,
  `amount` decimal(10,2) DEFAULT NULL COMMENT 'order total',
  `created` date NOT NULL,
  PRIMARY KEY (`id`,`created`),
  KEY `idx_customer` (`customer_id`)
) ENGINE=InnoDB AUTO_INCREMENT=3 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_0900_ai_ci
PARTITION BY RANGE (year(`created`))
(PARTITION p2023 VALUES LESS THAN (2024) ENGINE = InnoDB,
 PARTITION p2024 VALUES LESS THAN MAXVALUE ENGINE = InnoDB);

DROP TABLE IF EXISTS `customer_totals`;
CREATE TABLE `customer_totals` (
  `customer_id` int NOT NULL,
  `total` decimal(12,2) NOT NULL DEFAULT '0.00',
  PRIMARY KEY (`customer_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 PARTITION BY KEY (customer_id) PARTITIONS 4;

LOCK TABLES `orders` WRITE;
/*!40000 ALTER TABLE `orders` DISABLE KEYS */;
INSERT INTO `orders` VALUES (1,10,9.50,'2023-05-01'),(2,11,20.00,'2024-01-02');
/*!40000 ALTER TABLE `orders` ENABLE KEYS */;
UNLOCK TABLES;

DELIMITER ;;
CREATE DEFINER=`root`@`localhost` TRIGGER `orders_bi` BEFORE INSERT ON `orders` FOR EACH ROW BEGIN
  IF NEW.amount IS NULL THEN
    SET NEW.amount = 0;
  END IF;
END ;;
CREATE DEFINER=`root`@`localhost` TRIGGER `shop`.`orders_ai` AFTER INSERT ON `orders` FOR EACH ROW INSERT INTO customer_totals SET customer_id = NEW.customer_id, total = NEW.amount AS n ON DUPLICATE KEY UPDATE total = customer_totals.total + n.total ;;
DELIMITER ;

DELIMITER ;;
CREATE DEFINER=`root`@`localhost` PROCEDURE `refresh_totals`(IN p_day DATE, OUT p_rows INT)
    MODIFIES SQL DATA
BEGIN
  DECLARE done INT DEFAULT 0;
  UPDATE customer_totals t, orders o SET t.total = t.total + o.amount
   WHERE t.customer_id = o.customer_id AND o.created = p_day;
  SELECT ROW_COUNT() INTO p_rows;
END ;;
CREATE DEFINER=`root`@`localhost` PROCEDURE `shop`.`touch`(IN p_id INT)
UPDATE orders SET amount = amount WHERE id = p_id ;;
CREATE DEFINER=`root`@`localhost` FUNCTION `net`(gross DECIMAL(10,2)) RETURNS decimal(10,2)
    DETERMINISTIC
RETURN gross * 0.8 ;;
DELIMITER ;

DELIMITER ;;
CREATE DEFINER=`root`@`localhost` EVENT `nightly` ON SCHEDULE EVERY 1 DAY STARTS '2024-01-01 00:00:00' ON COMPLETION NOT PRESERVE ENABLE DO CALL refresh_totals(CURDATE(), @n) ;;
CREATE DEFINER=`root`@`localhost` EVENT IF NOT EXISTS `shop`.`purge` ON SCHEDULE EVERY 1 WEEK DO BEGIN
  DELETE FROM orders WHERE created < '2000-01-01';
  IF ROW_COUNT() > 0 THEN
    INSERT INTO audit SET note = 'purged';
  END IF;
END ;;
DELIMITER ;

LOAD DATA LOCAL INFILE '/tmp/orders.csv' INTO TABLE orders
  FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '"'
  LINES TERMINATED BY '\n'
  IGNORE 1 LINES
  (id, customer_id, @amount, created)
  SET amount = @amount / 100;
INSERT INTO audit SET note = 'loaded', at_time = NOW();
REPLACE INTO customer_totals (customer_id, total) SELECT customer_id, SUM(amount) FROM orders GROUP BY customer_id;
UPDATE customer_totals t, (SELECT customer_id, SUM(amount) AS s FROM orders GROUP BY customer_id) AS o
   SET t.total = o.s WHERE t.customer_id = o.customer_id;
ALTER TABLE orders ADD PARTITION (PARTITION p2025 VALUES LESS THAN (2026));
ALTER TABLE customer_totals PARTITION BY HASH(customer_id) PARTITIONS 8;
ALTER TABLE orders DROP INDEX idx_customer, ADD INDEX idx_customer (customer_id) USING BTREE, ENGINE=InnoDB;
RENAME TABLE `audit` TO `audit_old`;
/*!40014 SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS */;
/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;

-- Dump completed on 2024-05-01 10:00:00
)sql";

// Cuts a script at its statement ends as the mysql client does: at the current delimiter at the
// end of a line, DELIMITER lines switching it (the client keeps those to itself).
std::vector<std::string> cut_statements(std::string_view script) {
  std::vector<std::string> statements;
  std::string delimiter = ";";
  std::string pending;
  for (const std::string& line : text::splitlines(script)) {
    std::string trimmed = text::strip(line);
    // A DELIMITER line counts only between statements, when nothing but blank text is pending. The
    // prefix is ten characters long, so "DELIMITER ;;" leaves ";;". Because the line was stripped
    // and still has the space after the word, something must follow it, and the new delimiter
    // cannot be empty.
    if (text::strip(pending).empty() && text::starts_with(text::upper(trimmed), "DELIMITER ")) {
      delimiter = text::strip(trimmed.substr(10));
      pending.clear();
      continue;
    }
    // The line end is put back so that a "--" comment stops at its own line and does not swallow
    // the statement after it.
    pending += line + "\n";
    // Only the end of a line is compared. With ";;" in force, the body line "SET NEW.amount = 0;"
    // ends in "0;" and does not cut the trigger. The size test must come first: on a line shorter
    // than the delimiter the unsigned subtraction would wrap, and compare would throw.
    if (trimmed.size() >= delimiter.size() &&
        trimmed.compare(trimmed.size() - delimiter.size(), delimiter.size(), delimiter) == 0) {
      std::string statement = text::strip(pending);
      // The text is stripped first so that the delimiter is its very last part and resize removes
      // exactly that. "END ;;" becomes "END ", and the second strip gives "END".
      statement.resize(statement.size() - delimiter.size());
      statements.push_back(text::strip(statement));
      pending.clear();
    }
  }
  // The closing comment of the dump has no delimiter after it, so it is still pending here and
  // becomes the last statement.
  if (!text::strip(pending).empty()) statements.push_back(text::strip(pending));
  return statements;
}

// The class of each statement's first node ("null" for a statement of comments only).
std::vector<std::string> statement_classes(const std::string& sql,
                                           std::vector<std::string>& diagnostics) {
  // Problems found while parsing are collected in diagnostics for the caller to check.
  sqlkit::ParseResult parsed =
      sqlkit::parse(sql, "custommysql", sqlkit::ErrorLevel::WARN, &diagnostics);
  std::vector<std::string> classes;
  for (const sqlkit::Expr* statement : parsed.statements) {
    // Names are copied into strings, so the result does not depend on the parse result, which ends
    // with this function.
    classes.push_back(statement == nullptr ? "null" : std::string(statement->cls()->name()));
  }
  return classes;
}

// Each cut statement is parsed twice, once for its class and its diagnostics and once for its
// dump. The classes are compared as a whole sequence, while the joined dumps are only searched for
// chosen fragments.
TEST_F(MySQLGrammarTest, AMysqldumpScriptParsesStatementByStatement) {
  // One entry for each cut statement, in script order. Versioned comments count as statements of
  // their own, since each ends with the delimiter, and they give "null". The "null" entries around
  // the first Insert are the DISABLE KEYS and ENABLE KEYS comments.
  const std::vector<std::string> expected = {
      // Versioned comments and SET NAMES; the tables, partitioned.
      "null", "null", "Set", "Set", "Drop", "Create", "Drop", "Create",
      // LOCK TABLES, rows, UNLOCK TABLES.
      "_DdlStatement", "null", "Insert", "null", "_DdlStatement",
      // Two triggers, two procedures and a function, two events.
      "Create", "Create", "Create", "Create", "Create", "Create", "Create",
      // LOAD DATA, INSERT ... SET, REPLACE, multi-table UPDATE, ALTER and RENAME.
      "Copy", "Insert", "Insert", "Update", "Alter", "Alter", "Alter", "Alter",
      // Closing comments.
      "null", "null", "null"};
  std::vector<std::string> classes;
  std::string dumps;
  for (const std::string& statement : cut_statements(kDump)) {
    std::vector<std::string> diagnostics;
    std::vector<std::string> found = statement_classes(statement, diagnostics);
    EXPECT_TRUE(diagnostics.empty()) << statement << "\n" << diagnostics.front();
    // More than one class here means that a statement was split inside, for example at a semicolon
    // in a BEGIN ... END body.
    EXPECT_EQ(found.size(), 1u) << statement;
    // A failed EXPECT does not stop the test, so an empty result has to be skipped before front()
    // is called. The missing entry then shows up in the comparison of the sequences.
    if (!found.empty()) classes.push_back(found.front());
    // No list is passed for diagnostics because the parse above has already checked them for the
    // same text.
    dumps += mysql_dump(statement, nullptr) + "\n";
  }
  EXPECT_EQ(classes, expected);

  // What the lineage reads from the script's statements.
  for (const char* part : {
           "_PartitionByProperty(partition_type=\"RANGE\", partition_cols=[Ordered(this=Year(",
           "_PartitionByProperty(partition_type=\"KEY\", partition_cols=[Column(",
           "TriggerProperties(table=Table(this=Identifier(this=\"orders\", quoted=true))",
           "this=Table(this=Identifier(this=\"orders_ai\", quoted=true), "
           "db=Identifier(this=\"shop\", quoted=true))",
           "ColumnDef(this=Var(this=\"p_rows\"), kind=DataType(this=\"INT\"), "
           "constraints=[InOutColumnConstraint(output=true)])",
           "StoredProcedure(this=\"shop.touch\"",
           "kind=\"EVENT\", expression=Call(",
           "Copy(this=Table(this=Identifier(this=\"orders\")), kind=\"LOAD\"",
           "params=[Identifier(this=\"id\"), Identifier(this=\"customer_id\"), "
           "Parameter(this=\"amount\"), Identifier(this=\"created\")]",
           "alias=TableAlias(this=Identifier(this=\"t\")), joins=[Join(this=Subquery(",
           "_PartitionAction(this=\"ADD PARTITION\")",
           "_AlterPartitionBy(partition_type=\"HASH\"",
           "kind=\"RENAME\"",
       }) {
    // A fragment may match anywhere in the joined dumps, so it proves that some statement gave
    // this shape, not which one. Fragments need enough detail to be telling: the params one shows
    // that @amount in the LOAD DATA column list comes out as a Parameter between plain
    // identifiers.
    EXPECT_NE(dumps.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
