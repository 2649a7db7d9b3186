#!/usr/bin/env bash
# Screenshots of the client's own windows under Xvfb, cut into regions a user would select, for
# the classifier's check on real images (all of them show text).
#   screenshots.sh BUILD OUTDIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
OUT=$(mkdir -p "$2" && cd "$2" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
TMP=$(mktemp -d)
export HOME=$TMP/home XDG_CONFIG_HOME=$TMP/home/.config XDG_DATA_HOME=$TMP/home/.local/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
export NO_AT_BRIDGE=1 LANG=C.UTF-8
DNUM=$((90 + RANDOM % 100))
Xvfb ":$DNUM" -screen 0 1400x900x24 -nolisten tcp >"$TMP/xvfb.log" 2>&1 &
XPID=$!
export DISPLAY=":$DNUM"
cleanup() {
    [ -n "${CPID:-}" ] && kill "$CPID" 2>/dev/null || true
    [ -n "${WPID:-}" ] && kill "$WPID" 2>/dev/null || true
    kill "$XPID" 2>/dev/null || true
    rm -rf "$TMP"
}
trap cleanup EXIT
sleep 1
openbox >/dev/null 2>&1 &
WPID=$!
sleep 1
shot() { import -window root "$TMP/$1.png"; }
"$BUILD/vostrel" >/dev/null 2>&1 &
CPID=$!
sleep 8
shot main
/usr/bin/python3 "$HERE/cut_screens.py" "$OUT" "$TMP/main.png"
