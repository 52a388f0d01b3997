DELIMITER ;;
CREATE DEFINER=`root`@`localhost` PROCEDURE `load_sales`(IN p_region VARCHAR(20))
BEGIN
  DECLARE v_total DECIMAL(12, 2) DEFAULT 0;
  DECLARE v_id INT;
  DECLARE done INT DEFAULT 0;
  DECLARE c CURSOR FOR SELECT id FROM orders;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
  SELECT SUM(amount) INTO v_total FROM orders;
  IF v_total > 1000 THEN
    INSERT INTO big (region, total) VALUES (p_region, v_total);
  ELSE
    UPDATE small SET total = v_total;
  END IF;
  OPEN c;
  FETCH c INTO v_id;
  INSERT INTO copy (id) VALUES (v_id);
  CLOSE c;
  PREPARE stmt FROM 'INSERT INTO audit (r) SELECT region FROM orders';
  EXECUTE stmt;
END ;;
DELIMITER ;
