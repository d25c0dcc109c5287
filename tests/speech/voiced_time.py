"""Voiced time of a recording: python3 voiced_time.py [--wait-quiet SECONDS] FILE RATE.

FILE holds raw mono float32 samples at RATE frames a second (as parec writes them). The recording
is cut into windows of 10 ms; a window is voiced when any sample in it reaches 1 % of full scale.
Speech has pauses between words and sentences, so this measures how long something was said, not
how long the recording ran. Prints the voiced seconds with three decimals.

With --wait-quiet, first waits (at most 60 s) until the recording has voice in it followed by
SECONDS of silence, for a recording that is still being written.
"""
import array
import os
import sys
import time

WINDOW_SECONDS = 0.01
THRESHOLD = 0.01


def windows(path, rate):
    """Whether each 10 ms window of the file is voiced."""
    with open(path, "rb") as f:
        data = f.read()
    data = data[: len(data) - len(data) % 4]
    samples = array.array("f")
    samples.frombytes(data)
    size = max(1, int(rate * WINDOW_SECONDS))
    flags = []
    for start in range(0, len(samples) - size + 1, size):
        chunk = samples[start : start + size]
        flags.append(max(chunk) >= THRESHOLD or -min(chunk) >= THRESHOLD)
    return flags


def wait_quiet(path, rate, quiet_seconds):
    deadline = time.monotonic() + 60
    quiet_windows = int(quiet_seconds / WINDOW_SECONDS)
    while time.monotonic() < deadline:
        if os.path.exists(path):
            flags = windows(path, rate)
            if any(flags):
                last = len(flags) - 1 - flags[::-1].index(True)
                if len(flags) - 1 - last >= quiet_windows:
                    return True
        time.sleep(0.2)
    return False


def main(argv):
    quiet = None
    if argv[:1] == ["--wait-quiet"]:
        quiet = float(argv[1])
        argv = argv[2:]
    path, rate = argv[0], int(argv[1])
    if quiet is not None and not wait_quiet(path, rate, quiet):
        print("no voice followed by silence within 60 s", file=sys.stderr)
    flags = windows(path, rate)
    print(f"{sum(flags) * WINDOW_SECONDS:.3f}")


if __name__ == "__main__":
    main(sys.argv[1:])
