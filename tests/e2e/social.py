#!/usr/bin/env python3
"""Unlocking "Music" by inviting three friends, end to end on the desktop: the
real game in its window (SDL's dummy video), its own social client, the
studio service in a process of its own, a small stand-in of the social
network served here on loopback, and Debian's headless Chromium as the
player's browser, which a stand-in xdg-open hands every link the game opens.

  1. Signed in to the studio service, "Play Online" leads to Main; Categories
     shows "Music" locked, with 0 stars.
  2. The unlock button opens the network's login page in the browser; the
     player approves, and the browser follows the redirect to the game's
     loopback listener, whose page says "Signed in"; the game's status turns
     "AUTHORISED" (the list's `loggedin` reads 1) with no further tap.
  3. The invite dialog opens by itself; the player picks three friends and
     sends; its redirect to the listener carries the three; the stars go
     from 0 to 3, "Music" is playable, and data.ini holds the 3 at once.

    social.py --binary build/quorl-quiz --service build/server/quorl-service [--screenshots DIR]
"""
import argparse
import base64
import hashlib
import html
import json
import os
import secrets
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

FRIENDS = [("1001", "Chidi"), ("1002", "Ngozi"), ("1003", "Tunde"), ("1004", "Amaka"), ("1005", "Femi")]


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what, flush=True)


# --- the social network's stand-in -------------------------------------------

class Network(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), NetworkPage)
        self.codes = {}          # code -> (challenge, redirect_uri)
        self.tokens_given = 0

    @property
    def origin(self):
        return "http://127.0.0.1:%d" % self.server_address[1]


PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>%s</title></head>
<body><h1>%s</h1>%s</body></html>"""


class NetworkPage(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def page(self, title, body, status=200):
        data = (PAGE % (title, title, body)).encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def redirect(self, to):
        self.send_response(303)
        self.send_header("Location", to)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def query(self):
        return dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(self.path).query))

    def hidden(self, q, keys):
        return "".join('<input type="hidden" name="%s" value="%s">' % (k, html.escape(q.get(k, ""), True))
                       for k in keys)

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        q = self.query()
        if path == "/dialog/oauth":
            ok = (q.get("response_type") == "code" and q.get("code_challenge_method") == "S256"
                  and q.get("redirect_uri", "").startswith("http://127.0.0.1:") and q.get("state"))
            if not ok:
                return self.page("Bad request", "", 400)
            form = ('<form method="post" action="/login">%s<p>Quorl Quiz asks for: %s</p>'
                    '<button id="approve" type="submit">Continue as Ada</button></form>') % (
                self.hidden(q, ["redirect_uri", "state", "code_challenge"]), html.escape(q.get("scope", "")))
            return self.page("Log in", form)
        if path == "/dialog/apprequests":
            boxes = "".join('<label><input type="checkbox" name="to" value="%s" id="f%s">%s</label>' % (i, i, n)
                            for i, n in FRIENDS)
            form = ('<form method="get" action="/dialog/apprequests/send">%s<p>%s</p>%s'
                    '<button id="send" type="submit">Send</button></form>') % (
                self.hidden(q, ["redirect_uri"]), html.escape(q.get("message", "")), boxes)
            return self.page(html.escape(q.get("title", "")), form)
        if path == "/dialog/apprequests/send":
            to = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query).get("to", [])
            extra = urllib.parse.urlencode([("request", "5501")] + [("to[%d]" % i, t) for i, t in enumerate(to)])
            return self.redirect(q["redirect_uri"] + "&" + extra)
        self.page("Not found", "", 404)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0"))).decode()
        form = dict(urllib.parse.parse_qsl(body))
        path = urllib.parse.urlsplit(self.path).path
        if path == "/login":
            code = secrets.token_urlsafe(16)
            self.server.codes[code] = (form["code_challenge"], form["redirect_uri"])
            return self.redirect(form["redirect_uri"] + "?" +
                                 urllib.parse.urlencode({"code": code, "state": form["state"]}))
        if path == "/oauth/access_token":
            challenge, redirect = self.server.codes.pop(form.get("code", ""), (None, None))
            verifier = form.get("code_verifier", "").encode()
            s256 = base64.urlsafe_b64encode(hashlib.sha256(verifier).digest()).rstrip(b"=").decode()
            if challenge is None or s256 != challenge or form.get("redirect_uri") != redirect:
                data = b'{"error":{"message":"bad code"}}'
                self.send_response(400)
            else:
                self.server.tokens_given += 1
                data = json.dumps({"access_token": secrets.token_urlsafe(24), "token_type": "bearer"}).encode()
                self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        self.page("Not found", "", 404)


# --- the game, the studio service and the browser ------------------------------

class Game:
    def __init__(self, binary, data_dir, studio, network, env):
        self.proc = subprocess.Popen(
            [binary, "--data-dir", data_dir, "--seed", "7", "--window", "480x800", "--renderer", "software",
             "--studio-host", studio, "--social-origin", network, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1, env=env,
            stderr=open(os.path.join(os.path.dirname(data_dir), "game.err"), "w"))

    def send(self, *lines):
        for line in lines:
            self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def ask(self, line):
        self.send(line)
        out = self.proc.stdout.readline()
        if not out:
            raise RuntimeError("the game stopped answering after: " + line)
        return json.loads(out)

    def state(self):
        return self.ask("dump state")

    def entities(self):
        return self.ask("dump entities")

    def close(self):
        self.proc.stdin.close()
        return self.proc.wait(timeout=60)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_service(binary, data_dir):
    port = free_port()
    proc = subprocess.Popen([binary, "--data", data_dir, "--port", str(port), "--listen", "127.0.0.1"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        try:
            urllib.request.urlopen("http://127.0.0.1:%d/api/v1/leaderboards/x/entries" % port, timeout=1)
            break
        except urllib.error.HTTPError:
            break
        except OSError:
            time.sleep(0.05)
    return proc, "127.0.0.1:%d" % port


# The player signed in to the studio service on an earlier day: the game
# keeps their sign-in in service.token, and is online from the start.
def kept_sign_in(studio, data_dir, name):
    device = "e2e-social-" + secrets.token_hex(4)
    req = urllib.request.Request("http://%s/api/v1/sessions" % studio, method="POST",
                                 data=json.dumps({"name": name, "device": device}).encode(),
                                 headers={"Content-Type": "application/json"})
    token = json.load(urllib.request.urlopen(req, timeout=10))["token"]
    path = os.path.join(data_dir, "service.token")
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write("device=%s\ntoken=%s\n" % (device, token))


def chromium(profile):
    opts = webdriver.ChromeOptions()
    opts.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile):
        opts.add_argument(flag)
    # Chromium will not start as root without it; players are never root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        opts.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                            options=opts)


def opened_links(work):
    try:
        with open(os.path.join(work, "opened")) as f:
            return [l.strip() for l in f if l.strip()]
    except FileNotFoundError:
        return []


def list_controller(g):
    return [e for e in g.entities() if e["kind"] == "CategoryFun"][0]


def run_until(g, what, test, limit=20):
    """Runs the window's frames until `test()` holds (its value), `limit` seconds at most."""
    end = time.time() + limit
    while time.time() < end:
        # The dump answers once the frames have run, so lines never pile up.
        g.send("frames 15")
        g.state()
        value = test()
        if value:
            return value
    raise AssertionError("never: " + what)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--service", required=True)
    ap.add_argument("--screenshots")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="quorl-social-")
    shots = os.path.abspath(args.screenshots) if args.screenshots else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    network = Network()
    threading.Thread(target=network.serve_forever, daemon=True).start()
    service, studio = start_service(os.path.abspath(args.service), os.path.join(work, "service"))
    driver = game = None
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        kept_sign_in(studio, data, "Ada Obi")
        bin_dir = os.path.join(work, "bin")
        os.makedirs(bin_dir)
        with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened"\n' % work)
        os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"],
                   SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        game = Game(os.path.abspath(args.binary), data, studio, network.origin, env)

        # 1. Online, on Categories, with Music locked.
        game.send("until-screen Mode")
        run_until(game, "the kept sign-in is checked", lambda: game.state()["online"] == 1)
        game.send("tap-kind BtnSign", "until-screen Main 600")
        s = game.state()
        check(s["online"] == 1, "signed in, Play Online plays online")
        game.send("tap-kind BtnPlay", "until-screen Categories 600", "frames 20")
        s = game.state()
        check(s["stars"] == 0, "no stars yet")
        rows = {e["fields"]["Quiz"]: e for e in game.entities() if e["kind"] == "Category"}
        check(rows["Music"]["frame"] != 2, "Music is locked")

        # 2. The unlock button: the login page in the browser, the redirect back.
        game.send("tap-kind CategoryUnlock 1", "frames 5")
        login = run_until(game, "the login page is opened", lambda: opened_links(work)[:1])[0]
        check(login.startswith(network.origin + "/dialog/oauth?"), "the game opens the network's login page")
        driver = chromium(os.path.join(work, "chromium"))
        driver.set_page_load_timeout(20)
        driver.get(login)
        check(driver.title == "Log in", "the browser shows the stand-in's login page")
        driver.find_element(By.ID, "approve").click()
        run_until(game, "the listener's page", lambda: driver.current_url.startswith("http://127.0.0.1:") and
                  driver.find_elements(By.ID, "heading"))
        check(driver.find_element(By.ID, "heading").text == "Signed in",
              "the browser followed the redirect to the game's listener, which says Signed in")
        if shots:
            driver.save_screenshot(os.path.join(shots, "social_listener_page.png"))
        run_until(game, "loggedin 1", lambda: list_controller(game)["fields"]["loggedin"] == 1)
        check(network.tokens_given == 1, "the code and its PKCE verifier were honoured by the token endpoint")
        print("ok: the status turned AUTHORISED: the list's loggedin reads 1", flush=True)

        # 3. The invite dialog, opened with no further tap; three friends.
        invite = run_until(game, "the invite dialog is opened", lambda: opened_links(work)[1:2])[0]
        check(invite.startswith(network.origin + "/dialog/apprequests?"), "the invite dialog opens by itself")
        driver.get(invite)
        check(driver.title == "Vantel Quorl Quiz", "the dialog carries the invitation's title")
        for fid, _ in FRIENDS[:3]:
            driver.find_element(By.ID, "f" + fid).click()
        driver.find_element(By.ID, "send").click()
        run_until(game, "the listener's page", lambda: driver.current_url.startswith("http://127.0.0.1:") and
                  driver.find_elements(By.ID, "heading"))
        check(driver.find_element(By.ID, "heading").text == "Invitations sent",
              "the dialog's redirect with three recipients reached the listener")
        run_until(game, "3 stars", lambda: game.state()["stars"] == 3)
        print("ok: the stars went from 0 to 3", flush=True)
        game.send("frames 5")
        plays = [e["fields"]["Quiz"] for e in game.entities() if e["kind"] == "CategoryPlay"]
        check("Music" in plays and "Fashion" not in plays, "Music is playable, Fashion still locked")
        with open(os.path.join(data, "data.ini")) as f:
            check("stars=3\n" in f.read(), "data.ini holds the 3 stars at once")
        if shots:
            game.send("screenshot " + os.path.join(shots, "social_music_unlocked.png"))
        code = game.close()
        game = None
        check(code == 0, "the game ends cleanly")
        print("social.py: all checks passed")
    finally:
        if game:
            game.proc.kill()
        if driver:
            driver.quit()
        service.terminate()
        service.wait(timeout=10)
        network.shutdown()
        if os.environ.get("QUORL_KEEP"):
            print("kept", work)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
