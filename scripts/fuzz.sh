#!/usr/bin/env bash
# Builds the fuzz targets natively (build/fuzz) and runs each for SECONDS from its seed corpus.
#   scripts/fuzz.sh SECONDS
# The corpus is copied to build/fuzz/run/TARGET/corpus first, so the seeds in the repo do not grow. An
# input that crashes a target or breaks one of its invariants is kept in build/fuzz/run/TARGET/artifacts,
# and the script then fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: scripts/fuzz.sh SECONDS}
build=$root/build/fuzz
jobs=${PRAVIK_JOBS:-$(nproc)}

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" -j "$jobs"

# target, longest input, dictionary
targets=(
  "store 16384 -"
  "extract 4096 -"
  "xml 8192 xml.dict"
  "url 1024 url.dict"
  "json 8192 json.dict"
)

rm -rf "$build/run"
failed=()
for entry in "${targets[@]}"; do
  read -r name max_len dict <<<"$entry"
  work=$build/run/$name
  mkdir -p "$work/corpus" "$work/artifacts" "$work/tmp"
  cp -r "$root/fuzz/corpus/$name/." "$work/corpus/"
  options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=25 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$work/artifacts/")
  [ "$dict" = "-" ] || options+=(-dict="$root/fuzz/dict/$dict")
  echo "fuzz: $name for ${seconds}s (log $work/fuzz.log, crash inputs kept in $work/artifacts)"
  if TMPDIR=$work/tmp "$build/${name}_fuzz" "${options[@]}" "$work/corpus" >"$work/fuzz.log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
    echo "fuzz: $name ran ${runs:-?} inputs without a finding"
  else
    echo "fuzz: $name FAILED; its log ends:"
    tail -n 40 "$work/fuzz.log" | cut -c1-300
    failed+=("$name")
  fi
done

[ ${#failed[@]} -eq 0 ] || echo "fuzz: findings in ${failed[*]}; the inputs are in $build/run/TARGET/artifacts"
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
