#!/usr/bin/env bash
# Checks fuzz/run_fuzzers.sh with stand-in targets: folders are skipped, every target gets its
# seed folder, and a target that crashes fails the run with its whole report shown.
set -uo pipefail
runner=$(cd "$(dirname "$0")" && pwd)/run_fuzzers.sh
base=${KES_TEST_TMP:-${TMPDIR:-/tmp}}
mkdir -p "$base"
work=$(mktemp -d "$base/fuzz-runner-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

mkdir -p "$work/build/fuzz/store/CMakeFiles"  # a folder of the build, not a target
cat >"$work/build/fuzz/a_clean_fuzzer" <<'TARGET'
#!/usr/bin/env bash
[ -d "$KES_FUZZ_SEED_DIR" ] && echo seed >"$KES_FUZZ_SEED_DIR/seed_from_target"
echo "stat::number_of_executed_units: 10"
TARGET
cat >"$work/build/fuzz/b_crashing_fuzzer" <<'TARGET'
#!/usr/bin/env bash
echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow (first line of the report)"
for i in $(seq 1 20); do echo "    #$i 0x0 in frame$i"; done
echo "SUMMARY: AddressSanitizer: heap-buffer-overflow (last line of the report)"
exit 1
TARGET
chmod +x "$work/build/fuzz/a_clean_fuzzer" "$work/build/fuzz/b_crashing_fuzzer"

out=$(bash "$runner" "$work/build" 1 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "a crashing target must fail the run"
grep -q "first line of the report" <<<"$out" || fail "the report is cut: $out"
grep -q "last line of the report" <<<"$out" || fail "the report is cut: $out"
grep -q "frame10" <<<"$out" || fail "the report is cut: $out"
grep -q "Permission denied" <<<"$out" && fail "a folder was run as a target: $out"
[ -f "$work/build/corpus/a_clean_fuzzer/seed_from_target" ] || fail "no seed folder given"

rm "$work/build/fuzz/b_crashing_fuzzer"
bash "$runner" "$work/build" 1 >/dev/null 2>&1 || fail "clean targets must pass"
echo "1 passed, 0 failed"
