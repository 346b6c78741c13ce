#!/usr/bin/env python3
"""Packs the release zip reproducibly and writes SHA256SUMS beside it.

pack-release.py ZIP FOLDER PROGRAM FILE[=NAME]...

ZIP holds FOLDER/<name> for PROGRAM and each FILE (under NAME when given), in
the order of their names, each with the same fixed time and attributes, and
nothing that depends on who packed it, where or when (no owner, no access
time, no Unix mode). The zip is for Windows users, who open it with
Explorer: a .txt file gets Windows line ends (CR LF), which every Notepad
shows, and an .html file gets its pictures (<img src="..."> relative to it)
written into it as data: addresses, so that the page shows them as one file,
wherever it is copied and without a network. An .html file whose source is
Markdown (FILE ends in .md) is first made into a page by guide-html.py.
The time is SOURCE_DATE_EPOCH (seconds since 1970, UTC), which
scripts/release.sh sets; without it, the time of the last commit.
SHA256SUMS in ZIP's folder lists the zip and PROGRAM, the files that are
published, in the format of sha256sum.
"""
import base64
import importlib.util
import hashlib
import os
import re
import subprocess
import sys
import time
import zipfile

# Zip times are those of MS-DOS: from 1980 on, in steps of two seconds.
EARLIEST = 315532800  # 1980-01-01 00:00:00 UTC


def with_pictures(html, folder):
    """html with each relative <img src="X"> replaced by a data: address."""
    def inline(match):
        source = match.group(2)
        if ":" in source:
            return match.group(0)
        kind = {"png": "image/png", "jpg": "image/jpeg", "gif": "image/gif"}[source.rsplit(".", 1)[-1].lower()]
        with open(os.path.join(folder, source), "rb") as picture:
            data = base64.b64encode(picture.read()).decode("ascii")
        return f'{match.group(1)}"data:{kind};base64,{data}"'
    return re.sub(r'(<img\b[^>]*?\bsrc=)"([^"]+)"', inline, html)


def markdown_page(path):
    """The page that guide-html.py makes from the Markdown file at path."""
    found = importlib.util.spec_from_file_location(
        "guide_html", os.path.join(os.path.dirname(os.path.abspath(__file__)), "guide-html.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.render(path).encode("utf-8")


def contents(path, name):
    if name.endswith(".html") and path.endswith(".md"):
        data = markdown_page(path)
    else:
        with open(path, "rb") as source:
            data = source.read()
    if name.endswith(".txt"):
        data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    elif name.endswith(".html"):
        data = with_pictures(data.decode("utf-8"), os.path.dirname(os.path.abspath(path))).encode("utf-8")
    return data


def main(argv):
    if len(argv) < 4:
        sys.exit("usage: " + __doc__.strip().splitlines()[2])
    archive, folder, program = argv[1], argv[2], argv[3]
    epoch = os.environ.get("SOURCE_DATE_EPOCH") or subprocess.run(
        ["git", "-C", os.path.dirname(os.path.abspath(__file__)), "log", "-1", "--format=%ct"],
        check=True, capture_output=True, text=True).stdout.strip()
    stamp = time.gmtime(max(int(epoch), EARLIEST))[:6]

    files = []
    for argument in argv[3:]:
        path, _, name = argument.partition("=")
        files.append((name or os.path.basename(path), path))
    with zipfile.ZipFile(archive, "w") as out:
        for name, path in sorted(files):
            entry = zipfile.ZipInfo(f"{folder}/{name}", date_time=stamp)
            entry.create_system = 0  # MS-DOS: no Unix owner or mode bits
            entry.external_attr = 0x20  # the archive attribute, as Windows sets it
            entry.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(entry, contents(path, name), compresslevel=9)

    sums = os.path.join(os.path.dirname(os.path.abspath(archive)), "SHA256SUMS")
    with open(sums, "w", newline="\n") as out:
        for path in [archive, program]:
            with open(path, "rb") as source:
                digest = hashlib.sha256(source.read()).hexdigest()
            out.write(f"{digest}  {os.path.basename(path)}\n")


if __name__ == "__main__":
    main(sys.argv)
