#!/usr/bin/env python3
"""Packs the release zip reproducibly and writes SHA256SUMS beside it.

pack-release.py ZIP FOLDER PROGRAM FILE...

ZIP holds FOLDER/<name> for PROGRAM and each FILE, in the order of their
names, each with the same fixed time and attributes, and nothing that depends
on who packed it, where or when (no owner, no access time, no Unix mode).
The time is SOURCE_DATE_EPOCH (seconds since 1970, UTC), which
scripts/release.sh sets; without it, the time of the last commit.
SHA256SUMS in ZIP's folder lists the zip and PROGRAM, the files that are
published, in the format of sha256sum.
"""
import hashlib
import os
import subprocess
import sys
import time
import zipfile

# Zip times are those of MS-DOS: from 1980 on, in steps of two seconds.
EARLIEST = 315532800  # 1980-01-01 00:00:00 UTC


def main(argv):
    if len(argv) < 4:
        sys.exit("usage: " + __doc__.strip().splitlines()[2])
    archive, folder, program = argv[1], argv[2], argv[3]
    epoch = os.environ.get("SOURCE_DATE_EPOCH") or subprocess.run(
        ["git", "-C", os.path.dirname(os.path.abspath(__file__)), "log", "-1", "--format=%ct"],
        check=True, capture_output=True, text=True).stdout.strip()
    stamp = time.gmtime(max(int(epoch), EARLIEST))[:6]

    files = sorted(argv[3:], key=os.path.basename)
    with zipfile.ZipFile(archive, "w") as out:
        for path in files:
            name = os.path.basename(path)
            entry = zipfile.ZipInfo(f"{folder}/{name}", date_time=stamp)
            entry.create_system = 0  # MS-DOS: no Unix owner or mode bits
            entry.external_attr = 0x20  # the archive attribute, as Windows sets it
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as source:
                out.writestr(entry, source.read(), compresslevel=9)

    sums = os.path.join(os.path.dirname(os.path.abspath(archive)), "SHA256SUMS")
    with open(sums, "w", newline="\n") as out:
        for path in [archive, program]:
            with open(path, "rb") as source:
                digest = hashlib.sha256(source.read()).hexdigest()
            out.write(f"{digest}  {os.path.basename(path)}\n")


if __name__ == "__main__":
    main(sys.argv)
