#!/usr/bin/env python3
"""The leaderboard page in a real headless Chromium: a screenshot shows the
table, and a name holding <script> shows as text and never runs. The service
refuses such a name from a client, so the row is written into its database
directly, as a store filled by an older version would hold it.

Then the studio's page of reported questions, which needs the studio's key in
an Authorization header: Chromium reaches it through a small proxy of this
test's own that adds the header, as the studio's own reverse proxy would. A
report's text holding <script> shows as text there too."""
import argparse
import hashlib
import http.server
import json
import os
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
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


STUDIO_KEY = "studio page test key"
REPORTS = [
    ("Nollywood", 28, "wrong_answer", "<script>x=2</script> it is The Figurine"),
    ("Nollywood", 28, "unclear", ""),
    ("Nollywood", 28, "wrong_answer", "Ẹ jọ̀ọ́ & thanks"),
    ("Football", 21, "typo", "Super Eagles, not Eagles"),
    ("Music", 2, "other", ""),
]


def start(service_bin, data, port):
    # The deployment names the key's digest, never the key.
    env = dict(os.environ, QUORL_STUDIO_KEY_SHA256=hashlib.sha256(STUDIO_KEY.encode()).hexdigest())
    service = subprocess.Popen([service_bin, "--data", data, "--port", str(port)], stdout=subprocess.PIPE, text=True,
                               env=env)
    if "listening" not in service.stdout.readline():
        service.kill()
        sys.exit("page test: the service did not start")
    return service


def status_of(url, headers=None):
    try:
        with urllib.request.urlopen(urllib.request.Request(url, headers=headers or {}), timeout=10) as r:
            return r.status
    except urllib.error.HTTPError as e:
        return e.code


def keyed_proxy(target):
    """Serves GETs from `target` with the studio's key added; its port."""
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            req = urllib.request.Request(target + self.path, headers={"Authorization": "Bearer " + STUDIO_KEY})
            try:
                with urllib.request.urlopen(req, timeout=10) as r:
                    code, body, kind = r.status, r.read(), r.headers.get("Content-Type", "")
            except urllib.error.HTTPError as e:
                code, body, kind = e.code, e.read(), e.headers.get("Content-Type", "")
            self.send_response(code)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *a):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def studio_page(base, work, shots, failures):
    s = call(base, "POST", "/api/v1/sessions", {"name": "Reporter", "device": "device-reporter"})
    for bank, entry, reason, text in REPORTS:
        call(base, "POST", "/api/v1/reports", {"bank": bank, "entry": entry, "question": "Question %d of %s?" % (entry, bank),
                                               "given": "", "correct": "The Figurine" if entry == 28 else "Right",
                                               "reason": reason, "text": text}, s["token"])
    for path in ("/studio/reports", "/studio/reports.json"):
        if status_of(base + path) != 401 or status_of(base + path, {"Authorization": "Bearer wrong"}) != 401:
            failures.append(path + " opened without the studio's key")
    proxy = keyed_proxy(base)
    try:
        url = "http://127.0.0.1:%d/studio/reports" % proxy.server_address[1]
        dom = browse(url, ["--dump-dom"], work + "/p3").stdout
        body = dom[dom.find("<body"):]
        if "&lt;script&gt;x=2&lt;/script&gt;" not in body:
            failures.append("the report's <script> is not shown as text")
        if "<script" in body:
            failures.append("a script element reached the studio's page")
        if body.find("Nollywood 28") < 0 or not body.find("Nollywood 28") < body.find("Football 21"):
            failures.append("the most reported entry is not first")
        if "Wrong answer 2" not in body or "Ẹ jọ̀ọ́ &amp; thanks" not in body:
            failures.append("reasons or notes are missing")
        path = os.path.join(shots, "studio-reports.png")
        browse(url, ["--window-size=1000,1000", "--screenshot=" + path], work + "/p4")
        if not os.path.exists(path) or os.path.getsize(path) < 20000:
            failures.append("no real screenshot in " + path)
    finally:
        proxy.shutdown()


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
        studio_page(base, work, shots, failures)
        for f in failures:
            print("FAIL:", f)
        print("page test: %s (screenshots in %s)" % ("failed" if failures else "passed", shots))
        return 1 if failures else 0
    finally:
        stop(service)


if __name__ == "__main__":
    sys.exit(main())
