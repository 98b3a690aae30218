#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times the program against the program before this round of work and
against the floor on generated sessions, and checks the performance
targets. Usage: run.py BUILD_DIR BEFORE [SOFT SOFT_BEFORE] (a Release
build with the benchmarks, and the earlier program built beside it by make
bench; the two again with the software extended arithmetic). Every timed
run is held to one core.
Prints one table; exits 1 when a target is missed."""

import filecmp
import json
import os
import re
import statistics
import subprocess
import sys
import time

RUNS = 9  # alternating runs per program for each wall-time median


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-release")
    before = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build-before/cramer")
    soft_programs = [os.path.abspath(p) for p in sys.argv[3:5]]
    cramer = os.path.join(build, "cramer")
    floor = os.path.join(build, "bench", "floor")
    print_start = os.path.join(build, "bench", "print_start")
    work = os.path.join(build, "bench", "sessions")
    os.makedirs(work, exist_ok=True)
    sessions = {n: session(build, work, n) for n in (1000, 20000)}

    rows = []

    def target(name, value, limit, holds):
        rows.append((name, value, limit, "met" if holds else "MISSED"))

    micro = medians_micro(build)
    new, old = micro["format_one_value"], micro["format_one_value_to_chars"]
    target("one value's text: std::to_chars / console", f"{old:.1f} / {new:.1f} ns = {old / new:.2f}", ">= 4",
           old / new >= 4)
    rows.append(("one word's value, session words", f"{micro['read_one_word']:.1f} ns", "", "console::read_real"))
    det = medians_det(build)
    if det:
        soft, x87 = det["det_of_order_nine/soft"], det["det_of_order_nine/x87"]
        target("order-9 det: software extended / x87", f"{soft:.0f} / {x87:.0f} ns = {soft / x87:.2f}", "<= 3",
               soft / x87 <= 3)

    # The same bytes as before, on both sessions and a singular one.
    singular = session(build, work, 1000, "singular")
    same = all(same_output(cramer, before, path, work) for path in (sessions[1000], sessions[20000], singular))
    target("output against before, 20,000 + 2 x 1,000 systems", "same bytes" if same else "DIFFERENT", "same", same)

    wall = {}
    best = {}
    for n, path in sessions.items():
        # The short session is cheap to repeat, and needs it more.
        runs = RUNS if n == 20000 else 3 * RUNS
        programs = [cramer, before, floor] if n == 20000 else [cramer, floor]
        wall[n], best[n] = alternate(programs, path, runs)
    c20, b20, f20 = wall[20000]
    systems = 20000
    out_mb = output_size(cramer, sessions[20000]) / 1e6
    rows.append(("cramer, 20,000 systems", f"{c20:.3f} s", "", f"{systems / c20:,.0f} systems/s, {out_mb / c20:.1f} MB/s"))
    rows.append(("before, 20,000 systems", f"{b20:.3f} s", "", f"{systems / b20:,.0f} systems/s"))
    rows.append(("floor, 20,000 systems", f"{f20:.3f} s", "", f"{systems / f20:,.0f} systems/s"))
    # Where the processor has AVX2 the lanes are twice as wide.
    limit = 0.40 if has_avx2() else 0.45
    target(f"wall time cramer / before (20,000, median of {RUNS})", f"{c20 / b20:.3f}", f"<= {limit:.2f}",
           c20 / b20 <= limit)
    fastest_c, fastest_b, fastest_f = best[20000]
    rows.append(("  the same, fastest runs", f"{fastest_c / fastest_b:.3f}", "", "for comparison on a noisy machine"))
    target(f"wall time cramer / floor (20,000, median of {RUNS})", f"{c20 / f20:.3f}", "<= 1.15", c20 / f20 <= 1.15)
    rows.append(("  the same, fastest runs", f"{fastest_c / fastest_f:.3f}", "", "for comparison on a noisy machine"))

    if soft_programs:
        (s20, sb20), _ = alternate(soft_programs, sessions[20000], RUNS)
        target(f"software extended: cramer / before (20,000, median of {RUNS})", f"{s20 / sb20:.3f}", "<= 0.50",
               s20 / sb20 <= 0.50)
        rows.append(("  seconds", f"{s20:.3f} / {sb20:.3f}", "", "-DCRAMER_SOFT_EXTENDED=ON, both"))

    # From first principles: start-up, reading the input, writing the
    # output in 64 KiB blocks, and the determinants' steps in binary64.
    least = os.path.join(build, "bench", "least")
    out_bytes = output_size(cramer, sessions[20000])
    (c_least, l20), _ = alternate([cramer, [least, str(out_bytes), str(systems)]], sessions[20000], RUNS)
    rows.append(("cramer / first-principles floor (20,000)", f"{c_least / l20:.2f}", "",
                 f"{c_least * 1e3:.1f} / {l20 * 1e3:.1f} ms"))

    ci = instructions(cramer, sessions[1000])
    bi = instructions(before, sessions[1000])
    fi = instructions(floor, sessions[1000])
    target("instructions cramer / before (1,000)", f"{ci / bi:.3f}", "<= 0.55", ci / bi <= 0.55)
    rows.append(("  instructions, millions", f"{ci / 1e6:.1f} / {bi / 1e6:.1f}", "", "callgrind"))
    target("instructions cramer / floor (1,000)", f"{ci / fi:.3f}", "<= 1.25", ci / fi <= 1.25)
    rows.append(("  instructions, millions", f"{ci / 1e6:.1f} / {fi / 1e6:.1f}", "", "callgrind"))

    # The fastest of the runs: the least disturbed by other work, and for a
    # ratio of two lengths the steadiest measure. Start-up and the first
    # screen (the run on an empty input) come once in either session: taken
    # off both, what is left grows with the systems alone. Left on, that
    # fixed part is a tenth of the short session now and pulls the ratio
    # down by two.
    (start_c, start_p), (fastest_start_c, _) = alternate([cramer, print_start], os.devnull, 101)
    growth = (best[20000][0] - fastest_start_c) / (best[1000][0] - fastest_start_c)
    target("time 20,000 / time 1,000, start-up off (fastest runs)", f"{growth:.2f}", "20 +- 2", 18 <= growth <= 22)
    rows.append(("  with start-up", f"{best[20000][0] / best[1000][0]:.2f}", "", "fastest runs"))

    rss1 = peak_rss_kib(cramer, sessions[1000])
    rss20 = peak_rss_kib(cramer, sessions[20000])
    target("peak RSS 1,000 / 20,000 (KiB, median of 5)", f"{rss1} / {rss20}", "within 10 %", abs(rss20 - rss1) <= 0.1 * rss1)
    target("peak RSS (KiB)", f"{max(rss1, rss20)}", "< 8192", max(rss1, rss20) < 8192)

    target("start-up cramer / print-only", f"{start_c / start_p:.2f}", "<= 1.10", start_c / start_p <= 1.10)

    # What the exact verdict adds to a regular session: solver::verdict with
    # all it calls (the filter, the rule on the determinants) is a share s
    # of the program's instructions, so the program without it would run
    # 1 - s of them and the verdict adds s / (1 - s). That counts a little
    # more than the exact verdict adds, never less: the rule on the
    # determinants was there before.
    share = inclusive_share(cramer, sessions[1000], "solver::verdict(")
    added = share / (1 - share)
    target("instructions the exact verdict adds (1,000)", f"{100 * added:.2f} %", "<= 3 %", added <= 0.03)
    rows.append(("  the verdict's share of them", f"{100 * share:.2f} %", "", "callgrind, inclusive"))

    regular_time, singular_time = alternate_inputs(cramer, [sessions[1000], singular], 3 * RUNS)
    target("time per system, singular / regular (1,000)", f"{singular_time / regular_time:.3f}", "<= 2",
           singular_time / regular_time <= 2)
    rows.append(("  singular, per system", f"{singular_time / 1000 * 1e6:.1f} us", "", "median wall time / 1,000"))

    writes = write_calls(cramer, sessions[1000])
    with open(sessions[1000], "rb") as f:
        lines = f.read().count(b"\n") + 1
    target("write calls, 1,000 systems", f"{writes} for {lines} lines", f"<= {lines + 16}", writes <= lines + 16)

    width = max(len(r[0]) for r in rows)
    print(f"{'measure':<{width}}  {'value':>22}  {'target':>12}  result")
    for name, value, limit, result in rows:
        print(f"{name:<{width}}  {value:>22}  {limit:>12}  {result}")
    sys.exit(1 if any(r[3] == "MISSED" for r in rows) else 0)


def medians_micro(build):
    """Nanoseconds per item of the micro-benchmarks that count items: the
    console's text of a value and std::to_chars's, over the values a session
    shows, and the value of a word, over the words it types (bench/micro.cpp)."""
    result = subprocess.run([os.path.join(build, "bench", "micro_bench"),
                             "--benchmark_filter=^(format_one_value|read_one_word)",
                             "--benchmark_repetitions=5", "--benchmark_format=json"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True)
    per_item = {}
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            per_item[b["run_name"]] = 1e9 / b["items_per_second"]
    return per_item


def medians_det(build):
    """Nanoseconds of an order-9 det through the software extended
    arithmetic and through the x87 (bench/extended_micro.cpp), where the
    build has both; else nothing."""
    result = subprocess.run([os.path.join(build, "bench", "micro_bench"),
                             "--benchmark_filter=^det_of_order_nine/",
                             "--benchmark_repetitions=5", "--benchmark_format=json"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True)
    times = {}
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            times[b["run_name"]] = b["real_time"] if b["time_unit"] == "ns" else b["real_time"] * 1000
    return times


def same_output(program, other, input_path, work):
    outputs = []
    for i, p in enumerate((program, other)):
        out = os.path.join(work, f"output-{i}.txt")
        with open(input_path, "rb") as stdin, open(out, "wb") as stdout:
            subprocess.run([p], stdin=stdin, stdout=stdout, check=True)
        outputs.append(out)
    same = filecmp.cmp(outputs[0], outputs[1], shallow=False)
    for out in outputs:
        os.remove(out)
    return same


def session(build, work, n, kind=""):
    path = os.path.join(work, f"session-{n}{'-' + kind if kind else ''}.txt")
    if not os.path.exists(path):
        with open(path, "wb") as out:
            subprocess.run([os.path.join(build, "bench", "make_session"), str(n)] + ([kind] if kind else []),
                           stdout=out, check=True)
    return path


def one_core():
    """The last core this script may run on: every timed run is held to it
    (taskset), so that no run is moved between cores mid-way."""
    return max(os.sched_getaffinity(0))


def has_avx2():
    with open("/proc/cpuinfo") as f:
        return any(line.startswith("flags") and " avx2" in line for line in f)


def timed(program, input_path):
    command = program if isinstance(program, list) else [program]
    with open(input_path, "rb") as stdin:
        start = time.perf_counter()
        subprocess.run(["taskset", "-c", str(one_core())] + command, stdin=stdin, stdout=subprocess.DEVNULL,
                       check=False)
        return time.perf_counter() - start


def alternate(programs, input_path, runs):
    """Median wall time of each program, runs taken in turn so that the
    machine's drift falls on all of them alike."""
    times = [[] for _ in programs]
    for _ in range(runs):
        for i, program in enumerate(programs):
            times[i].append(timed(program, input_path))
    return [statistics.median(t) for t in times], [min(t) for t in times]


def alternate_inputs(program, input_paths, runs):
    """Median wall time of one program on each input, runs taken in turn."""
    times = [[] for _ in input_paths]
    for _ in range(runs):
        for i, path in enumerate(input_paths):
            times[i].append(timed(program, path))
    return [statistics.median(t) for t in times]


def output_size(program, input_path):
    with open(input_path, "rb") as stdin:
        child = subprocess.Popen([program], stdin=stdin, stdout=subprocess.PIPE)
        size = 0
        while chunk := child.stdout.read(1 << 16):
            size += len(chunk)
        child.wait()
    return size


def instructions(program, input_path):
    with open(input_path, "rb") as stdin:
        result = subprocess.run(
            ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program],
            stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", result.stderr).group(1))


def inclusive_share(program, input_path, function):
    """The share of the instructions spent in function and its callees."""
    out = os.path.join(os.path.dirname(input_path), "callgrind.out")
    with open(input_path, "rb") as stdin:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", program],
                       stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", out],
                          stdout=subprocess.PIPE, text=True, check=True).stdout
    total = int(re.search(r"([\d,]+) \([^)]*\)\s+PROGRAM TOTALS", text).group(1).replace(",", ""))
    for line in text.splitlines():
        if function in line:
            return int(line.split()[0].replace(",", "")) / total
    return 0.0


def peak_rss_kib(program, input_path, runs=5):
    """The median of a few runs: the peak moves with the randomized address
    layout, by up to some 60 pages from run to run in a short session and a
    long one alike."""
    peaks = []
    for _ in range(runs):
        # Through /usr/bin/time: a child forked from this script would count
        # the script's own memory until its exec.
        with open(input_path, "rb") as stdin:
            result = subprocess.run(["/usr/bin/time", "-f", "%M", program], stdin=stdin,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
        peaks.append(int(result.stderr.split()[-1]))
    return int(statistics.median(peaks))


def write_calls(program, input_path):
    with open(input_path, "rb") as stdin:
        result = subprocess.run(["strace", "-c", "-e", "trace=write", program],
                                stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    for line in result.stderr.splitlines():
        fields = line.split()
        if fields and fields[-1] == "write":
            return int(fields[3])
    return 0


if __name__ == "__main__":
    main()
