-- MySQL dump 10.13  Distrib 8.0.36, for Linux (x86_64)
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
