# Helpers for end-to-end cases. Sourced by tests/e2e/run inside each case's own shell.
# Set by the runner: BUILD (build folder), CASE_DIR (scratch folder of this case), DISPLAY.

fail() {
    [ -n "${SHOT_ON_FAIL:-}" ] && import -window root "$SHOT_ON_FAIL" 2>/dev/null
    echo "FAILED: $*" >&2
    exit 1
}

# A fresh home for the client: its settings, lock, identity and logs start empty.
new_home() {
    export HOME=$CASE_DIR/home
    export XDG_CONFIG_HOME=$HOME/.config
    export XDG_DATA_HOME=$HOME/.local/share
    export XDG_CACHE_HOME=$HOME/.cache
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    export CONFIG_DIR=$XDG_CONFIG_HOME/com.kavro.vostrelwin
    export LOG_FILE=$CONFIG_DIR/logs/Vostrel.log
    export LANG=C.UTF-8
}

# run_client SCRIPT [WINDOWS] [TIMEOUT_S] [ARGS...]
# Starts the client with SCRIPT injected into WINDOWS (comma list, default all) and waits for
# it to end (the script calls __vostrel.exit) or for the time-out. Output: $CASE_DIR/out.txt;
# returns the client's exit code (124 on time-out).
run_client() {
    local script=$1 windows=${2:-} timeout_s=${3:-30}
    shift 3 2>/dev/null || shift $#
    VOSTREL_TEST_SCRIPT=$script VOSTREL_TEST_WINDOWS=$windows \
        timeout -k 2 "$timeout_s" "$BUILD/vostrel" "$@" >"$CASE_DIR/out.txt" 2>"$CASE_DIR/err.txt"
    local rc=$?
    cat "$CASE_DIR/err.txt" >&2
    return $rc
}

# Starts the client in the background; its pid is in CLIENT_PID.
start_client() {
    local script=${1:-} windows=${2:-}
    shift 2 2>/dev/null || shift $#
    VOSTREL_TEST_SCRIPT=$script VOSTREL_TEST_WINDOWS=$windows \
        "$BUILD/vostrel" "$@" >"$CASE_DIR/out.txt" 2>"$CASE_DIR/err.txt" &
    CLIENT_PID=$!
}

stop_client() {
    [ -n "${CLIENT_PID:-}" ] || return 0
    kill "$CLIENT_PID" 2>/dev/null
    wait "$CLIENT_PID" 2>/dev/null
    CLIENT_PID=
}

# The JSON reported by a window: reports LABEL [N] → Nth (1-based, default last) report.
reports() {
    local label=$1 n=${2:-}
    local lines
    lines=$(grep -E "^TEST $label " "$CASE_DIR/out.txt" | sed -E "s/^TEST $label //")
    if [ -n "$n" ]; then sed -n "${n}p" <<<"$lines"; else tail -n 1 <<<"$lines"; fi
}

# wait_for CONDITION_COMMAND [TIMEOUT_S]: polls until the command succeeds.
wait_for() {
    local cond=$1 timeout_s=${2:-15} i
    for i in $(seq $((timeout_s * 10))); do
        eval "$cond" && return 0
        sleep 0.1
    done
    return 1
}

# X window ids of the client's windows with the given title.
client_windows() {
    xdotool search --all --onlyvisible --pid "${1:-$CLIENT_PID}" --name "${2:-.}" 2>/dev/null
}

# jq-like access to a report without extra packages: json_get JSON EXPR (python expression on v)
json_get() {
    python3 -c 'import json,sys; v=json.loads(sys.argv[1]); print(json.dumps(eval(sys.argv[2])) if not isinstance(eval(sys.argv[2]), str) else eval(sys.argv[2]))' "$1" "$2"
}

# bundle_driver NAME: packs $CASE_DIR/driver.mjs and the web modules it imports (the aliases
# "@" and "@shell" as the web build has them) into one script, $CASE_DIR/out/NAME.js, for
# run_client. VITE_* variables in the environment reach the modules as in the web build.
bundle_driver() {
    local name=$1 web
    web=$(cd "$E2E_ROOT/../../web" && pwd)
    NAME=$name CASE_DIR=$CASE_DIR WEB=$web bash -c 'cd "$WEB" && exec node --input-type=module -e "$0"' '
import { build } from "vite";
const web = process.env.WEB, dir = process.env.CASE_DIR, name = process.env.NAME;
await build({
  configFile: false, root: web, logLevel: "warn",
  resolve: { alias: { "@shell": web + "/../shell/js", "@": web } },
  define: { "process.env.NODE_ENV": JSON.stringify("production") },
  build: { outDir: dir + "/out", emptyOutDir: true, minify: false,
           lib: { entry: dir + "/driver.mjs", formats: ["iife"], name, fileName: () => name + ".js" } },
});' >"$CASE_DIR/bundle.log" 2>&1 || { cat "$CASE_DIR/bundle.log" >&2; fail "bundle"; }
}

# Steps a driver reports as {"step": NAME, ...}: step_of NAME prints the last such report;
# await_step NAME [SECONDS] waits for it and fails at once when the step "error" comes instead.
step_of() { grep "\"step\":\"$1\"" "$CASE_DIR/out.txt" | tail -1 | sed -E 's/^TEST [a-z]+ //'; }
await_step() {
    wait_for "grep -qE '\"step\":\"($1|error)\"' '$CASE_DIR/out.txt'" "${2:-30}" ||
        fail "no step $1: $(tail -3 "$CASE_DIR/out.txt")"
    grep -q '"step":"error"' "$CASE_DIR/out.txt" && fail "$(step_of error)"
    return 0
}

# resume_driver: presses F9 in the client's main window until the driver, waiting in
# tools/batch-driver.js's `resumed()`, says it went on (a key pressed while a dialog was still
# closing can miss the window).
resume_driver() {
    local w before attempt
    before=$(grep -c '"step":"resumed"' "$CASE_DIR/out.txt")
    for attempt in 1 2 3 4 5 6 7 8; do
        w=$(client_windows "$CLIENT_PID" | head -1)
        [ -n "$w" ] && xdotool windowactivate --sync "$w" 2>/dev/null
        xdotool key --clearmodifiers F9
        wait_for "[ \$(grep -c '\"step\":\"resumed\"' '$CASE_DIR/out.txt') -gt $before ]" 2 && return 0
    done
    fail "the driver did not resume"
}

# screenshot NAME: the whole screen as $VOSTREL_E2E_SHOTS/NAME.png when that folder is given.
screenshot() {
    [ -n "${VOSTREL_E2E_SHOTS:-}" ] || return 0
    mkdir -p "$VOSTREL_E2E_SHOTS"
    import -window root "$VOSTREL_E2E_SHOTS/$1.png"
}

# start_stack DIR: the service and the fake vendors (tests/service/start-stack) on free ports,
# exported as SPORT and VPORT. A port found free can be taken by another program before the
# stack binds it (the machine runs many tests at once), so a start that fails is tried again
# on other ports.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
start_stack() {
    local attempt
    for attempt in 1 2 3; do
        SPORT=$(free_port)
        VPORT=$(free_port)
        [ "$SPORT" != "$VPORT" ] || continue
        VOSTREL_SERVICE_BIN=$BUILD/vostrel-service "$E2E_ROOT/../service/start-stack" "$1" "$SPORT" "$VPORT" >/dev/null &&
            { export SPORT VPORT; return 0; }
    done
    return 1
}

# start_stack_case: the set-up of a case that drives a page against the local stack: works in
# $CASE_DIR, starts the stack (stopped, with the client, when the case ends) and gives the client
# English settings.
start_stack_case() {
    cd "$CASE_DIR" || fail "no case folder"
    start_stack "$CASE_DIR/stack" || fail "the service did not start"
    trap 'stop_client; "$E2E_ROOT/../service/start-stack" --stop "$CASE_DIR/stack"' EXIT
    mkdir -p "$CONFIG_DIR"
    echo '{"locale":"en"}' >"$CONFIG_DIR/settings.json"
}

# batch_driver_head: the start of a driver script for the batch pages: the local service's
# address and tools/batch-driver.js.
batch_driver_head() {
    echo "window.__batchEnv = { api: 'http://127.0.0.1:$SPORT/api/', vendorHosts: '127.0.0.1' };"
    cat "$E2E_ROOT/tools/batch-driver.js"
}
