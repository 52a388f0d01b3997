-- dialect: postgres
WITH recent AS (
  SELECT id, email, UPPER(country) AS country, updated_at
  FROM crm.contacts
  WHERE updated_at > CURRENT_DATE - INTERVAL '7' DAY
)
UPDATE dw.customers
SET email = (SELECT r.email FROM recent AS r WHERE r.id = dw.customers.id)
WHERE id IN (SELECT id FROM recent);

MERGE INTO dw.countries AS t
USING (SELECT DISTINCT country FROM crm.contacts) AS s
ON t.code = s.country
WHEN NOT MATCHED THEN INSERT (code) VALUES (s.country);
