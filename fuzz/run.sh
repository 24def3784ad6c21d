#!/usr/bin/env bash
# Runs every libFuzzer target of a build for SECONDS each, as many at once
# as there are cores. Each target starts from its corpus in fuzz/corpus/
# and its dictionary; what it finds new goes to BUILD/fuzz-corpus/NAME/,
# a finding (crash, leak, time-out) to BUILD/findings/NAME-*, its log to
# BUILD/findings/NAME.log. Exit code 1 when there is any finding.
#
#   fuzz/run.sh BUILD SECONDS
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
findings=$build/findings
mkdir -p "$findings"
rm -f "$findings"/*

run_one() {
    local target=$1 name
    name=$(basename "$target" _fuzz)
    local work=$build/fuzz-corpus/$name
    mkdir -p "$work"
    local args=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1
                -artifact_prefix="$findings/$name-")
    [ -f "$here/$name.dict" ] && args+=(-dict="$here/$name.dict")
    if "$target" "${args[@]}" "$work" "$here/corpus/$name" >"$findings/$name.log" 2>&1; then
        echo "fuzz $name: nothing found in ${seconds}s ($(ls "$work" | wc -l) new inputs kept)"
    else
        echo "fuzz $name: FINDING, see $findings/$name.log"
        tail -n 30 "$findings/$name.log"
    fi
}
export -f run_one
export build seconds here findings

targets=$(ls "$build"/fuzz/*_fuzz)
printf '%s\n' $targets | xargs -P "$(nproc)" -I{} bash -c 'run_one "$(realpath {})"'
found=$(find "$findings" -type f ! -name '*.log')
if [ -n "$found" ]; then
    echo "Findings (add each to its corpus once it is mended):"
    echo "$found"
    exit 1
fi
