SELECT 1;
load.pkb;
