#!/usr/bin/env python3
"""Prints the benchmark's report (Markdown) from what run.sh leaves in its
output folder: one JSON file per case (rounds.py, in hyperfine's form), the
peak-memory table, the output check and the particulars of the run. First a
summary of every goal, then one table per case: the median time of each
command over its runs, its ratio to the
floor and to the case's baseline, and for qvel's commands the ratio to each
peer (below 1 means qvel is faster). Also writes summary.json to the folder;
a later report given it with --before shows these figures as "before".
Usage: report.py FOLDER [--before SUMMARY.json]"""
import json
import os
import sys

# name, title, baseline, goals: (command, against, highest ratio allowed)
CASES = [
    ("ten", "10 files (start-up)", "floor", [("qvel /R", "floor", 1.3)]),
    ("typical", "a typical directory of 500 files", "floor", []),
    ("small-under-big",
     "10 files in a directory whose parent holds 200,000 entries, against the same 10 files elsewhere",
     "qvel /R (elsewhere)",
     [("qvel /R (under big parent)", "qvel /R (elsewhere)", 1.5)]),
    ("prefix", "200,000 names sharing a prefix (file-000001.dat ...)", "floor",
     [("qvel /R", "floor", 1.4)]),
    ("big", "one directory of 100,000 files with long names", "floor",
     [("qvel /R", "floor", 1.3)]),
    ("tree", "200,000 files in 10,000 directories", "floor -r",
     [("qvel /R /S", "floor -r", 1.3)]),
    ("tree-d", "directory sizes on the tree, both held to processor 0",
     "qvel /R /S (cpu 0)",
     [("qvel /R /S /D (cpu 0)", "qvel /R /S (cpu 0)", 1.3)]),
    ("screen", "screen form in an 80x25 pseudo-terminal, 10,000 files",
     "ls -l --color=always (pty)",
     [("qvel /P (pty)", "ls -l --color=always (pty)", 0.5)]),
    ("million", "1,000,000 files in one directory", "floor",
     [("qvel /R", "floor", 1.2)]),
    ("typed", "a path typed in upper case (the folder is small) under a parent of 200,000 entries, "
     "against the same path typed under a small parent", "qvel B:\\NARROW\\SMALL /R",
     [("qvel B:\\WIDE\\SMALL /R", "qvel B:\\NARROW\\SMALL /R", 1.5)]),
]
for size in ("10k", "100k", "1m"):
    CASES.append(("deep-" + size,
                  "a deep, narrow tree (chains of 8 folders, long lower-case names with blanks), %s files" % size,
                  "floor -r",
                  [("qvel /R /S", "floor -r", 1.3), ("qvel /R /S", "find -printf", 1.0),
                   ("qvel /R /S", "du -ab", 1.0), ("qvel /R /S", "tree", 1.0),
                   ("qvel /R /S /D", "du -ab", 1.0)]))
# CPU time (user + system) goals: (case, command, against, highest ratio)
CPU_GOALS = [("tree", "qvel /R /S", "floor -r", 1.3)]
# How a ratio grows from the smallest tree to the largest.
GROWTH = [("deep-10k", "deep-1m", "qvel /R /S", "floor -r")]
MEMORY_CASE = "million"
MEMORY_GOAL = ("qvel /R", "ls -l")  # the first must stay below the second
MEMORY_LIMIT_MB = 160
SLOW_GOAL = ("qvel /R /S", "ls -lR", 0.3, "500")  # at this many microseconds a call

NOISE = ("The machine is shared (other work, compilers among it, runs at the same time), "
         "so absolute times are noisy; the ratios, taken side by side within one "
         "case, its commands in turn in every round, are what the goals are about.")


def ms(seconds):
    value = seconds * 1000
    return "%.1f" % value if value >= 10 else "%.2f" % value


def met(ratio, limit):
    return "met" if ratio <= limit else "**not met**"


def load_before(argv):
    if "--before" not in argv:
        return None
    path = argv[argv.index("--before") + 1]
    with open(path) as f:
        return json.load(f)


def main():
    out = sys.argv[1]
    before = load_before(sys.argv[2:])
    before_goals = {}
    if before:
        for g in before["goals"]:
            before_goals[(g["case"], g["command"], g["against"])] = g["ratio"]

    meta = []
    meta_path = os.path.join(out, "meta.tsv")
    if os.path.exists(meta_path):
        meta = [line.rstrip("\n").split("\t", 1) for line in open(meta_path) if "\t" in line]
    check_path = os.path.join(out, "check.txt")
    check = open(check_path).read().strip() if os.path.exists(check_path) else "no check was made"

    summary = {"meta": dict(meta), "cases": {}, "goals": [], "memory": {}}
    sections = []
    for name, title, baseline, goals in CASES:
        path = os.path.join(out, name + ".json")
        if not os.path.exists(path):
            continue
        results = json.load(open(path))["results"]
        times = {r["command"]: r["median"] for r in results}
        cpu = {r["command"]: r.get("cpu_median", r["user"] + r["system"]) for r in results}
        spread = {r["command"]: r["stddev"] or 0.0 for r in results}
        summary["cases"][name] = times
        summary.setdefault("cpu", {})[name] = cpu
        floor = next((k for k in times if k.startswith("floor")), None)
        peers = [k for k in times if not k.startswith("floor") and not k.startswith("qvel")]
        columns = []
        if floor:
            columns.append(("x " + floor, floor))
        if baseline != floor and baseline not in peers:
            columns.append(("x " + baseline, baseline))
        lines = ["### %s\n" % name, title + "\n"]
        lines.append("| command | median ms | ± ms | CPU ms |" + "".join(" %s |" % c for c, _ in columns)
                     + "".join(" CPU %s |" % c for c, _ in columns)
                     + "".join(" vs %s |" % p for p in peers))
        lines.append("|---|---:|---:|---:|" + "---:|" * (2 * len(columns) + len(peers)))
        for command, median in times.items():
            row = "| %s | %s | %s | %s |" % (command, ms(median), ms(spread[command]), ms(cpu[command]))
            for _, against in columns:
                row += " %.2f |" % (median / times[against])
            for _, against in columns:
                row += " %.2f |" % (cpu[command] / cpu[against] if cpu[against] else float("nan"))
            for p in peers:
                row += " %.2f |" % (median / times[p]) if command.startswith("qvel") else " |"
            lines.append(row)
        lines.append("")
        for command, against, limit in goals:
            if command not in times or against not in times:
                continue
            ratio = times[command] / times[against]
            summary["goals"].append({"case": name, "command": command, "against": against,
                                     "ratio": ratio, "goal": limit, "met": ratio <= limit})
            was = before_goals.get((name, command, against))
            lines.append("Goal: `%s` at most %.1f × `%s`: %.2f, %s%s\n"
                         % (command, limit, against, ratio, met(ratio, limit),
                            " (before: %.2f)" % was if was is not None else ""))
        for goal_case, command, against, limit in CPU_GOALS:
            if goal_case != name or command not in cpu or against not in cpu:
                continue
            ratio = cpu[command] / cpu[against]
            summary["goals"].append({"case": name, "command": command, "against": against + " (CPU)",
                                     "ratio": ratio, "goal": limit, "met": ratio <= limit})
            was = before_goals.get((name, command, against + " (CPU)"))
            lines.append("Goal: CPU time of `%s` at most %.1f × that of `%s`: %.2f, %s%s\n"
                         % (command, limit, against, ratio, met(ratio, limit),
                            " (before: %.2f)" % was if was is not None else ""))
        sections.append("\n".join(lines))

    # The slow file system, one case per delay.
    delays_path = os.path.join(out, "delays.txt")
    delays = [d.strip() for d in open(delays_path)] if os.path.exists(delays_path) else []
    if delays:
        lines = ["### slow file system\n",
                 "Every call of a FUSE passthrough waits the delay (no kernel caching). "
                 "`/R` over 10,000 files in one folder; `/R /S` over 1,000 folders. "
                 "Ratios of qvel's wall time to each peer's.\n",
                 "| µs a call | qvel /R ms | ÷ ls -l | qvel /R /S ms | ÷ ls -lR | ÷ find | ÷ du -ab |",
                 "|---:|---:|---:|---:|---:|---:|---:|"]
        summary["slow"] = {}
        for delay in delays:
            results = json.load(open(os.path.join(out, "slow-%s.json" % delay)))["results"]
            t = {r["command"]: r["median"] for r in results}
            summary["slow"][delay] = t
            flat, walk = t["qvel /R (10,000 files)"], t["qvel /R /S"]
            lines.append("| %s | %s | %.2f | %s | %.2f | %.2f | %.2f |"
                         % (delay, ms(flat), flat / t["ls -l (10,000 files)"], ms(walk), walk / t["ls -lR"],
                            walk / t["find -printf"], walk / t["du -ab"]))
            command, against, limit, at = SLOW_GOAL
            if delay == at:
                ratio = t[command] / t[against]
                summary["goals"].append({"case": "slow-" + delay, "command": command, "against": against,
                                         "ratio": ratio, "goal": limit, "met": ratio <= limit})
        lines.append("")
        sections.append("\n".join(lines))

    # Growth of a ratio from the smallest tree to the largest.
    for small, large, command, against in GROWTH:
        c = summary["cases"]
        if small in c and large in c and command in c[small] and command in c[large]:
            first = c[small][command] / c[small][against]
            last = c[large][command] / c[large][against]
            summary.setdefault("growth", []).append({"from": small, "to": large, "command": command,
                                                     "against": against, "first": first, "last": last})

    memory_path = os.path.join(out, "memory.tsv")
    if os.path.exists(memory_path):
        rows = [line.rstrip("\n").split("\t") for line in open(memory_path) if "\t" in line]
        kb = {command: int(value) for command, value in rows}
        summary["memory"] = kb
        mine, theirs = MEMORY_GOAL
        lines = ["### %s: peak memory\n" % MEMORY_CASE,
                 "Maximum resident set size, one run each.\n",
                 "| command | peak MB | x %s |" % theirs, "|---|---:|---:|"]
        for command, value in kb.items():
            lines.append("| %s | %.1f | %.2f |" % (command, value / 1024, value / kb[theirs]))
        lines.append("")
        if mine in kb:
            lines.append("Goal: `%s` at most %d MB: %.1f MB, %s\n"
                         % (mine, MEMORY_LIMIT_MB, kb[mine] / 1024,
                            "met" if kb[mine] / 1024 <= MEMORY_LIMIT_MB else "**not met**"))
        if mine in kb and theirs in kb:
            was = before["memory"] if before and before.get("memory") else None
            lines.append("Goal: `%s` below `%s`: %.1f MB against %.1f MB, %s%s\n"
                         % (mine, theirs, kb[mine] / 1024, kb[theirs] / 1024,
                            "met" if kb[mine] < kb[theirs] else "**not met**",
                            " (before: %.1f MB against %.1f MB)"
                            % (was[mine] / 1024, was[theirs] / 1024)
                            if was and mine in was and theirs in was else ""))
        sections.append("\n".join(lines))

    print("# qvel benchmark\n")
    for key, value in meta:
        print("- %s: %s" % (key, value))
    print("- output check: " + check.replace("\n", "\n  "))
    print("\n" + NOISE + "\n")
    print("## Goals\n")
    print("| case | measure | %snow | goal | |" % ("before | " if before else ""))
    print("|---|---|%s---:|---:|---|" % ("---:|" if before else ""))
    for g in summary["goals"]:
        was = before_goals.get((g["case"], g["command"], g["against"]))
        print("| %s | `%s` ÷ `%s` | %s%.2f | ≤ %.1f | %s |"
              % (g["case"], g["command"], g["against"],
                 ("%.2f | " % was if was is not None else "– | ") if before else "",
                 g["ratio"], g["goal"], met(g["ratio"], g["goal"])))
    kb = summary["memory"]
    mine, theirs = MEMORY_GOAL
    if mine in kb and theirs in kb:
        was = before.get("memory") if before else None
        print("| %s | peak MB `%s` ÷ `%s` | %s%.2f | < 1 | %s |"
              % (MEMORY_CASE, mine, theirs,
                 ("%.2f | " % (was[mine] / was[theirs])
                  if was and mine in was and theirs in was else "– | ") if before else "",
                 kb[mine] / kb[theirs], "met" if kb[mine] < kb[theirs] else "**not met**"))
    if mine in kb:
        was = before.get("memory") if before else None
        print("| %s | peak MB `%s` | %s%.1f | ≤ %d | %s |"
              % (MEMORY_CASE, mine, ("%.1f | " % (was[mine] / 1024) if was and mine in was else "– | ")
                 if before else "", kb[mine] / 1024, MEMORY_LIMIT_MB,
                 "met" if kb[mine] / 1024 <= MEMORY_LIMIT_MB else "**not met**"))
    for g in summary.get("growth", []):
        print("\nGrowth of `%s` ÷ `%s` from %s to %s: %.2f to %.2f (× %.2f)"
              % (g["command"], g["against"], g["from"], g["to"], g["first"], g["last"], g["last"] / g["first"]))
    print("\n## Cases\n")
    print("\n".join(sections))

    with open(os.path.join(out, "summary.json"), "w") as f:
        json.dump(summary, f, indent=1)


main()
