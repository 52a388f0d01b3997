#!/usr/bin/env python3
"""Whole-process timing of `ostrel-cli analyze -d D -f F` on generated routine scripts.

Usage: bench/routines_cli_bench.py BUILD_DIR [MEGABYTES]   (default 10)

For each procedural language (PL/pgSQL, Oracle PL/SQL, T-SQL) it writes a script of routines
of about MEGABYTES and one of a tenth of that, runs ostrel-cli on each as a whole process and
prints wall time, peak resident memory and the ratio of the two. Goal: the full script under
3 s and 1 GB, at most 12 times the tenth.
"""
import os
import sys
import tempfile

from whole_process import run

build = sys.argv[1] if len(sys.argv) > 1 else "build"
megabytes = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
cli = os.path.join(build, "ostrel", "ostrel-cli")


def pgpl_routine(i):
    n = str(i)
    return (
        f"CREATE OR REPLACE FUNCTION sales.load_{n}(p_day date, p_region text) RETURNS numeric "
        f"AS $$\nDECLARE\n  v_total numeric := 0;\n  r record;\nBEGIN\n"
        f"  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day "
        f"AND region = p_region;\n"
        f"  IF v_total > 1000 THEN\n"
        f"    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);\n  END IF;\n"
        f"  FOR r IN SELECT id, amount FROM sales.staging_{i % 50} LOOP\n"
        f"    INSERT INTO sales.target_{i % 50} (id, amount) VALUES (r.id, r.amount);\n"
        f"  END LOOP;\n  RETURN v_total;\nEND;\n$$ LANGUAGE plpgsql;\n\n")


def oracle_routine(i):
    n = str(i)
    return (
        f"CREATE OR REPLACE PROCEDURE hr.raise_{n}(p_emp_id IN NUMBER, p_raise IN NUMBER) IS\n"
        f"  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = {i % 40};\n"
        f"  v_id NUMBER;\n  v_salary NUMBER;\nBEGIN\n"
        f"  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;\n"
        f"  OPEN c;\n  LOOP\n    FETCH c INTO v_id, v_salary;\n    EXIT WHEN c%NOTFOUND;\n"
        f"    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);\n"
        f"  END LOOP;\n  CLOSE c;\nEND;\n/\n\n")


def tsql_routine(i):
    n = str(i)
    return (
        f"CREATE PROCEDURE dbo.load_{n} @d DATE\nAS\nBEGIN\n"
        f"  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders "
        f"WHERE region_id = {i % 30};\n"
        f"  DECLARE @id INT;\n  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;\n  OPEN c;\n"
        f"  FETCH NEXT FROM c INTO @id;\n  WHILE @@FETCH_STATUS = 0\n  BEGIN\n"
        f"    INSERT INTO dbo.copy (id) VALUES (@id);\n    FETCH NEXT FROM c INTO @id;\n"
        f"  END;\n  CLOSE c;\n  DEALLOCATE c;\nEND\nGO\n\n")


LANGUAGES = [("postgres", pgpl_routine), ("oracle", oracle_routine), ("tsql", tsql_routine)]


def write_script(path, make, size):
    written = 0
    i = 0
    with open(path, "w") as out:
        while written < size:
            text = make(i)
            out.write(text)
            written += len(text)
            i += 1
    return i


with tempfile.TemporaryDirectory() as tmp:
    for dialect, make in LANGUAGES:
        rows = []
        for size in (megabytes / 10, megabytes):
            path = os.path.join(tmp, f"{dialect}_{size:g}.sql")
            routines = write_script(path, make, int(size * 1e6))
            seconds, peak = run([cli, "analyze", "-d", dialect, "-f", path])
            rows.append((size, routines, seconds, peak))
            print(f"{dialect:8} {size:5.1f} MB {routines:6} routines  {seconds:6.2f} s  "
                  f"{peak:7.0f} MB peak")
        ratio = rows[1][2] / rows[0][2] if rows[0][2] > 0 else float("inf")
        print(f"{dialect:8} full / tenth: {ratio:.1f}x")
