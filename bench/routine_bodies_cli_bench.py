#!/usr/bin/env python3
"""Body lineage of every routine, and the cost of the whole run, on generated routine scripts.

Usage: bench/routine_bodies_cli_bench.py BUILD_DIR [ROUTINES]   (default 500)

Writes a T-SQL script of ROUTINES procedures whose bodies nest TRY/CATCH and IF/ELSE blocks and a
PL/pgSQL script of ROUTINES functions (about 2 MB together at the default), runs
`ostrel-cli analyze` on each as a whole process and checks in its JSON output that every routine
has the lineage of each of its blocks. Prints wall time and peak resident memory per script and
for both. Goal: every routine's lineage, both runs together under 3 s and 400 MB.
"""
import json
import os
import sys
import tempfile

from whole_process import run

build = sys.argv[1] if len(sys.argv) > 1 else "build"
routines = int(sys.argv[2]) if len(sys.argv) > 2 else 500
cli = os.path.join(build, "ostrel", "ostrel-cli")


def header(i, language):
    """The comment block a warehouse puts above each routine."""
    return (
        f"-- =============================================================================\n"
        f"-- Routine {i} ({language}): loads the daily figures of one region into the marts.\n"
        f"-- Owner: data platform team. Schedule: nightly, after the staging loads.\n"
        f"-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;\n"
        f"--             2025-02-14 batch loop and error table added.\n"
        f"-- =============================================================================\n")


def tsql_routine(i):
    """A procedure and the (source, target) column pairs its blocks must give."""
    text = header(i, "T-SQL") + (
        f"CREATE PROCEDURE dbo.load_{i} @region INT, @mode INT\nAS\nBEGIN\n"
        f"  SET NOCOUNT ON;\n"
        f"  DECLARE @total DECIMAL(18, 2), @rows INT;\n"
        f"  BEGIN TRY\n"
        f"    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;\n"
        f"    INSERT INTO dbo.totals_{i} (region_id, total, loaded_at)\n"
        f"    SELECT @region, @total, GETDATE();\n"
        f"    SET @rows = @@ROWCOUNT;\n"
        f"  END TRY\n"
        f"  BEGIN CATCH\n"
        f"    INSERT INTO dbo.load_errors_{i} (code, message)\n"
        f"    SELECT ERROR_NUMBER(), ERROR_MESSAGE();\n"
        f"  END CATCH\n"
        f"  IF @mode = 1\n"
        f"  BEGIN\n"
        f"    INSERT INTO dbo.daily_{i} (id, amount, region_id)\n"
        f"    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o\n"
        f"    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;\n"
        f"    UPDATE dbo.daily_{i} SET amount = amount - 1 WHERE region_id = @region;\n"
        f"  END\n"
        f"  ELSE\n"
        f"  BEGIN\n"
        f"    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)\n"
        f"      DELETE FROM dbo.archive WHERE region_id = @region;\n"
        f"    INSERT INTO dbo.archive_{i} (id, amount)\n"
        f"    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;\n"
        f"  END\n"
        f"  DECLARE @batch INT = 0;\n"
        f"  WHILE @batch < 10\n"
        f"  BEGIN\n"
        f"    BEGIN TRY\n"
        f"      UPDATE dbo.summary_{i} SET amount = s.amount, updated_at = GETDATE()\n"
        f"      FROM dbo.orders s\n"
        f"      WHERE s.id = dbo.summary_{i}.order_id AND s.batch_no = @batch;\n"
        f"      IF @@ROWCOUNT = 0\n"
        f"        BREAK;\n"
        f"    END TRY\n"
        f"    BEGIN CATCH\n"
        f"      INSERT INTO dbo.load_errors_{i} (code, message) VALUES (ERROR_NUMBER(), 'batch');\n"
        f"    END CATCH\n"
        f"    SET @batch = @batch + 1;\n"
        f"  END\n"
        f"  IF @mode = 2\n"
        f"    INSERT INTO dbo.audit_{i} (region_id, total, rows_loaded)\n"
        f"    VALUES (@region, @total, @rows);\n"
        f"  ELSE\n"
        f"    UPDATE dbo.audit_{i} SET total = @total WHERE region_id = @region;\n"
        f"END\nGO\n\n")
    expected = [("dbo.orders.amount", f"dbo.totals_{i}.total"),
                ("dbo.orders.amount", f"dbo.daily_{i}.amount"),
                ("dbo.orders_history.amount", f"dbo.archive_{i}.amount"),
                ("dbo.orders.amount", f"dbo.summary_{i}.amount"),
                ("dbo.orders.amount", f"dbo.audit_{i}.total")]
    return text, expected


def pgpl_routine(i):
    text = header(i, "PL/pgSQL") + (
        f"CREATE OR REPLACE FUNCTION sales.load_{i}(p_day date, p_region text) RETURNS numeric "
        f"AS $$\nDECLARE\n  v_total numeric := 0;\n  v_count integer;\nBEGIN\n"
        f"  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders\n"
        f"  WHERE order_date = p_day AND region = p_region;\n"
        f"  IF v_total > 1000 THEN\n"
        f"    INSERT INTO sales.big_days_{i} (day, total) VALUES (p_day, v_total);\n"
        f"  ELSE\n"
        f"    INSERT INTO sales.small_days_{i} (day, total, n) VALUES (p_day, v_total, v_count);\n"
        f"  END IF;\n"
        f"  INSERT INTO sales.history_{i} (id, amount, region)\n"
        f"  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;\n"
        f"  UPDATE sales.history_{i} SET amount = amount + 1 WHERE region = p_region;\n"
        f"  FOR r IN SELECT id, amount, region FROM sales.staging_{i} WHERE day = p_day LOOP\n"
        f"    IF r.amount > 100 THEN\n"
        f"      INSERT INTO sales.large_{i} (id, amount) VALUES (r.id, r.amount);\n"
        f"    ELSIF r.amount > 10 THEN\n"
        f"      INSERT INTO sales.medium_{i} (id, amount) VALUES (r.id, r.amount * 2);\n"
        f"    ELSE\n"
        f"      UPDATE sales.small_days_{i} SET n = n + 1 WHERE day = p_day;\n"
        f"    END IF;\n"
        f"  END LOOP;\n"
        f"  RETURN v_total;\nEND;\n$$ LANGUAGE plpgsql;\n\n")
    expected = [("sales.orders.amount", f"sales.big_days_{i}.total"),
                ("sales.orders.amount", f"sales.history_{i}.amount"),
                (f"sales.staging_{i}.amount", f"sales.large_{i}.amount")]
    return text, expected


def write_script(path, make):
    expected = []
    with open(path, "w") as out:
        for i in range(routines):
            text, pairs = make(i)
            out.write(text)
            expected.append(pairs)
    return os.path.getsize(path), expected


def routines_with_lineage(output, expected):
    """How many routines have a path for each of their expected pairs."""
    with open(output) as f:
        result = json.load(f)
    fqn = {node["id"]: node["fqn"] for node in result["nodes"]}
    following = {}
    for edge in result["edges"]:
        following.setdefault(fqn.get(edge["source_id"], edge["source_id"]), set()).add(
            fqn.get(edge["target_id"], edge["target_id"]))

    def reaches(source, target):
        seen, pending = {source}, [source]
        while pending:
            for nxt in following.get(pending.pop(), ()):
                if nxt == target:
                    return True
                if nxt not in seen:
                    seen.add(nxt)
                    pending.append(nxt)
        return False

    return sum(all(reaches(s, t) for s, t in pairs) for pairs in expected)


with tempfile.TemporaryDirectory() as tmp:
    total_seconds = 0.0
    total_bytes = 0
    peak_all = 0.0
    for dialect, make in (("tsql", tsql_routine), ("postgres", pgpl_routine)):
        path = os.path.join(tmp, f"{dialect}.sql")
        output = os.path.join(tmp, f"{dialect}.json")
        size, expected = write_script(path, make)
        seconds, peak = run([cli, "analyze", "-d", dialect, "-f", path], output)
        complete = routines_with_lineage(output, expected)
        total_seconds += seconds
        total_bytes += size
        peak_all = max(peak_all, peak)
        print(f"{dialect:8} {size / 1e6:5.2f} MB {routines:5} routines  {seconds:6.2f} s  "
              f"{peak:6.0f} MB peak  body lineage in {complete}/{routines}")
    print(f"both     {total_bytes / 1e6:5.2f} MB                  {total_seconds:6.2f} s  "
          f"{peak_all:6.0f} MB peak (goal: every routine, under 3 s and 400 MB)")
