# The updater against a loopback update server with a key pair made here: a per-user install
# takes a good package and the relaunched client is the new version; a tampered package and
# one signed by another key are refused and the installed program stays as it was.
OLD=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
IFS=. read -r major minor patch <<<"$OLD"
NEXT="$major.$minor.$((patch + 1))"
TOOLS=$E2E_ROOT/../../tools

# Two throw-away key pairs: the build's (the client trusts it) and a stranger's.
minisign -G -W -p "$CASE_DIR/key.pub" -s "$CASE_DIR/key.sec" >/dev/null || fail "minisign -G"
minisign -G -W -p "$CASE_DIR/other.pub" -s "$CASE_DIR/other.sec" >/dev/null || fail "minisign -G"
PUB=$(sed -n 2p "$CASE_DIR/key.pub")

# The update server.
WWW=$CASE_DIR/www
mkdir -p "$WWW/updater"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$WWW" >"$CASE_DIR/www.log" 2>&1 &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null' EXIT
wait_for 'grep -q " port " "$CASE_DIR/www.log"' 10 || fail "update server did not start"
PORT=$(sed -nE 's/.* port ([0-9]+) .*/\1/p' "$CASE_DIR/www.log" | head -n 1)

# The next release's package: the per-user folder with the next client in it.
cmake --install "$BUILD" --component folder --prefix "$CASE_DIR/next" --strip >/dev/null || fail "install next"
strip -o "$CASE_DIR/next/vostrel/vostrel" "$BUILD/next-release/vostrel" || fail "next client"
tar -czf "$WWW/package.tar.gz" -C "$CASE_DIR/next" vostrel
cp "$WWW/package.tar.gz" "$CASE_DIR/package.good"
sign() {  # sign KEY: the manifest offers the served package, signed by KEY
    "$TOOLS/sign-update" --key "$1" --version "$NEXT" --notes <(printf 'Faster.\n<b>plain</b>') \
        --url "http://127.0.0.1:$PORT/package.tar.gz" --manifest "$WWW/updater/update.json" \
        "$CASE_DIR/package.good" </dev/null || fail "sign-update"
}

fresh_install() {
    rm -rf "$CASE_DIR/opt"
    cmake --install "$BUILD" --component folder --prefix "$CASE_DIR/opt" --strip >/dev/null || fail "install"
    INSTALLED_SUM=$(sha256sum <"$CASE_DIR/opt/vostrel/vostrel")
}

cat >"$CASE_DIR/update.js" <<JS
(async () => {
  const version = await __vostrel.invoke('plugin:app|version');
  if (version !== '$OLD') {
    __vostrel.report({ phase: 'relaunched', version });
    // Long enough for the start to remove the previous version.
    return setTimeout(() => __vostrel.exit(0), 1500);
  }
  __vostrel.report({ phase: 'check', check: await __vostrel.invoke('plugin:updater|check') });
  try {
    await __vostrel.invoke('plugin:updater|download_and_install');
  } catch (error) {
    __vostrel.report({ phase: 'refused', error: String(error) });
    return __vostrel.exit(0);
  }
  __vostrel.report({ phase: 'installed' });
  await __vostrel.invoke('plugin:process|relaunch');
})().catch((error) => {
  __vostrel.report({ phase: 'failed', error: String(error) });
  __vostrel.exit(3);
});
JS

run_installed() {
    VOSTREL_TEST_SCRIPT=$CASE_DIR/update.js VOSTREL_TEST_WINDOWS=main \
        VOSTREL_TEST_UPDATE_ENDPOINT="http://127.0.0.1:$PORT/updater/update.json" \
        VOSTREL_TEST_UPDATE_PUBKEY="$PUB" \
        timeout -k 2 60 "$CASE_DIR/opt/vostrel/vostrel" >"$CASE_DIR/out.txt" 2>"$CASE_DIR/err.txt"
    local rc=$?
    cat "$CASE_DIR/out.txt"
    [ $rc -eq 0 ] || fail "client ended with $rc"
}

left_beside() { ls -A "$CASE_DIR/opt" | grep -v '^vostrel$'; }

# A good package installs, and the relaunched client is the new version.
fresh_install
sign "$CASE_DIR/key.sec"
run_installed
check=$(reports main 1)
[ "$(json_get "$check" 'v["phase"]')" = check ] || fail "no check: $check"
expected="{'available': True, 'version': '$NEXT', 'currentVersion': '$OLD', 'body': 'Faster.\\n<b>plain</b>', 'managed': False}"
[ "$(json_get "$check" "v['check'] == $expected")" = true ] ||
    fail "check answered $check"
[ "$(reports main 2)" = '{"phase":"installed"}' ] || fail "not installed: $(reports main 2)"
[ "$(reports main 3)" = "{\"phase\":\"relaunched\",\"version\":\"$NEXT\"}" ] || fail "relaunch: $(reports main 3)"
cmp -s "$CASE_DIR/opt/vostrel/vostrel" "$CASE_DIR/next/vostrel/vostrel" || fail "the new client is not installed"
[ -z "$(left_beside)" ] || fail "left beside the install after the new version started: $(left_beside)"

# A package changed after signing, and one signed by another key, are refused.
for road in tampered stranger; do
    fresh_install
    cp "$CASE_DIR/package.good" "$WWW/package.tar.gz"
    if [ $road = tampered ]; then
        sign "$CASE_DIR/key.sec"
        python3 - "$WWW/package.tar.gz" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
data[len(data) // 2] ^= 0x01
open(path, 'wb').write(data)
PY
        expected="the package's signature does not verify"
    else
        sign "$CASE_DIR/other.sec"
        expected="signed with another key"
    fi
    run_installed
    refused=$(reports main 2)
    [ "$(json_get "$refused" 'v["phase"]')" = refused ] || fail "$road: not refused: $refused"
    [[ "$(json_get "$refused" 'v["error"]')" == *"$expected"* ]] || fail "$road: refused with $refused"
    [ "$(sha256sum <"$CASE_DIR/opt/vostrel/vostrel")" = "$INSTALLED_SUM" ] || fail "$road: the program changed"
    [ -z "$(left_beside)" ] || fail "$road: left beside the install: $(left_beside)"
    grep -q "update failed: the update is refused" "$LOG_FILE" || fail "$road: not logged"
done
