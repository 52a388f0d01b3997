SELECT 'x FROM dual
/
b