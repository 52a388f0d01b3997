CREATE TABLE sales (id INT, region VARCHAR(20), amount DECIMAL(12,2)) DISTSTYLE KEY DISTKEY (id) SORTKEY (region);
COPY sales FROM 's3://bucket/sales/' IAM_ROLE 'arn:aws:iam::1:role/r' FORMAT AS CSV;
INSERT INTO region_totals (region, total) SELECT region, SUM(amount) FROM sales GROUP BY region;
UNLOAD ('SELECT id, amount FROM sales WHERE amount > 10') TO 's3://bucket/out/' IAM_ROLE 'arn:aws:iam::1:role/r';
CREATE TABLE top_sales AS SELECT id, amount, RANK() OVER (ORDER BY amount DESC) AS r FROM sales;
SELECT LISTAGG(region, ',') WITHIN GROUP (ORDER BY region) FROM sales;
