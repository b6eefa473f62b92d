#!/usr/bin/python3
"""Exports songs with `melvane-tool html` and parses every page with an HTML5 parser.

  scripts/check-html-pages.py [--tool PATH] [--out DIR] SONG_OR_FOLDER...

Every song file of the folders given (and the files given) is exported in one
run, chord pictures on, into --out (a temporary folder without it). Each page
written, the index included, must parse without a single parse error in
html5lib (Debian: python3-html5lib). A song of hostile text (markup and a
script in its title, lyrics, comments, remarks and chords) is exported too:
its page must hold no element the song wrote, and show that text as text.
Exits 1 on any parse error, any such element, or when the tool failed.
"""

import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

try:
    import html5lib
except ImportError:
    sys.exit("check-html-pages: html5lib is missing (apt-get install python3-html5lib)")

HERE = Path(__file__).resolve().parent.parent
SONG_SUFFIXES = {".pro", ".cho", ".chopro", ".chordpro", ".crd", ".txt", ".csg", ".tab"}

HOSTILE_SONG = """{title: <script>alert('title')</script> & "quotes"}
{subtitle: <img src=x onerror=alert(1)>}
{c: <b>bold</b> --> <!-- }
# --> <script>alert('remark')</script> <!--
<script>alert(1)</script>
[<i>C</i>]Rock & [G]roll</td></tr></table><iframe src="x">
{soh #f00" onmouseover="alert(1)}highlighted{eoh}
{image: src="../../../etc/passwd"}
{soc}
{sot}
Chorus inside a tab
{eoc}
{eot}
{eoc}
{eot}
{sob}
"""

# What a song may bring to its page as elements: none of these.
FOREIGN_ELEMENTS = {"script", "iframe", "b", "i", "style", "object", "embed"}


def song_files(paths):
    files = []
    for path in map(Path, paths):
        if path.is_dir():
            files += sorted(p for p in path.rglob("*") if p.is_file() and p.suffix.lower() in SONG_SUFFIXES)
        else:
            files.append(path)
    return files


def parse_errors(page):
    parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
    with open(page, "rb") as stream:
        document = parser.parse(stream, transport_encoding="utf-8")
    return document, parser.errors


def check_hostile_page(page):
    """The hostile song's markup must be text: found in the page's text, not as elements."""
    document, _ = parse_errors(page)
    body = document.find("body")
    problems = [f"{page.name}: the song made a <{element.tag}> element" for element in body.iter()
                if element.tag in FOREIGN_ELEMENTS]
    if len(document.findall("head/style")) != 1 or document.find("head/title") is None:
        problems.append(f"{page.name}: the head is not the page's own")
    text = "".join(document.itertext())
    for shown in ("<script>alert(1)</script>", "<script>alert('title')</script>", "Rock & roll"
                  .replace(" roll", "\u00a0roll").replace("Rock ", "Rock\u00a0"), "<b>bold</b> --> <!--"):
        if shown not in text:
            problems.append(f"{page.name}: the text {shown!r} is not shown")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("songs", nargs="+", help="song files or folders of songs")
    parser.add_argument("--tool", default=str(HERE / "build/src/melvane-tool"))
    parser.add_argument("--out", help="folder for the pages (kept); a temporary one without it")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        out = Path(args.out) if args.out else work / "pages"
        hostile = work / "hostile" / "Hostile.pro"
        hostile.parent.mkdir()
        hostile.write_text(HOSTILE_SONG, encoding="utf-8")
        songs = song_files(args.songs) + [hostile]

        home = work / "home"
        env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                   XDG_DATA_HOME=str(home / ".local/share"), LC_ALL="C.UTF-8")
        run = subprocess.run([args.tool, "html", *map(str, songs), "--out", str(out)], env=env,
                             capture_output=True, text=True)
        problems = [line for line in run.stderr.splitlines() if "XDG_RUNTIME_DIR" not in line]
        if run.returncode != 0:
            problems.append(f"melvane-tool html exited with {run.returncode}")

        pages = sorted(out.glob("*.html"))
        hostile_page = None
        for page in pages:
            _, errors = parse_errors(page)
            for position, code, data in errors:
                problems.append(f"{page.name}:{position[0]}:{position[1]}: {code} {data or ''}")
            if "alert(&#39;title&#39;)" in page.read_text(encoding="utf-8", errors="replace"):
                hostile_page = page
        if hostile_page is None:
            problems.append("the hostile song's page is missing")
        else:
            problems += check_hostile_page(hostile_page)
        if (out / "passwd").exists():
            problems.append("an image directive copied a file from outside the song's folder")

        print(f"{len(songs)} songs, {len(pages)} pages parsed, {len(problems)} problems")
        for problem in problems[:200]:
            print("  " + problem)
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
