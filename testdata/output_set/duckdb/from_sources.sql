SELECT a, b FROM read_parquet('x.parquet');
