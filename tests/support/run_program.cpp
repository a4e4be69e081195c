// Process runner for end-to-end tests.
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/ordinary_user.h"

// Forks a program with its three standard streams on pipes, collects output and error side by side
// with poll, and reaps it once both have ended. Options are turned into an environment list and a
// program path before the fork; the child then sets up its session, user, streams and directory in
// that order and execs. runOnDriveC is a thin layer that fills in the options and hands over to
// runProgram.
extern char** environ;

namespace testing_support {

std::vector<std::string> baseEnvironment() {
  return {"TZ=UTC", "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "HOME=/tmp"};
}

// When a pipe cannot be made, the result keeps its initial exit status of -1 and empty texts.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
  ProgramRun run;
  int outPipe[2], errPipe[2], inPipe[2];
  if (pipe(outPipe) || pipe(errPipe) || pipe(inPipe)) return run;

  std::vector<std::string> env = options.environment;
  if (options.inheritEnvironment)
    for (char** e = environ; *e; ++e) env.insert(env.begin(), *e);

  // The ordinary user may not reach the build tree (a checkout in root's
  // home): it runs a copy of the program.
  const ReachableProgram reachable(options.asOrdinaryUser ? program : std::string());
  const std::string& path = options.asOrdinaryUser ? reachable.path() : program;

  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    // The drop comes before the chdir below, so the working directory must be open to the ordinary
    // user.
    if (options.asOrdinaryUser && !becomeOrdinaryUser()) _exit(126);
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // The pipe ends live on as descriptors 0 to 2. A write end of its own input left open here
    // would keep the program from ever seeing the end of that input.
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], inPipe[0], inPipe[1]}) close(fd);
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    // The program sees its original path as argv[0] even when a copy is executed.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // Without closing these write ends the parent would never read an end of file, and the loop
  // below would not finish.
  close(outPipe[1]);
  close(errPipe[1]);
  close(inPipe[0]);
  if (!options.standardInput.empty()) {
    ssize_t ignored = write(inPipe[1], options.standardInput.data(), options.standardInput.size());
    (void)ignored;
  }
  close(inPipe[1]);

  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A hang-up counts as readable too: the read then returns the remaining bytes or 0, and 0
      // closes the stream.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so the finished stream is ignored while the other one
        // is still read.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

ProgramRun runOnDriveC(const std::string& program, const std::string& root,
                       const std::vector<std::string>& arguments, const std::vector<std::string>& extra,
                       bool asOrdinaryUser) {
  RunOptions options;
  options.asOrdinaryUser = asOrdinaryUser;
  options.workingDirectory = root;
  options.environment = baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + root);
  // The extra variables come last, after the base environment and the drive mapping; a root of
  // /tmp/x gives QVELDRIVES=C=/tmp/x.
  options.environment.insert(options.environment.end(), extra.begin(), extra.end());
  return runProgram(program, arguments, options);
}

}  // namespace testing_support
