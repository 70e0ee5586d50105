#!/usr/bin/python3
"""Plays the web build in headless Chromium, as a player would.

    play_web.py --site build-web/site --desktop build/quorl-quiz [--service BIN] [--shots DIR]

Serves the page at /play/ (by quorl-service when --service is given, else by
a small static server here), then at a desktop size: no console errors, the
splash, Mode read through the page's hook, a click on "Play as Guest" to
Main, Categories, a Hard run to Results with data.ini kept in IndexedDB, and
a reload that keeps it; Mode, Categories and Quiz are compared with the
desktop build's own drawing of the same screens. At a phone size the same
start is played by touch. Prints the splash time and the transferred size.

Runs under Debian's python3, whose selenium drives Debian's chromium.
"""
import argparse
import gzip
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

from PIL import Image, ImageChops, ImageStat
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

SEED = 7
DESKTOP = (1280, 800)
PHONE = (390, 844)


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what, flush=True)


# --- serving -----------------------------------------------------------------

class PlayHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the site folder at /play/, as the studio service does."""

    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".svg": "image/svg+xml"}
    sent = {}

    def translate_path(self, path):
        path = path.split("?", 1)[0]
        if not path.startswith("/play/"):
            return os.path.join(self.server.site, "missing")
        return super().translate_path("/" + path[len("/play/"):])

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def static_server(site):
    handler = lambda *a, **k: PlayHandler(*a, directory=site, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.site = site
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d" % server.server_address[1]


def service_server(binary, site, data):
    """quorl-service on a free loopback port, serving the page at /play/."""
    os.makedirs(data, exist_ok=True)
    proc = subprocess.Popen([binary, "--data", data, "--listen", "127.0.0.1", "--port", "0",
                             "--play-dir", site], stdout=subprocess.PIPE, text=True)
    # "quorl-service listening on 127.0.0.1:PORT"
    line = proc.stdout.readline()
    port = int(line.strip().rsplit(":", 1)[-1])
    return proc, "http://127.0.0.1:%d" % port


# --- the browser -------------------------------------------------------------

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
    opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=opts)
    driver.set_script_timeout(30)
    return driver


def viewport(d, size, mobile):
    d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                      {"width": size[0], "height": size[1], "deviceScaleFactor": 1, "mobile": mobile})
    d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": mobile, "maxTouchPoints": 1})


def console_errors(d):
    return [e["message"] for e in d.get_log("browser") if e["level"] == "SEVERE"]


def wait_for(d, what, js, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        v = d.execute_script(js)
        if v:
            return v
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def wait_screen(d, name, timeout=30):
    wait_for(d, "screen " + name, "return window.quorl && quorl.screen() === %r" % name, timeout)
    # A screen's controls take a few frames to settle after it is entered.
    time.sleep(0.4)


def screen(d):
    return d.execute_script("return quorl.screen()")


def page_point(d, kind, nth=1):
    p = d.execute_script("var c = quorl.centre(%r, %d); return c && quorl.toPage(c.x, c.y);" % (kind, nth))
    check(p is not None, "%s is on screen" % kind)
    return p["x"], p["y"]


def click(d, kind, nth=1):
    x, y = page_point(d, kind, nth)
    # A mouse moves to where it clicks; SDL takes a click's place from that.
    d.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
    time.sleep(0.05)
    for t in ("mousePressed", "mouseReleased"):
        d.execute_cdp_cmd("Input.dispatchMouseEvent",
                          {"type": t, "x": x, "y": y, "button": "left", "clickCount": 1})
        time.sleep(0.1)


def touch(d, kind, nth=1):
    x, y = page_point(d, kind, nth)
    d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    time.sleep(0.1)
    d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    time.sleep(0.1)


def press_key(d, key, code):
    for t in ("keyDown", "keyUp"):
        d.execute_cdp_cmd("Input.dispatchKeyEvent",
                          {"type": t, "key": key, "code": key, "windowsVirtualKeyCode": code})


def shot(d, path):
    d.save_screenshot(path)
    return path


# --- the desktop build's drawing, for comparison ------------------------------

def desktop_shots(binary, out, script):
    data = tempfile.mkdtemp(prefix="quorl-web-desktop-")
    lines = ["service clock now 2026-12-23T10:00:00"] + script
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    subprocess.run([binary, "--headless", "--data-dir", data, "--seed", str(SEED), "--script", "-"],
                   input="\n".join(lines) + "\n", text=True, check=True, env=env,
                   stdout=subprocess.DEVNULL)
    shutil.rmtree(data, ignore_errors=True)


def design_crop(path, size):
    """The letterboxed 768 x 1280 design space of a page screenshot."""
    img = Image.open(path).convert("RGB")
    s = min(size[0] / 768, size[1] / 1280)
    w, h = 768 * s, 1280 * s
    left, top = (size[0] - w) / 2, (size[1] - h) / 2
    return img.crop((round(left), round(top), round(left + w), round(top + h)))


def difference(web_png, desktop_png, size):
    """Mean difference of the two drawings per channel, 0 to 255."""
    web = design_crop(web_png, size)
    desk = Image.open(desktop_png).convert("RGB").resize(web.size, Image.LANCZOS)
    return sum(ImageStat.Stat(ImageChops.difference(web, desk)).mean) / 3


# --- the plays -----------------------------------------------------------------

def play_desktop(d, base, out, desktop):
    viewport(d, DESKTOP, False)
    d.get(base + "/play/?seed=%d" % SEED)
    wait_for(d, "the first frame", "return window.quorl && quorl.firstFrameMs")
    splash_ms = d.execute_script("return quorl.firstFrameMs")
    check(screen(d) == "Splash", "the first frame is the splash (%.0f ms after navigation)" % splash_ms)
    wait_screen(d, "Mode")
    time.sleep(0.5)
    web_mode = shot(d, os.path.join(out, "web_mode_desktop.png"))

    click(d, "BtnGuest")
    wait_screen(d, "Main", 5)
    check(True, "a click on Play as Guest reaches Main")
    wait_for(d, "the music", "return quorl.playing('music1') || quorl.playing('music2')", 5)
    check(d.execute_script("return quorl.audible()"), "the music plays (OGG), and the click let it be heard")
    click(d, "BtnPlay")
    wait_screen(d, "Categories", 5)
    time.sleep(0.8)
    web_categories = shot(d, os.path.join(out, "web_categories_desktop.png"))
    football = d.execute_script(
        "return quorl.entities().filter(e => e.kind === 'CategoryPlay')"
        ".findIndex(e => e.fields.Quiz === 'Football') + 1")
    check(football > 0, "Football's row is on Categories")
    click(d, "CategoryPlay", football)
    wait_screen(d, "Difficulty", 5)
    # The canvas has the keyboard after a click: one Escape is one Back.
    press_key(d, "Escape", 27)
    wait_screen(d, "Categories", 5)
    time.sleep(0.3)
    check(screen(d) == "Categories", "Escape on the canvas goes back one screen, once")
    click(d, "CategoryPlay", football)
    wait_screen(d, "Difficulty", 5)
    click(d, "DiffHard")
    click(d, "BtnStart")
    wait_screen(d, "Quiz", 5)
    time.sleep(0.3)
    web_quiz = shot(d, os.path.join(out, "web_quiz_desktop.png"))

    # Right answers until the run ends (the Hard clock ends it within 30 s).
    end = time.time() + 60
    while screen(d) == "Quiz" and time.time() < end:
        ents = d.execute_script("return quorl.entities()")
        if any(e["kind"] in ("EfCorrect2", "EfWrong", "Timesup") for e in ents):
            time.sleep(0.1)
            continue
        run = next((e for e in ents if e["kind"] == "QuizFun"), None)
        buttons = [e for e in ents if e["kind"] in ("QuizA", "QuizB", "QuizC", "QuizD")]
        pick = next((b for b in buttons if run and b["fields"]["Answer"] == run["fields"]["Correct"]), None)
        if pick:
            click(d, pick["kind"])
        time.sleep(0.2)
    wait_screen(d, "Results", 10)
    wait_for(d, "the save to reach IndexedDB", "return quorl.saves() > 0", 10)
    kept = d.execute_async_script(INDEXEDDB_READ, "/data/data.ini")
    check(kept and "CategoryScore0=" in kept and kept.count("=") == 159,
          "the finished run's data.ini is in IndexedDB with its 159 keys")
    score = next(l for l in kept.splitlines() if l.startswith("CategoryScore0="))
    check(score != "CategoryScore0=0", "Football's best is kept (%s)" % score)

    d.refresh()
    wait_screen(d, "Mode")
    after = d.execute_script("return FS.readFile('/data/data.ini', {encoding: 'utf8'})")
    check(score in after.splitlines(), "after a reload the game reads the same data.ini")
    hidden_tab(d)
    errors = console_errors(d)
    check(not errors, "no console errors at the desktop size %s" % errors)

    desktop_shots(desktop, out, [
        "until-screen Mode", "frames 30", "screenshot " + os.path.join(out, "desktop_mode.png"),
        "tap-kind BtnGuest", "tap-kind BtnPlay", "frames 48",
        "screenshot " + os.path.join(out, "desktop_categories.png"),
        "tap-kind CategoryPlay %d" % football, "until-screen Difficulty 10",
        "tap-kind DiffHard", "tap-kind BtnStart", "until-screen Quiz 10", "frames 18",
        "screenshot " + os.path.join(out, "desktop_quiz.png")])
    for name, web in (("mode", web_mode), ("categories", web_categories), ("quiz", web_quiz)):
        diff = difference(web, os.path.join(out, "desktop_%s.png" % name), DESKTOP)
        check(diff < 8, "%s is drawn as the desktop build draws it (mean difference %.1f of 255)"
              % (name.capitalize(), diff))
    return splash_ms


def set_visibility(d, state):
    d.execute_script("Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => %r});"
                     "document.dispatchEvent(new Event('visibilitychange'));" % state)


def hidden_tab(d):
    """A hidden tab runs no frames and keeps its progress; shown, it goes on."""
    saves = d.execute_script("return quorl.saves()")
    set_visibility(d, "hidden")
    time.sleep(0.2)
    first = d.execute_script("return quorl.frame()")
    time.sleep(1)
    check(d.execute_script("return quorl.frame()") == first, "no frame runs while the tab is hidden")
    wait_for(d, "a save on hiding", "return quorl.saves() > %d" % saves, 5)
    check(True, "hiding the tab writes the saved folder to IndexedDB")
    set_visibility(d, "visible")
    time.sleep(1)
    ran = d.execute_script("return quorl.frame()") - first
    check(20 < ran < 90, "shown again, the game goes on at its own rate (%d frames in a second)" % ran)


def second_tab(d, base):
    """A second tab of the game waits while the first holds the saved folder."""
    first = d.current_window_handle
    d.switch_to.new_window("tab")
    d.get(base + "/play/?seed=%d" % SEED)
    wait_for(d, "the other-tab notice",
             "return document.getElementById('loading-text').textContent.includes('another tab')", 10)
    check(d.execute_script("return quorl.screen()") == "", "a second tab does not start the game")
    second = d.current_window_handle
    d.switch_to.window(first)
    d.close()
    d.switch_to.window(second)
    wait_screen(d, "Mode")
    check(True, "once the first tab is closed, the second one plays")


def play_service(d, base):
    """The page's game service and usage events against quorl-service."""
    board = "CgkQuorlQuizTotalPoints"
    d.execute_script("quorl.service.signIn()")
    wait_for(d, "the sign-in field", "return !document.getElementById('quorl-dialog').hidden", 5)
    field = d.find_element(By.ID, "quorl-dialog-text")
    field.send_keys("\u00e9" * 30)
    typed = d.execute_script("return Array.from(arguments[0].value).length", field)
    check(typed == 24, "the name field takes 24 characters as they are typed (%d)" % typed)
    field.clear()
    field.send_keys("Ada Web")
    d.find_element(By.CSS_SELECTOR, "#quorl-dialog button[type=submit]").click()
    wait_for(d, "the sign-in", "return quorl.service.signedIn()", 10)
    check(True, "signing in through the page's own field reaches the studio service")
    wait_for(d, "the token to be kept", "return quorl.saves() > 0", 10)
    token = d.execute_async_script(INDEXEDDB_READ, "/data/service.token") or ""
    check(len(token) == 64 and all(c in "0123456789abcdef" for c in token), "the token is kept in IndexedDB")
    d.execute_script("quorl.service.postScore(%r, 42.5); quorl.service.usage('Football');" % board)
    end = time.time() + 10
    entries = []
    while time.time() < end and not entries:
        with urllib.request.urlopen(base + "/api/v1/leaderboards/%s/entries?first=1&last=10&filter=0" % board) as r:
            entries = [e for e in json.load(r)["entries"] if e["name"] == "Ada Web"]
        time.sleep(0.2)
    check(entries and entries[0]["score"] == 42.5, "the posted score is on the service's leaderboard")
    with urllib.request.urlopen(base + "/api/v1/events/summary") as r:
        labels = [day["label"] for day in json.load(r)["days"]]
    check("Football" in labels, "the usage event reached the service")
    d.refresh()
    wait_screen(d, "Mode")
    wait_for(d, "the kept sign-in", "return quorl.service.signedIn()", 10)
    check(True, "after a reload the kept token signs the player in again")


def play_phone(d, base, out):
    viewport(d, PHONE, True)
    d.get(base + "/play/?seed=%d" % SEED)
    wait_screen(d, "Mode")
    time.sleep(0.3)
    shot(d, os.path.join(out, "web_mode_phone.png"))
    touch(d, "BtnGuest")
    wait_screen(d, "Main", 5)
    check(True, "a touch on Play as Guest reaches Main at a phone size")
    time.sleep(0.5)
    shot(d, os.path.join(out, "web_main_phone.png"))
    touch(d, "BtnPlay")
    wait_screen(d, "Categories", 5)
    press_key(d, "Escape", 27)
    wait_screen(d, "Main", 5)
    check(True, "Escape is the Back key: Categories back to Main")
    touch(d, "BtnPlay")
    wait_screen(d, "Categories", 5)
    d.back()
    wait_screen(d, "Main", 5)
    check(True, "the browser's Back is the Back key too")
    errors = console_errors(d)
    check(not errors, "no console errors at the phone size %s" % errors)


INDEXEDDB_READ = """
var done = arguments[arguments.length - 1];
var path = arguments[0];
var open = indexedDB.open('/data');
open.onerror = function() { done(null); };
open.onsuccess = function() {
  var get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
  get.onsuccess = function() {
    var r = get.result;
    done(r && r.contents ? new TextDecoder().decode(r.contents) : null);
  };
  get.onerror = function() { done(null); };
};
"""


def transferred(site):
    files = ["index.html", "quorl-quiz.js", "quorl-quiz.wasm", "quorl-quiz.data", "icon.svg"]
    raw = sum(os.path.getsize(os.path.join(site, f)) for f in files)
    packed = sum(len(gzip.compress(open(os.path.join(site, f), "rb").read(), 9)) for f in files)
    return raw, packed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--desktop", required=True, help="the desktop build's quorl-quiz")
    ap.add_argument("--service", help="quorl-service, to serve the page as players get it")
    ap.add_argument("--shots", help="keep the screenshots here")
    a = ap.parse_args()
    out = a.shots or tempfile.mkdtemp(prefix="quorl-web-shots-")
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="quorl-web-")
    proc = server = None
    try:
        if a.service:
            proc, base = service_server(a.service, os.path.abspath(a.site), os.path.join(work, "service"))
        else:
            server, base = static_server(os.path.abspath(a.site))
        d = chromium(os.path.join(work, "profile-desktop"))
        try:
            splash_ms = play_desktop(d, base, out, a.desktop)
        finally:
            d.quit()
        d = chromium(os.path.join(work, "profile-phone"))
        try:
            play_phone(d, base, out)
            second_tab(d, base)
            if a.service:
                play_service(d, base)
        finally:
            d.quit()
        raw, packed = transferred(a.site)
        check(packed < 12 * 1024 * 1024, "the page transfers %.1f MB compressed (%.1f MB as files)"
              % (packed / 1e6, raw / 1e6))
        check(splash_ms < 3000, "the splash shows %.0f ms after navigation" % splash_ms)
        print("screenshots in", out)
    finally:
        if server:
            server.shutdown()
        if proc:
            proc.terminate()
            proc.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
