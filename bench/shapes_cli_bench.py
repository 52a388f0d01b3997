#!/usr/bin/env python3
"""Whole-process timing of `ostrel-cli analyze` on statements whose cost could outgrow their text.

Usage: bench/shapes_cli_bench.py BUILD_DIR

Each shape is generated, analysed by ostrel-cli as a whole process (JSON to nowhere) and reported
with its wall time, peak resident memory and the goal it is held to; a shape over its goal is
marked "OVER" and the script exits 1 after the last one. Goals are for the optimised build.
"""
import os
import sys
import tempfile

from whole_process import run

build = sys.argv[1] if len(sys.argv) > 1 else "build"
cli = os.path.join(build, "ostrel", "ostrel-cli")


def wide_select(n):
    return "SELECT " + ", ".join(f"c{i}" for i in range(n)) + " FROM t;\n"


def coalesce_repeated(n):
    return "SELECT COALESCE(" + ", ".join("a" for _ in range(n)) + ") AS x FROM t;\n"


def in_list(n):
    return "SELECT a FROM t WHERE b IN (" + ", ".join(str(i) for i in range(n)) + ");\n"


def and_chain(n):
    return "SELECT a FROM t WHERE " + " AND ".join(f"c{i % 50} = {i}" for i in range(n)) + ";\n"


def join_chain(n):
    joins = " ".join(f"JOIN t{i} ON t{i}.id = t{i - 1}.id" for i in range(1, n))
    return f"SELECT * FROM t0 {joins};\n"


def mysql_routines(n):
    body = "".join(
        f"CREATE PROCEDURE p{i}(IN x INT)\nBEGIN\n"
        f"  INSERT INTO t{i % 100} (a) SELECT a FROM s{i % 100} WHERE id = x;\nEND$$\n"
        for i in range(n))
    return "DELIMITER $$\n" + body + "DELIMITER ;\n"


def plpgsql_routines(n):
    return "".join(
        f"CREATE FUNCTION f{i}(x int) RETURNS int AS $$\nBEGIN\n"
        f"  INSERT INTO t{i % 100} (a) SELECT a FROM s{i % 100} WHERE id = x;\n"
        f"  RETURN x + 1;\nEND;\n$$ LANGUAGE plpgsql;\n" for i in range(n))


def oracle_routines(n):
    return "".join(
        f"CREATE OR REPLACE PROCEDURE p{i}(x IN NUMBER) IS\nBEGIN\n"
        f"  INSERT INTO t{i % 100} (a) SELECT a FROM s{i % 100} WHERE id = x;\nEND;\n/\n"
        for i in range(n))


def tsql_routines(n):
    return "".join(
        f"CREATE PROCEDURE dbo.p{i} @x INT\nAS\nBEGIN\n"
        f"  INSERT INTO dbo.t{i % 100} (a) SELECT a FROM dbo.s{i % 100} WHERE id = @x;\nEND\nGO\n"
        for i in range(n))


# name, dialect, text, goal seconds, goal megabytes
SHAPES = [
    ("SELECT of 50,000 columns", "postgres", wide_select(50_000), 1.0, None),
    ("COALESCE of 20,000 arguments", "postgres", coalesce_repeated(20_000), None, 300),
    ("COALESCE of 100,000 arguments", "postgres", coalesce_repeated(100_000), None, 300),
    ("IN list of 100,000 literals", "postgres", in_list(100_000), 2.0, 1024),
    ("10,000 ANDed predicates", "postgres", and_chain(10_000), 2.0, 1024),
    ("join of 100 tables", "postgres", join_chain(100), 2.0, 500),
    ("20,000 MySQL procedures", "mysql", mysql_routines(20_000), 3.0, None),
    ("20,000 PL/pgSQL functions", "postgres", plpgsql_routines(20_000), 3.0, None),
    ("20,000 PL/SQL procedures", "oracle", oracle_routines(20_000), 3.0, None),
    ("20,000 T-SQL procedures", "tsql", tsql_routines(20_000), 3.0, None),
]


over = 0
with tempfile.TemporaryDirectory() as tmp:
    for number, (name, dialect, text, goal_s, goal_mb) in enumerate(SHAPES):
        path = os.path.join(tmp, f"shape_{number}.sql")
        with open(path, "w") as out:
            out.write(text)
        seconds, peak = run([cli, "analyze", "-d", dialect, "-f", path])
        misses = (goal_s is not None and seconds > goal_s) or (goal_mb is not None and peak > goal_mb)
        over += misses
        goal = " and ".join(g for g in (goal_s and f"{goal_s:g} s", goal_mb and f"{goal_mb} MB") if g)
        print(f"{name:32} {len(text) / 1e6:6.2f} MB  {seconds:6.2f} s  {peak:7.0f} MB peak"
              f"  goal {goal:16} {'OVER' if misses else 'ok'}")
sys.exit(1 if over else 0)
