#!/usr/bin/env bash
# The browser build of Deflect (emscripten, WebGL 2) in build-web/:
#
#   scripts/web.sh build    installs what is missing, builds the libraries once and the page
#   scripts/web.sh serve    serves the page on 127.0.0.1 (PORT, default 8080) and prints the address
#   scripts/web.sh test     the browser tests in headless chromium, then the engine's tests under node
#   scripts/web.sh unit     the engine's tests under node only
#   scripts/web.sh bench    the benchmark page's figures: first frame, frames per second, file sizes
#
# The UI atlas comes from the desktop build (build/, its baker rasterises SVG), so the desktop build
# must be configured first; `make web` does that.
set -euo pipefail
cd "$(dirname "$0")/.."
web=build-web
export NODE_PATH=/usr/share/nodejs
export JOBS=${JOBS:-$(nproc)}

build() {
  local start=$SECONDS
  ./scripts/web-deps.sh "$web/deps"
  cmake --build build --target deflect_ui_atlas >/dev/null
  if [ ! -f "$web/build.ninja" ]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    emcmake cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
  fi
  cmake --build "$web" -j "$JOBS"
  echo "Web build ready in $web/ ($((SECONDS - start)) s)"
}

serve() {
  local port=${PORT:-8080}
  echo "Deflect is served at http://127.0.0.1:$port/ (Ctrl+C stops)."
  echo "On a phone: forward the port (adb reverse tcp:$port tcp:$port) and open the same address."
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web"
}

# Left out under node, which has no fork(), no file lock between processes, and emscripten's file
# system names an unusable folder "File exists" where Linux says "Not a directory".
node_lacks='DataFolderLock\.|KilledWriterLosesNoCompletedWrite|UnusableFolderFallsBackToMemoryWithAnError'

unit() {
  (cd "$web" && ctest --output-on-failure -j "$JOBS" -E "$node_lacks")
}

browser() {
  node web/tests/browser-tests.mjs "$web" "$@"
}

case ${1:-} in
  build) build ;;
  serve) serve ;;
  unit) unit ;;
  test)
    start=$SECONDS
    browser
    unit
    echo "Web tests passed ($((SECONDS - start)) s)"
    ;;
  bench) node web/tests/bench.mjs "$web" ;;
  *) sed -n '2,12p' "$0" >&2; exit 2 ;;
esac
