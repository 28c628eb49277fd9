#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the medians of tunabel-bench JSON reports as Markdown tables.

Usage: tunabel-bench --benchmark_out=run.json --benchmark_out_format=json
       bench/summarize.py run.json [more.json ...]
       bench/summarize.py --label before b1.json b2.json --label after a1.json a2.json

The median of each counter is taken over every repetition in the reports of
one label, so that several rounds of the same build count together. With
labels, one table per label, then the ratio of each label's vs_floor to the
first label's.
"""
import json
import statistics
import sys

GOALS = {
    "BM_WarmScan/100000": "≤ 0.7",
    "BM_ColdScan/10000": "≤ 0.15",
    "BM_SortRepeatedClick": "≤ 0.6",
    "BM_SortFirstClick": "≤ 4.5",
    "BM_Remplace": "≤ 1.6",
    "BM_Echange": "≤ 1.6",
    "BM_Rename": "≤ 1.3",
    "BM_WindowScan/100000": "≤ 1.05",
    "BM_ScanMillion": "≤ 1.15",
    "BM_CliScan/100000": "≤ 1.3",
    "BM_CliScanJson/100000": "≤ 1.3",
    "BM_Forecast": "≤ 3",
}
COUNTERS = ("project_ms", "floor_ms", "vs_floor")


def medians(paths):
    """{benchmark: {counter: median}} over the repetitions in the reports."""
    runs = {}
    for path in paths:
        for run in json.load(open(path))["benchmarks"]:
            if run.get("run_type") != "iteration" or "vs_floor" not in run:
                continue
            name = run["run_name"].split("/iterations")[0].split("/repeats")[0]
            runs.setdefault(name, []).append(run)
    return {name: {c: statistics.median(r[c] for r in rs) for c in COUNTERS} | {"n": len(rs)}
            for name, rs in runs.items()}


def table(result):
    print("| benchmark | project (ms) | floor (ms) | vs_floor | goal | repetitions |")
    print("|---|---:|---:|---:|---|---:|")
    for name, m in result.items():
        print(f"| `{name}` | {m['project_ms']:.1f} | {m['floor_ms']:.1f} | {m['vs_floor']:.2f} "
              f"| {GOALS.get(name, '')} | {m['n']} |")


def main(args):
    groups, label = [], None
    for arg in args:
        if arg == "--label":
            label = ""
        elif label == "":
            label = arg
            groups.append((label, []))
        elif groups:
            groups[-1][1].append(arg)
        else:
            groups.append((None, [arg]))
    results = [(name, medians(paths)) for name, paths in groups]
    for name, result in results:
        if name:
            print(f"\n{name}:\n")
        table(result)
    if len(results) > 1:
        first_name, first = results[0]
        print(f"\nvs_floor against {first_name}:\n")
        print("| benchmark | " + " | ".join(n for n, _ in results) + " | ratio |")
        print("|---|" + "---:|" * (len(results) + 1))
        for bench in dict.fromkeys(k for _, r in results for k in r):
            cells = [f"{r[bench]['vs_floor']:.2f}" if bench in r else "—" for _, r in results]
            last = results[-1][1]
            ratio = f"{last[bench]['vs_floor'] / first[bench]['vs_floor']:.2f}" if bench in first and bench in last else "—"
            print(f"| `{bench}` | " + " | ".join(cells) + f" | {ratio} |")


main(sys.argv[1:])
