#!/usr/bin/env python3
"""Reads back what Windows shows of a program from its resources: the version information, the
manifest and the icons. Prints one line a fact, for the release check to compare:

    pe_resources.py PROGRAM.exe
    file-version 0.3.1.0
    product-version 0.3.1.0
    string FileVersion=0.3.1
    ...
    manifest <?xml ...                 (the manifest on one line)
    icon-group 1 sizes=16,24,32,48,256
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


class Pe:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise SystemExit("not a PE file")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
        self.sections = []
        at = optional + optional_size
        for _ in range(sections):
            size, rva, raw_size, raw = struct.unpack_from("<8xIIII", data, at)
            self.sections.append((rva, max(size, raw_size), raw))
            at += 40

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise SystemExit(f"address {rva:#x} is in no section")

    def resources(self):
        """{type: {id: bytes}} for numbered resources (the first language of each)."""
        if not self.resource_rva:
            return {}
        base = self.offset(self.resource_rva)

        def directory(at):
            named, numbered = struct.unpack_from("<12xHH", self.data, base + at)
            for i in range(named + numbered):
                ident, target = struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
                yield ident, target

        found = {}
        for kind, types in directory(0):
            for ident, names in directory(types & 0x7FFFFFFF):
                _, data_entry = next(directory(names & 0x7FFFFFFF))
                rva, size = struct.unpack_from("<II", self.data, base + data_entry)
                start = self.offset(rva)
                found.setdefault(kind, {})[ident] = self.data[start:start + size]
        return found


def version_nodes(block, at=0):
    """The nodes of a VS_VERSIONINFO block as (key, value, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", block, at)
    end = at + length
    key_end = at + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    value = block[value_at:value_at + value_size]
    children = []
    child = (value_at + value_size + 3) & ~3
    while child < end:
        node = version_nodes(block, child)
        children.append(node[:3])
        child = (child + node[3] + 3) & ~3
    return key, value, children, length


def main():
    pe = Pe(open(sys.argv[1], "rb").read())
    resources = pe.resources()
    for block in resources.get(RT_VERSION, {}).values():
        key, fixed, children, _ = version_nodes(block)
        signature, _, ms, ls, pms, pls = struct.unpack_from("<IIIIII", fixed)
        if key != "VS_VERSION_INFO" or signature != 0xFEEF04BD:
            raise SystemExit("the version information is malformed")
        print(f"file-version {ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
        print(f"product-version {pms >> 16}.{pms & 0xFFFF}.{pls >> 16}.{pls & 0xFFFF}")
        for name, _, tables in children:
            if name != "StringFileInfo":
                continue
            for _, _, strings in tables:
                for string_key, value, _ in strings:
                    print(f"string {string_key}={value.decode('utf-16-le').rstrip(chr(0))}")
    for ident, manifest in sorted(resources.get(RT_MANIFEST, {}).items()):
        print(f"manifest {ident} " + " ".join(manifest.decode("utf-8").split()))
    icons = resources.get(RT_ICON, {})
    for ident, group in sorted(resources.get(RT_GROUP_ICON, {}).items()):
        count = struct.unpack_from("<H", group, 4)[0]
        sizes = []
        for i in range(count):
            width, *_, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            if icon_id not in icons:
                raise SystemExit(f"icon group {ident} names a missing icon {icon_id}")
            sizes.append(width or 256)
        print(f"icon-group {ident} sizes={','.join(map(str, sorted(sizes)))}")


main()
