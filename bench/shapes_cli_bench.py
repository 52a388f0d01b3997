#!/usr/bin/env python3
"""Whole-process timing of `ostrel-cli analyze` on statements whose cost could outgrow their text.

Usage: bench/shapes_cli_bench.py BUILD_DIR

Each shape is generated, analysed by ostrel-cli as a whole process and reported with its wall
time, peak resident memory, the size of its JSON and the goals it is held to; each is marked PASS
or FAIL, and the script exits 1 after the last one when any failed. Goals are for the optimised
build. The last guard saves several large analyses in a store and exports them: the export is
held to the memory of analysing one of them.
"""
import os
import sys
import tempfile

from shapes import (BROKEN_PROCEDURE_BEFORE_STARS, and_chain, coalesce_repeated, cte_chain, in_list,
                    insert_union_all, join_chain, mysql_nested_if, mysql_routines,
                    oracle_nested_if, oracle_routines, plpgsql_routines, scalar_subqueries,
                    select_ones, tsql_nested_if, tsql_routines, union_all, unparsable,
                    wide_select)
from whole_process import run

build = sys.argv[1] if len(sys.argv) > 1 else "build"
cli = os.path.join(build, "ostrel", "ostrel-cli")


# name, dialect, text, goal seconds, goal megabytes, goal per megabyte of JSON (seconds, peak
# megabytes) for a shape whose output outgrows its text
SHAPES = [
    ("SELECT of 50,000 columns", "postgres", wide_select(50_000), 1.0, None, None),
    ("COALESCE of 20,000 arguments", "postgres", coalesce_repeated(20_000), None, 300, None),
    ("COALESCE of 100,000 arguments", "postgres", coalesce_repeated(100_000), None, 300, None),
    # The literals' edges share the list's text as their condition.
    ("IN list of 100,000 literals", "postgres", in_list(100_000), 1.0, 300, None),
    ("10,000 ANDed predicates", "postgres", and_chain(10_000), 2.0, 1024, None),
    ("join of 100 tables", "postgres", join_chain(100), 2.0, 500, None),
    # Each join adds a link to every chain column before it, so the JSON grows as the cube of
    # the joins (about 2 GB): held to its pace and memory per byte of JSON.
    ("join of 300 tables", "postgres", join_chain(300), None, None, (0.03, 1.0)),
    ("50,000 unparsable statements", "postgres", unparsable(50_000), 2.0, None, None),
    ("50,000 unparsable statements (oracle)", "oracle", unparsable(50_000), 2.0, None, None),
    ("UNION ALL of 16,000 tables", "postgres", union_all(16_000), 2.0, None, None),
    ("INSERT of UNION ALL of 8,000 tables", "postgres", insert_union_all(8_000), 2.0, None, None),
    ("8,000 scalar subqueries", "postgres", scalar_subqueries(8_000), 2.0, None, None),
    ("32,000 chained CTEs", "postgres", cte_chain(32_000), 5.0, None, None),
    ("MySQL procedure, 10,000 nested IF", "mysql", mysql_nested_if(10_000), 2.0, None, None),
    ("Oracle procedure, 10,000 nested IF", "oracle", oracle_nested_if(10_000), 2.0, None, None),
    # MySQL and PostgreSQL read 640,000 levels in about 7 s: the same pace.
    ("Oracle procedure, 320,000 nested IF", "oracle", oracle_nested_if(320_000), 5.0, None, None),
    ("T-SQL procedure, 10,000 nested IF", "tsql", tsql_nested_if(10_000), 0.5, 500, None),
    # Read to the block reader's depth, the statement above the cut giving its edges.
    ("T-SQL procedure, 30,000 nested IF", "tsql",
     tsql_nested_if(30_000, first="INSERT INTO u (a) SELECT a FROM v;\n"), 1.0, 500, None),
    ("MySQL open procedure before star statements", "mysql", BROKEN_PROCEDURE_BEFORE_STARS, 0.5,
     100, None),
    ("200,000 SELECT 1 (postgres)", "postgres", select_ones(200_000), None, 450, None),
    ("200,000 SELECT 1 (tsql)", "tsql", select_ones(200_000), None, 450, None),
    ("200,000 SELECT 1 (oracle)", "oracle", select_ones(200_000), None, 450, None),
    ("20,000 MySQL procedures", "mysql", mysql_routines(20_000), 3.0, None, None),
    ("20,000 PL/pgSQL functions", "postgres", plpgsql_routines(20_000), 3.0, None, None),
    ("20,000 PL/SQL procedures", "oracle", oracle_routines(20_000), 3.0, None, None),
    ("20,000 T-SQL procedures", "tsql", tsql_routines(20_000), 3.0, None, None),
]

# Shapes read whole only when they give their lineage: a statement lost to a parse error is fast.
GIVES_EDGES = {"T-SQL procedure, 10,000 nested IF", "T-SQL procedure, 30,000 nested IF"}
# Shapes whose output must hold a text: a warning naming where the reading stopped.
WARNS = {"T-SQL procedure, 30,000 nested IF": "nested deeper than"}

# The analyses the export reads: this many scripts of about five megabytes.
EXPORTED_ANALYSES = 9


def export_script(number):
    return "".join(
        f"INSERT INTO t{i % 100} (a, b) SELECT a, b + {number} FROM s{i % 100} WHERE id = {i};\n"
        for i in range(80_000))


failed = 0


def report(name, size_mb, seconds, peak, goal, passed):
    global failed
    failed += not passed
    print(f"{name:38} {size_mb:6.2f} MB  {seconds:6.2f} s  {peak:7.0f} MB peak"
          f"  goal {goal:36} {'PASS' if passed else 'FAIL'}")


def goal_text(goal_s, goal_mb, per_json_mb):
    goals = (goal_s and f"{goal_s:g} s", goal_mb and f"{goal_mb} MB",
             per_json_mb and f"{per_json_mb[0]:g} s, {per_json_mb[1]:g} MB per JSON MB")
    return " and ".join(g for g in goals if g)


with tempfile.TemporaryDirectory() as tmp:
    output = os.path.join(tmp, "out.json")
    for number, (name, dialect, text, goal_s, goal_mb, per_json_mb) in enumerate(SHAPES):
        path = os.path.join(tmp, f"shape_{number}.sql")
        with open(path, "w") as out:
            out.write(text)
        seconds, peak = run([cli, "analyze", "-d", dialect, "-f", path, "--format", "json"],
                            output)
        json_mb = os.path.getsize(output) / 1e6
        passed = not ((goal_s is not None and seconds > goal_s) or
                      (goal_mb is not None and peak > goal_mb) or
                      (per_json_mb is not None and
                       (seconds > per_json_mb[0] * json_mb or peak > per_json_mb[1] * json_mb)))
        if name in GIVES_EDGES or name in WARNS:
            with open(output) as printed:
                printed_text = printed.read()
            passed = passed and (name not in GIVES_EDGES or '"source_id"' in printed_text)
            passed = passed and (name not in WARNS or WARNS[name] in printed_text)
        goal = goal_text(goal_s, goal_mb, per_json_mb)
        goal += " and edges" if name in GIVES_EDGES else ""
        goal += " and warning" if name in WARNS else ""
        report(name, len(text) / 1e6, seconds, peak, goal, passed)
        os.remove(path)

    store = os.path.join(tmp, "store")
    one_analysis_mb = 0.0
    for number in range(EXPORTED_ANALYSES):
        path = os.path.join(tmp, f"export_{number}.sql")
        with open(path, "w") as out:
            out.write(export_script(number))
        _, peak = run([cli, "analyze", "-d", "postgres", "-f", path, "--db-path", store,
                       "-p", "bench"])
        one_analysis_mb = max(one_analysis_mb, peak)
        os.remove(path)
    seconds, peak = run([cli, "project", "export", "bench", "--db-path", store, "-o", output])
    report(f"project export of {EXPORTED_ANALYSES} analyses", os.path.getsize(output) / 1e6,
           seconds, peak, f"{one_analysis_mb:.0f} MB (one analysis)", peak <= one_analysis_mb)
sys.exit(1 if failed else 0)
