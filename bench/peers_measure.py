#!/usr/bin/env python3
"""Measurements for bench/peers.sh, on a program that is already running.

  peers_measure.py idle PID SERVER_PID SECONDS
      the processor share of PID (all its threads, from the scheduler's nanoseconds) and of
      the sound server over SECONDS, and how often a second PID's threads went to sleep
  peers_measure.py send PID SERVER_PID SECONDS GRID_MS -- COMMAND...
      the same while the program sends, recording the null sink's monitor with parec: COMMAND
      (which starts the sending: writes the phrase, or types the keys) runs one second into
      the recording; then each tone's onset, the spans from onset to onset against whole
      multiples of GRID_MS (a dot's unit, or a clock tick), and the first onset after COMMAND

The monitor's samples are put at the earliest time their arrivals allow (each chunk stamped
as it comes, --latency-msec=2), on CLOCK_MONOTONIC as COMMAND's moment is.
"""
import os
import subprocess
import sys
import threading
import time
from array import array

RATE = 48000


def cpu_ns(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def sleeps(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


class Share:
    def __init__(self, pid, server):
        self.pid, self.server = pid, server
        self.t = time.monotonic()
        self.cpu, self.scpu, self.sleeps = cpu_ns(pid), cpu_ns(server), sleeps(pid)

    def line(self):
        span = time.monotonic() - self.t
        cpu = (cpu_ns(self.pid) - self.cpu) / 1e9 / span * 100
        scpu = (cpu_ns(self.server) - self.scpu) / 1e9 / span * 100
        wakes = (sleeps(self.pid) - self.sleeps) / span
        return f"cpuPercent {cpu:.3f} serverPercent {scpu:.3f} wakeupsPerSecond {wakes:.1f}"


class Recorder:
    def __init__(self):
        self.process = subprocess.Popen(
            ["parec", "-d", "out.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=2"], stdout=subprocess.PIPE)
        self.samples = array("h")
        self.zero = float("inf")
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        pending = b""
        while True:
            chunk = self.process.stdout.read1(4096)
            if not chunk:
                return
            arrived = time.monotonic()
            pending += chunk
            whole = len(pending) // 2 * 2
            self.samples.frombytes(pending[:whole])
            pending = pending[whole:]
            self.zero = min(self.zero, arrived - len(self.samples) / RATE)

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.thread.join(2)

    def onsets(self):
        """The first loud sample of each tone: loud after at least 5 ms of quiet."""
        peak = max((abs(v) for v in self.samples), default=0)
        if peak == 0:
            return []
        level = peak / 4
        quiet_needed = RATE // 200
        found, quiet = [], quiet_needed
        for i, v in enumerate(self.samples):
            if abs(v) >= level:
                if quiet >= quiet_needed:
                    found.append(self.zero + i / RATE)
                quiet = 0
            else:
                quiet += 1
        return found


def main():
    mode, pid, server, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
    if mode == "idle":
        share = Share(pid, server)
        time.sleep(seconds)
        print(share.line())
        return
    grid = float(sys.argv[5]) / 1000
    command = sys.argv[sys.argv.index("--") + 1:]
    recorder = Recorder()
    time.sleep(1)
    share = Share(pid, server)
    asked = time.monotonic()
    subprocess.run(command, check=False)
    time.sleep(seconds)
    line = share.line()
    recorder.stop()
    onsets = recorder.onsets()
    later = [t for t in onsets if t >= asked]
    errors = []
    for a, b in zip(later, later[1:]):
        span = b - a
        errors.append(abs(span - round(span / grid) * grid) * 1000)
    errors.sort()
    if not errors:
        print(f"{line} onsets {len(later)}")
        return
    print(f"{line} onsets {len(later)} rhythmMs median {errors[len(errors) // 2]:.3f} "
          f"worst {errors[-1]:.3f} firstSoundMs {(later[0] - asked) * 1000:.1f}")


if __name__ == "__main__":
    main()
