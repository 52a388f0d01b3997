ALTER EVENT db1.e1 RENAME TO db1.e2;
Alter(this=Table(this=Identifier(this="e1"), db=Identifier(this="db1")), kind="EVENT", actions=[AlterRename(this=Table(this=Identifier(this="e2"), db=Identifier(this="db1")))]);
ALTER EVENT e1 COMMENT 'c' RENAME TO e2 DISABLE;
Alter(this=;
ALTER EVENT e1 ON SCHEDULE EVERY 2 DAY ENABLE;
ALTER EVENT;
CREATE EVENT e1 ON SCHEDULE EVERY 1 DAY DO BEGIN IF x THEN SELECT 1; END IF; lbl: LOOP LEAVE lbl; END LOOP; CASE WHEN y THEN SELECT 'end'; END CASE; END; SELECT 3;
Select(expressions=[Literal(this="3")]);
