"""A server that is away, wrong or silent: kivdb says which one, with status 2, within its time-out."""
import http.server
import os
import socket
import threading
import time

import pytest

from cluster import kivdb, kivdb_json

TIMEOUT = 2


@pytest.fixture(scope="module")
def database(cluster, sources):
    cluster.setup("away")
    for shard in (1, 2):
        for i, source in enumerate(("MIX", "NEXT")):
            kivdb("import", sources[source], "--to", cluster.url(1, "away"), "--as",
                  cluster.name_on_shard(shard, f"{source}{i}"))
    return "away"


def timed(*arguments, status=2, most=TIMEOUT + 4):
    start = time.monotonic()
    said = kivdb(*arguments, status=status)
    assert time.monotonic() - start < most
    return said


def test_a_shard_away(cluster, database, sources):
    url = cluster.url(1, database, timeout=TIMEOUT)
    runs = kivdb_json("runs", url)
    lost = cluster.name_on_shard(2, "MIX0")
    cluster.stop(2)
    try:
        address = f"127.0.0.1:{cluster.tcp_port(2)}"
        for question in (["runs", url], ["report", url, "--run", lost], ["show", url, "by_line"],
                         ["sql", url, "SELECT * FROM by_id"], ["forget", url, lost], ["trend", url]):
            assert address in timed(*question), question
        said = timed("import", sources["MIX"], "--to", url, "--as", lost, most=3 * TIMEOUT + 6)
        assert address in said
        assert f"127.0.0.1:{cluster.port(2)}" in timed("runs", cluster.url(2, database, timeout=TIMEOUT))
    finally:
        cluster.start(2)
    assert kivdb_json("runs", url) == runs


def test_a_load_goes_on_when_the_shard_comes_back(cluster, database, sources):
    run = cluster.name_on_shard(2, "late")
    cluster.stop(2)
    threading.Timer(1, cluster.start, [2]).start()
    said = kivdb("import", sources["MIX"], "--to", cluster.url(1, database, timeout=30), "--as", run)
    assert b"imported" in said
    assert run in {row["run"] for row in kivdb_json("runs", cluster.url(1, database))}


class Answer(http.server.BaseHTTPRequestHandler):
    status, body = 200, b""

    def do_POST(self):
        self.rfile.read(int(self.headers["Content-Length"]))
        self.send_response(self.status)
        self.send_header("Content-Length", str(len(self.body) + self.missing))
        self.end_headers()
        self.wfile.write(self.body)

    missing = 0

    def log_message(self, *_):
        pass


@pytest.mark.parametrize("status, body, missing, said", [
    (200, b"", 0, "gives no answer"),
    (200, b"<html>hello</html>", 0, "ends within a row"),
    (200, b"<html>\n<body>\thello\n", 0, "no table"),
    (200, b"newest\tname\nInt64\tString\n12\n", 0, "gives an answer"),
    (200, b"newest\nInt64\nlots\n", 0, "gives an answer"),
    (200, b"newest\nInt64\n1", 40, ""),
    (404, b"no such page", 0, "status 404"),
    (500, b"Code: x", 0, "status 500"),
    (500, b"Code: 99999999999999999999, e.displayText() = DB::Exception: \xff\n", 0, "status 500"),
    (200, bytes(range(256)) * 40, 0, ""),
])
def test_nonsense(status, body, missing, said):
    handler = type("Handler", (Answer,), {"status": status, "body": body, "missing": missing})
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
        threading.Thread(target=server.serve_forever, daemon=True).start()
        url = f"clickhouse://u:secret@127.0.0.1:{server.server_port}/kiv?timeout={TIMEOUT}"
        for question in (["runs", url], ["show", url, "by_id"], ["sql", url, "SELECT 1"]):
            complaint = timed(*question)
            assert said in complaint and f"127.0.0.1:{server.server_port}" in complaint
            assert "secret" not in complaint
        server.shutdown()


@pytest.mark.parametrize("listens", [True, False])
def test_silence(listens, sources):
    with socket.socket() as silent:
        silent.bind(("127.0.0.1", 0))
        if listens:
            silent.listen()
        port = silent.getsockname()[1]
        url = f"clickhouse://127.0.0.1:{port}/kiv?timeout={TIMEOUT}"
        for command in (["runs", url], ["import", sources["MIX"], "--to", url]):
            complaint = timed(*command, most=2 * TIMEOUT + 4)
            assert f"127.0.0.1:{port}" in complaint
            if listens:
                assert "no sign of life" in complaint


def test_wrong_password(cluster, database):
    port = cluster.port(1)
    wrong = f"clickhouse://kiv:not%20it@127.0.0.1:{port}/{database}"
    complaint = timed("runs", wrong)
    assert "assword" in complaint and "not it" not in complaint and "not%20it" not in complaint
    assert "nobody" in timed("runs", f"clickhouse://nobody@127.0.0.1:{port}/{database}")


def test_password_from_elsewhere(cluster, database, tmp_path):
    url = f"clickhouse://kiv@127.0.0.1:{cluster.port(1)}/{database}?cluster=kiv_test"
    file = tmp_path / "password"
    file.write_text("all: 100%\n")
    for variable, value in (("KIVDB_CLICKHOUSE_PASSWORD", "all: 100%"), ("KIVDB_CLICKHOUSE_PASSWORD_FILE", str(file))):
        assert b"MIX0" in kivdb("runs", url, environment=dict(os.environ, **{variable: value}))
    complaint = kivdb("runs", url, status=2, environment=dict(os.environ, KIVDB_CLICKHOUSE_PASSWORD_FILE="/no/such"))
    assert "/no/such" in complaint


def test_no_such_database(cluster, sources):
    url = cluster.url(1, "nowhere")
    for command in (["runs", url], ["import", sources["MIX"], "--to", url], ["forget", url, "x"]):
        complaint = timed(*command)
        assert "nowhere" in complaint and "kivdb setup" in complaint
    cluster.query("CREATE DATABASE IF NOT EXISTS bare")
    complaint = timed("runs", cluster.url(1, "bare"))
    assert "tables of kivdb are not there" in complaint


def test_who_may_only_read_loads_nothing(cluster, database, sources):
    url = cluster.url(1, database, user="READER")
    runs = kivdb("runs", url)
    for command in (["import", sources["SQL1"], "--to", url], ["forget", url, "MIX0"], ["setup", url]):
        assert "read" in timed(*command)
    assert kivdb("runs", url) == runs


@pytest.mark.parametrize("statement", [
    "DROP TABLE import_stored", "INSERT INTO import_stored (run) VALUES ('x')", "SET readonly = 0", "",
    "ALTER TABLE import_stored DELETE WHERE 1", "SELECT 1; DROP TABLE import_stored", "SELECT * FROM no_such_table",
    "SELECT", "WITH 1 AS x INSERT INTO import_stored (run) SELECT 'x'", "KILL QUERY WHERE 1",
])
def test_only_selects(cluster, database, statement):
    url = cluster.url(1, database)
    runs = kivdb("runs", url)
    kivdb("sql", url, statement, status=1)
    assert kivdb("runs", url) == runs


@pytest.mark.parametrize("arguments, status", [
    (["views", "{}"], 1), (["runs", "{}", "--no-such"], 1), (["report", "{}"], 2), (["html", "{}", "-o", "{}"], 2),
    (["import", "{}", "-o", "x.db"], 2), (["import", ".", "-o", "{}"], 1), (["import", ".", "--to", "{}&x=1"], 2),
    (["setup", "{}"], 2), (["prune", "{}"], 2), (["schema", "{}"], 1),
])
def test_no_message_has_a_password(arguments, status):
    url = "clickhouse://u:secret@127.0.0.1:1/d?timeout=1"
    assert "secret" not in kivdb(*(part.replace("{}", url) for part in arguments), status=status)
