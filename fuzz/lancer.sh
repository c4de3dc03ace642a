#!/bin/sh
# Runs lecture_fuzz for a bounded time on the seed corpus and on a working
# corpus kept in the build folder between runs. Fails on any crash, leak,
# sanitizer report, hang or memory excess. An input runs in milliseconds;
# one still running after two minutes, which no load on the machine makes
# of a slow input under the sanitizers, is a hang.
#   fuzz/lancer.sh <build folder> [seconds, default 120] [more libFuzzer options]
set -eu
construction=${1:?usage: fuzz/lancer.sh <build folder> [seconds] [libFuzzer options]}
duree=${2:-120}
if [ $# -ge 2 ]; then shift 2; else shift $#; fi
cible="$construction/fuzz/lecture_fuzz"
graines="$construction/fuzz/graines"
travail="$construction/fuzz/corpus"
artefacts="$construction/fuzz/artefacts"
mkdir -p "$travail" "$artefacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
exec "$cible" -max_total_time="$duree" -timeout=120 -rss_limit_mb=2048 -max_len=4096 \
  -dict="$(dirname "$0")/lecture.dict" -print_final_stats=1 -artifact_prefix="$artefacts/" \
  "$@" "$travail" "$graines"
