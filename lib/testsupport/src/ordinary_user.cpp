/*
 * Runs a function in a forked child, which first leaves root if it has it, and returns the child's
 * exit status or -1.
 */
#include "testsupport/ordinary_user.h"

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

int RunAsOrdinaryUser(const std::function<int()>& body)
{
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The group changes first, since after setuid the process may no longer do so.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(255);
    // Skips the exit handlers and stdio buffers inherited from the parent. Only the low 8 bits get
    // through, so 256 arrives as 0.
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testsupport
