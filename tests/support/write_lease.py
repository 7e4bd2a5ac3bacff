#!/usr/bin/env python3
"""Holds a write lease on a file as a sync tool would, ignoring the system's request to
let go, until a line arrives on stdin (or 10 s have passed), then lets go."""
import fcntl
import os
import select
import signal
import sys

signal.signal(signal.SIGIO, signal.SIG_IGN)
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.fcntl(fd, fcntl.F_SETLEASE, fcntl.F_WRLCK)
print("held", flush=True)
select.select([sys.stdin], [], [], 10.0)
fcntl.fcntl(fd, fcntl.F_SETLEASE, fcntl.F_UNLCK)
os.close(fd)
