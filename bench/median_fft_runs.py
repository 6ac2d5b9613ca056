#!/usr/bin/python3
"""Combines several runs of bench_fft_engine (their --csv files): writes the
median of every timing to OUT (same columns) and prints, per kind and group
of lengths, the median time ratios as a Markdown table: ours/FFTW,
head/FFTW, (head - resize)/FFTW (the head without the stand-in host's
resize of its output, which moves and poisons the block on every call and
is timed alone), ours/pocketfft, ours/GSL, the largest ours/FFTW and the
lengths where ours is slower than pocketfft. FFTW's time of a real length is the
faster of its r2c and R2HC plans. With --paired the ratio of a length is
the median over the runs of each run's own ratio (the two timings of a
ratio taken seconds apart), instead of the ratio of the median times: on a
shared machine whose speed drifts between runs it follows the drift less.
Usage: median_fft_runs.py [--paired] OUT CSV [CSV ...]"""
import csv
import math
import statistics
import sys

COLS = ("ours", "head", "fftw", "fftw_r2hc", "pocketfft", "gsl", "resize")


def num(s):
    return float(s) if s else math.nan


def median(v):
    v = [x for x in v if math.isfinite(x)]
    return statistics.median(v) if v else math.nan


def main():
    args = sys.argv[1:]
    paired = bool(args) and args[0] == "--paired"
    if paired:
        args = args[1:]
    out, paths = args[0], args[1:]
    runs = []
    for p in paths:
        with open(p, newline="") as f:
            runs.append(list(csv.DictReader(f)))
    rows = []
    for i, r in enumerate(runs[0]):
        row = {"kind": r["kind"], "n": int(r["n"]), "group": r["group"]}
        for c in COLS:
            row[c] = median([num(run[i].get(c, "")) for run in runs])
        rows.append(row)
    with open(out, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(("kind", "n", "group") + COLS)
        for r in rows:
            w.writerow([r["kind"], r["n"], r["group"]] +
                       ["" if not math.isfinite(r[c]) else "%.1f" % r[c] for c in COLS])

    def fftw(r):
        return min(r["fftw"], r["fftw_r2hc"]) if r["kind"] == "real" else r["fftw"]

    # ratio[(kind, n)][name]: the length's ratio, from the median times or,
    # paired, the median of the runs' own ratios.
    def ratios(r):
        return {"fftw": r["ours"] / fftw(r), "head": r["head"] / fftw(r),
                "net": (r["head"] - r["resize"]) / fftw(r),
                "pocketfft": r["ours"] / r["pocketfft"], "gsl": r["ours"] / r["gsl"]}

    ratio = {}
    for i, row in enumerate(rows):
        if paired:
            per = []
            for run in runs:
                rr = {"kind": row["kind"]}
                for c in COLS:
                    rr[c] = num(run[i].get(c, ""))
                per.append(ratios(rr))
            ratio[i] = {k: median([p[k] for p in per]) for k in per[0]}
        else:
            ratio[i] = ratios(row)

    for kind in ("complex", "real", "complex_inverse"):
        print("\n%s\n" % kind)
        print("| group | ours/FFTW | head/FFTW | (head-resize)/FFTW | ours/pocketfft | ours/GSL |"
              " max ours/FFTW | lengths slower than pocketfft |")
        print("|---|---|---|---|---|---|---|---|")
        for g in ("pow2", "mixed", "prime"):
            sel = [i for i, r in enumerate(rows) if r["kind"] == kind and r["group"] == g]
            worst = max(sel, key=lambda i: ratio[i]["fftw"])
            slow = [str(rows[i]["n"]) for i in sel if ratio[i]["pocketfft"] > 1]
            print("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f (n=%d) | %s |" % (
                g, median([ratio[i]["fftw"] for i in sel]), median([ratio[i]["head"] for i in sel]),
                median([ratio[i]["net"] for i in sel]),
                median([ratio[i]["pocketfft"] for i in sel]), median([ratio[i]["gsl"] for i in sel]),
                ratio[worst]["fftw"], rows[worst]["n"], ", ".join(slow) or "none"))


if __name__ == "__main__":
    main()
