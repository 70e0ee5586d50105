#!/usr/bin/env python3
"""Plays Quorl Quiz end to end through its scripted driver, deciding each
line from the last dump, as an outside checker would.

    play.py --binary build/quorl-quiz --scenario NAME [--keep DIR]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile


class Game:
    def __init__(self, binary, data_dir, seed=5):
        self.proc = subprocess.Popen(
            [binary, "--headless", "--data-dir", data_dir, "--seed", str(seed), "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, line):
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

    def calls(self):
        return self.ask("dump calls")

    def close(self):
        self.proc.stdin.close()
        code = self.proc.wait(timeout=60)
        if code != 0:
            raise RuntimeError("the game exited with %d" % code)


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what)


def screen(g):
    return g.state()["screen"]


def tap_row_play(g, name):
    """Taps the play button of the named category row."""
    for e in g.entities():
        if e["kind"] == "CategoryPlay" and e["fields"]["Quiz"] == name:
            g.send("tap-kind CategoryPlay %d" % nth(g, "CategoryPlay", e["id"]))
            return True
    return False


def nth(g, kind, entity_id):
    n = 0
    for e in g.entities():
        if e["kind"] == kind:
            n += 1
            if e["id"] == entity_id:
                return n
    raise AssertionError("no %s %d" % (kind, entity_id))


def play_run(g, right_answers):
    """Answers right_answers questions right and the rest wrong, to the end."""
    answered = 0
    while screen(g) == "Quiz":
        ents = g.entities()
        run = next(e for e in ents if e["kind"] == "QuizFun")
        if any(e["kind"] in ("EfCorrect2", "EfWrong", "Timesup") for e in ents):
            g.send("frames 5")
            continue
        correct = run["fields"]["Correct"]
        buttons = [e for e in ents if e["kind"] in ("QuizA", "QuizB", "QuizC", "QuizD")]
        want_right = answered < right_answers
        pick = next((b for b in buttons if (b["fields"]["Answer"] == correct) == want_right), None)
        if pick is None:
            pick = buttons[0]
        g.send("tap-kind " + pick["kind"])
        answered += 1
        g.send("frames 42")
    return g.state()


def start(g):
    g.send("service clock now 2026-12-23T10:00:00")
    g.send("until-screen Mode")


def scenario_navigation(g, out):
    start(g)
    g.send("tap-kind BtnGuest")
    g.send("frames 1")
    s = g.state()
    check(s["screen"] == "Main", "Play as Guest leads to Main")
    for kind, target in (("BtnInstructions", "Instructions"), ("BtnAbout", "About")):
        g.send("tap-kind " + kind)
        s = g.state()
        check(s["screen"] == target and s["backroom"] == "Main", "%s opens with backroom Main" % target)
        g.send("tap-kind BtnTopBack")
        check(screen(g) == "Main", "back from %s returns to Main" % target)
    g.send("tap-kind BtnPlay")
    s = g.state()
    check(s["screen"] == "Categories" and s["points"] == 0, "Play opens Categories with points 0")
    g.send("back")
    g.send("frames 1")
    check(screen(g) == "Main", "the Back key returns from Categories to Main")
    g.calls()
    g.send("release 720 48")
    g.send("frames 2")
    check(any(e["kind"] == "BtnMute" for e in g.entities()), "the menu opens with its Music entry")
    g.send("tap-kind BtnMute")
    s = g.state()
    check(s["music"] == 0, "Music: the toggle turns the music off")
    check({"service": "audio", "op": "stop_all"} in g.calls(), "all sound stopped")
    g.send("release 720 48")
    g.send("frames 2")
    g.send("tap-kind BtnMute")
    s = g.state()
    check(s["music"] == 1 and s["lastmusic"] == 1, "the toggle turns track 1 back on")
    plays = [c for c in g.calls() if c.get("op") == "play"]
    check(plays and plays[-1]["sound"] == "music1" and plays[-1]["priority"] == 2, "track 1 starts at priority 2")
    if out:
        g.send("screenshot " + os.path.join(out, "main_menu.png"))


def scenario_medium_run(g, out):
    start(g)
    g.send("tap-kind BtnGuest")
    g.send("tap-kind BtnPlay")
    g.send("frames 2")
    check(tap_row_play(g, "Football"), "Football is playable")
    g.send("until-screen Difficulty 10")
    g.send("tap-kind DiffMedium")
    g.send("tap-kind BtnStart")
    g.send("until-screen Quiz 10")
    s = play_run(g, 3)
    check(s["screen"] == "Results", "the run ends on Results")
    check(s["points"] == 22.5, "three right answers on Medium give 22.5")
    check(s["CategoryScore"][0] == 22.5 and s["CategoryMedal"][0] == 1, "Football's best and medal are set")
    check(s["totalpts"] == 22.5, "totalpts is the sum of the bests")
    saved = g.ask("save-file")
    check("CategoryScore0=22.5" in saved and "totalpts=22.5" in saved, "data.ini holds them")
    check(saved.count("=") == 159, "data.ini holds all 159 keys")
    if out:
        g.send("screenshot " + os.path.join(out, "results_low.png"))


def scenario_unlock(g, out):
    start(g)
    g.send("tap-kind BtnGuest")
    g.send("tap-kind BtnPlay")
    g.send("frames 2")
    check(not tap_row_play(g, "Music"), "Music starts locked")
    for i, name in enumerate(["Football", "Food", "Nollywood"]):
        check(tap_row_play(g, name), name + " is playable")
        g.send("until-screen Difficulty 10")
        g.send("tap-kind DiffHard")
        g.send("tap-kind BtnStart")
        g.send("until-screen Quiz 10")
        s = play_run(g, 30)
        check(s["screen"] == "Results" and s["points"] >= 200, "%s: a Hard run of %s points" % (name, s["points"]))
        check(s["stars"] == i + 1, "star %d earned" % (i + 1))
        g.send("tap-kind BtnTopBack")
        if i == 0:
            check(screen(g) == "Rate", "the rating prompt follows the first result")
            g.calls()
            g.send("tap-kind BtnRate")
            check(any(c.get("op") == "open" for c in g.calls()), "Rate opens the store page")
            s = g.state()
            check(s["screen"] == "Categories" and s["rate"] == 3, "Rate ends the prompt")
        else:
            check(screen(g) == "Categories", "no rating prompt after Rate")
        g.send("frames 2")
    rows = [e for e in g.entities() if e["kind"] == "Category" and e["fields"]["Quiz"] == "Music"]
    check(rows and rows[0]["frame"] == 2, "Music's row shows unlocked")
    check(not any(e["kind"] == "CategoryUnlock" and e["y"] == rows[0]["y"] for e in g.entities()),
          "Music's lock is gone")
    if out:
        g.send("screenshot " + os.path.join(out, "categories_unlocked.png"))
    check(tap_row_play(g, "Music"), "with three stars Music is playable")
    g.send("until-screen Difficulty 10")


def scenario_tour(g, out):
    """Visits every screen and state worth a look; with --screenshots, shoots each."""
    shot = (lambda name: g.send("screenshot " + os.path.join(out, name + ".png"))) if out else (lambda name: None)
    g.send("frames 30")
    shot("splash_studio")
    g.send("frames 120")
    shot("splash_game")
    start(g)
    shot("mode")
    g.send("tap-kind BtnGuest")
    g.send("frames 2")
    shot("main")
    g.send("release 720 48")
    g.send("frames 2")
    shot("main_menu")
    g.send("release 10 1240")
    g.send("press 700 1230")
    g.send("move 560 1230")
    g.send("frames 40")
    g.send("release 560 1230")
    g.send("frames 2")
    shot("main_panel")
    for kind, name in (("BtnInstructions", "instructions"), ("BtnAbout", "about")):
        g.send("tap-kind " + kind)
        shot(name)
        g.send("tap-kind BtnTopBack")
    g.send("tap-kind BtnPlay")
    g.send("frames 30")
    check(tap_row_play(g, "Football"), "Football is playable")
    g.send("until-screen Difficulty 10")
    g.send("frames 2")
    shot("difficulty")
    g.send("tap-kind BtnStart")
    g.send("until-screen Quiz 10")
    g.send("frames 2")
    seen_text = seen_picture = False
    answered = 0
    while screen(g) == "Quiz":
        ents = g.entities()
        run = next(e for e in ents if e["kind"] == "QuizFun")
        pic = run["fields"]["QuizPic"]
        if pic and not seen_picture:
            shot("quiz_picture")
            seen_picture = True
        elif not pic and not seen_text:
            shot("quiz_text")
            seen_text = True
        buttons = [e for e in ents if e["kind"].startswith("Quiz") and e["kind"] != "QuizFun"]
        right = next((b for b in buttons if b["fields"]["Answer"] == run["fields"]["Correct"]), buttons[0])
        wrong = next((b for b in buttons if b["fields"]["Answer"] != run["fields"]["Correct"]), buttons[0])
        g.send("tap-kind " + (wrong if answered == 1 else right)["kind"])
        answered += 1
        if answered in (1, 2):
            g.send("frames 8")
            shot("quiz_right" if answered == 1 else "quiz_wrong")
        g.send("frames 42")
    g.send("frames 40")
    shot("results_top")
    g.send("tap-kind BtnTopBack")
    g.send("frames 2")
    shot("rate")
    g.send("tap-kind Later")
    g.send("frames 30")
    shot("categories_top")
    g.send("press 300 1100")
    g.send("release 300 300")
    g.send("frames 60")
    shot("categories_bottom")
    check(tap_row_play(g, "Food"), "Food is playable")
    g.send("until-screen Difficulty 10")
    g.send("tap-kind BtnStart")
    g.send("until-screen Quiz 10")
    # One right answer, then the clocks run out.
    run = next(e for e in g.entities() if e["kind"] == "QuizFun")
    right = next(e for e in g.entities() if e["kind"].startswith("Quiz") and e["kind"] != "QuizFun"
                 and e["fields"]["Answer"] == run["fields"]["Correct"])
    g.send("tap-kind " + right["kind"])
    while not any(e["kind"] == "Timesup" for e in g.entities()):
        g.send("frames 60")
    g.send("frames 20")
    shot("quiz_time_up")
    g.send("until-screen Results 400")
    g.send("frames 40")
    shot("results_low")


def scenario_share(g, out):
    """Online: a locked row's unlock button pressed and its login, then the
    share overlay on Results with its three networks."""
    start(g)
    g.send("service game signed-in 1")
    g.send("tap-kind BtnSign")
    g.send("until-screen Main 10")
    g.send("tap-kind BtnPlay")
    g.send("frames 2")
    unlock = next(e for e in g.entities() if e["kind"] == "CategoryUnlock")
    x, y = 690, unlock["y"] + 85 - g.state()["scroll"][1]
    g.calls()
    g.send("press %d %d" % (x, y))
    g.send("frames 2")
    check(next(e for e in g.entities() if e["id"] == unlock["id"])["frame"] == 1,
          "a locked row's unlock button shows its pressed look")
    if out:
        g.send("screenshot " + os.path.join(out, "unlock_pressed.png"))
    g.send("release %d %d" % (x, y))
    g.send("frames 1")
    calls = g.calls()
    check({"service": "analytics", "op": "event", "category": "Quiz App", "label": "Unlock Quiz", "value": 1}
          in calls, "the tap sends Unlock Quiz")
    check(any(c.get("op") == "login" for c in calls), "not logged in, the tap asks for the login")
    check(tap_row_play(g, "Politics & History"), "Politics & History is playable")
    g.send("until-screen Difficulty 10")
    g.send("tap-kind DiffMedium")
    g.send("tap-kind BtnStart")
    g.send("until-screen Quiz 10")
    s = play_run(g, 3)
    check(s["points"] == 22.5, "three right answers on Medium give 22.5")
    g.send("frames 30")
    g.send("tap-kind BtnShare")
    g.send("frames 2")
    kinds = [e["kind"] for e in g.entities()]
    check(all(k in kinds for k in ("Shade", "ShadeSocial", "Facebook", "Twitter", "Instagram")),
          "Share opens the overlay")
    if out:
        g.send("screenshot " + os.path.join(out, "results_share.png"))
    g.calls()
    g.send("tap-kind Twitter")
    opened = [c["url"] for c in g.calls() if c.get("op") == "open"]
    check(opened and "I%20scored%2022.50pts%20on%20%23VantelQuorl" in opened[0], "the tweet tells 22.50pts")
    check(not any(e["kind"] == "Shade" for e in g.entities()), "on Results the share closes the overlay")


SCENARIOS = {"tour": scenario_tour, "navigation": scenario_navigation, "medium-run": scenario_medium_run,
             "unlock": scenario_unlock, "share": scenario_share}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--scenario", choices=sorted(SCENARIOS), required=True)
    ap.add_argument("--screenshots", help="folder for screenshots")
    args = ap.parse_args()
    data = tempfile.mkdtemp(prefix="quorl-e2e-")
    try:
        g = Game(args.binary, data)
        SCENARIOS[args.scenario](g, args.screenshots)
        g.close()
    finally:
        shutil.rmtree(data, ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
