#!/bin/bash
# Runs render_bench and plain_gl_bench in alternation, ROUNDS times each,
# pinned to two cores on the software rasteriser under Xvfb, and prints the
# median of each per-frame figure per variant with the layer / plain-GL ratio.
#   bench/render/compare.sh [BUILD_DIR] [ROUNDS]
set -e
BUILD=${1:-build}
ROUNDS=${2:-10}
OUT=$(mktemp -d)
export LIBGL_ALWAYS_SOFTWARE=1
for r in $(seq "$ROUNDS"); do
    for b in render_bench:BM_GameFrame plain_gl_bench:BM_PlainGlFrame; do
        xvfb-run -a -s "-screen 0 1024x768x24" taskset -c 0,1 "$BUILD/bench/render/${b%%:*}" \
            --benchmark_filter="${b##*:}" --benchmark_min_time=1 --benchmark_format=json \
            > "$OUT/${b%%:*}.$r.json" 2>/dev/null
    done
done
python3 - "$OUT" <<'PY'
import glob, json, re, statistics, sys
out = sys.argv[1]
def load(name):
    runs = {}
    for path in glob.glob(f"{out}/{name}.*.json"):
        for b in json.load(open(path))["benchmarks"]:
            m = re.search(r"present:(\d)/sky:(\d)", b["name"])
            runs.setdefault(m.groups(), []).append(b)
    return runs
layer, plain = load("render_bench"), load("plain_gl_bench")
print("%-22s %-8s %8s %8s %6s" % ("variant", "figure", "layer", "plainGL", "ratio"))
for key in [("1", "1"), ("0", "1"), ("1", "0"), ("0", "0")]:
    name = ("Present" if key[0] == "1" else "no Present") + (", sky" if key[1] == "1" else ", no sky")
    for fig in ["main_ms", "all_ms", "wall_ms"]:
        a = statistics.median(b[fig] for b in layer[key])
        p = statistics.median(b[fig] for b in plain[key])
        print("%-22s %-8s %8.2f %8.2f %6.2f" % (name, fig, a, p, a / p))
PY
rm -rf "$OUT"
