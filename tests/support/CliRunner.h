#pragma once
// Runs brisvane-cli as its own process, as a user would.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "text/TextRoutines.h"

namespace brisvane::test {

struct CliRun {
  int exitCode = -1;
  std::vector<std::string> lines;  // standard output (and standard error when merged)
};

// arguments are given to the shell as they are; quote what needs quoting.
inline CliRun RunCli(const std::string& cli, const std::string& arguments,
                     bool mergeStderr = false) {
  CliRun run;
  std::string command = cli + " " + arguments + (mergeStderr ? " 2>&1" : " 2>/dev/null");
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string out;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.lines = SplitLines(out);
  return run;
}

}  // namespace brisvane::test
