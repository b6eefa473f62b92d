#!/usr/bin/env python3
"""Per-process time of melvane-tool's commands against Debian's chordii.

Starts one process per song and command, chordii (`chordii -x 2 SONG`) and
melvane-tool (info, transpose, nashville, chord, render --out SONG.pdf) side
by side, song by song, so both meet the same moments of the machine's load.
Prints each command's median wall time and its ratio to chordii's median;
exits 1 when a text command takes more than --budget times chordii's median,
or printing a song to PDF more than --render-budget times. The processor time
(user and system) and the load average are shown too: on a busy machine the
longer process loses more (it is preempted more often), so compare figures
taken at a low load.

  bench/compare-chordii.py [--tool PATH] [--songs N] [--folder DIR | --generator PY] [--budget X]
                           [--render-budget X]

Without --folder, N songs are made by the song generator (--generator,
../shared/tools/gen-corpus.py beside the source tree).
Every process runs in a throw-away home, so the factory settings apply.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from peer_timing import add_common_arguments, check_programs, private_home, song_files, song_folder

def timed_run(argv, stdin_path, env):
    """Wall and processor time in seconds of one process from start to exit, and its status."""
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as sink:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=[
            (os.POSIX_SPAWN_DUP2, stdin.fileno(), 0),
            (os.POSIX_SPAWN_DUP2, sink.fileno(), 1),
            (os.POSIX_SPAWN_DUP2, sink.fileno(), 2),
        ])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
        return wall, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_common_arguments(parser, budget=2.0)
    parser.add_argument("--render-budget", type=float, default=15.0,
                        help="largest ratio of render --out SONG.pdf to chordii's median (15)")
    args = parser.parse_args()
    check_programs(args, "compare-chordii")

    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        env = private_home(work)
        env.pop("QT_QPA_PLATFORM", None)
        folder = song_folder(args, work)
        songs = song_files(folder, args.songs, "compare-chordii")
        requests = work / "requests.tsv"
        requests.write_text("transposeChordName\tF#m7/C#\t3\tb\t0\nchordToNashville\tD/F#\tG\t-\n")

        tool = args.tool
        pdf = work / "song.pdf"
        # name, argv for one song, stdin, the budget that applies (none for the references)
        commands = [
            ("chordii -x 2", lambda song: [args.chordii, "-x", "2", str(song)], os.devnull, None),
            ("info", lambda song: [tool, "info", str(song)], os.devnull, args.budget),
            ("transpose", lambda song: [tool, "transpose", "--steps", "2", str(song)], os.devnull, args.budget),
            ("nashville", lambda song: [tool, "nashville", "--to", str(song)], os.devnull, args.budget),
            ("chord --batch", lambda song: [tool, "chord", "--batch"], requests, args.budget),
            ("render --out pdf", lambda song: [tool, "render", str(song), "--out", str(pdf)], os.devnull,
             args.render_budget),
            ("--help", lambda song: [tool, "--help"], os.devnull, None),
        ]
        times = {name: [] for name, *_ in commands}
        cpu_times = {name: [] for name, *_ in commands}
        failures = {name: 0 for name, *_ in commands}
        for index, song in enumerate(songs):
            # A different command starts each round, so none always runs
            # right after another one's page-cache and scheduler effects.
            shift = index % len(commands)
            for name, argv, stdin, _ in commands[shift:] + commands[:shift]:
                seconds, cpu_seconds, status = timed_run(argv(song), stdin, env)
                times[name].append(seconds)
                cpu_times[name].append(cpu_seconds)
                # chordii warns about directives it does not know and may exit non-zero
                if status != 0 and name != "chordii -x 2":
                    failures[name] += 1

    baseline = statistics.median(times["chordii -x 2"])
    cpu_baseline = statistics.median(cpu_times["chordii -x 2"])
    print(f"{len(songs)} songs from {folder if args.folder else 'the generator'}; one process per song and command;"
          f" load average {os.getloadavg()[0]:.1f}")
    print(f"{'command':16} {'median ms':>10} {'x chordii':>10} {'cpu ms':>10} {'x chordii':>10}")
    over = []
    for name, _, _, budget in commands:
        median = statistics.median(times[name])
        ratio = median / baseline
        cpu_median = statistics.median(cpu_times[name])
        mark = ""
        if budget is not None and ratio > budget:
            mark = f"  over the budget of {budget:g}x"
            over.append(name)
        if failures[name]:
            mark += f"  ({failures[name]} runs failed)"
        print(f"{name:16} {median * 1000:10.2f} {ratio:10.2f} {cpu_median * 1000:10.2f} {cpu_median / cpu_baseline:10.2f}"
              f"{mark}")
    return 1 if over or any(failures.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
