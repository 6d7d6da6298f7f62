#pragma once
// Runs the hedra-maze binary through the shell, as players, support and scripts call it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace hm::testing {

struct BinaryOutcome {
  int exit_code = -1;
  std::string out;  // stdout, with stderr too when the two are merged
  std::string err;  // stderr when kept apart
};

enum class Stderr { Merged, Apart };

// Runs a shell command line and collects what it prints.
inline BinaryOutcome run_shell(const std::string& command, Stderr stderr_mode = Stderr::Merged) {
  std::string err_file;
  if (stderr_mode == Stderr::Apart) {
    char pattern[] = "/tmp/hm-stderr-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return {};
    close(fd);
    err_file = pattern;
  }
  const std::string redirect = err_file.empty() ? " 2>&1" : " 2>'" + err_file + "'";
  BinaryOutcome result;
  if (FILE* pipe = popen((command + redirect).c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) result.out += buffer;
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (!err_file.empty()) {
    std::ifstream in(err_file);
    result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(err_file.c_str());
  }
  return result;
}

// The built binary with `arguments`; `prefix` stands before it on the command line: variables,
// `env -u`, ulimit, runuser.
inline BinaryOutcome run_binary(const std::string& arguments, const std::string& prefix = "",
                                Stderr stderr_mode = Stderr::Merged) {
  return run_shell(prefix + " '" + HM_BINARY + "' " + arguments, stderr_mode);
}

// A command-line prefix for runs that open a window: the system's display and GL libraries keep
// allocations the sanitizer build's leak checker would report at exit, none of them ours.
inline constexpr const char* kWindowRunPrefix = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" ";

// A command-line prefix that runs the binary as an ordinary user, so that permission bits bind
// (they do not bind root, which the tests may run as); empty when not root.
inline std::string as_unprivileged() {
  return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

}  // namespace hm::testing
