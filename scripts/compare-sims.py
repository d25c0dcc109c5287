#!/usr/bin/env python3
"""Plays the same random scripts through two builds of tinbrawl-sim and fails on any difference.

A redesign that should change no behaviour is checked this way: build the simulator of the commit
before it and of the commit after it, then

    scripts/compare-sims.py OLD/bin/tinbrawl-sim NEW/bin/tinbrawl-sim --count 3000

Each script is drawn from its own seed (the run's seed and its number), so a difference found is
reproduced with --first K --count 1; --keep DIR writes the script and both transcripts of every
difference there. Each run gets a fresh, empty saves folder per simulator. A change that is meant
to alter one known thing is compared with --mask REGEX (as often as needed): what the expression
matches is blanked in both transcripts before they are compared.
"""

import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile

ARROWS = ["Up", "Down", "Left", "Right"]
PLAY_KEYS = ["Control", "Control", "Space", "Enter", "Comma", "Period"]
# Keys that open or leave a menu or the key help: rarer, so that most of a script is play.
MENU_KEYS = ["Escape", "Tab", "F1", "F2", "PageUp", "PageDown", "Home", "End"]
LETTERS = [chr(c) for c in range(ord("a"), ord("z") + 1)]
DIGITS = [str(d) for d in range(10)]
COMPUTERS = ["amd", "intel", "apple"]
DIFFICULTIES = ["easy", "normal", "hard", "insane"]
WAITS = [0.02, 0.02, 0.04, 0.1, 0.25, 0.5, 1.0, 2.0, 4.0]


def random_key(rng):
    pool = rng.choices([ARROWS, PLAY_KEYS, MENU_KEYS, LETTERS, DIGITS],
                       weights=[45, 27, 4, 14, 10])[0]
    return rng.choice(pool)


def modifiers(rng):
    words = []
    if rng.random() < 0.12:
        words.append("shift")
    if rng.random() < 0.04:
        words.append("ctrl")
    return words


def random_script(rng):
    """A script that mostly plays: walking, attacking, jumping, commands, menus now and then."""
    lines = []
    held = set()
    for _ in range(rng.randint(60, 400)):
        roll = rng.random()
        if roll < 0.40:
            lines.append(" ".join(["tap", random_key(rng)] + modifiers(rng)))
        elif roll < 0.55:
            key = rng.choice(ARROWS + ["Control", "Space"])
            if key in held:
                lines.append(f"unhold {key}")
                held.discard(key)
            else:
                lines.append(f"hold {key}")
                held.add(key)
        elif roll < 0.62:
            key = random_key(rng)
            lines.append(" ".join(["press", key] + modifiers(rng)))
            for _ in range(rng.randint(0, 3)):
                lines.append(f"repeat {key}")
            lines.append(f"release {key}")
        elif roll < 0.96:
            lines.append(f"wait {rng.choice(WAITS)}")
        elif roll < 0.98:
            lines.append("focus-lost")
        else:
            lines.append("dump")
    for key in sorted(held):
        lines.append(f"unhold {key}")
    return "\n".join(lines) + "\n"


def random_options(rng):
    options = ["--seed", str(rng.randrange(1 << 32))]
    if rng.random() < 0.7:
        options += ["--game", f"{rng.choice(COMPUTERS)},{rng.choice(DIFFICULTIES)}"]
    if rng.random() < 0.5:
        options += ["--extra-speech", rng.choice(["on", "off"])]
    return options


def run(sim, options, script, timeout):
    with tempfile.TemporaryDirectory(prefix="compare-sims-") as saves:
        try:
            done = subprocess.run([sim, "--saves", saves] + options, input=script.encode(),
                                  capture_output=True, timeout=timeout, check=False)
        except subprocess.TimeoutExpired:
            return ("timed out", b"", b"")
        return (done.returncode, done.stdout, done.stderr)


def compare(number, args):
    rng = random.Random(f"{args.seed}/{number}")
    options = random_options(rng)
    script = random_script(rng)
    old = run(args.old, options, script, args.timeout)
    new = run(args.new, options, script, args.timeout)
    for mask in args.mask:
        old = (old[0], re.sub(mask, b"", old[1]), old[2])
        new = (new[0], re.sub(mask, b"", new[1]), new[2])
    if old[:2] == new[:2] and old[0] != "timed out":
        return None
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        base = os.path.join(args.keep, f"run-{number}")
        with open(base + ".sim", "w", encoding="utf-8") as out:
            out.write("#! " + " ".join(options) + "\n" + script)
        for name, result in (("old", old), ("new", new)):
            with open(f"{base}.{name}.txt", "wb") as out:
                out.write(f"exit {result[0]}\n".encode() + result[1] + b"\n--- stderr\n" + result[2])
    old_lines = old[1].decode(errors="replace").splitlines()
    new_lines = new[1].decode(errors="replace").splitlines()
    at = next((i for i, (a, b) in enumerate(zip(old_lines, new_lines)) if a != b),
              min(len(old_lines), len(new_lines)))
    return (f"run {number} ({' '.join(options)}): exit {old[0]} and {new[0]}; first difference "
            f"at line {at + 1}:\n  old: {old_lines[at] if at < len(old_lines) else '(end)'}\n"
            f"  new: {new_lines[at] if at < len(new_lines) else '(end)'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--first", type=int, default=0, help="number of the first script")
    parser.add_argument("--seed", default="tinbrawl")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--timeout", type=float, default=300.0)
    parser.add_argument("--keep", help="folder for the scripts and transcripts that differ")
    parser.add_argument("--mask", action="append", default=[], type=lambda text: text.encode(),
                        help="a regular expression blanked in both transcripts")
    args = parser.parse_args()

    differences = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        numbers = range(args.first, args.first + args.count)
        for found in pool.map(lambda n: compare(n, args), numbers):
            if found:
                differences.append(found)
                print(found, flush=True)
    print(f"{args.count} scripts, {len(differences)} with different transcripts")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
