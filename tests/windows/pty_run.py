"""A program on an 80 by 25 pseudo-terminal: what it writes is collected,
keys are typed, and its exit status is kept."""

import fcntl
import os
import pty
import select
import signal
import struct
import termios
import time

# A safety net for every wait, never an assertion of speed.
TIMEOUT = 60


class Session:
    def __init__(self, argv, env, cwd, rows=25, columns=80):
        self.output = b''
        self.status = None
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack('HHHH', rows, columns, 0, 0))
                os.chdir(cwd)
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack('HHHH', rows, columns, 0, 0))

    def read(self, seconds):
        """Reads what arrives within the time; False once the program's
        side is closed."""
        end = time.time() + seconds
        while True:
            left = end - time.time()
            if left <= 0:
                return True
            ready, _, _ = select.select([self.fd], [], [], min(left, 0.1))
            if ready:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    return False
                if not data:
                    return False
                self.output += data

    def wait_for(self, text):
        end = time.time() + TIMEOUT
        while text not in self.output and time.time() < end:
            if not self.read(0.2):
                break
        # What follows the text in the same burst (the rest of the screen).
        self.read(0.5)
        return text in self.output

    def send(self, keys):
        os.write(self.fd, keys)

    def finish(self):
        """Waits for the end of the program, or ends it after the time-out."""
        end = time.time() + TIMEOUT
        while time.time() < end:
            self.read(0.2)
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                self.read(0.2)
                self.status = os.waitstatus_to_exitcode(status)
                break
        else:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
            self.status = 'timed out'
        os.close(self.fd)
