"""Starts the real client (a test-hook build) under a private Xvfb for benchmarks."""
import os
import shutil
import subprocess
import tempfile
import time


def ensure_session_bus():
    """Re-runs the benchmark inside a D-Bus session when there is none, as on a desktop:
    without one, GLib starts a bus of its own at the client's start and the figures lie."""
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS") and shutil.which("dbus-run-session"):
        import sys
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])


class Desktop:
    """An Xvfb display with openbox, torn down on exit."""

    def __init__(self, size="1600x1000"):
        self.size = size

    def __enter__(self):
        for n in range(150, 200):
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                break
        self.display = f":{n}"
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", f"{self.size}x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env = dict(os.environ, DISPLAY=self.display)
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], env=env, capture_output=True).returncode == 0:
                break
            time.sleep(0.05)
        self.wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.3)
        return self

    def __exit__(self, *exc):
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait()


def client_env(display, script_file=None, windows=""):
    home = tempfile.mkdtemp(prefix="vostrel-bench-")
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=f"{home}/.config",
               XDG_DATA_HOME=f"{home}/.local/share", XDG_CACHE_HOME=f"{home}/.cache", NO_AT_BRIDGE="1")
    if script_file:
        env["VOSTREL_TEST_SCRIPT"] = script_file
        env["VOSTREL_TEST_WINDOWS"] = windows
    return env, home


def run_script(build, display, script, windows="main", timeout=120, args=()):
    """Runs the client with `script` injected; returns (stdout lines, elapsed seconds)."""
    with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False) as f:
        f.write(script)
    env, home = client_env(display, f.name, windows)
    start = time.monotonic()
    try:
        out = subprocess.run([f"{build}/vostrel", *args], env=env, capture_output=True, text=True, timeout=timeout)
    finally:
        os.unlink(f.name)
        shutil.rmtree(home, ignore_errors=True)
    return out.stdout.splitlines(), time.monotonic() - start


def descendants(pid):
    """The process and all of its descendants."""
    out = subprocess.run(["ps", "-e", "-o", "pid=,ppid="], capture_output=True, text=True).stdout
    children = {}
    for line in out.splitlines():
        p, pp = map(int, line.split())
        children.setdefault(pp, []).append(p)
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def pss_kib(pid):
    """Proportional set size of one process in KiB (0 when it is gone)."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""
