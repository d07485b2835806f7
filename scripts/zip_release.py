#!/usr/bin/env python3
"""Writes a zip archive whose bytes depend only on the files' names and contents and one time.

    zip_release.py <archive.zip> <seconds since 1970> <file>...

The files go to the top of the archive under their own names, in the order of their names, each
compressed with deflate at level 9, with the given time (as UTC; zip cannot hold a time before
1980, so an earlier one becomes the start of 1980), the permissions rw-r--r-- and no extra fields.
"""

import os
import sys
import time
import zipfile


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    archive, seconds, paths = argv[1], int(argv[2]), argv[3:]
    names = [os.path.basename(path) for path in paths]
    if len(set(names)) != len(names):
        print("two files of the same name: %s" % " ".join(paths), file=sys.stderr)
        return 2
    date_time = max(tuple(time.gmtime(seconds)[:6]), (1980, 1, 1, 0, 0, 0))
    with zipfile.ZipFile(archive, "w") as out:
        for name, path in sorted(zip(names, paths)):
            entry = zipfile.ZipInfo(name, date_time)
            entry.create_system = 3  # Unix, whose permissions the attributes below hold
            entry.external_attr = 0o100644 << 16
            with open(path, "rb") as f:
                out.writestr(entry, f.read(), zipfile.ZIP_DEFLATED, 9)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
