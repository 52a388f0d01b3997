CREATE MATERIALIZED VIEW mv TO agg_daily AS SELECT toDate(ts) AS day, count() AS n FROM events GROUP BY day;
