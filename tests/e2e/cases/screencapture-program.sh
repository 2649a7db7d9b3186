# The companion screenshot program on its own, driven like a user would: the printed PNG must
# be exactly the selected region of a known picture, across two monitors of different sizes,
# frozen in "general" mode and live in "dynamic" mode; cancelling prints nothing; input held by
# another program, a display that goes away or a server that cannot show the overlay ends it
# with a message and exit code 1.
SC=$BUILD/screencapture
[ -x "$SC" ] || fail "no companion program at $SC"

# --- helpers -------------------------------------------------------------------------------
cat >"$CASE_DIR/desk.py" <<'PY'
# Known picture as the root window's background, and optional RandR monitors (WxH+X+Y), kept
# while this runs: monitors set by a client go away with its connection. "paint SALT" on
# standard input repaints with another picture.
import ctypes, sys
x11, xr = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXrandr.so.2")
P, UL, I, U = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
class Monitor(ctypes.Structure):
    _fields_ = [("name", UL), ("primary", I), ("automatic", I), ("noutput", I), ("x", I), ("y", I),
                ("width", I), ("height", I), ("mwidth", I), ("mheight", I), ("outputs", ctypes.POINTER(UL))]
class Resources(ctypes.Structure):
    _fields_ = [("timestamp", UL), ("config_timestamp", UL), ("ncrtc", I), ("crtcs", P),
                ("noutput", I), ("outputs", ctypes.POINTER(UL))]
def sig(f, res, *args): f.restype, f.argtypes = res, list(args)
sig(x11.XOpenDisplay, P, P); sig(x11.XDefaultScreen, I, P); sig(x11.XRootWindow, UL, P, I)
sig(x11.XDefaultVisual, P, P, I); sig(x11.XDefaultDepth, I, P, I); sig(x11.XDefaultGC, P, P, I)
sig(x11.XDisplayWidth, I, P, I); sig(x11.XDisplayHeight, I, P, I)
sig(x11.XInternAtom, UL, P, ctypes.c_char_p, I); sig(x11.XCreatePixmap, UL, P, UL, U, U, U)
sig(x11.XCreateImage, P, P, P, U, I, I, ctypes.c_char_p, U, U, I, I)
sig(x11.XPutImage, I, P, UL, P, P, I, I, I, I, U, U)
sig(x11.XSetWindowBackgroundPixmap, I, P, UL, UL); sig(x11.XClearWindow, I, P, UL); sig(x11.XSync, I, P, I)
sig(xr.XRRAllocateMonitor, ctypes.POINTER(Monitor), P, I)
sig(xr.XRRSetMonitor, None, P, UL, ctypes.POINTER(Monitor)); sig(xr.XRRGetScreenResources, ctypes.POINTER(Resources), P, UL)
d = x11.XOpenDisplay(None); s = x11.XDefaultScreen(d); root = x11.XRootWindow(d, s)
W, H = x11.XDisplayWidth(d, s), x11.XDisplayHeight(d, s)
for i, spec in enumerate(sys.argv[1:]):  # the first monitor takes over the server's output
    wh, x, y = spec.split("+"); w, h = map(int, wh.split("x"))
    m = xr.XRRAllocateMonitor(d, 1 if i == 0 else 0).contents
    m.name = x11.XInternAtom(d, b"TEST%d" % i, 0)
    m.x, m.y, m.width, m.height, m.mwidth, m.mheight = int(x), int(y), w, h, w // 4, h // 4
    if i == 0:
        m.noutput, m.primary = 1, 1
        m.outputs[0] = xr.XRRGetScreenResources(d, root).contents.outputs[0]
    xr.XRRSetMonitor(d, root, ctypes.byref(m))
keep = []
def paint(salt):
    # R = x mod 256, G = y + salt, B = x / 256 + 16 * (y / 256) + salt (all mod 256)
    depth = x11.XDefaultDepth(d, s)
    if depth == 16:  # 5-6-5 pixels, two bytes each
        import array
        px = array.array("H", bytes(2 * W * H))
        for y in range(H):
            for x in range(W):
                r, g, b = x & 255, (y + salt) & 255, ((x >> 8) + (y >> 8) * 16 + salt) & 255
                px[y * W + x] = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
        buf = px.tobytes()
    else:
        red, data = bytes(x & 255 for x in range(W)), bytearray(W * H * 4)
        for y in range(H):
            row = bytearray(W * 4)
            row[2::4], row[1::4] = red, bytes([(y + salt) & 255]) * W
            row[0::4] = bytes(((x >> 8) + (y >> 8) * 16 + salt) & 255 for x in range(W))
            data[y * W * 4:(y + 1) * W * 4] = row
        buf = bytes(data)
    keep.append(buf)
    image = x11.XCreateImage(d, x11.XDefaultVisual(d, s), depth, 2, 0, buf, W, H, 32, 0)
    pixmap = x11.XCreatePixmap(d, root, W, H, depth)
    x11.XPutImage(d, pixmap, x11.XDefaultGC(d, s), image, 0, 0, 0, 0, W, H)
    x11.XSetWindowBackgroundPixmap(d, root, pixmap); x11.XClearWindow(d, root); x11.XSync(d, 0)
paint(0)
print("ready", flush=True)
for line in sys.stdin:
    if line.startswith("paint "):
        paint(int(line.split()[1])); print("painted", flush=True)
PY

cat >"$CASE_DIR/check_png.py" <<'PY'
# check_png.py FILE X Y W H SALT [DEAD_X,DEAD_Y,DEAD_W,DEAD_H ...]: FILE holds one line, the
# Base64 of an 8-bit RGB PNG of W x H that must equal desk.py's picture (SALT) from (X, Y),
# black inside the dead rectangles (where no monitor is). DEPTH=16: as a 5-6-5 screen shows it.
import base64, struct, sys, zlib
def decode_png(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8]); body = data[pos + 8:pos + 8 + n]; pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, ctype, interlace) == (8, 2, 0), "not 8-bit RGB"
        elif kind == b"IDAT": idat += body
    raw, stride, rows, prev = zlib.decompress(idat), w * 3, [], bytearray(w * 3)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a, b, c = (line[i - 3] if i >= 3 else 0), prev[i], (prev[i - 3] if i >= 3 else 0)
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line)); prev = line
    return w, h, rows
text = open(sys.argv[1], "rb").read()
assert text.count(b"\n") == 1 and text.endswith(b"\n"), "expected exactly one line"
x0, y0, W, H, salt = map(int, sys.argv[2:7])
dead = [tuple(map(int, r.split(","))) for r in sys.argv[7:]]
import os; depth16 = os.environ.get("DEPTH") == "16"
w, h, rows = decode_png(base64.b64decode(text[:-1], validate=True))
assert (w, h) == (W, H), "size %dx%d, expected %dx%d" % (w, h, W, H)
bad = 0
for y in range(h):
    for x in range(w):
        X, Y = x0 + x, y0 + y
        if any(dx <= X < dx + dw and dy <= Y < dy + dh for dx, dy, dw, dh in dead): want = (0, 0, 0)
        else: want = (X & 255, (Y + salt) & 255, ((X >> 8) + (Y >> 8) * 16 + salt) & 255)
        if depth16: want = tuple((v >> (8 - n)) * 255 // ((1 << n) - 1) for v, n in zip(want, (5, 6, 5)))
        got = tuple(rows[y][3 * x:3 * x + 3])
        if got != want:
            bad += 1
            if bad <= 3: print("pixel", X, Y, "is", got, "expected", want)
assert bad == 0, "%d pixels differ" % bad
PY

OWN_XVFB= DESK_PID= SC_PID= HOLD_PID= RUNNER_DISPLAY=$DISPLAY
cleanup_case() {
    exec 9>&- 2>/dev/null
    [ -n "$SC_PID" ] && kill "$SC_PID" 2>/dev/null
    [ -n "$HOLD_PID" ] && kill "$HOLD_PID" 2>/dev/null
    [ -n "$DESK_PID" ] && kill "$DESK_PID" 2>/dev/null
    [ -n "$OWN_XVFB" ] && kill "$OWN_XVFB" 2>/dev/null
    wait 2>/dev/null
    # The next case finds the runner's screen as it was.
    DISPLAY=$RUNNER_DISPLAY xsetroot -solid black 2>/dev/null
}
trap cleanup_case EXIT

# start_desk [MONITOR...]: the known picture on $DISPLAY; "desk_paint SALT" repaints it.
start_desk() {
    [ -n "$DESK_PID" ] && { exec 9>&-; wait "$DESK_PID" 2>/dev/null; }
    rm -f "$CASE_DIR/desk.in"; mkfifo "$CASE_DIR/desk.in"
    python3 "$CASE_DIR/desk.py" "$@" <"$CASE_DIR/desk.in" >"$CASE_DIR/desk.out" 2>&1 &
    DESK_PID=$!
    exec 9>"$CASE_DIR/desk.in"
    wait_for 'grep -q ready "$CASE_DIR/desk.out"' 20 || fail "desk did not start: $(cat "$CASE_DIR/desk.out")"
}
desk_paint() {
    local before
    before=$(grep -c painted "$CASE_DIR/desk.out")
    echo "paint $1" >&9
    wait_for '[ "$(grep -c painted "$CASE_DIR/desk.out")" -gt '"$before"' ]' 20 || fail "desk did not repaint"
}

# start_capture MODE: runs the program and waits until it holds pointer and keyboard.
start_capture() {
    # 9>&-: only the test may hold the desk's input open, or the desk never ends.
    "$SC" -mode "$1" >"$CASE_DIR/sc.out" 2>"$CASE_DIR/sc.err" 9>&- &
    SC_PID=$!
    wait_for "xdotool search --name '^screencapture\$' >/dev/null 2>&1" 10 ||
        fail "screencapture -mode $1 showed no window ($(cat "$CASE_DIR/sc.err"))"
}
# end_capture: waits for the program; fails unless it ends with 0 and a clean error output.
end_capture() {
    local rc
    wait_for '! kill -0 "$SC_PID" 2>/dev/null' 15 || fail "screencapture did not end"
    wait "$SC_PID"; rc=$?; SC_PID=
    [ $rc -eq 0 ] || fail "exit code $rc: $(cat "$CASE_DIR/sc.err")"
    [ -s "$CASE_DIR/sc.err" ] && fail "unexpected error output: $(cat "$CASE_DIR/sc.err")"
    return 0
}
# end_failed_capture WHAT: the program must end with 1, a message on the error output and
# nothing printed.
end_failed_capture() {
    local rc
    wait_for '! kill -0 "$SC_PID" 2>/dev/null' 15 || fail "$1: screencapture did not end"
    wait "$SC_PID"; rc=$?; SC_PID=
    [ $rc -eq 1 ] || fail "$1: exit code $rc"
    [ -s "$CASE_DIR/sc.err" ] || fail "$1: no message on the error output"
    [ -s "$CASE_DIR/sc.out" ] && fail "$1: printed something"
    return 0
}
drag() {
    xdotool mousemove "$1" "$2" mousedown 1 mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)) \
        mousemove "$3" "$4" mouseup 1
}

# --- two monitors of different sizes on a server of our own ---------------------------------
for n in $(seq 141 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
# Without MIT-SHM, so this server takes the plain road of reading and writing pixels; the
# runner's server below takes the shared-memory one.
Xvfb ":$n" -screen 0 2400x1000x24 -nolisten tcp -extension MIT-SHM >"$CASE_DIR/xvfb.log" 2>&1 &
OWN_XVFB=$!
export DISPLAY=":$n"
wait_for 'xdpyinfo >/dev/null 2>&1' 10 || fail "Xvfb :$n did not start"
# 1600x1000 at the left, 800x600 to its right, top-aligned: 800x400 of the root is shown by
# no monitor and must come back black.
start_desk 1600x1000+0+0 800x600+1600+0
DEAD=1600,600,800,400

echo "general: a region across both monitors and the gap"
start_capture general
drag 1500 500 1700 700
end_capture
python3 "$CASE_DIR/check_png.py" "$CASE_DIR/sc.out" 1500 500 200 200 0 $DEAD || fail "general region"

echo "general: while dragging, the picture is dimmed outside the selection, framed, its size shown"
start_capture general
xdotool mousemove 300 300 mousedown 1 mousemove 400 350 mousemove 500 400
sleep 0.3
import -window root -depth 8 ppm:"$CASE_DIR/overlay.ppm" || fail "cannot read the overlay"
xdotool mouseup 1
end_capture
python3 - "$CASE_DIR/overlay.ppm" <<'PY' || fail "overlay"
import sys
data = open(sys.argv[1], "rb").read()
magic, size, depth, pixels = data.split(b"\n", 3)
w = int(size.split()[0])
at = lambda x, y: tuple(pixels[3 * (y * w + x):3 * (y * w + x) + 3])
desk = lambda x, y: (x & 255, y & 255, ((x >> 8) + (y >> 8) * 16) & 255)
for x, y in [(100, 100), (1550, 900), (299, 350), (300, 299), (500, 350)]:
    assert at(x, y) in [tuple(v >> 1 for v in desk(x, y)), (30, 144, 255)], ("outside", x, y, at(x, y))
for x, y in [(300, 300), (400, 350), (499, 399)]:
    assert at(x, y) == desk(x, y), ("inside", x, y, at(x, y))
assert at(299, 350) == at(500, 350) == (30, 144, 255), "no frame around the selection"
# The size tag: white text on black, just above the selection.
tag = [at(x, y) for x in range(300, 400) for y in range(260, 300)]
assert tag.count((0, 0, 0)) > 200 and tag.count((255, 255, 255)) > 20, "no size tag"
PY

echo "general: the picture is the one at the start, dragged from bottom right to top left"
start_capture general
desk_paint 7
drag 1233 421 1001 300
end_capture
python3 "$CASE_DIR/check_png.py" "$CASE_DIR/sc.out" 1001 300 232 121 0 || fail "general froze nothing"

echo "general: the whole of the second monitor, up to its corner"
start_capture general
drag 1600 0 2399 599
end_capture
python3 "$CASE_DIR/check_png.py" "$CASE_DIR/sc.out" 1600 0 799 599 7 || fail "second monitor"

echo "an unknown mode text is taken as general"
desk_paint 0
start_capture sideways
desk_paint 9
drag 10 10 74 42
end_capture
python3 "$CASE_DIR/check_png.py" "$CASE_DIR/sc.out" 10 10 64 32 0 || fail "unknown mode"

echo "dynamic: the region as it is after the release"
start_capture dynamic
desk_paint 3
drag 700 200 1000 450
end_capture
python3 "$CASE_DIR/check_png.py" "$CASE_DIR/sc.out" 700 200 300 250 3 || fail "dynamic region"

# --- a 16-bit screen: pixel layouts other than 32-bit BGRX --------------------------------
kill "$OWN_XVFB"; wait "$OWN_XVFB" 2>/dev/null
Xvfb ":$n" -screen 0 640x480x16 -nolisten tcp >"$CASE_DIR/xvfb16.log" 2>&1 9>&- &
OWN_XVFB=$!
wait_for 'xdpyinfo >/dev/null 2>&1' 10 || fail "Xvfb :$n (16 bit) did not start"
start_desk
for mode in general dynamic; do
    echo "$mode on a 16-bit screen"
    start_capture $mode
    drag 40 30 300 250
    end_capture
    DEPTH=16 python3 "$CASE_DIR/check_png.py" "$CASE_DIR/sc.out" 40 30 260 220 0 || fail "$mode at 16 bits"
done

echo "the keyboard held by another program: a message on the error output, exit 1"
python3 -c '
import ctypes, time
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype, x.XOpenDisplay.argtypes = ctypes.c_void_p, [ctypes.c_void_p]
x.XDefaultRootWindow.restype, x.XDefaultRootWindow.argtypes = ctypes.c_ulong, [ctypes.c_void_p]
x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 3 + [ctypes.c_ulong]
d = x.XOpenDisplay(None)
print("grab", x.XGrabKeyboard(d, x.XDefaultRootWindow(d), 0, 1, 1, 0), flush=True)
time.sleep(60)' >"$CASE_DIR/hold.out" 2>&1 9>&- &
HOLD_PID=$!
wait_for 'grep -q "^grab 0$" "$CASE_DIR/hold.out"' 10 || fail "no keyboard grab: $(cat "$CASE_DIR/hold.out")"
"$SC" -mode general >"$CASE_DIR/sc.out" 2>"$CASE_DIR/sc.err" 9>&- &
SC_PID=$!
end_failed_capture "keyboard held elsewhere"
kill "$HOLD_PID"; wait "$HOLD_PID" 2>/dev/null; HOLD_PID=

echo "the display goes away during a capture: a message on the error output, exit 1"
start_capture general
kill "$OWN_XVFB"; wait "$OWN_XVFB" 2>/dev/null
end_failed_capture "display gone"

echo "a server short of memory refuses the overlay: a message on the error output, exit 1"
# 40 MB more than it holds now: a client is still served, a screen-sized pixmap (65 MB) is not.
Xvfb ":$n" -screen 0 5600x2900x24 -nolisten tcp -extension MIT-SHM >"$CASE_DIR/xvfb-small.log" 2>&1 9>&- &
OWN_XVFB=$!
wait_for 'xdpyinfo >/dev/null 2>&1' 10 || fail "Xvfb :$n (5600x2900) did not start"
prlimit --pid "$OWN_XVFB" --as=$((($(awk '/^VmSize/ {print $2}' "/proc/$OWN_XVFB/status") + 40000) * 1024)) ||
    fail "cannot limit the server's memory"
"$SC" -mode general >"$CASE_DIR/sc.out" 2>"$CASE_DIR/sc.err" 9>&- &
SC_PID=$!
end_failed_capture "no memory for the overlay"
kill "$OWN_XVFB"; wait "$OWN_XVFB" 2>/dev/null

# --- under the runner's window manager -----------------------------------------------------
export DISPLAY=$RUNNER_DISPLAY
start_desk
kill "$OWN_XVFB"; wait "$OWN_XVFB" 2>/dev/null; OWN_XVFB=

echo "dynamic under a window manager"
start_capture dynamic
drag 100 100 400 300
end_capture
python3 "$CASE_DIR/check_png.py" "$CASE_DIR/sc.out" 100 100 300 200 0 || fail "dynamic under openbox"

for mode in general dynamic; do
    echo "$mode: a click selects nothing; Escape then cancels with nothing printed"
    start_capture $mode
    xdotool mousemove 500 500 click 1
    sleep 0.3
    kill -0 "$SC_PID" 2>/dev/null || fail "$mode: a click ended the capture"
    xdotool key Escape
    end_capture
    [ -s "$CASE_DIR/sc.out" ] && fail "$mode: Escape printed something"

    echo "$mode: the right button cancels during a drag"
    start_capture $mode
    xdotool mousemove 200 200 mousedown 1 mousemove 300 300 click 3
    xdotool mouseup 1
    end_capture
    [ -s "$CASE_DIR/sc.out" ] && fail "$mode: right click printed something"
done

echo "no display: a message on the error output, exit 1, nothing printed"
for display in ":$n" ""; do  # a server that has gone, and none at all
    DISPLAY=$display "$SC" -mode general >"$CASE_DIR/sc.out" 2>"$CASE_DIR/sc.err"
    rc=$?
    [ $rc -eq 1 ] || fail "exit code $rc without a display ($display)"
    [ -s "$CASE_DIR/sc.err" ] || fail "no message without a display"
    [ -s "$CASE_DIR/sc.out" ] && fail "printed something without a display"
done
echo "all screencapture checks passed"
