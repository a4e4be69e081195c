#!/usr/bin/env python3
"""Prints the benchmark's table from hyperfine's JSON files: mean time of
each command, its ratio to the floor of its group, and for the qvel runs
the ratio to each peer (below 1 means qvel is faster)."""
import json
import os
import sys

out = sys.argv[1]
for group in ["big", "tree", "typical"]:
    path = os.path.join(out, group + ".json")
    if not os.path.exists(path):
        continue
    results = json.load(open(path))["results"]
    times = {r["command"]: r["mean"] for r in results}
    floor = next(v for k, v in times.items() if k.startswith("floor"))
    peers = [k for k in times if not k.startswith("floor") and not k.startswith("qvel")]
    print("\n### %s\n" % group)
    print("| command | mean ms | x floor |" + "".join(" vs %s |" % p for p in peers))
    print("|---|---:|---:|" + "---:|" * len(peers))
    for command, mean in times.items():
        row = "| %s | %.1f | %.2f |" % (command, mean * 1000, mean / floor)
        for p in peers:
            row += " %.2f |" % (mean / times[p]) if command.startswith("qvel") else " |"
        print(row)
