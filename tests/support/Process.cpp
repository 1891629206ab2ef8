/*
 * Runs a program through posix_spawnp with standard input read from /dev/null and its standard
 * output and error sent into two pipes. Both pipes are drained with poll until each reaches end of
 * file; then the child is reaped and its exit code or ending signal is recorded. An optional
 * callback gets the pid on a thread of its own while the output is read, and that thread is joined
 * before returning. When the pipes or the spawn fail, the result keeps status -1 and empty output.
 */
#include "Process.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace korvex::test {

ProcessResult runProcess(const std::vector<std::string> &argv) { return runProcess(argv, nullptr); }

ProcessResult runProcess(const std::vector<std::string> &argv, const std::function<void(pid_t)> &whileRunning) {
  ProcessResult r;
  if (argv.empty()) return r;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0) return r;
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // The child closes its copies of the read ends, so its only pipe descriptors are the write ends
  // on 1 and 2.
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, or read would never return 0 and the loop below would
  // wait for ever.
  close(outPipe[1]);
  close(errPipe[1]);
  std::thread watcher;
  if (rc == 0 && whileRunning) watcher = std::thread(whileRunning, pid);
  if (rc == 0) {
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string *sinks[2] = {&r.out, &r.err};
    int open = 2;
    char buf[65536];
    // Both pipes are read in one loop, so a child that fills its error pipe cannot block while
    // stdout is still being awaited.
    while (open > 0) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          sinks[i]->append(buf, std::size_t(n));
        } else if (n == 0 || errno != EINTR) {
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // For example, exit(3) gives status 3 and signal 0, while death by SIGTERM gives status -1 and
    // signal 15.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  if (watcher.joinable()) watcher.join();
  close(outPipe[0]);
  close(errPipe[0]);
  return r;
}

}  // namespace korvex::test
