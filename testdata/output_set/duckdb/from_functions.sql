INSERT INTO tgt SELECT * FROM read_parquet('a');
