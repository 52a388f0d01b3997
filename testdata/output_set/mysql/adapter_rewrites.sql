DELIMITER $$
CREATE PROCEDURE p()
BEGIN
  SELECT 1;
END $$
DELIMITER ;
CALL p();
DELIMITER ;
CREATE PROCEDURE p()
BEGIN
  SELECT 1;
END ;
CALL p();
delimiter ;;
/*!50003 CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET @a = 1 */;;
DELIMITER //
  //
SELECT 1; // x
DELIMITER ;
SELECT 1;
SELECT 1 -- remark
SELECT a--b, c --d;
SELECT 1 
SELECT a--b, c --d;
SELECT 1	--	note;
SELECT 1;
DELIMITER
SELECT 1
DELIMITER ;
SELECT /*+ BKA(t) */ a FROM t /*!80000 WITH x */;
SELECT 'line one
-- still the literal
' AS x;
/* head
# not a comment line
*/ SELECT 1;
SELECT `a -- b`, "it\"s -- x" FROM t -- it's;
SELECT `a -- b`, "it\"s -- x" FROM t;
DELIMITER $$ -- routines follow
END$$ -- done
DELIMITER ; -- back
DELIMITER ;
CREATE VIEW mv REFRESH ON DEMAND AS WITH c AS (SELECT 1) SELECT * FROM c;
CREATE VIEW v (a) AS SELECT 1;
SELECT COUNT(*) FROM t;
