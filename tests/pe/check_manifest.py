#!/usr/bin/env python3
"""Reads the application manifest embedded in Windows programs and checks what it asks for.

The manifest is the RT_MANIFEST resource with the ID 1 (the one Windows reads when it creates the
process), found through the PE file's resource directory. It must:

- request no execution level: no trustInfo element and no requestedExecutionLevel anywhere, so
  that Windows virtualises the 32-bit program's writes to a protected folder (Program Files) for
  a standard user, as it does for the schedulers of its generation that share the folder;
- bind the common controls version 6;
- ask for per-monitor DPI awareness (dpiAwareness PerMonitorV2 and dpiAware true/pm);
- name the supported systems from Vista to Windows 10/11.

    check_manifest.py <program.exe>...
    check_manifest.py --xml <manifest>...      the same checks on manifest files
"""

import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_delay_imports import Image  # noqa: E402

RT_MANIFEST = 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1
RESOURCE_DIRECTORY_INDEX = 2

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
WINDOWS_SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
WINDOWS_SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10 and 11",
}


def resource_directory(image):
    data = image.data
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    optional = pe + 24
    directories = optional + (112 if image.pe32plus else 96)
    return struct.unpack_from("<II", data, directories + 8 * RESOURCE_DIRECTORY_INDEX)


def directory_entries(image, base, offset):
    """(id or name, is a subdirectory, offset of the entry's target) of one resource directory."""
    head = image.read(base + offset, 16)
    if head is None:
        raise ValueError("resource directory outside the file")
    named, numbered = struct.unpack_from("<HH", head, 12)
    entries = []
    for i in range(named + numbered):
        raw = image.read(base + offset + 16 + 8 * i, 8)
        if raw is None:
            raise ValueError("resource directory entry outside the file")
        name, target = struct.unpack("<II", raw)
        key = ("name", name & 0x7FFFFFFF) if name & 0x80000000 else name
        entries.append((key, bool(target & 0x80000000), target & 0x7FFFFFFF))
    return entries


def manifests(image):
    """{resource ID: manifest bytes} of every RT_MANIFEST resource (first language of each)."""
    base, size = resource_directory(image)
    if base == 0 or size == 0:
        return {}
    found = {}
    for key, is_directory, target in directory_entries(image, base, 0):
        if key != RT_MANIFEST or not is_directory:
            continue
        for resource_id, by_language, languages in directory_entries(image, base, target):
            if not by_language:
                continue
            for _, is_subdirectory, leaf in directory_entries(image, base, languages)[:1]:
                if is_subdirectory:
                    raise ValueError("a manifest resource nests too deep")
                data_rva, data_size = struct.unpack("<II", image.read(base + leaf, 8))
                found[resource_id] = image.read(data_rva, data_size)
    return found


def local(tag):
    return tag.rsplit("}", 1)[-1]


def problems_of(text):
    """What is wrong with a manifest's text; empty when nothing is."""
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        return ["the manifest is no well-formed XML (%s)" % error]
    problems = []
    if root.tag != "{%s}assembly" % ASM_V1:
        problems.append("the root is %s, not assembly" % root.tag)
    for element in root.iter():
        if local(element.tag) == "requestedExecutionLevel":
            problems.append("it has requestedExecutionLevel (level %s), which turns off file and "
                            "registry virtualisation" % element.get("level"))
        elif local(element.tag) == "trustInfo":
            problems.append("it has trustInfo, the home of an execution level")
    controls = [
        identity for identity in root.iter("{%s}assemblyIdentity" % ASM_V1)
        if identity.get("name") == "Microsoft.Windows.Common-Controls"
    ]
    if not any(c.get("version") == "6.0.0.0" and c.get("publicKeyToken") == "6595b64144ccf1df"
               for c in controls):
        problems.append("it does not bind the common controls version 6")
    awareness = root.find(".//{%s}dpiAwareness" % WINDOWS_SETTINGS_2016)
    if awareness is None or "PerMonitorV2" not in (awareness.text or "").split(", ")[0]:
        problems.append("dpiAwareness does not ask for PerMonitorV2 first")
    aware = root.find(".//{%s}dpiAware" % WINDOWS_SETTINGS_2005)
    if aware is None or (aware.text or "").strip() != "true/pm":
        problems.append("dpiAware is not true/pm")
    supported = {os_.get("Id") for os_ in root.iter("{%s}supportedOS" % COMPATIBILITY)}
    for guid, name in SUPPORTED_OS.items():
        if guid not in supported:
            problems.append("it does not name Windows %s as supported" % name)
    return problems


def check_program(path):
    try:
        found = manifests(Image(path))
    except (ValueError, struct.error, TypeError) as error:
        return ["cannot read its resources (%s)" % error]
    if list(found) != [CREATEPROCESS_MANIFEST_RESOURCE_ID]:
        return ["its manifest resources have the IDs %s, not only %d" %
                (sorted(found), CREATEPROCESS_MANIFEST_RESOURCE_ID)]
    return problems_of(found[CREATEPROCESS_MANIFEST_RESOURCE_ID])


def main(argv):
    args = argv[1:]
    files = args[1:] if args[:1] == ["--xml"] else args
    if not files:
        print(__doc__.strip().splitlines()[-2].strip(), file=sys.stderr)
        return 2
    status = 0
    for path in files:
        if args[:1] == ["--xml"]:
            with open(path, "rb") as f:
                problems = problems_of(f.read())
        else:
            problems = check_program(path)
        for problem in problems:
            print("FAIL %s: %s" % (path, problem))
        if problems:
            status = 1
        else:
            print("ok %s: no execution level requested, common controls 6, per-monitor DPI, "
                  "Vista to 11" % path)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
