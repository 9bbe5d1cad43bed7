#!/usr/bin/env bash
# `loom validate -d CORPUS -R` next to a bare simdjson read+parse loop over the
# same files, all run in interleaved rounds of one run so that a machine
# getting busier or quieter affects them alike; every figure is a median.
# Two corpora are measured: every template in turn, and one that is half
# connectors. For each corpus and size it prints:
#   - loom's CPU time pinned to one core (`taskset -c 0`) against the loop's,
#     and their ratio (target at most 1.2);
#   - loom's wall time with its default jobs on every core against the same
#     run pinned to one core, and their ratio (target at most 0.6);
#   - loom's peak memory, and its ratio to the smallest size's (target at most
#     2 from 10,000 to 1,000,000 documents);
# then each --output format's CPU time against the text report's at the
# smallest size, and with --other, the same figures for another loom (an
# earlier build, say), checking that both print the same bytes.
# The corpora are written once to a temporary folder and removed at the end:
# every template of `loom generate`, connectors included; and half connectors
# with Base64 credentials, half the other kinds, documents of 450 to 1,000
# bytes; one in fifty invalid in both. A million documents take about 4 GB of
# disk and several minutes for each corpus.
#   bench/validate.sh BUILD_DIR [--sizes "10000 100000 1000000"] [--rounds 5] [--other LOOM]
set -euo pipefail
usage="usage: bench/validate.sh BUILD_DIR [--sizes \"10000 100000\"] [--rounds N] [--other LOOM]"
build=$(cd "${1:?$usage}" && pwd)
shift
sizes="10000 100000"
rounds=5
other=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --other) other=$2; shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
loom="$build/src/loom"
for program in "$loom" "$build/bench/bench_validate_corpus" "$build/bench/bench_parse_loop"; do
  [ -x "$program" ] || { echo "missing $program: build loom, bench_validate_corpus and bench_parse_loop (needs simdjson)" >&2; exit 1; }
done
command -v taskset >/dev/null || { echo "taskset is needed (util-linux)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/loom-validate-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# No settings file may be found, so that only validation is measured.
export HOME="$work"
cores=$(nproc)

# Each corpus: its folder prefix, then the options that write it.
corpora="corpus half"
corpus_options() { if [ "$1" = half ]; then echo --half-connectors; fi; }
smallest=""
for size in $sizes; do
  [ -z "$smallest" ] && smallest=$size
  for corpus in $corpora; do
    echo "writing $size documents ($corpus)..." >&2
    # shellcheck disable=SC2046 # no option or one word
    "$build/bench/bench_validate_corpus" "$work/$corpus-$size" "$size" $(corpus_options "$corpus")
  done
done

measure() {  # NAME SIZE COMMAND...: appends "NAME SIZE wall cpu peak_kib"
  local name=$1 size=$2
  shift 2
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
  awk -v n="$name" -v s="$size" '{ printf "%s %s %s %.3f %s\n", n, s, $1, $2 + $3, $4 }' "$work/time" >>"$work/figures"
}

# The same bytes, whatever the jobs and whichever loom prints them.
for dir in "$work"/corpus-* "$work"/half-*; do
  size=${dir##*-}
  "$loom" validate -d "$dir" -R >"$work/out-all" 2>&1 || true
  taskset -c 0 "$loom" validate -d "$dir" -R >"$work/out-one" 2>&1 || true
  cmp -s "$work/out-all" "$work/out-one" || { echo "loom prints different output on $cores cores and on one ($size documents)" >&2; exit 1; }
  if [ -n "$other" ]; then
    "$other" validate -d "$dir" -R >"$work/out-other" 2>&1 || true
    cmp -s "$work/out-all" "$work/out-other" || { echo "the other loom prints different output ($size documents)" >&2; exit 1; }
  fi
done
rm -f "$work"/out-*

: >"$work/figures"
for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds..." >&2
  for size in $sizes; do
    for corpus in $corpora; do
      dir="$work/$corpus-$size"
      measure "$corpus:bare" "$size" taskset -c 0 "$build/bench/bench_parse_loop" "$dir"
      measure "$corpus:one" "$size" taskset -c 0 "$loom" validate -d "$dir" -R
      measure "$corpus:all" "$size" "$loom" validate -d "$dir" -R
      if [ -n "$other" ]; then
        measure "$corpus:other-one" "$size" taskset -c 0 "$other" validate -d "$dir" -R
        measure "$corpus:other-all" "$size" "$other" validate -d "$dir" -R
      fi
    done
  done
  # The text report is measured again beside the formats, so that each ratio
  # compares runs made close together.
  for corpus in $corpora; do
    for format in text json junit github sarif; do
      measure "$corpus:$format" "$smallest" taskset -c 0 "$loom" validate -d "$work/$corpus-$smallest" -R --output "$format"
    done
  done
done

awk -v sizes="$sizes" -v smallest="$smallest" -v rounds="$rounds" -v cores="$cores" -v other="$other" -v corpora="$corpora" '
  function median(key, field,   n, i, j, t, v) {
    n = count[key]
    for (i = 1; i <= n; i++) v[i] = value[key, i, field]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return v[int(n / 2) + 1]
  }
  function div(a, b) { return a / (b > 0 ? b : 0.001) }
  function report(label, corpus, one, all,   s, n, bare, cpu, wall1, wall2, mem) {
    printf "%s, %s (medians of %d interleaved rounds, %d cores):\n", label, title[corpus], rounds, cores
    n = split(sizes, s, " ")
    one = corpus ":" one; all = corpus ":" all
    for (i = 1; i <= n; i++) {
      bare = median(corpus ":bare " s[i], 4); cpu = median(one " " s[i], 4)
      wall1 = median(one " " s[i], 3); wall2 = median(all " " s[i], 3)
      mem = median(all " " s[i], 5)
      printf "  %8d documents: CPU on one core %.2f s (%.0f documents/s) vs simdjson loop %.2f s, ratio %.2f (target at most 1.2)\n", s[i], cpu, div(s[i], cpu), bare, div(cpu, bare)
      printf "  %8s            wall on %d cores %.2f s vs pinned to one core %.2f s, ratio %.2f (target at most 0.6)\n", "", cores, wall2, wall1, div(wall2, wall1)
      printf "  %8s            peak memory %d KiB on %d cores, %d KiB on one core; ratio to %d documents %.2f (target at most 2)\n", "", mem, cores, median(one " " s[i], 5), smallest, div(mem, median(all " " smallest, 5))
    }
  }
  { key = $1 " " $2; count[key]++; for (f = 3; f <= 5; f++) value[key, count[key], f] = $f }
  END {
    title["corpus"] = "every template"; title["half"] = "half connectors"
    nc = split(corpora, corpus, " ")
    for (k = 1; k <= nc; k++) {
      c0 = corpus[k]
      report("this loom", c0, "one", "all")
      text = median(c0 ":text " smallest, 4)
      n = split("json junit github sarif", formats, " ")
      for (i = 1; i <= n; i++) {
        c = median(c0 ":" formats[i] " " smallest, 4)
        printf "  --output %-6s on one core, %d documents: %.2f s CPU, ratio to text %.2f (target at most 1.1); peak memory %d KiB\n", formats[i], smallest, c, div(c, text), median(c0 ":" formats[i] " " smallest, 5)
      }
      if (other != "") {
        report("other loom " other, c0, "other-one", "other-all")
        n = split(sizes, s, " ")
        for (i = 1; i <= n; i++) printf "  %8d documents: CPU on one core, this/other %.2f; wall on %d cores, this/other %.2f\n", s[i], div(median(c0 ":one " s[i], 4), median(c0 ":other-one " s[i], 4)), cores, div(median(c0 ":all " s[i], 3), median(c0 ":other-all " s[i], 3))
      }
    }
  }' "$work/figures"
