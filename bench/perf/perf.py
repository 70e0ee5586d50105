#!/usr/bin/python3
"""What the game's frames cost, side by side with the floor (a minimal SDL2
program drawing a busy quiz screen), in one run: the same window size,
renderer (SDL's software renderer, SDL_FRAMEBUFFER_ACCELERATION=0), machine
and Xvfb of its own. Prints a Markdown table of medians with their spread.

    perf.py [--quick] [--keep DIR] [BUILD_DIR] [RUNS]

The game is driven by its scripted driver in the real window (docs/driver.md),
its script fed line by line on standard input, so that each `dump state`
answer says the lines before it have run. CPU is utime + stime from
/proc/PID/stat over a measured span inside a held screen; peak memory is
VmHWM. The per-frame rows come from the desktop shell's frame log
(QUORL_FRAME_LOG, one line a frame: "frame N screen NAME work_ms MS drawn
0|1"), read through a FIFO so each line is timed as it arrives; a build
without the log shows "n/a" there.
"""
import argparse
import json
import os
import queue
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
R = 60  # frames a second, the game's and the floor's
SMALL, BIG = (576, 960), (1080, 1800)
LOG_LINE = re.compile(r"^frame (\d+) screen (\S+) work_ms ([0-9.]+) drawn ([01])$")
ENTRY_FRAMES = 10  # a screen's entry: the frame that switched to it and its first ten


class Failure(Exception):
    pass


def monotonic():
    return time.monotonic()


def sleep_until(t):
    while True:
        left = t - monotonic()
        if left <= 0:
            return
        time.sleep(min(left, 0.05))


def cpu_seconds(pid):
    """utime + stime of the whole process so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def vm_hwm_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise Failure("no VmHWM for %d" % pid)


class FrameLog:
    """The per-frame log through a FIFO: each line with the time it arrived.
    A program that never opens it leaves `lines` empty."""

    def __init__(self, path):
        self.path = path
        os.mkfifo(path, 0o600)
        self.lines = []  # (arrived, frame, screen, work_ms, drawn)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        fd = os.open(self.path, os.O_RDONLY)  # waits for a writer
        rest = b""
        while True:
            chunk = os.read(fd, 65536)
            if not chunk:
                break
            t = monotonic()
            rest += chunk
            *done, rest = rest.split(b"\n")
            for raw in done:
                m = LOG_LINE.match(raw.decode(errors="replace"))
                if m:
                    self.lines.append((t, int(m[1]), m[2], float(m[3]), m[4] == "1"))
        os.close(fd)

    def close(self):
        """After the writer has exited: lets a reader still waiting for one
        go, and leaves what came in a plain file, each line after the time
        (in seconds) it came."""
        if self.thread.is_alive():
            try:
                os.close(os.open(self.path, os.O_WRONLY | os.O_NONBLOCK))
            except OSError:
                pass
        self.thread.join(5)
        os.unlink(self.path)
        with open(self.path, "w") as f:
            for t, n, screen, work_ms, drawn in self.lines:
                f.write("%.6f frame %d screen %s work_ms %.3f drawn %d\n" % (t, n, screen, work_ms, drawn))


class Program:
    """A started program: its first frame, its JSON answers and its frame log."""

    def __init__(self, argv, env, work, name, scripted):
        self.log = FrameLog(os.path.join(work, name + ".frames"))
        env = dict(env, QUORL_FRAME_LOG=self.log.path)
        self.stderr = open(os.path.join(work, name + ".err"), "w")
        self.answers = queue.Queue()
        self.first_frame_ms = None
        self.t0 = monotonic()
        self.proc = subprocess.Popen(argv, env=env, text=True, bufsize=1,
                                     stdin=subprocess.PIPE if scripted else subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=self.stderr)
        self.pid = self.proc.pid
        self.stdout_lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            t = monotonic()
            if line.startswith("FIRST_FRAME"):
                if self.first_frame_ms is None:
                    self.first_frame_ms = (t - self.t0) * 1e3
                continue
            if line.startswith(("[", "{", '"', "null")):
                self.answers.put((t, json.loads(line)))
            else:
                self.stdout_lines.append(line)
        self.answers.put((monotonic(), None))

    def wait_first_frame(self, timeout=30):
        end = monotonic() + timeout
        while self.first_frame_ms is None:
            if self.proc.poll() is not None or monotonic() > end:
                raise Failure("no first frame from %s" % self.proc.args[0])
            time.sleep(0.005)

    def send(self, *lines):
        try:
            self.proc.stdin.write("".join(l + "\n" for l in lines))
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise Failure("the game stopped: %s" % self.errors())

    def ask(self, line, timeout=120):
        """Sends a dump line; returns (when the answer came, the answer)."""
        self.send(line)
        try:
            t, answer = self.answers.get(timeout=timeout)
        except queue.Empty:
            raise Failure("no answer to %r in %d s" % (line, timeout))
        if answer is None:
            raise Failure("the game stopped before answering %r: %s" % (line, self.errors()))
        return t, answer

    def state(self):
        return self.ask("dump state")[1]

    def errors(self):
        self.stderr.flush()
        with open(self.stderr.name) as f:
            return f.read()[-2000:]

    def finish(self, timeout=60):
        if self.proc.stdin:
            self.proc.stdin.close()
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            code = "killed"
        self.log.close()
        self.stderr.close()
        return code


class Game(Program):
    def until(self, screen, limit=600):
        self.send("until-screen %s %d" % (screen, limit))
        st = self.state()
        got = st["screen"]
        print("%8.3f %s frame %s" % (monotonic() - self.t0, screen, st["frame"]), file=self.stderr, flush=True)
        if got != screen:
            raise Failure("on %s, not %s" % (got, screen))

    def hold(self, screen, settle, measure, lines=None):
        """Runs the held screen (or the given lines, a scroll) and measures
        the CPU over `measure` seconds once `settle` seconds have passed."""
        self.state()
        frames = round((settle + measure + 0.25) * R)
        self.send(*(lines(frames) if lines else ["frames %d" % frames]))
        start = monotonic()
        sleep_until(start + settle)
        a, ca = monotonic(), cpu_seconds(self.pid)
        sleep_until(a + measure)
        b, cb = monotonic(), cpu_seconds(self.pid)
        done, st = self.ask("dump state")
        if done < b:
            raise Failure("the %d frames on %s ran in less than %.1f s" % (frames, screen, b - start))
        if st["screen"] != screen:
            raise Failure("the hold ended on %s, not %s" % (st["screen"], screen))
        return 100 * (cb - ca) / (b - a), (a, b)


def scroll_lines(frames):
    """The category list scrolled by the wheel, down and back up, a notch
    every eight frames while it still eases from the last."""
    lines, n = [], 0
    while n < frames:
        for notch in [-1] * 6 + [1] * 6:
            lines += ["wheel %d" % notch, "frames 8"]
            n += 8
    return lines


def game_argv(opts, size, data):
    return [opts.game, "--renderer", "software", "--window", "%dx%d" % size,
            "--data-dir", data, "--seed", "7", "--script", "-"]


def play_game(opts, env, work, run):
    """The game at 576 x 960 from the start to a still Results."""
    data = os.path.join(work, "data-%d" % run)
    os.mkdir(data)
    g = Game(game_argv(opts, SMALL, data), env, work, "game-%d" % run, True)
    out = {}
    settle, measure = opts.settle, opts.measure
    try:
        g.until("Mode")
        out["first_frame_ms"] = g.first_frame_ms
        out["cpu_mode"], _ = g.hold("Mode", settle, measure)
        g.send("tap-kind BtnGuest")
        g.until("Main")
        out["cpu_main"], _ = g.hold("Main", settle, measure)
        g.send("tap-kind BtnPlay")
        g.until("Categories")
        out["cpu_categories"], _ = g.hold("Categories", settle, measure)
        out["cpu_scroll"], _ = g.hold("Categories", min(settle, 0.3), measure, scroll_lines)
        g.send("tap-kind CategoryPlay 2")  # Football, open on a fresh start
        g.until("Difficulty")
        g.send("tap-kind DiffHard", "tap-kind BtnStart")
        g.until("Quiz")
        out["cpu_quiz"], out["quiz_span"] = g.hold("Quiz", settle, measure)
        out["hwm_small_kb"] = vm_hwm_kb(g.pid)
        # The top answer every time, until the run is over: an answer locks
        # the buttons for about 40 frames.
        for _ in range(200):
            if g.state()["screen"] != "Quiz":
                break
            g.send("tap-kind QuizA", "frames 42")
        g.until("Results")
        # The medal grows in over 18 frames and plays: measured after it.
        out["cpu_results"], _ = g.hold("Results", max(settle, 1.0), measure)
    finally:
        code = g.finish()
    if code != 0:
        raise Failure("the game exited with %s: %s" % (code, g.errors()))
    out.update(frame_figures(g.log.lines, out.get("quiz_span")))
    return out


def big_game(opts, env, work, run):
    """The game at 1080 x 1800, to a running Quiz: its peak memory."""
    data = os.path.join(work, "data-big-%d" % run)
    os.mkdir(data)
    g = Game(game_argv(opts, BIG, data), env, work, "game-big-%d" % run, True)
    try:
        g.until("Mode")
        g.send("tap-kind BtnGuest")
        g.until("Main")
        g.send("tap-kind BtnPlay")
        g.until("Categories")
        g.send("frames 2", "tap-kind CategoryPlay 2")  # its rows come in its first frame
        g.until("Difficulty")
        g.send("tap-kind DiffHard", "tap-kind BtnStart")
        g.until("Quiz")
        g.send("frames %d" % round(opts.measure * R))
        g.state()
        hwm = vm_hwm_kb(g.pid)
    finally:
        code = g.finish()
    if code != 0:
        raise Failure("the game exited with %s: %s" % (code, g.errors()))
    return {"hwm_big_kb": hwm}


def run_floor(opts, env, work, name, size, full):
    """The floor: its one steady figure, for every screen."""
    warmup = opts.floor_warmup if full else 0.5
    measure = opts.floor_measure if full else 0.5
    argv = [opts.floor, "--renderer", "software", "--w", str(size[0]), "--h", str(size[1]),
            "--assets", opts.assets, "--seconds", "%.2f" % (warmup + measure + 0.5)]
    p = Program(argv, env, work, name, False)
    out = {}
    try:
        p.wait_first_frame()
        start = monotonic()
        sleep_until(start + warmup)
        a, ca = monotonic(), cpu_seconds(p.pid)
        sleep_until(a + measure)
        b, cb = monotonic(), cpu_seconds(p.pid)
        out["hwm_kb"] = vm_hwm_kb(p.pid)
        out["cpu"] = 100 * (cb - ca) / (b - a)
        out["first_frame_ms"] = p.first_frame_ms
    finally:
        code = p.finish()
    if code != 0:
        raise Failure("the floor exited with %s: %s" % (code, p.errors()))
    if full:
        lines = p.log.lines
        out["max_frame_ms"] = max((l[3] for l in lines), default=None)
        out["interval_p99_ms"] = interval_p99([l for l in lines if a <= l[0] <= b])
    return out


def percentile(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(p * (len(v) - 1) + 0.5))]


def interval_p99(lines):
    """The 99th percentile of the time between frames, from when each line
    came; None when too few came, or they came in bursts (a log written
    through a buffer says nothing of when its frames ran)."""
    gaps = [(b[0] - a[0]) * 1e3 for a, b in zip(lines, lines[1:]) if b[1] == a[1] + 1]
    if len(gaps) < 30 or statistics.median(gaps) < 5:
        return None
    return percentile(gaps, 0.99)


def frame_figures(lines, quiz_span):
    """Entry frames and the longest frame of a whole play, from its log."""
    out = {}
    if not lines:
        return out
    out["max_frame_ms"] = max(l[3] for l in lines)
    seen = set()
    for i, l in enumerate(lines):
        screen = l[2]
        if screen in seen:
            continue
        seen.add(screen)
        entry = lines[max(0, i - 1):i] + [x for x in lines[i:i + ENTRY_FRAMES] if x[2] == screen]
        out["entry_" + screen] = max(x[3] for x in entry)
    if quiz_span:
        a, b = quiz_span
        out["interval_p99_ms"] = interval_p99([l for l in lines if a <= l[0] <= b and l[2] == "Quiz"])
    return out


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "2048x2048x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        display = f.readline().strip()
    if not display:
        raise Failure("Xvfb did not start")
    return xvfb, ":" + display


# What the table shows: (label, the game's figure, the floor's, unit).
ROWS = [
    ("CPU of one core, still `Mode`", "cpu_mode", "cpu", "%"),
    ("CPU, still `Main`", "cpu_main", "cpu", "%"),
    ("CPU, still `Categories`", "cpu_categories", "cpu", "%"),
    ("CPU, still `Results` (after its medal grows in)", "cpu_results", "cpu", "%"),
    ("CPU, running `Quiz`", "cpu_quiz", "cpu", "%"),
    ("CPU, `Categories` scroll (wheel)", "cpu_scroll", "cpu", "%"),
    ("first frame", "first_frame_ms", "first_frame_ms", "ms"),
    ("longest frame entering `Mode`", "entry_Mode", "max_frame_ms", "ms"),
    ("longest frame entering `Main`", "entry_Main", "max_frame_ms", "ms"),
    ("longest frame entering `Categories`", "entry_Categories", "max_frame_ms", "ms"),
    ("longest frame entering `Difficulty`", "entry_Difficulty", "max_frame_ms", "ms"),
    ("longest frame entering `Quiz`", "entry_Quiz", "max_frame_ms", "ms"),
    ("longest frame overall", "max_frame_ms", "max_frame_ms", "ms"),
    ("frame interval p99 on `Quiz`", "interval_p99_ms", "interval_p99_ms", "ms"),
    ("peak memory (VmHWM) at 576 × 960, `Quiz`", "hwm_small_kb", "hwm_small_kb", "MB"),
    ("peak memory at 1080 × 1800, `Quiz`", "hwm_big_kb", "hwm_big_kb", "MB"),
]
# Without the frame log a game cannot give these; every other row it must.
FROM_LOG = {"entry_Mode", "entry_Main", "entry_Categories", "entry_Difficulty", "entry_Quiz",
            "max_frame_ms", "interval_p99_ms"}


def number(v, unit):
    if unit == "MB":
        v /= 1024
    if unit == "%" and v < 1:
        return "%.2f" % v
    return "%.1f" % v


def cell(values, unit):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a", None
    med = statistics.median(values)
    text = "%s %s" % (number(med, unit), unit)
    if len(values) > 1:
        text += " (%s–%s)" % (number(min(values), unit), number(max(values), unit))
    return text, med


def table(game_runs, floor_runs):
    out = ["| what | the game | the floor | ratio |", "|---|---|---|---|"]
    for label, gkey, fkey, unit in ROWS:
        gtext, gmed = cell([r.get(gkey) for r in game_runs], unit)
        ftext, fmed = cell([r.get(fkey) for r in floor_runs], unit)
        ratio = "%.2f" % (gmed / fmed) if gmed is not None and fmed else "n/a"
        out.append("| %s | %s | %s | %s |" % (label, gtext, ftext, ratio))
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build", nargs="?", default=os.path.join(REPO, "build"))
    ap.add_argument("runs", nargs="?", type=int)
    ap.add_argument("--quick", action="store_true", help="one run, short holds: a smoke test")
    ap.add_argument("--keep", help="keep the logs, frame logs and each run's figures (runs.json) here")
    opts = ap.parse_args()
    opts.runs = opts.runs or (1 if opts.quick else 5)
    opts.settle, opts.measure = (0.5, 1.0) if opts.quick else (1.0, 4.0)
    opts.floor_warmup, opts.floor_measure = (0.5, 1.0) if opts.quick else (2.0, 4.0)
    opts.game = os.path.join(opts.build, "quorl-quiz")
    opts.floor = os.path.join(opts.build, "bench", "quorl-perf-floor")
    for binary in (opts.game, opts.floor):
        if not os.access(binary, os.X_OK):
            sys.exit("perf.py: no %s (build with the benchmarks on)" % binary)
    opts.assets = os.path.join(opts.build, "bench", "perf-floor-assets")
    if not os.path.exists(os.path.join(opts.assets, "Roboto-Bold.ttf")):
        subprocess.run([sys.executable, os.path.join(HERE, "floor", "make_assets.py"), opts.assets], check=True)

    work = opts.keep or tempfile.mkdtemp(prefix="quorl-perf.")
    os.makedirs(work, exist_ok=True)
    xvfb, display = start_xvfb()
    env = {k: v for k, v in os.environ.items() if not k.startswith(("SDL_", "QUORL_"))}
    env.update(DISPLAY=display, SDL_FRAMEBUFFER_ACCELERATION="0", SDL_AUDIODRIVER="dummy",
               QUORL_REPORT_FIRST_FRAME="1", QUORL_CONTENT=os.path.join(REPO, "content"))
    started = monotonic()
    game_runs, floor_runs = [], []
    try:
        for run in range(1, opts.runs + 1):
            floor = run_floor(opts, env, work, "floor-%d" % run, SMALL, True)
            floor["hwm_small_kb"] = floor.pop("hwm_kb")
            game = play_game(opts, env, work, run)
            game.update(big_game(opts, env, work, run))
            floor["hwm_big_kb"] = run_floor(opts, env, work, "floor-big-%d" % run, BIG, False)["hwm_kb"]
            game.pop("quiz_span", None)
            game_runs.append(game)
            floor_runs.append(floor)
            print("run %d/%d done at %.0f s: game %s; floor %s" % (
                run, opts.runs, monotonic() - started,
                ", ".join("%s %.1f" % kv for kv in sorted(game.items()) if kv[1] is not None),
                ", ".join("%s %.1f" % kv for kv in sorted(floor.items()) if kv[1] is not None)),
                file=sys.stderr, flush=True)
    except Failure as e:
        sys.exit("perf.py: %s (logs in %s)" % (e, work))
    finally:
        xvfb.terminate()
        xvfb.wait()
        if opts.keep:
            with open(os.path.join(work, "runs.json"), "w") as f:
                json.dump({"game": game_runs, "floor": floor_runs}, f, indent=1)
        else:
            shutil.rmtree(work, ignore_errors=True)

    with_log = any(k in r for r in game_runs for k in FROM_LOG)
    print("The game (%s) and the floor, %d × %d window, SDL software renderer "
          "(SDL_FRAMEBUFFER_ACCELERATION=0), Xvfb, this machine; median of %d run%s (min–max)%s.\n" % (
              opts.game, SMALL[0], SMALL[1], opts.runs, "" if opts.runs == 1 else "s",
              ", short holds (--quick)" if opts.quick else ""))
    print(table(game_runs, floor_runs))
    print("\nThe floor draws its busy quiz screen every frame: one steady CPU figure for every "
          "screen, and its longest frame (render and present) against each of the game's.")
    if not with_log:
        print("This game writes no frame log (QUORL_FRAME_LOG): no frame times.")
    elif any(r.get("interval_p99_ms") is None for r in game_runs):
        print("The game's frame log came in bursts, not a line as each frame ends: no frame interval.")
    # Without the frame log, the frame rows may be missing; with it, none but
    # the interval (a log written through a buffer cannot time its frames).
    needed = [(label, key) for label, key, _, _ in ROWS
              if key not in FROM_LOG or (with_log and key != "interval_p99_ms")]
    missing = [label for label, key in needed if any(r.get(key) is None for r in game_runs)]
    if missing:
        sys.exit("perf.py: not measured: " + ", ".join(missing))


if __name__ == "__main__":
    main()
