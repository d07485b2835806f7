#!/usr/bin/env python3
"""Compares two builds byte for byte and tells where they differ.

    compare_builds.py <first> <second>

Both are files, or both are folders whose files are compared by their path inside them (a file in
only one of them is a difference too). For each file that differs it prints the file, its first
differing offset and the part of the file that offset falls in: for a PE program the header field
or the section, for a zip archive the entry and whether in its header or its data. Exits 0 when
everything is the same, 1 when something differs, 2 on wrong use.
"""

import os
import struct
import sys
import zipfile


CHECKSUM = "optional header, checksum"


def first_difference(a, b, start=0):
    """The first offset from start on at which the byte strings differ, or None when they are
    equal from there."""
    if a[start:] == b[start:]:
        return None
    pairs = enumerate(zip(a[start:], b[start:]), start)
    return next((i for i, (x, y) in pairs if x != y), min(len(a), len(b)))


def pe_sections(data):
    """The section table of a PE file as (name, file offset, size on disk), and the header
    landmarks, or None when data is no PE file."""
    if len(data) < 0x40 or data[:2] != b"MZ":
        return None
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return None
    coff = pe + 4
    count, _, symbols, symbol_count, optional_size = struct.unpack_from("<HIIIH", data, coff + 2)
    optional = coff + 20
    table = optional + optional_size
    strings = symbols + symbol_count * 18
    sections = []
    for i in range(count):
        raw = data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0")
        name = raw.decode("ascii", "replace")
        if name.startswith("/") and symbols:
            # A long name is kept in the string table after the symbols.
            start = strings + int(name[1:])
            name = data[start:data.index(b"\0", start)].decode("ascii", "replace")
        size, offset = struct.unpack_from("<II", data, table + 40 * i + 16)
        sections.append((name, offset, size))
    landmarks = {"coff": coff, "optional": optional, "table": table, "end_of_table":
                 table + 40 * count, "symbols": symbols, "strings": strings}
    return sections, landmarks


def where_in_pe(data, offset):
    parsed = pe_sections(data)
    if parsed is None:
        return None
    sections, marks = parsed
    for name, start, size in sections:
        if start <= offset < start + size:
            return "section %s, 0x%x into it" % (name, offset - start)
    coff, optional = marks["coff"], marks["optional"]
    if offset < coff:
        return "DOS header and stub"
    if coff + 4 <= offset < coff + 8:
        return "COFF header, time stamp"
    if offset < optional:
        return "COFF header"
    if optional + 64 <= offset < optional + 68:
        return CHECKSUM
    if offset < marks["table"]:
        return "optional header"
    if offset < marks["end_of_table"]:
        return "section table"
    if marks["symbols"] and marks["symbols"] <= offset < marks["strings"]:
        return "symbol table"
    if marks["symbols"] and offset >= marks["strings"]:
        return "string table"
    return "headers' padding or between sections"


def where_in_zip(path, data, offset):
    try:
        with zipfile.ZipFile(path) as archive:
            entries = sorted(archive.infolist(), key=lambda e: e.header_offset)
            directory = archive.start_dir
    except (zipfile.BadZipFile, OSError):
        return None
    if offset >= directory:
        return "central directory and its end record"
    for entry in entries:
        start = entry.header_offset
        name_length, extra_length = struct.unpack_from("<HH", data, start + 26)
        data_start = start + 30 + name_length + extra_length
        if start <= offset < data_start:
            return "local header of %s" % entry.filename
        if data_start <= offset < data_start + entry.compress_size:
            return "data of %s, 0x%x into it" % (entry.filename, offset - data_start)
    return "between the entries"


def describe(path, data, offset):
    """The part of the file the offset falls in, as far as the file's format tells."""
    if offset >= len(data):
        return "past the end of this copy"
    where = where_in_pe(data, offset)
    if where is None and data[:4] == b"PK\3\4":
        where = where_in_zip(path, data, offset)
    return where or "no known format"


def compare_files(name, first, second):
    with open(first, "rb") as f:
        a = f.read()
    with open(second, "rb") as f:
        b = f.read()
    offset = first_difference(a, b)
    if offset is None:
        return True
    notes = []
    if len(a) != len(b):
        notes.append("sizes %d and %d" % (len(a), len(b)))
    where = describe(first, a, offset)
    if where == CHECKSUM:
        # A PE checksum covers the whole file, so it differs whenever anything else does: the
        # first difference after it tells the cause.
        after = first_difference(a, b, pe_sections(a)[1]["optional"] + 68)
        if after is not None:
            notes.append("the checksum differs too")
            offset, where = after, describe(first, a, after)
    note = " (%s)" % "; ".join(notes) if notes else ""
    print("DIFFERS %s at offset 0x%x (%d): %s%s" % (name, offset, offset, where, note))
    return False


def files_below(folder):
    found = set()
    for root, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), folder))
    return found


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    first, second = argv[1], argv[2]
    if os.path.isfile(first) and os.path.isfile(second):
        return 0 if compare_files(os.path.basename(first), first, second) else 1
    if not (os.path.isdir(first) and os.path.isdir(second)):
        print("both must be files or both folders: %s %s" % (first, second), file=sys.stderr)
        return 2
    same = True
    ones, others = files_below(first), files_below(second)
    for name in sorted(ones ^ others):
        print("DIFFERS %s: only in %s" % (name, first if name in ones else second))
        same = False
    for name in sorted(ones & others):
        if compare_files(name, os.path.join(first, name), os.path.join(second, name)):
            print("same %s" % name)
        else:
            same = False
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
