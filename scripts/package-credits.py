#!/usr/bin/env python3
"""Writes a package's "Credits and licenses.txt": the credits, then every notice that what the
program links or carries requires, taken from the Debian packages it was built from.

    package-credits.py --platform linux|windows --program FILE --credits TEXT --license FILE
                       --output FILE [--compiler G++]

The parts are found from the program itself, not from a list kept by hand: for Linux every
library the program names (its NEEDED entries and the libraries it loads at run time by name),
each traced to the Debian package that holds it; for Windows, where the compiler's runtime is
linked in statically and leaves no trace, the runtime archives the compiler links, and every
DLL the program imports must be one of Windows' own. A part without a notice stops the package.
Notices and the licence texts they refer to are reproduced whole, in a fixed order, so that the
same sources give the same bytes.
"""
import argparse
import hashlib
import os
import re
import subprocess
import sys
import textwrap

# DLLs that every Windows has: they are part of the system, not of the package.
WINDOWS_DLLS = {
    "advapi32.dll", "avrt.dll", "bcrypt.dll", "comctl32.dll", "crypt32.dll", "gdi32.dll",
    "kernel32.dll", "mmdevapi.dll", "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll",
    "shell32.dll", "shlwapi.dll", "ucrtbase.dll", "uiautomationcore.dll", "user32.dll",
    "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
}

# What the Windows program's runtime is made of: the archive the compiler links, and what the
# credits call it.
WINDOWS_RUNTIME = [
    ("libstdc++.a", "the GNU C++ library"),
    ("libgcc.a", "libgcc, the compiler's support library"),
    ("libgcc_eh.a", "libgcc's exception handling"),
    ("libmingw32.a", "the MinGW-w64 runtime"),
    ("libmingwex.a", "the MinGW-w64 runtime's extensions, with gdtoa's number formatting"),
    ("libmsvcrt.a", "the MinGW-w64 runtime's C library glue"),
    ("libwinpthread.a", "winpthreads, the POSIX threads of MinGW-w64"),
]

# What the Linux libraries are for, in the credits' words; a library not named here is still
# credited, by its name alone.
LINUX_PURPOSES = {
    "libSDL2-2.0.so.0": "SDL2, for the window, the keyboard and sound",
    "libspeechd.so.2": "libspeechd, speech-dispatcher's client library",
    "libespeak-ng.so.1": "eSpeak NG, the voice used without speech-dispatcher",
    "libbrlapi.so.0.8": "BrlAPI, brltty's library for braille displays, loaded when present",
    "libcrypto.so.3": "OpenSSL's libcrypto, which checks the signature of updates",
    "libstdc++.so.6": "the GNU C++ library",
    "libgcc_s.so.1": "libgcc, the compiler's support library",
    "libc.so.6": "the GNU C library",
    "libm.so.6": "the GNU C library's mathematics",
}

COMMON_LICENSES = "/usr/share/common-licenses"


def fail(message):
    print(f"package-credits: {message}", file=sys.stderr)
    sys.exit(1)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def package_of(path):
    """The Debian package that installed PATH, trying the paths that /usr merging makes equal."""
    real = os.path.realpath(path)
    candidates = [path, real]
    for p in (path, real):
        if p.startswith("/usr/"):
            candidates.append(p[len("/usr"):])
        else:
            candidates.append("/usr" + p)
    for candidate in candidates:
        answer = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if answer.returncode == 0:
            return answer.stdout.split(":", 1)[0].strip()
    fail(f"no Debian package holds {path}")


def copyright_of(package):
    path = f"/usr/share/doc/{package}/copyright"
    if not os.path.isfile(path):
        fail(f"the Debian package {package} has no {path}")
    return open(path, encoding="utf-8", errors="replace").read()


def version_of(package):
    return run("dpkg-query", "-W", "-f=${Version}", package).strip()


def linux_libraries(program):
    needed = set(re.findall(r"NEEDED\s+(\S+)", run("objdump", "-p", program)))
    # Libraries loaded by name at run time leave their name among the program's strings.
    strings = run("strings", "-a", program).split("\n")
    names = {s for s in strings if re.fullmatch(r"lib[A-Za-z0-9_+-]+(\.[A-Za-z0-9_+-]+)*\.so(\.[0-9]+)*", s)}
    paths = {}
    for line in run("ldconfig", "-p").split("\n"):
        found = re.match(r"\s*(\S+) \(([^)]*)\) => (\S+)", line)
        if found and "x86-64" in found.group(2):
            paths.setdefault(found.group(1), found.group(3))
    parts = []
    # The game's own choices first, then what the compiler brings, then anything else.
    known = list(LINUX_PURPOSES)
    for name in sorted(names | needed, key=lambda n: (known.index(n) if n in known else len(known), n)):
        if name not in paths:
            fail(f"the program names {name}, which is not installed here to find its notice")
        parts.append((name, LINUX_PURPOSES.get(name, name), paths[name]))
    return parts, needed


def windows_parts(program, compiler):
    imported = re.findall(r"DLL Name: (\S+)", run("x86_64-w64-mingw32-objdump", "-p", program))
    for dll in imported:
        if dll.lower() not in WINDOWS_DLLS:
            fail(f"the program imports {dll}, which is not part of Windows and has no notice")
    parts = []
    for archive, purpose in WINDOWS_RUNTIME:
        path = run(compiler, f"-print-file-name={archive}").strip()
        if not os.path.isabs(path) or not os.path.isfile(path):
            fail(f"the compiler links no {archive}")
        parts.append((archive, purpose, path))
    return parts


def common_licenses(text):
    """The licence texts in the system's common folder that a notice refers to."""
    found = []
    for name in re.findall(re.escape(COMMON_LICENSES) + r"/([A-Za-z0-9.+-]*[A-Za-z0-9+])", text):
        path = os.path.realpath(os.path.join(COMMON_LICENSES, name))
        if os.path.isfile(path) and path not in found:
            found.append(path)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--platform", choices=["linux", "windows"], required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--credits", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--compiler", default="x86_64-w64-mingw32-g++-posix")
    parser.add_argument("--crlf", action="store_true")
    parser.add_argument("--runtime-packages", help="Linux: where to write the Debian packages "
                        "of the libraries the program cannot start without, on one line")
    args = parser.parse_args()

    if args.platform == "linux":
        parts, needed = linux_libraries(args.program)
        if args.runtime_packages:
            # Every system with the C library has libc6; its version is named apart.
            packages = sorted({package_of(path) for name, _, path in parts if name in needed}
                              - {"libc6"})
            with open(args.runtime_packages, "w", encoding="utf-8") as f:
                f.write(" ".join(packages) + "\n")
        heading = "The program tinbrawl uses these libraries of your system"
    else:
        parts = windows_parts(args.program, args.compiler)
        heading = "Tinbrawl.exe holds these parts of its compiler's runtime"

    # One notice per distinct copyright file, in the order of the first part that needs it.
    notices = []
    for name, purpose, path in parts:
        package = package_of(path)
        text = copyright_of(package)
        digest = hashlib.sha256(text.encode()).hexdigest()
        for notice in notices:
            if notice["digest"] == digest:
                notice["parts"].append((name, purpose, package))
                break
        else:
            notices.append({"digest": digest, "text": text, "parts": [(name, purpose, package)]})

    out = [open(args.credits, encoding="utf-8").read().rstrip("\n"), ""]
    out += textwrap.wrap(f"{heading}; the notices their licenses ask for follow, as Debian gives "
                         "them:", 96)
    for notice in notices:
        for name, purpose, package in notice["parts"]:
            line = f"- {purpose} ({name}, Debian package {package} {version_of(package)})"
            out += textwrap.wrap(line, 96, subsequent_indent="  ", break_on_hyphens=False)
    if args.platform == "linux":
        out += ["For updates it runs curl and bsdtar, and xdg-open for the manual: programs of your",
                "system, none of them part of this folder."]
    out.append("")
    licenses = []
    for number, notice in enumerate(notices, 1):
        names = ", ".join(sorted({package for _, _, package in notice["parts"]}))
        title = f"Notice {number}: {names}"
        out += [title, "-" * len(title), notice["text"].rstrip("\n"), ""]
        for path in common_licenses(notice["text"]):
            if path not in licenses:
                licenses.append(path)
    game_license = open(args.license, encoding="utf-8").read()
    title = "Tinbrawl's own license: the GNU General Public License, version 3"
    out += [title, "-" * len(title), game_license.rstrip("\n"), ""]
    for path in licenses:
        text = open(path, encoding="utf-8", errors="replace").read()
        if text == game_license:
            continue
        title = f"License text: {path}"
        out += [title, "-" * len(title), text.rstrip("\n"), ""]

    text = "\n".join(out)
    if args.crlf:
        text = text.replace("\n", "\r\n")
    with open(args.output, "w", encoding="utf-8", newline="") as f:
        f.write(text)


main()
