#!/usr/bin/env python3
"""Writes a package's "Change log.txt" from the repository's change log: the section of the
version being packaged and every earlier one, newest first.

    package-change-log.py CHANGELOG.md VERSION NAME OUTPUT [--crlf]

An empty NAME checks all but the name, before the build has given it.

Sections are headed "## VERSION (NAME)" and run newest first. Refused, with the reason: a
version without its section, a section under another name than the build gives the version,
an empty section, and versions out of order or twice.
"""
import re
import sys


def fail(message):
    print(f"package-change-log: {message}", file=sys.stderr)
    sys.exit(1)


def numbers(version):
    return tuple(int(part) for part in version.split("."))


def main():
    source, version, name, output = sys.argv[1:5]
    crlf = "--crlf" in sys.argv[5:]
    sections = []
    for number, line in enumerate(open(source, encoding="utf-8").read().split("\n"), 1):
        if line.startswith("## "):
            heading = re.fullmatch(r"## ([0-9]+(?:\.[0-9]+)*) \((.+)\)", line.rstrip())
            if not heading:
                fail(f"{source}:{number}: a section is headed \"## VERSION (NAME)\", not \"{line}\"")
            if sections and numbers(heading.group(1)) >= numbers(sections[-1]["version"]):
                fail(f"{source}:{number}: {heading.group(1)} comes after {sections[-1]['version']}; "
                     "the newest version comes first, each once")
            sections.append({"version": heading.group(1), "name": heading.group(2), "lines": []})
        elif sections:
            sections[-1]["lines"].append(line.rstrip())
    chosen = [i for i, s in enumerate(sections) if s["version"] == version]
    if not chosen:
        fail(f"{source} has no section for {version}: write what it changes first")
    if name and sections[chosen[0]]["name"] != name:
        fail(f"{source} calls {version} \"{sections[chosen[0]]['name']}\", the game \"{name}\"")
    title = "Tinbrawl change log"
    out = [title, "=" * len(title)]
    for section in sections[chosen[0]:]:
        body = "\n".join(section["lines"]).strip("\n")
        if not body.strip():
            fail(f"{source}: the section for {section['version']} says nothing")
        out += ["", section["name"], "-" * len(section["name"]), body]
    text = "\n".join(out) + "\n"
    if crlf:
        text = text.replace("\n", "\r\n")
    with open(output, "w", encoding="utf-8", newline="") as f:
        f.write(text)


main()
