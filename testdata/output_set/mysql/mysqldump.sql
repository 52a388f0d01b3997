DELIMITER
Copy(this=Table(this=Identifier(this="orders")), kind="LOAD";
