#!/usr/bin/python3
"""Draws the FFT engine benchmark's CSV (bench_fft_engine --csv FILE) as the
time ratio to FFTW against n: this library's engine and heads, pocketfft and
GSL, complex forward and real forward, one panel each. Lengths of one group
share a marker. Usage: plot_fft_engine.py CSV PNG"""
import csv
import math
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def load(path):
    rows = []
    with open(path, newline="") as f:
        for r in csv.DictReader(f):
            for k in ("ours", "head", "fftw", "fftw_r2hc", "pocketfft", "gsl"):
                r[k] = float(r[k]) if r[k] else math.nan
            r["n"] = int(r["n"])
            rows.append(r)
    return rows


def fftw(r):
    if r["kind"] == "real":
        return min(r["fftw"], r["fftw_r2hc"])
    return r["fftw"]


def main():
    rows = load(sys.argv[1])
    series = [("ours", "engine", "tab:blue"), ("head", "head", "tab:cyan"),
              ("pocketfft", "pocketfft", "tab:orange"), ("gsl", "GSL", "tab:green")]
    markers = {"pow2": "o", "mixed": "s", "prime": "^"}
    fig, axes = plt.subplots(1, 2, figsize=(13, 5), sharey=True)
    for ax, kind, title in zip(axes, ("complex", "real"), ("complex forward", "real forward")):
        sel = [r for r in rows if r["kind"] == kind]
        for key, label, color in series:
            for group, m in markers.items():
                pts = sorted((r["n"], r[key] / fftw(r)) for r in sel
                             if r["group"] == group and math.isfinite(r[key] / fftw(r)))
                if not pts:
                    continue
                ax.scatter([p[0] for p in pts], [p[1] for p in pts], marker=m, color=color, s=22,
                           label=f"{label} ({group})")
            pts = sorted((r["n"], r[key] / fftw(r)) for r in sel
                         if r["group"] == "pow2" and math.isfinite(r[key] / fftw(r)))
            if pts:
                ax.plot([p[0] for p in pts], [p[1] for p in pts], color=color, lw=0.8, alpha=0.6)
        ax.axhline(1.0, color="black", lw=0.8)
        ax.set_xscale("log", base=2)
        ax.set_yscale("log", base=2)
        ax.set_xlabel("n")
        ax.set_title(f"{title}: time / FFTW time (lower is faster)")
        ax.grid(True, which="both", alpha=0.3)
    axes[0].set_ylabel("ratio to FFTW (FFTW_MEASURE, one thread)")
    handles, labels = axes[0].get_legend_handles_labels()
    fig.legend(handles, labels, loc="lower center", ncol=6, fontsize=8)
    fig.tight_layout(rect=(0, 0.1, 1, 1))
    fig.savefig(sys.argv[2], dpi=110)


if __name__ == "__main__":
    main()
