#!/usr/bin/env python3
"""Prints the medians of a tunabel-bench JSON report as a Markdown table.

Usage: tunabel-bench --benchmark_out=run.json --benchmark_out_format=json
       bench/summarize.py run.json
"""
import json
import sys

GOALS = {
    "BM_WarmScan/100000": "≤ 1.2",
    "BM_ColdScan/10000": "≤ 0.3",
    "BM_SortRepeatedClick": "≤ 2.5",
    "BM_SortFirstClick": "≤ 6",
    "BM_Remplace": "≤ 3",
    "BM_Echange": "≤ 3",
    "BM_Rename": "≤ 1.3",
    "BM_WindowScan/100000": "≤ 1.15",
    "BM_CliScan/100000": "≤ 1.3",
    "BM_CliScanJson/100000": "≤ 1.3",
}

report = json.load(open(sys.argv[1]))
print("| benchmark | project (ms) | floor (ms) | vs_floor | goal |")
print("|---|---:|---:|---:|---|")
for run in report["benchmarks"]:
    if run.get("aggregate_name") != "median":
        continue
    name = run["run_name"].split("/iterations")[0].split("/repeats")[0]
    print(f"| {name} | {run['project_ms']:.1f} | {run['floor_ms']:.1f} | {run['vs_floor']:.2f} | {GOALS.get(name, '')} |")
