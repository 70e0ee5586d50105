#!/usr/bin/env python3
"""The leaderboard page in a real headless Chromium: a screenshot shows the
table, and a name holding <script> shows as text and never runs. The service
refuses such a name from a client, so the row is written into its database
directly, as a store filled by an older version would hold it."""
import argparse
import json
import os
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

BOARD = "CgkQuorlQuizTotalPoints"
SCRIPTED = "<script>x=1</script>"
STAND_IN = "Scripted"
PLAYERS = [
    ("Adaeze", 1675), (SCRIPTED, 1520), ("Tolu & Femi", 1520), ("Chukwuemeka Okonkwo-Ade", 1402.5),
    ("Bola", 1250), ("Ngozi", 980), ("Ife", 975), ("Musa", 760), ("Zainab", 540), ("Kunle", 320.5),
]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def call(base, method, path, body=None, token=None):
    data = json.dumps(body).encode() if body is not None else None
    req = urllib.request.Request(base + path, data=data, method=method)
    req.add_header("Content-Type", "application/json")
    if token:
        req.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(req, timeout=10) as r:
        return json.loads(r.read() or b"null")


def chromium():
    for name in (os.environ.get("QUORL_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    sys.exit("page test: no chromium on PATH (set QUORL_CHROMIUM)")


def browse(url, extra, profile):
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--hide-scrollbars", "--user-data-dir=" + profile]
    # Chromium will not start as root with its sandbox; players never run this as root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")
    return subprocess.run([chromium()] + flags + extra + [url], capture_output=True, text=True, timeout=120)


def start(service_bin, data, port):
    service = subprocess.Popen([service_bin, "--data", data, "--port", str(port)], stdout=subprocess.PIPE, text=True)
    if "listening" not in service.stdout.readline():
        service.kill()
        sys.exit("page test: the service did not start")
    return service


def stop(service):
    service.terminate()
    service.wait(timeout=10)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--service", required=True)
    ap.add_argument("--screenshots", default=None, help="folder for desktop.png and phone.png")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="quorl-page-")
    shots = args.screenshots or work
    os.makedirs(shots, exist_ok=True)
    port = free_port()
    data = work + "/data"
    service = start(args.service, data, port)
    try:
        base = "http://127.0.0.1:%d" % port
        try:
            call(base, "POST", "/api/v1/sessions", {"name": SCRIPTED, "device": "device-evil"})
            sys.exit("page test: the service took a name holding <script>")
        except urllib.error.HTTPError as e:
            if e.code != 400:
                sys.exit("page test: a name holding <script> got %d, not 400" % e.code)
        for i, (name, score) in enumerate(PLAYERS):
            signed = STAND_IN if name == SCRIPTED else name
            s = call(base, "POST", "/api/v1/sessions", {"name": signed, "device": "device-%d" % i})
            call(base, "POST", "/api/v1/leaderboards/%s/scores" % BOARD, {"score": score}, s["token"])
        stop(service)
        db = sqlite3.connect(os.path.join(data, "quorl-service.db"))
        with db:
            db.execute("UPDATE players SET name = ? WHERE name = ?", (SCRIPTED, STAND_IN))
        db.close()
        service = start(args.service, data, port)
        url = base + "/leaderboards/" + BOARD
        dom = browse(url, ["--dump-dom"], work + "/p1").stdout
        body = dom[dom.find("<body"):]
        failures = []
        if "&lt;script&gt;x=1&lt;/script&gt;" not in body:
            failures.append("the <script> name is not shown as text")
        if "<script" in body:
            failures.append("a script element reached the page")
        if body.count("<tr") != len(PLAYERS) + 1:
            failures.append("expected %d rows, found %d" % (len(PLAYERS), body.count("<tr") - 1))
        if "Tolu &amp; Femi" not in body or "1402.50" not in body:
            failures.append("names or scores are missing")
        for shot, size in (("desktop.png", "1000,1150"), ("phone.png", "412,915")):
            path = os.path.join(shots, shot)
            browse(url, ["--window-size=" + size, "--screenshot=" + path], work + "/p2")
            if not os.path.exists(path) or os.path.getsize(path) < 20000:
                failures.append("no real screenshot in " + path)
        for f in failures:
            print("FAIL:", f)
        print("page test: %s (screenshots in %s)" % ("failed" if failures else "passed", shots))
        return 1 if failures else 0
    finally:
        stop(service)


if __name__ == "__main__":
    sys.exit(main())
