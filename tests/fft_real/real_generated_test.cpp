// The committed real prime modules are the generator's current output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string RepoRoot() {
  std::string f = __FILE__;  // <root>/tests/fft_real/real_generated_test.cpp
  for (int i = 0; i < 3; ++i) f = f.substr(0, f.find_last_of('/'));
  return f;
}

TEST(RealPrimeModules, CommittedFileMatchesGenerator) {
  struct stat st {};
  if (stat("/usr/bin/python3", &st) != 0) GTEST_SKIP() << "/usr/bin/python3 not available";
  if (std::system("/usr/bin/python3 -c 'import mpmath' >/dev/null 2>&1") != 0) GTEST_SKIP() << "mpmath not available";
  const std::string root = RepoRoot();
  const std::string cmd = "cd '" + root + "' && /usr/bin/python3 tools/fft_prime_modules.py --real";
  FILE *pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string generated;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) generated.append(buf, n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "generator failed";
  std::ifstream committed(root + "/core/source/fft/real_prime_modules_t.h", std::ios::binary);
  ASSERT_TRUE(committed.good());
  std::stringstream ss;
  ss << committed.rdbuf();
  EXPECT_TRUE(generated == ss.str())
      << "core/source/fft/real_prime_modules_t.h differs from the output of tools/fft_prime_modules.py --real";
}

}  // namespace
