# CPack makes the .deb and the update package from this build. dpkg-deb shows the computed
# dependencies and the files; the .deb installs into a throwaway root whose package database
# is this machine's (so the dependencies must be met by what is installed), and the installed
# client starts, finds itself managed by the package manager and refuses to replace itself.
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
out=$CASE_DIR/packages
(cd "$BUILD" && cpack -G "DEB;TGZ" -B "$out") >"$CASE_DIR/cpack.log" 2>&1 ||
    { tail -20 "$CASE_DIR/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/vostrel_"$VERSION"_*.deb) || fail "no .deb"
tgz=$(ls "$out"/vostrel-"$VERSION"-linux-*.tar.gz) || fail "no update package"

info=$(dpkg-deb --info "$deb")
echo "$info"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for lib in libgtk-3-0 libwebkit2gtk-4.1-0 libayatana-appindicator3-1 libkeybinder-3.0-0 \
    libsodium23 libcurl4 libarchive13 libbrotli1 libtesseract5 libx11-6 libxrandr2 libc6; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
grep -q "^ Package: vostrel$" <<<"$info" || fail "package name"
grep -q "^ Version: $VERSION$" <<<"$info" || fail "version"
grep -q "^ Recommends: .*tesseract-ocr-eng" <<<"$info" || fail "language data not recommended"

contents=$(dpkg-deb --contents "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
for path in ./usr/lib/vostrel/vostrel ./usr/lib/vostrel/screencapture \
    "./usr/bin/vostrel -> ../lib/vostrel/vostrel" \
    ./usr/share/applications/com.kavro.vostrel.desktop \
    ./usr/share/metainfo/com.kavro.vostrel.metainfo.xml \
    ./usr/lib/vostrel/lib/libvostrel-ocr.so \
    ./usr/lib/vostrel/lib/libonnxruntime.so.1 ./usr/share/vostrel/ocr-models/det.onnx \
    ./usr/share/vostrel/ocr-models/rec.onnx ./usr/share/vostrel/ocr-models/keys.txt \
    ./usr/share/vostrel/ocr-models/LICENSES.md; do
    grep -qxF "$path" <<<"$contents" || fail "the .deb lacks $path"
done
for size in 16 22 24 32 48 64 128 256; do
    grep -qxF "./usr/share/icons/hicolor/${size}x${size}/apps/com.kavro.vostrel.png" <<<"$contents" ||
        fail "no ${size}px icon"
done

# The update package is one self-contained per-user folder.
listing=$(tar -tzf "$tgz")
for path in vostrel/vostrel vostrel/screencapture vostrel/per-user-install \
    vostrel/lib/libvostrel-ocr.so vostrel/lib/libonnxruntime.so.1 \
    vostrel/share/vostrel/ocr-models/rec.onnx; do
    grep -qxF "$path" <<<"$listing" || fail "the update package lacks $path"
done
[ -z "$(grep -v '^vostrel/' <<<"$listing")" ] || fail "the update package holds more than vostrel/"

# Install into a throwaway root.
root=$CASE_DIR/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
dpkg --root="$root" --log=/dev/null -i "$deb" || fail "dpkg -i"
dpkg --root="$root" -s vostrel | grep -q "^Status: install ok installed" || fail "not installed"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.kavro.vostrel.metainfo.xml" ||
    fail "AppStream metadata"

# Its client starts under Xvfb; with a manifest offering nothing newer the check works, and an
# installation is refused because the package manager owns the program.
mkdir -p "$CASE_DIR/www/updater"
printf '{"version": "%s", "platforms": {}}' "$VERSION" >"$CASE_DIR/www/updater/update.json"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$CASE_DIR/www" >"$CASE_DIR/www.log" 2>&1 &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null' EXIT
wait_for 'grep -q " port " "$CASE_DIR/www.log"' 10 || fail "update server did not start"
PORT=$(sed -nE 's/.* port ([0-9]+) .*/\1/p' "$CASE_DIR/www.log" | head -n 1)
cat >"$CASE_DIR/deb.js" <<'JS'
(async () => {
  const check = await __vostrel.invoke('plugin:updater|check');
  const install = await __vostrel.invoke('plugin:updater|download_and_install').then(
    () => 'installed',
    (error) => String(error),
  );
  // Answered from inside the offline recogniser's module, which the installed client loads
  // from its own lib/ folder.
  const ocr = await __vostrel.invoke('local_ocr', { lang: 'xx-XX', dataurl: 'data:,' }).then(
    () => 'answered',
    (error) => String(error),
  );
  __vostrel.report({ version: await __vostrel.invoke('plugin:app|version'), check, install, ocr });
})();
JS
VOSTREL_TEST_SCRIPT=$CASE_DIR/deb.js VOSTREL_TEST_WINDOWS=main \
    VOSTREL_TEST_UPDATE_ENDPOINT="http://127.0.0.1:$PORT/updater/update.json" \
    "$root/usr/bin/vostrel" >"$CASE_DIR/out.txt" 2>"$CASE_DIR/err.txt" &
CLIENT_PID=$!
wait_for '[ -n "$(client_windows "$CLIENT_PID" "^Vostrel$")" ]' 20 || fail "the installed client shows no window"
wait_for '[ -n "$(reports main)" ]' 20 || fail "no report"
import -window root "$CASE_DIR/deb-client.png" 2>/dev/null
stop_client
r=$(reports main)
[ "$(json_get "$r" 'v["version"]')" = "$VERSION" ] || fail "version: $r"
[ "$(json_get "$r" 'v["check"]["available"] is False and v["check"]["managed"] is True')" = true ] ||
    fail "check: $r"
[[ "$(json_get "$r" 'v["install"]')" == *"package manager updates it"* ]] || fail "install: $r"
[ "$(json_get "$r" 'v["ocr"]')" = "unsupported recognition language: xx-XX" ] || fail "offline module: $r"
[ -z "$(ls -A "$root/usr/lib" | grep -v '^vostrel$')" ] || fail "something was written beside the install"
