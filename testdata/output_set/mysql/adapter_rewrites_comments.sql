  -- indented
	--tab
--x
# hash
SELECT 1
