"""What the side-by-side timings against chordii share: their options, the
songs they time and the throw-away home every process runs in."""

import os
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent.parent
SONG_SUFFIXES = {".pro", ".cho", ".chopro", ".chordpro", ".crd", ".txt", ".csg"}


def add_common_arguments(parser, budget):
    parser.add_argument("--tool", default=str(HERE / "build/src/melvane-tool"))
    parser.add_argument("--chordii", default="/usr/bin/chordii")
    parser.add_argument("--songs", type=int, default=1000)
    parser.add_argument("--folder", help="song folder to take the songs from instead of generating them")
    parser.add_argument("--generator", default=str(HERE.parent / "shared/tools/gen-corpus.py"))
    parser.add_argument("--budget", type=float, default=budget,
                        help=f"largest ratio to chordii's median ({budget:g})")


def check_programs(args, script):
    for program in (args.tool, args.chordii):
        if not os.access(program, os.X_OK):
            sys.exit(f"{script}: cannot run {program} (chordii: apt-get install chordii)")


def private_home(work):
    """An environment whose home is a new folder in `work`: the factory settings apply."""
    home = work / "home"
    (home / ".config").mkdir(parents=True)
    return dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                XDG_DATA_HOME=str(home / ".local/share"), LC_ALL="C.UTF-8")


def song_folder(args, work):
    """--folder, or a folder of --songs songs made by the generator in `work`."""
    if args.folder:
        return args.folder
    folder = work / "songs"
    subprocess.run([sys.executable, args.generator, str(folder), "--songs", str(args.songs), "--quiet"], check=True)
    return folder


def song_files(folder, count, script):
    songs = sorted(p for p in Path(folder).rglob("*") if p.is_file() and p.suffix.lower() in SONG_SUFFIXES)
    if not songs:
        sys.exit(f"{script}: no songs in {folder}")
    return [songs[i % len(songs)] for i in range(count)]
