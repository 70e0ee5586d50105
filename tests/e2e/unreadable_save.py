#!/usr/bin/env python3
"""Plays over a data.ini the player's account cannot read: the game says so
once, plays on from the start-up values, and leaves the file byte for byte as
it was. Then in a data folder the player's account cannot write: the first
save that fails (the run's results) says so once, and the game plays on.

As root (as CI runs), the file stays root's with mode 0600 and the game runs as
the user nobody through `setpriv --reuid=65534 --regid=65534 --clear-groups`,
in a data folder nobody owns, so a save would succeed if the game tried one.
As anyone else, the file's mode is 000, which shuts out its owner too.

    unreadable_save.py --binary build/quorl-quiz [--screenshots DIR]
"""
import argparse
import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play import Game, check, play_run, screen, start, tap_row_play  # noqa: E402

NOBODY = 65534

# A save as the game writes it, with progress worth losing.
SAVED = ("[Player]\nname=Ngozi\nmode=1\nmusic=1\nlastmusic=1\ndifficulty=Hard\ntotalpts=500\n"
         "stars=3\npushed=1798000000\nrate=3\n\n[Categories]\n" +
         "".join("CategoryLocked%d=%d\nCategoryScore%d=%s\nCategoryMedal%d=%d\n"
                 % (i, 1 if 2 <= i <= 7 else 0, i, "250" if i < 2 else "0", i, 5 if i < 2 else 0)
                 for i in range(50)))


class UnprivilegedGame(Game):
    """The game as a user who cannot read the file."""

    def __init__(self, binary, data_dir, seed=5):
        prefix = []
        if os.geteuid() == 0:
            prefix = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups", "--"]
        self.proc = subprocess.Popen(
            prefix + [binary, "--headless", "--data-dir", data_dir, "--seed", str(seed), "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)


def make_unreadable(data):
    path = os.path.join(data, "data.ini")
    with open(path, "w") as fh:
        fh.write(SAVED)
    if os.geteuid() == 0:
        os.chmod(data, 0o755)
        os.chown(data, NOBODY, NOBODY)
        os.chmod(path, 0o600)
    else:
        os.chmod(path, 0)
    return path


def file_facts(path):
    """The file's mode, owner and bytes; its owner, when not root, lifts the
    mode for the moment of reading."""
    st = os.lstat(path)
    if os.geteuid() != 0:
        os.chmod(path, 0o400)
    try:
        with open(path, "rb") as fh:
            data = fh.read()
    finally:
        os.chmod(path, stat.S_IMODE(st.st_mode))
    return (st.st_mode, st.st_uid, st.st_gid, data)


def play(g, out):
    start(g)
    g.send("frames 1")
    s = g.state()
    check(s["save_blocked"] and s["stars"] == 0 and s["name"] == "Guest",
          "an unreadable file starts afresh, with saving off")
    # The banner ad's cycle logs lines of its own.
    logs = [c["line"] for c in g.calls() if c["service"] == "log"
            and c["line"] != "Add banner" and not c["line"].startswith("Moving banner: ")]
    check(len(logs) == 1 and logs[0].startswith("Could not read data.ini (Permission denied)"),
          "the debug log says why")
    notice = [e for e in g.entities() if e["kind"] == "SaveNotice"]
    check(len(notice) == 1 and notice[0]["visible"], "the player is told on the first screen")
    if out:
        g.send("screenshot " + os.path.join(out, "save_notice.png"))
    g.send("tap %d %d" % tuple(notice[0]["fields"]["ok"]))
    check(not any(e["kind"] == "SaveNotice" for e in g.entities()), "OK closes the notice")
    g.send("tap-kind BtnGuest")
    g.send("tap-kind BtnPlay")
    g.send("frames 2")
    check(tap_row_play(g, "Football"), "Football is playable")
    g.send("until-screen Difficulty 10")
    g.send("tap-kind DiffHard")
    g.send("tap-kind BtnStart")
    g.send("until-screen Quiz 10")
    s = play_run(g, 20)
    check(s["screen"] == "Results" and s["stars"] == 1, "a whole run plays, and earns its star")
    logs = [c["line"] for c in g.calls() if c["service"] == "log"]
    check(any(line.startswith("Not saving data.ini") for line in logs), "the results' save is refused")
    check(not any(e["kind"] == "SaveNotice" for e in g.entities()), "the notice came once")


def make_read_only(data):
    """A data folder the game's user can read but not write."""
    if os.geteuid() == 0:
        os.chmod(data, 0o755)  # root's: nobody may not write in it
    else:
        os.chmod(data, 0o555)


def play_read_only(g, out):
    start(g)
    g.send("frames 1")
    check(not any(e["kind"] == "SaveNotice" for e in g.entities()), "nothing to tell at the start")
    g.send("tap-kind BtnGuest")
    g.send("tap-kind BtnPlay")
    g.send("frames 2")
    check(tap_row_play(g, "Football"), "Football is playable")
    g.send("until-screen Difficulty 10")
    g.send("tap-kind DiffHard")
    g.send("tap-kind BtnStart")
    g.send("until-screen Quiz 10")
    g.calls()
    s = play_run(g, 20)
    check(s["screen"] == "Results" and s["stars"] == 1, "a whole run plays, and earns its star")
    logs = [c["line"] for c in g.calls() if c["service"] == "log"]
    check("Could not save data.ini; the old file is kept" in logs, "the debug log says the save failed")
    notice = [e for e in g.entities() if e["kind"] == "SaveNotice"]
    check(len(notice) == 1 and notice[0]["visible"] and notice[0]["fields"]["text"].startswith(
        "Progress not saved#"), "the player is told over Results")
    if out:
        g.send("screenshot " + os.path.join(out, "save_failed_notice.png"))
    g.send("tap %d %d" % tuple(notice[0]["fields"]["ok"]))
    check(not any(e["kind"] == "SaveNotice" for e in g.entities()), "OK closes the notice")
    g.send("tap-kind BtnPlayAgain")
    g.send("until-screen Quiz 10")
    s = play_run(g, 5)
    check(s["screen"] == "Results", "the next run plays")
    logs = [c["line"] for c in g.calls() if c["service"] == "log"]
    check("Could not save data.ini; the old file is kept" in logs, "its save fails too")
    check(not any(e["kind"] == "SaveNotice" for e in g.entities()), "and is only logged")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--screenshots", help="folder for screenshots")
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    data = tempfile.mkdtemp(prefix="quorl-e2e-unreadable-")
    try:
        path = make_unreadable(data)
        before = file_facts(path)
        g = UnprivilegedGame(binary, data)
        play(g, args.screenshots)
        g.close()
        check(file_facts(path) == before, "data.ini is byte for byte as it was, with its mode and owner")
        check(sorted(os.listdir(data)) == ["data.ini"], "no temporary file was left beside it")
    finally:
        shutil.rmtree(data, ignore_errors=True)
    data = tempfile.mkdtemp(prefix="quorl-e2e-read-only-")
    try:
        make_read_only(data)
        g = UnprivilegedGame(binary, data)
        play_read_only(g, args.screenshots)
        g.close()
        check(os.listdir(data) == [], "nothing was written in the folder")
    finally:
        os.chmod(data, 0o755)
        shutil.rmtree(data, ignore_errors=True)
    print("2 passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
