PROMPT it's done
SELECT 1 FROM dual;
PROMPT next
