SELECT a.x FROM {oj a LEFT OUTER JOIN b ON a.id = b.id};
