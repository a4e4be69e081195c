#!/usr/bin/env python3
"""Times commands side by side in rounds: each round runs every command
once, in turn, so that a change of the machine's state between two moments
(another process, the page cache, the processor's clock) falls on all of
them alike, where timing one command's runs after another's would put it
on one command only.

Usage: rounds.py --export-json FILE [--warmup N] [--min-runs N] [--runs N]
                 [--seconds S] -n NAME COMMAND [-n NAME COMMAND ...]

Each COMMAND runs under `sh -c`; the time of an empty `sh -c` (measured in
the same rounds) is taken off its wall, user and system times. After
--warmup rounds (default 1, not counted), a command runs as many times as
fit in --seconds (default 3) by its warm-up time, at least --min-runs
(default 3) and at most 50 times, or exactly --runs; a command with fewer
runs than another takes part in the first rounds only. FILE is written in
hyperfine's JSON form (mean, stddev, median, user, system, times) with
cpu_median, the median of user + system over the runs, beside them."""
import json
import math
import os
import statistics
import subprocess
import sys
import time


def parse(argv):
    options = {"warmup": 1, "min_runs": 3, "runs": None, "seconds": 3.0, "json": None}
    commands = []
    i = 0
    while i < len(argv):
        arg = argv[i]
        if arg == "-n":
            commands.append((argv[i + 1], argv[i + 2]))
            i += 3
            continue
        value = argv[i + 1]
        if arg == "--export-json":
            options["json"] = value
        elif arg == "--warmup":
            options["warmup"] = int(value)
        elif arg == "--min-runs":
            options["min_runs"] = int(value)
        elif arg == "--runs":
            options["runs"] = int(value)
        elif arg == "--seconds":
            options["seconds"] = float(value)
        else:
            sys.exit("rounds.py: unknown option %s" % arg)
        i += 2
    if not commands or not options["json"]:
        sys.exit(__doc__)
    return options, commands


def run(command):
    """Wall, user and system seconds of one run of command under sh -c."""
    start = time.perf_counter()
    child = subprocess.Popen(["sh", "-c", command], stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("rounds.py: command failed with status %d: %s" % (child.returncode, command))
    return wall, usage.ru_utime, usage.ru_stime


def main():
    options, commands = parse(sys.argv[1:])
    shell = ("(the shell)", "")
    everything = [shell] + commands
    if options["warmup"] < 1 and not options["runs"]:
        sys.exit("rounds.py: without a warm-up round, --runs must say how many runs")
    warm = {}
    for _ in range(options["warmup"]):
        for name, command in everything:
            warm[name] = run(command)[0]
    if options["runs"]:
        wanted = {name: options["runs"] for name, _ in everything}
    else:
        wanted = {name: min(50, max(options["min_runs"], math.ceil(options["seconds"] / max(warm[name], 1e-4))))
                  for name, _ in everything}
    # The shell runs in every round that any command runs in.
    wanted[shell[0]] = max(wanted.values())
    samples = {name: [] for name, _ in everything}
    for round_number in range(max(wanted.values())):
        for name, command in everything:
            if round_number < wanted[name]:
                samples[name].append(run(command))

    def median_of(name, part):
        return statistics.median(s[part] for s in samples[name])

    base = [median_of(shell[0], part) for part in range(3)]
    results = []
    for name, command in commands:
        runs = [tuple(max(s[part] - base[part], 0.0) for part in range(3)) for s in samples[name]]
        walls = [r[0] for r in runs]
        result = {
            "command": name,
            "mean": statistics.mean(walls),
            "stddev": statistics.stdev(walls) if len(walls) > 1 else None,
            "median": statistics.median(walls),
            "user": statistics.mean(r[1] for r in runs),
            "system": statistics.mean(r[2] for r in runs),
            "cpu_median": statistics.median(r[1] + r[2] for r in runs),
            "min": min(walls),
            "max": max(walls),
            "times": walls,
        }
        results.append(result)
        print("  %-40s median %9.2f ms  (mean %9.2f ± %.2f ms, %d runs; CPU %9.2f ms)"
              % (name, result["median"] * 1000, result["mean"] * 1000, (result["stddev"] or 0) * 1000,
                 len(walls), result["cpu_median"] * 1000))
    with open(options["json"], "w") as f:
        json.dump({"results": results}, f, indent=1)


if __name__ == "__main__":
    main()
