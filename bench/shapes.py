"""The statement shapes whose cost could outgrow their text, as generators of SQL.

The shapes benchmark times them at full size; scripts/compare-outputs reads them small.
"""


def wide_select(n):
    return "SELECT " + ", ".join(f"c{i}" for i in range(n)) + " FROM t;\n"


def coalesce_repeated(n):
    return "SELECT COALESCE(" + ", ".join("a" for _ in range(n)) + ") AS x FROM t;\n"


def in_list(n):
    return "SELECT a FROM t WHERE b IN (" + ", ".join(str(i) for i in range(n)) + ");\n"


def and_chain(n):
    return "SELECT a FROM t WHERE " + " AND ".join(f"c{i % 50} = {i}" for i in range(n)) + ";\n"


def unparsable(n):
    return "".join(f"SELECT FROM WHERE {i};\n" for i in range(n))


def cte_chain(n):
    ctes = ", ".join(["c0 AS (SELECT a, b FROM t)"] +
                     [f"c{i} AS (SELECT a, b FROM c{i - 1})" for i in range(1, n)])
    return f"WITH {ctes} SELECT a, b FROM c{n - 1};\n"


def mysql_nested_if(n):
    return ("DELIMITER //\nCREATE PROCEDURE p()\nBEGIN\n" + "IF x = 1 THEN\n" * n +
            "INSERT INTO t (a) SELECT a FROM s;\n" + "END IF;\n" * n + "END//\nDELIMITER ;\n")


def union_all(n):
    return "\nUNION ALL\n".join(f"SELECT a, b FROM t{i}" for i in range(n)) + ";\n"


def insert_union_all(n):
    return "INSERT INTO target (a, b)\n" + union_all(n)


def scalar_subqueries(n):
    return ("SELECT " + ", ".join(f"(SELECT a FROM t{i} WHERE t{i}.id = s.id) AS c{i}"
                                  for i in range(n)) + " FROM s;\n")


def oracle_nested_if(n):
    return ("CREATE OR REPLACE PROCEDURE p IS\nBEGIN\n" + "IF x = 1 THEN\n" * n +
            "INSERT INTO t (a) SELECT a FROM s;\n" + "END IF;\n" * n + "END;\n/\n")


def tsql_nested_if(n, first=""):
    return ("CREATE PROCEDURE p @x INT AS\nBEGIN\n" + first + "IF @x = 1\nBEGIN\n" * n +
            "INSERT INTO t (a) SELECT a FROM s;\n" + "END\n" * n + "END\nGO\n")


# A procedure left open (no END) before statements that read one another's stars, over CTEs and
# views named like the tables: the fuzzer's reduction of a MySQL script that read its statements
# once per statement after the open IF.
BROKEN_PROCEDURE_BEFORE_STARS = (
    "CREATE PROCEDURE p BEGIN\n"
    "IF c;CREATE TABLE d SELECT*FROM c JOIN 1=1;CREATE OR REPLACE VIEW d AS WITH(SELECT b)"
    "SELECT b.*,c.a FROM b;CREATE TABLE b AS WITH(SELECTSELECT*FROM d JOIN c)d.a;\n"
    "INSERT a FROM b d;1=1;\n"
    "CREATE VIEW c AS WITH (SELECT SELECT * FROM (SELECT * FROM a) ")


def select_ones(n):
    return "SELECT 1;\n" * n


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


def small_cases():
    """(name, dialect, text) of every shape at a size that reads in well under a second."""
    return [
        ("wide_select", "postgres", wide_select(300)),
        ("coalesce_repeated", "postgres", coalesce_repeated(200)),
        ("in_list", "postgres", in_list(500)),
        ("and_chain", "postgres", and_chain(200)),
        ("unparsable", "postgres", unparsable(50)),
        ("cte_chain", "postgres", cte_chain(60)),
        ("mysql_nested_if", "mysql", mysql_nested_if(40)),
        ("union_all", "postgres", union_all(50)),
        ("insert_union_all", "postgres", insert_union_all(50)),
        ("scalar_subqueries", "postgres", scalar_subqueries(50)),
        ("unparsable_oracle", "oracle", unparsable(50)),
        ("oracle_nested_if", "oracle", oracle_nested_if(40)),
        ("select_ones_postgres", "postgres", select_ones(100)),
        ("select_ones_tsql", "tsql", select_ones(100)),
        ("select_ones_oracle", "oracle", select_ones(100)),
        ("join_chain", "postgres", join_chain(30)),
        ("mysql_routines", "mysql", mysql_routines(60)),
        ("plpgsql_routines", "postgres", plpgsql_routines(60)),
        ("oracle_routines", "oracle", oracle_routines(60)),
        ("tsql_routines", "tsql", tsql_routines(60)),
    ]
