#!/usr/bin/env bash
# Fuzzes every reader of outside input with clang's libFuzzer: builds the fuzz targets in build-fuzz/
# (CMake option DEFLECT_FUZZ), runs each for RUNS inputs (default 1,000,000) all at once, and prints
# per target the runs done and what crashed.
#
#   scripts/fuzz.sh [RUNS]
#
# A crash does not stop a target: it runs in libFuzzer's fork mode and goes on to the full count.
# The crashing inputs land in build-fuzz/crashes/<target>/, the inputs that found new paths in
# build-fuzz/corpus/<target>/ (kept for the next run), the logs in build-fuzz/logs/. Then each target
# replays the reproducers of faults found before, in fuzz/regressions/<target>/, and says which still crash.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1000000}
build=build-fuzz
targets=(asset_json template date_time rich_text options base64 video)

# The game's packages, and clang 14 with its runtime libraries (libFuzzer among them), which only
# this command needs.
./scripts/install-deps.sh clang-14 libclang-rt-14-dev

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DDEFLECT_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build $build -j "$(nproc)"

# The asset readers rewrite a file on every run, and fork mode keeps its jobs' files in TMPDIR:
# both go to a folder in memory where there is one.
work=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/deflect-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work

# Seeds: every asset JSON file for the two asset readers, the small sets in fuzz/seeds/ for the others.
mkdir -p $build/seeds/assets $build/logs
rm -f $build/seeds/assets/*
find assets -name '*.json' | while read -r f; do cp "$f" "$build/seeds/assets/${f//\//_}"; done
seeds() { case $1 in asset_json | template) echo $build/seeds/assets ;; *) echo fuzz/seeds/$1 ;; esac; }
# ...and every quoted word of those files (keys, type names, asset paths) as a dictionary to splice in.
grep -rhoE '"[A-Za-z0-9_$./-]{1,48}"' assets | sort -u | sed 's/"/\\"/g; s/.*/"&"/' >$build/seeds/assets.dict

# Why an input crashes: the exception's text, the failed assertion or the sanitizer's summary, with
# quoted input left out so that one fault reads the same for every input that finds it.
reason() {
  local out line
  out=$("$build/fuzz/fuzz_$1" "$2" 2>&1 || true)
  line=$(grep -m1 -oE "what\(\): .*|Assertion .* failed|SUMMARY: .*" <<<"$out" || true)
  sed -E "s/'[^']*'/'...'/g" <<<"${line:-no crash on replay}" | cut -c1-160
}

for t in "${targets[@]}"; do
  rm -rf "$build/crashes/$t"
  mkdir -p "$build/corpus/$t" "$build/crashes/$t"
  dict=()
  case $t in asset_json | template) dict=(-dict=$build/seeds/assets.dict) ;; esac
  "$build/fuzz/fuzz_$t" -fork=1 -ignore_crashes=1 -runs="$runs" -timeout=25 -artifact_prefix="$build/crashes/$t/" \
    "${dict[@]}" "$build/corpus/$t" "$(seeds "$t")" >"$build/logs/$t.log" 2>&1 &
done
wait

echo
for t in "${targets[@]}"; do
  for r in fuzz/regressions/"$t"/*; do
    [ -f "$r" ] || continue
    if "$build/fuzz/fuzz_$t" "$r" >/dev/null 2>&1; then
      echo "$t: known reproducer $r: passes now"
    else
      echo "$t: known reproducer $r: still crashes: $(reason "$t" "$r")"
    fi
  done
done

echo
printf '%-12s %10s  %s\n' target runs crashed
for t in "${targets[@]}"; do
  done_runs=$(grep -oE '^#[0-9]+' "$build/logs/$t.log" | tail -1 | tr -d '#')
  crashes=("$build/crashes/$t"/*)
  [ -e "${crashes[0]}" ] || crashes=()
  printf '%-12s %10s  %s\n' "$t" "${done_runs:-0}" \
    "$([ ${#crashes[@]} -eq 0 ] && echo no || echo "yes: ${#crashes[@]} inputs in $build/crashes/$t/")"
  for c in "${crashes[@]}"; do reason "$t" "$c"; done | sort | uniq -c | sed 's/^/    /'
done
