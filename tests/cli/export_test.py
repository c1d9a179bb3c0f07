#!/usr/bin/env python3
"""wispctl export against the queue: the JSON and CSV files, read back with Python's json and csv
modules, hold what queue.sqlite holds (entries not deleted, commits with their entries and proofs),
newest first; Markdown is grouped by day; --since filters; bad input is refused.

Usage: export_test.py WISPCTL"""
import csv
import json
import os
import shutil
import stat
import sqlite3
import subprocess
import sys
import tempfile

WISPCTL = sys.argv[1]
TMP = tempfile.mkdtemp(prefix="wisp-export-test-")
HOME = os.path.join(TMP, "home")
ENV = dict(os.environ, WISP_HOME_DIR=HOME)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def ctl(*args, status=0):
    run = subprocess.run([WISPCTL, *args], env=ENV, capture_output=True)
    if run.returncode != status:
        fail(f"wispctl {' '.join(args)} exited {run.returncode}, expected {status}: {run.stderr.decode()}")
    return run


def invoke(command, args):
    return json.loads(ctl("invoke", command, json.dumps(args)).stdout)


def fill():
    # Two older entries taken from the server, on two days before today.
    invoke("queue_reconcile", {"remote": [
        {"serverId": "s-1", "clientLogId": "remote-1", "rawText": "Older, from the server",
         "source": "web", "githubPrUrl": "https://github.com/octo/app/pull/1",
         "createdAt": "2024-05-30T09:15:00.000Z"},
        {"serverId": "s-2", "clientLogId": "remote-2", "rawText": "Deleted later", "source": "web",
         "createdAt": "2024-05-31T10:00:00.000Z"},
        {"serverId": "s-3", "clientLogId": "remote-3", "rawText": "Kept from the 31st", "source": "web",
         "createdAt": "2024-05-31T11:30:00.000Z"},
    ]})
    invoke("queue_delete", {"clientLogId": "remote-2"})  # hidden until the server confirms: not exported
    texts = {
        "e-1": ('Said "ship it", then shipped', "https://example.com/a?b=1,2"),
        "e-2": ("Line one\nline two, with a comma", None),
        "e-3": ("Ünïcödé ✓ *stars* _under_ [x](y) <b>", None),
        "e-4": ("Goes into the pending commit", None),
        "e-5": ("Goes into the commit too", None),
        "e-6": ("Goes into the published commit", None),
    }
    for cid, (text, link) in texts.items():
        invoke("stage_micro_log", {"clientLogId": cid, "rawText": text, "githubPrUrl": link})
    invoke("queue_mark_synced", {"clientLogIds": ["e-2"]})
    invoke("commit_create_local", {
        "commit": {"id": "c-1", "summary": "Shipped, \"finally\"", "commitType": "output", "domain": "web",
                   "clientLogIds": ["e-4", "e-5"]},
        "proofs": [{"id": "p-1", "kind": "link", "url": "https://example.com/proof"},
                   {"id": "p-2", "kind": "file", "filePath": "/tmp/x/report.pdf", "fileName": "report, final.pdf"}]})
    invoke("commit_create_local", {
        "commit": {"id": "c-2", "summary": "Published one", "commitType": "insight", "clientLogIds": ["e-6"]},
        "proofs": []})
    invoke("commit_mark_failed", {"id": "c-1", "error": "Wisp API answered 502 on /commits"})
    invoke("commit_mark_synced", {"id": "c-2", "shortHash": "abc1234"})


def queue_entries(db, since=""):
    rows = db.execute(
        "SELECT client_log_id, raw_text, source, github_pr_url, created_at, synced, commit_local_id, "
        "server_id, synced_at, updated_at FROM local_queue WHERE deleted = 0 AND created_at >= ? "
        "ORDER BY created_at DESC, id DESC", (since,)).fetchall()
    return [{"clientLogId": r[0], "rawText": r[1], "source": r[2], "githubPrUrl": r[3], "createdAt": r[4],
             "state": "committed" if r[6] else ("synced" if r[5] else "staged"), "commitId": r[6],
             "serverId": r[7], "syncedAt": r[8], "updatedAt": r[9]} for r in rows]


def queue_commits(db, since=""):
    out = []
    for r in db.execute("SELECT id, summary, commit_type, domain, created_at, status, short_hash, last_error "
                        "FROM local_commits WHERE created_at >= ? ORDER BY created_at DESC, rowid DESC",
                        (since,)).fetchall():
        ids = [x[0] for x in db.execute("SELECT client_log_id FROM local_queue WHERE commit_local_id = ? "
                                        "AND deleted = 0 ORDER BY id", (r[0],))]
        proofs = [{"id": p[0], "kind": p[1], "url": p[2], "filePath": p[3], "fileName": p[4], "artifactId": p[5]}
                  for p in db.execute("SELECT id, kind, url, file_path, file_name, artifact_id FROM local_proofs "
                                      "WHERE commit_local_id = ? ORDER BY created_at, rowid", (r[0],))]
        out.append({"id": r[0], "summary": r[1], "commitType": r[2], "domain": r[3], "createdAt": r[4],
                    "status": r[5], "shortHash": r[6], "lastError": r[7], "clientLogIds": ids, "proofs": proofs})
    return out


def newest_first(stamps, what):
    check(stamps == sorted(stamps, reverse=True), f"{what} are not newest first: {stamps}")


def check_json(path, db):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    check(list(doc) == ["exportedAt", "since", "entries", "commits"], f"JSON keys {list(doc)}")
    check(doc["entries"] == queue_entries(db), "JSON entries differ from the queue:\n"
          + json.dumps(doc["entries"], indent=1) + "\n" + json.dumps(queue_entries(db), indent=1))
    check(doc["commits"] == queue_commits(db), "JSON commits differ from the queue:\n"
          + json.dumps(doc["commits"], indent=1))
    ids = [e["clientLogId"] for e in doc["entries"]]
    check("remote-2" not in ids and "e-6" not in ids, f"deleted or published entries exported: {ids}")
    check({e["state"] for e in doc["entries"]} == {"staged", "synced", "committed"}, "states")
    newest_first([e["createdAt"] for e in doc["entries"]], "JSON entries")
    return doc


def check_csv(path, db):
    with open(path, newline="", encoding="utf-8") as f:
        reader = csv.DictReader(f)
        header = reader.fieldnames
        rows = list(reader)
    check(header[:8] == ["record", "id", "createdAt", "status", "text", "link", "commitId", "source"],
          f"CSV header {header}")
    with open(path, "rb") as f:
        raw = f.read()
    check(raw.count(b"\r\n") == len(rows) + 1 and raw.endswith(b"\r\n"), "CSV rows must end with CRLF")

    blank = lambda v: "" if v is None else v
    entries = [r for r in rows if r["record"] == "entry"]
    expected = queue_entries(db)
    check(len(entries) == len(expected), f"CSV has {len(entries)} entries, the queue {len(expected)}")
    for row, e in zip(entries, expected):
        got = {k: row[k] for k in ("id", "createdAt", "status", "text", "link", "commitId", "source", "serverId")}
        want = {"id": e["clientLogId"], "createdAt": e["createdAt"], "status": e["state"], "text": e["rawText"],
                "link": blank(e["githubPrUrl"]), "commitId": blank(e["commitId"]), "source": e["source"],
                "serverId": blank(e["serverId"])}
        check(got == want, f"CSV entry {got} != {want}")

    commits = queue_commits(db)
    commit_rows = [i for i, r in enumerate(rows) if r["record"] == "commit"]
    check([rows[i]["id"] for i in commit_rows] == [c["id"] for c in commits], "CSV commits")
    for i, c in zip(commit_rows, commits):
        r = rows[i]
        check((r["text"], r["status"], r["commitType"], r["domain"], r["shortHash"], r["lastError"]) ==
              (c["summary"], c["status"], c["commitType"], blank(c["domain"]), blank(c["shortHash"]),
               blank(c["lastError"])), f"CSV commit {r}")
        proofs = rows[i + 1:i + 1 + len(c["proofs"])]
        check([(p["record"], p["id"], p["commitId"], p["kind"], p["link"], p["fileName"], p["filePath"])
               for p in proofs] ==
              [("proof", p["id"], c["id"], p["kind"], blank(p["url"]), blank(p["fileName"]), blank(p["filePath"]))
               for p in c["proofs"]], f"CSV proofs of {c['id']}")
    newest_first([r["createdAt"] for r in rows if r["record"] != "proof"], "CSV rows")


def check_markdown(path, db):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    check(lines[0] == "# Wisp export", "Markdown title")
    days = [l[3:] for l in lines if l.startswith("## ")]
    check(days == sorted(set(days), reverse=True), f"Markdown days {days}")
    check(days[-2:] == ["2024-05-31", "2024-05-30"], f"Markdown days {days}")
    items = [l for l in lines if l.startswith("- ")]
    check(len(items) == len(queue_entries(db)) + len(queue_commits(db)), "one item per entry and commit")
    section = lines[lines.index("## 2024-05-30"):]
    check(section[2] == "- 09:15 · Older, from the server · <https://github.com/octo/app/pull/1> · _synced_",
          f"Markdown item {section[2]!r}")
    check(any("Ünïcödé ✓ \\*stars\\* \\_under\\_ \\[x\\](y) \\<b\\>" in l for l in items), "Markdown escaping")
    check(any("Line one line two, with a comma" in l for l in items), "Markdown keeps an item on one line")


def main():
    fill()
    db = sqlite3.connect(os.path.join(HOME, "queue.sqlite"))
    out = os.path.join(TMP, "out")
    os.mkdir(out)

    ctl("export", "--output", os.path.join(out, "all.json"))
    doc = check_json(os.path.join(out, "all.json"), db)
    check(doc["since"] is None, "since")
    stdout = json.loads(ctl("export").stdout)  # JSON is the default, on standard output
    check(stdout["entries"] == doc["entries"] and stdout["commits"] == doc["commits"], "stdout != file")

    ctl("export", "--format", "csv", "--output", os.path.join(out, "all.csv"))
    check_csv(os.path.join(out, "all.csv"), db)
    with open(os.path.join(out, "stdout.csv"), "wb") as f:
        f.write(ctl("export", "--format=csv").stdout)
    check_csv(os.path.join(out, "stdout.csv"), db)

    ctl("export", "--format", "md", "--output", os.path.join(out, "all.md"))
    check_markdown(os.path.join(out, "all.md"), db)

    # --since: that day and later.
    since = json.loads(ctl("export", "--since", "2024-05-31").stdout)
    check(since["since"] == "2024-05-31", "since echoed")
    check(since["entries"] == queue_entries(db, "2024-05-31"), "--since entries")
    check("remote-1" not in [e["clientLogId"] for e in since["entries"]], "--since kept an older entry")

    # The bridge command the app's Export… item calls.
    path = os.path.join(out, "bridge.csv")
    result = invoke("export_write", {"format": "csv", "path": path, "since": None})
    check(result == {"path": path, "entries": len(queue_entries(db)), "commits": len(queue_commits(db))},
          f"export_write answered {result}")
    check_csv(path, db)

    # Refusals: bad usage exits 2, a failed write exits 1 and leaves nothing behind.
    for args, message in [(["--format", "xml"], 'Unknown export format "xml"; use json, csv or md.'),
                          (["--since", "2024-02-30"], "The date must be a day written as YYYY-MM-DD"),
                          (["--since", "31.05.2024"], "The date must be a day written as YYYY-MM-DD"),
                          (["--output"], "--output needs a value"),
                          (["extra"], "unexpected argument 'extra'")]:
        err = ctl("export", *args, status=2).stderr.decode()
        check(message in err, f"export {args} said {err!r}")
    missing = os.path.join(out, "no-such-folder", "x.json")
    err = ctl("export", "--output", missing, status=1).stderr.decode()
    check(missing in err, f"a failed write should name its path: {err!r}")
    check(not os.path.exists(os.path.dirname(missing)), "a failed write left something behind")
    # A device is written to, never replaced.
    ctl("export", "--output", "/dev/null")
    check(stat.S_ISCHR(os.stat("/dev/null").st_mode), "/dev/null was replaced")
    err = ctl("invoke", "export_write", json.dumps({"format": "json", "path": "relative.json"}), status=1)
    check(err.stderr.decode().strip() == "The export needs the full path of the file to write.", "relative path")
    check(sorted(os.listdir(out)) == ["all.csv", "all.json", "all.md", "bridge.csv", "stdout.csv"],
          f"stray files: {os.listdir(out)}")
    print("export test passed")


try:
    main()
finally:
    shutil.rmtree(TMP, ignore_errors=True)
