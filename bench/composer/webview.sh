#!/usr/bin/env bash
# Composes 10,000 lines inside the real client's web view and prints the figures.
# Usage: bench/composer/webview.sh BUILD_DIR   (a build with -DVOSTREL_TEST_HOOKS=ON)
# Needs Xvfb; prints figures only and never fails on time.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(realpath "${1:?usage: webview.sh BUILD_DIR}")
WORK=$(mktemp -d /tmp/vostrel-bench-composer.XXXXXX)
XVFB_PID=
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

"$HERE/../../web/node_modules/.bin/esbuild" "$HERE/webview.mjs" --bundle --format=iife \
    --log-level=warning --outfile="$WORK/t.js"

for n in $(seq 150 199); do [ -e "/tmp/.X11-unix/X$n" ] || break; done
Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
VOSTREL_TEST_SCRIPT=$WORK/t.js VOSTREL_TEST_WINDOWS=main NO_AT_BRIDGE=1 \
    timeout -k 2 120 dbus-run-session -- "$BUILD/vostrel" --hidden >"$WORK/out.txt" 2>"$WORK/err.txt" || true
line=$(grep '^TEST main ' "$WORK/out.txt" | tail -1 | sed 's/^TEST main //')
if [ -z "$line" ]; then
    echo "no figures: the client did not report (see its error output below)" >&2
    tail -20 "$WORK/err.txt" >&2
    exit 1
fi
python3 -c 'import json,sys; print("\n".join(json.loads(sys.argv[1])))' "$line"
