#!/usr/bin/env bash
# Runs every libFuzzer executable of BUILD/fuzz for SECONDS, each from its seeds: the checked-in
# fuzz/corpus/NAME and those the target writes itself (KES_FUZZ_SEED_DIR) into its corpus
# folder BUILD/corpus/NAME. Stops at the first target that finds a fault, with its whole
# report, and fails.
#   fuzz/run_fuzzers.sh BUILD SECONDS
set -uo pipefail

build=${1:?usage: run_fuzzers.sh BUILD SECONDS}
seconds=${2:?usage: run_fuzzers.sh BUILD SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
ran=0

for target in "$build"/fuzz/*; do
  [ -f "$target" ] && [ -x "$target" ] || continue  # CMake's folders live there too
  name=$(basename "$target")
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  inputs=("$corpus")
  [ -d "$root/fuzz/corpus/$name" ] && inputs+=("$root/fuzz/corpus/$name")
  report=$build/fuzz-$name.log
  echo "fuzz: $name"
  if KES_FUZZ_SEED_DIR=$corpus "$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/$name-" "${inputs[@]}" >"$report" 2>&1; then
    tail -n 3 "$report"
    ran=$((ran + 1))
  else
    echo "fuzz: $name found a fault (inputs that show it: $build/$name-*); its report:" >&2
    cat "$report" >&2
    exit 1
  fi
done

if [ "$ran" -eq 0 ]; then
  echo "fuzz: no fuzz target in $build/fuzz" >&2
  exit 1
fi
echo "fuzz: $ran targets ran clean"
