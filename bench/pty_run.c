/* Runs a command in a new pseudo-terminal of a fixed size, so that a program
 * which writes to its controlling terminal can be timed and its output
 * compared. Everything the command writes to the terminal is copied to
 * standard output; the exit status is the command's.
 * Usage: pty_run [-s COLSxROWS] command [argument...]   (default 80x25) */
#define _GNU_SOURCE
#include <errno.h>
#include <pty.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static int write_all(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    data += n;
    size -= (size_t)n;
  }
  return 0;
}

int main(int argc, char** argv) {
  struct winsize size = {.ws_row = 25, .ws_col = 80};
  int arg = 1;
  if (arg + 1 < argc && strcmp(argv[arg], "-s") == 0) {
    unsigned cols = 0, rows = 0;
    if (sscanf(argv[arg + 1], "%ux%u", &cols, &rows) != 2 || cols == 0 || rows == 0) {
      fprintf(stderr, "pty_run: bad size %s\n", argv[arg + 1]);
      return 2;
    }
    size.ws_col = (unsigned short)cols;
    size.ws_row = (unsigned short)rows;
    arg += 2;
  }
  if (arg >= argc) {
    fprintf(stderr, "usage: pty_run [-s COLSxROWS] command [argument...]\n");
    return 2;
  }

  int master = -1;
  const pid_t child = forkpty(&master, NULL, NULL, &size);
  if (child < 0) {
    perror("pty_run: forkpty");
    return 2;
  }
  if (child == 0) {
    execvp(argv[arg], argv + arg);
    perror(argv[arg]);
    _exit(127);
  }

  /* Drain until the terminal's last holder closes it (read then fails with
   * EIO); what was written before that is still delivered first. */
  static char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      if (write_all(buffer, (size_t)n) != 0) {
        perror("pty_run: write");
        break;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  close(master);

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      perror("pty_run: waitpid");
      return 2;
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}
