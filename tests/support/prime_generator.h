// Runs tools/fft_prime_modules.py, the generator of the committed prime-length
// FFT modules, for the tests that check its output. It needs Debian's
// /usr/bin/python3 with mpmath; the tests skip where that is missing.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testgen {

// The repository root, from this header's own path
// (<root>/tests/support/prime_generator.h).
inline std::string RepoRoot() {
  std::string f = __FILE__;
  for (int up = 0; up < 3; ++up) f = f.substr(0, f.find_last_of('/'));
  return f;
}

// True where /usr/bin/python3 with mpmath is available.
inline bool GeneratorAvailable() {
  return access("/usr/bin/python3", X_OK) == 0 &&
         std::system("/usr/bin/python3 -c 'import mpmath' >/dev/null 2>&1") == 0;
}

// Runs the generator with the given arguments; *out receives its standard
// output. False when it could not be started or did not exit with 0.
inline bool RunGenerator(const std::string &args, std::string *out) {
  const std::string cmd = "/usr/bin/python3 " + RepoRoot() + "/tools/fft_prime_modules.py " + args;
  out->clear();
  FILE *p = popen(cmd.c_str(), "r");
  if (p == nullptr) return false;
  char buf[65536];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The content of the file at path (relative to the repository root); false
// when it cannot be read.
inline bool ReadRepoFile(const std::string &path, std::string *out) {
  std::ifstream f(RepoRoot() + "/" + path, std::ios::binary);
  if (!f.good()) return false;
  std::stringstream ss;
  ss << f.rdbuf();
  *out = ss.str();
  return true;
}

}  // namespace testgen
