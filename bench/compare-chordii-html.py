#!/usr/bin/env python3
"""A whole song book in one melvane-tool process against Debian's chordii.

Exports N songs with `melvane-tool html SONG... --out DIR --no-pictures` (one
process, one page per song and an index), prints them into one PDF with
`melvane-tool render SONG... --out BOOK.pdf` (one process, each song from a
new page) and typesets the same songs as one book with
`chordii -G -o BOOK.ps SONG...` (one process, no chord grids, as no
pictures), in rounds that change which goes first, so all meet the same
moments of the machine's load. Prints each side's median wall time over the
rounds and its ratio to chordii's; exits 1 when the export takes more than
--budget times chordii's median or the PDF more than --pdf-budget times.

  bench/compare-chordii-html.py [--tool PATH] [--songs N] [--rounds R] [--folder DIR | --generator PY] [--budget X]
                                [--pdf-budget X]

Without --folder, N songs are made by the song generator (--generator,
../shared/tools/gen-corpus.py beside the source tree). Songs that chordii
cannot typeset alone (it crashes on a few) are left out and the others
repeated up to N. Both run in a throw-away
home, so the factory settings apply.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from peer_timing import add_common_arguments, check_programs, private_home, song_files, song_folder

def typesettable(songs, chordii, env):
    """The songs chordii typesets without crashing: it dies on a few generated
    ones, which would end its whole book there."""
    return [song for song in songs
            if subprocess.run([chordii, "-G", "-o", os.devnull, song], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode >= 0]


def timed(argv, env):
    """Wall seconds of one process from start to exit, and its exit status."""
    start = time.perf_counter()
    status = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode
    return time.perf_counter() - start, status


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_common_arguments(parser, budget=5.0)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--pdf-budget", type=float, default=20.0,
                        help="largest ratio of render --out BOOK.pdf to chordii's median (20)")
    args = parser.parse_args()
    check_programs(args, "compare-chordii-html")

    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        env = private_home(work)
        folder = song_folder(args, work)
        candidates = typesettable([str(song) for song in song_files(folder, args.songs, "compare-chordii-html")], args.chordii, env)
        if not candidates:
            sys.exit("compare-chordii-html: chordii typesets none of the songs")
        songs = [candidates[i % len(candidates)] for i in range(args.songs)]
        pages = work / "pages"
        book = work / "book.ps"

        pdf = work / "book.pdf"
        # name: argv, the budget that applies (none for the reference)
        commands = {
            "chordii -G (one book)": (lambda: [args.chordii, "-G", "-o", str(book), *songs], None),
            "html --no-pictures": (lambda: [args.tool, "html", *songs, "--out", str(pages), "--no-pictures"],
                                   args.budget),
            "render --out book.pdf": (lambda: [args.tool, "render", *songs, "--out", str(pdf)], args.pdf_budget),
        }
        times = {name: [] for name in commands}
        failures = {name: 0 for name in commands}
        written = 0
        for round_number in range(args.rounds):
            names = list(commands)
            # Each side goes first in turn.
            shift = round_number % len(names)
            for name in names[shift:] + names[:shift]:
                shutil.rmtree(pages, ignore_errors=True)
                argv, budget = commands[name]
                seconds, status = timed(argv(), env)
                times[name].append(seconds)
                # chordii warns about directives it does not know and may exit non-zero
                if status != 0 and budget is not None:
                    failures[name] += 1
                if name.startswith("html"):
                    written = len(list(pages.glob("*.html")))
        pdf_bytes = pdf.stat().st_size if pdf.exists() else 0

    baseline = statistics.median(times["chordii -G (one book)"])
    print(f"{len(songs)} songs ({len(candidates)} different ones that chordii typesets) from"
          f" {folder if args.folder else 'the generator'}; {args.rounds} rounds;"
          f" {written} pages written; a PDF of {pdf_bytes // 1024} KiB; load average {os.getloadavg()[0]:.1f}")
    print(f"{'command':24} {'median s':>9} {'min s':>9} {'x chordii':>10}")
    over = False
    for name, (_, budget) in commands.items():
        median = statistics.median(times[name])
        ratio = median / baseline
        mark = ""
        if budget is not None and ratio > budget:
            mark = f"  over the budget of {budget:g}x"
            over = True
        if failures[name]:
            mark += f"  ({failures[name]} runs failed)"
        print(f"{name:24} {median:9.3f} {min(times[name]):9.3f} {ratio:10.2f}{mark}")
    return 1 if over or any(failures.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
