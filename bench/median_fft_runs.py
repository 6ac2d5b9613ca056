#!/usr/bin/python3
"""Combines several runs of bench_fft_engine (their --csv files): writes the
median of every timing to OUT (same columns) and prints, per kind and group
of lengths, the median time ratios as a Markdown table: ours/FFTW,
head/FFTW, ours/pocketfft, ours/GSL, the largest ours/FFTW and the lengths
where ours is slower than pocketfft. FFTW's time of a real length is the
faster of its r2c and R2HC plans.
Usage: median_fft_runs.py OUT CSV [CSV ...]"""
import csv
import math
import statistics
import sys

COLS = ("ours", "head", "fftw", "fftw_r2hc", "pocketfft", "gsl")


def num(s):
    return float(s) if s else math.nan


def median(v):
    v = [x for x in v if math.isfinite(x)]
    return statistics.median(v) if v else math.nan


def main():
    out, paths = sys.argv[1], sys.argv[2:]
    runs = []
    for p in paths:
        with open(p, newline="") as f:
            runs.append(list(csv.DictReader(f)))
    rows = []
    for i, r in enumerate(runs[0]):
        row = {"kind": r["kind"], "n": int(r["n"]), "group": r["group"]}
        for c in COLS:
            row[c] = median([num(run[i][c]) for run in runs])
        rows.append(row)
    with open(out, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(("kind", "n", "group") + COLS)
        for r in rows:
            w.writerow([r["kind"], r["n"], r["group"]] +
                       ["" if not math.isfinite(r[c]) else "%.1f" % r[c] for c in COLS])

    def fftw(r):
        return min(r["fftw"], r["fftw_r2hc"]) if r["kind"] == "real" else r["fftw"]

    for kind in ("complex", "real", "complex_inverse"):
        print("\n%s\n" % kind)
        print("| group | ours/FFTW | head/FFTW | ours/pocketfft | ours/GSL | max ours/FFTW |"
              " lengths slower than pocketfft |")
        print("|---|---|---|---|---|---|---|")
        for g in ("pow2", "mixed", "prime"):
            sel = [r for r in rows if r["kind"] == kind and r["group"] == g]
            worst = max(sel, key=lambda r: r["ours"] / fftw(r))
            slow = [str(r["n"]) for r in sel if r["ours"] > r["pocketfft"]]
            print("| %s | %.2f | %.2f | %.2f | %.2f | %.2f (n=%d) | %s |" % (
                g, median([r["ours"] / fftw(r) for r in sel]), median([r["head"] / fftw(r) for r in sel]),
                median([r["ours"] / r["pocketfft"] for r in sel]), median([r["ours"] / r["gsl"] for r in sel]),
                worst["ours"] / fftw(worst), worst["n"], ", ".join(slow) or "none"))


if __name__ == "__main__":
    main()
