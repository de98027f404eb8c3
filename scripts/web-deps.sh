#!/usr/bin/env bash
# Installs what the browser build needs and builds its libraries once with emscripten:
#   - Debian's emscripten, chromium (for the browser tests), node and npm, dpkg-dev and tcl (to unpack
#     and prepare the source packages);
#   - source entries for apt, so the SDL2, Bullet and SQLite sources come from the same Debian release;
#   - SDL2, Bullet and SQLite cross-built into PREFIX (default build-web/deps), with the header-only
#     libraries beside them;
#   - puppeteer-core for the browser tests, into web/tests/node_modules.
# Idempotent: every step checks its result first, so a second run does nothing.
#
#   scripts/web-deps.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=$(realpath -m "${1:-build-web/deps}")
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Packages. npm comes with some node builds and as its own package with Debian's node: ask only for what
# the machine lacks.
extra=(emscripten chromium dpkg-dev tcl python3)
command -v node >/dev/null || extra+=(nodejs)
command -v npm >/dev/null || extra+=(npm)
./scripts/install-deps.sh "${extra[@]}"

# Source entries: the machine's own Debian entries with the source type.
src_list=/etc/apt/sources.list.d/deflect-sources
if [ ! -f "$src_list.sources" ] && [ ! -f "$src_list.list" ]; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src_list.sources" >/dev/null
  elif grep -q '^deb ' /etc/apt/sources.list 2>/dev/null; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "$src_list.list" >/dev/null
  else
    echo "web-deps: no Debian entry in /etc/apt to take the source entries from" >&2
    exit 1
  fi
  $sudo apt-get update -qq
fi

export NODE_PATH=/usr/share/nodejs
emulator="-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch"
sources=$(dirname "$prefix")/deps-src
jobs=${JOBS:-4}
mkdir -p "$sources" "$prefix/include" "$prefix/lib"

# Unpacks Debian's source package NAME into $sources/NAME and prints the folder.
unpack() {
  local dir="$sources/$1"
  if [ ! -d "$dir" ]; then
    rm -rf "$sources/tmp-$1" && mkdir -p "$sources/tmp-$1"
    (cd "$sources/tmp-$1" && apt-get source -qq "$1" >/dev/null 2>&1) ||
      { echo "web-deps: apt-get source $1 failed" >&2; exit 1; }
    mv "$(find "$sources/tmp-$1" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dir"
    rm -rf "$sources/tmp-$1"
  fi
  echo "$dir"
}

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  echo "web-deps: building SDL2"
  src=$(unpack libsdl2)
  emcmake cmake -S "$src" -B "$sources/build-sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release "$emulator" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >/dev/null
  ninja -j "$jobs" -C "$sources/build-sdl2" install >/dev/null
fi

if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
  echo "web-deps: building Bullet"
  src=$(unpack bullet)
  off=()
  for o in BUILD_BULLET2_DEMOS BUILD_OPENGL3_DEMOS BUILD_EXTRAS BUILD_UNIT_TESTS BUILD_PYBULLET BUILD_BULLET3 \
    BUILD_ENET BUILD_CLSOCKET BUILD_CPU_DEMOS INSTALL_LIBS USE_DOUBLE_PRECISION BUILD_SHARED_LIBS; do
    off+=("-D$o=OFF")
  done
  emcmake cmake -S "$src" -B "$sources/build-bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release "$emulator" \
    "${off[@]}" >/dev/null
  ninja -j "$jobs" -C "$sources/build-bullet" LinearMath BulletCollision BulletDynamics >/dev/null
  for lib in LinearMath BulletCollision BulletDynamics; do
    cp "$(find "$sources/build-bullet" -name "lib$lib.a" | head -1)" "$prefix/lib/"
    (cd "$src/src" && find "$lib" -name '*.h' -exec cp --parents {} "$prefix/include/" \;)
  done
  cp "$src/src/btBulletCollisionCommon.h" "$src/src/btBulletDynamicsCommon.h" "$prefix/include/"
fi

if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
  echo "web-deps: building SQLite"
  src=$(unpack sqlite3)
  # Debian's source has no amalgamation: make it natively, then compile that one file for the browser.
  [ -f "$src/sqlite3.c" ] || (cd "$src" && ./configure -q >/dev/null && make -s sqlite3.c >/dev/null)
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$src/sqlite3.c" -o "$sources/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$sources/sqlite3.o"
  cp "$src/sqlite3.h" "$prefix/include/"
fi

# stb's implementations, which Debian ships compiled in libstb (the packer before the font baker,
# which otherwise brings a packer of its own).
if [ ! -f "$prefix/lib/libstb.a" ]; then
  echo "web-deps: building stb"
  for part in IMAGE IMAGE_WRITE RECT_PACK TRUETYPE IMAGE_RESIZE; do
    header=$(echo "stb_$part" | tr 'A-Z' 'a-z')
    printf '#define STB_%s_IMPLEMENTATION\n#include <%s.h>\n' "$part" "$header"
  done >"$sources/stb.c"
  emcc -O2 -isystem /usr/include/stb -c "$sources/stb.c" -o "$sources/stb.o"
  emar rcs "$prefix/lib/libstb.a" "$sources/stb.o"
fi

# GoogleTest from the sources Debian ships with it, for the engine's tests under node.
if [ ! -f "$prefix/lib/libgtest.a" ]; then
  echo "web-deps: building GoogleTest"
  emcmake cmake -S /usr/src/googletest -B "$sources/build-gtest" -G Ninja -DCMAKE_BUILD_TYPE=Release "$emulator" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=ON >/dev/null
  ninja -j "$jobs" -C "$sources/build-gtest" install >/dev/null
fi

# Header-only libraries, copied so that /usr/include itself never reaches the cross compiler.
for h in nlohmann glm fmt stb; do
  [ -d "$prefix/include/$h" ] || cp -r "/usr/include/$h" "$prefix/include/"
done

# The browser tests' driver, without its own browser (they run Debian's chromium).
if [ ! -d web/tests/node_modules/puppeteer-core ]; then
  echo "web-deps: installing puppeteer-core"
  (cd web/tests && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
