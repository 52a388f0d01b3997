SELECT TOP 10 a FROM t;
select top 10 a from t;
