#!/usr/bin/env python3
"""The reference library doing what tools/sqlkit-dump does: parse, dump and generate each case.

Usage: reference_dump.py DIALECT < cases.jsonl   (SQLGLOT_TREE: a sqlglot v30.9.0 source tree)
"""
import json
import os
import sys
from enum import Enum

sys.path.insert(0, os.environ.get("SQLGLOT_TREE", "/tmp/sg"))
import sqlglot  # noqa: E402
from sqlglot import exp  # noqa: E402


def dump(e):
    if isinstance(e, exp.Expression):
        parts = []
        for k in type(e).arg_types:
            v = e.args.get(k)
            if v is None or v is False or (isinstance(v, list) and not v):
                continue
            parts.append(f"{k}={dump(v)}")
        return f"{type(e).__name__}({', '.join(parts)})"
    if isinstance(e, list):
        return "[" + ", ".join(dump(x) for x in e) + "]"
    if isinstance(e, bool):
        return "true"
    if isinstance(e, Enum):
        return json.dumps(e.name)
    return json.dumps(str(e), ensure_ascii=False)


def main():
    dialect = None if sys.argv[1] == "generic" else sys.argv[1]
    for line in sys.stdin:
        sql = json.loads(line)["sql"]
        try:
            trees = sqlglot.parse(sql, read=dialect)
            out = {"ok": True, "trees": [dump(t) if t else None for t in trees],
                   "out": [t.sql(dialect=dialect, copy=False) if t else None for t in trees]}
        except Exception as e:  # noqa: BLE001
            out = {"ok": False, "error": str(e).split("\n")[0]}
        print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    main()
