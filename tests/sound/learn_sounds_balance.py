#!/usr/bin/env python3
"""Reads a stereo float32 recording of "Learn the sounds" walking a locator around the player
and prints the level and the left-right balance at each stop, and the one-shots heard after it.

Usage: learn_sounds_balance.py RECORDING RATE WALK_START_BYTES STOPS
The walk starts where the recording had grown to WALK_START_BYTES when its key was pressed; its
stops are a second each. Prints one line per stop,
"STOP level_db balance_db" (balance: left minus right), then "oneshots N": the separate sounds
that follow the walk.
"""
import math
import struct
import sys

FRAME_SECONDS = 0.02
QUIET_DB = -60.0


def db(power):
    return 10.0 * math.log10(power) if power > 1e-20 else -200.0


def main():
    path, rate, walk_bytes, stops = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    data = open(path, "rb").read()
    count = len(data) // 8
    samples = struct.unpack("<%df" % (count * 2), data[: count * 8])
    left = samples[0::2]
    right = samples[1::2]
    hop = int(rate * FRAME_SECONDS)
    frames = []
    for start in range(0, count - hop, hop):
        l = sum(v * v for v in left[start : start + hop]) / hop
        r = sum(v * v for v in right[start : start + hop]) / hop
        frames.append((l, r))
    loud = [db((l + r) / 2) > QUIET_DB for l, r in frames]
    # Runs of sound, as (first frame, end frame).
    runs = []
    at = None
    for i, on in enumerate(loud + [False]):
        if on and at is None:
            at = i
        elif not on and at is not None:
            runs.append((at, i))
            at = None
    per_second = int(1.0 / FRAME_SECONDS)
    walk_start = walk_bytes // 8 // hop
    walk_end = walk_start + stops * per_second
    if walk_end > len(frames):
        print("the recording ends before the walk does")
        return 1
    for stop in range(stops):
        # Most of each second, clear of the glide from the stop before and of the recorder's lag.
        first = walk_start + stop * per_second + per_second * 3 // 20
        last = walk_start + stop * per_second + per_second * 19 // 20
        l = sum(f[0] for f in frames[first:last]) / (last - first)
        r = sum(f[1] for f in frames[first:last]) / (last - first)
        print("%d %.2f %.2f" % (stop, db((l + r) / 2), db(l) - db(r)))
    # Sounds after the walk: runs of at least 60 ms, apart from each other.
    after = [run for run in runs if run[0] > walk_end + per_second // 2 and run[1] - run[0] >= 3]
    print("oneshots %d" % len(after))
    return 0


if __name__ == "__main__":
    sys.exit(main())
