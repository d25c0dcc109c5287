#!/usr/bin/env python3
"""Packs a folder into a zip or tar.gz archive that depends on nothing but the files' bytes and
names: entries sorted by name, one fixed time, fixed owners and permissions.

    package-archive.py zip|tar.gz FOLDER ARCHIVE --time SECONDS [--top NAME] [--store NAME]...

--time   every entry's time, in seconds since 1970 (the commit's time)
--top    a folder name the entries go under, made as an entry of its own
--store  a file kept uncompressed in a zip (one that deflate would only make larger)
A file that may be run (owner's execute bit) keeps it; everything else is rw-r--r--.
"""
import argparse
import gzip
import io
import os
import stat
import tarfile
import time
import zipfile


def entries(folder):
    found = []
    for root, folders, files in os.walk(folder):
        folders.sort()
        for name in files:
            path = os.path.join(root, name)
            found.append((os.path.relpath(path, folder).replace(os.sep, "/"), path))
    # By the names' bytes, whatever the locale.
    return sorted(found, key=lambda entry: entry[0].encode())


def mode_of(path):
    return 0o755 if os.stat(path).st_mode & stat.S_IXUSR else 0o644


def write_zip(folder, archive, when, top, stored):
    # A zip's times have no zone and start in 1980.
    date_time = time.gmtime(max(when, 315532800))[:6]
    with zipfile.ZipFile(archive, "w") as z:
        if top:
            info = zipfile.ZipInfo(top + "/", date_time)
            info.create_system = 3
            info.external_attr = (stat.S_IFDIR | 0o755) << 16 | 0x10
            z.writestr(info, b"")
        for name, path in entries(folder):
            info = zipfile.ZipInfo(f"{top}/{name}" if top else name, date_time)
            info.create_system = 3
            info.external_attr = (stat.S_IFREG | mode_of(path)) << 16
            if name in stored:
                info.compress_type = zipfile.ZIP_STORED
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)


def write_tar_gz(folder, archive, when, top):
    def info_for(name, kind, mode, size=0):
        info = tarfile.TarInfo(name)
        info.type, info.mode, info.size, info.mtime = kind, mode, size, when
        info.uid = info.gid = 0
        info.uname = info.gname = ""
        return info

    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        if top:
            tar.addfile(info_for(top, tarfile.DIRTYPE, 0o755))
        for name, path in entries(folder):
            with open(path, "rb") as f:
                tar.addfile(info_for(f"{top}/{name}" if top else name, tarfile.REGTYPE,
                                     mode_of(path), os.path.getsize(path)), f)
    with open(archive, "wb") as out:
        # No name and no time in the gzip header.
        with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as z:
            z.write(buffer.getvalue())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["zip", "tar.gz"])
    parser.add_argument("folder")
    parser.add_argument("archive")
    parser.add_argument("--time", type=int, required=True)
    parser.add_argument("--top", default="")
    parser.add_argument("--store", action="append", default=[])
    args = parser.parse_args()
    if args.kind == "zip":
        write_zip(args.folder, args.archive, args.time, args.top, set(args.store))
    else:
        write_tar_gz(args.folder, args.archive, args.time, args.top)


main()
