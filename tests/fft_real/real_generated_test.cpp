// The committed real prime modules are the generator's current output.
#include <gtest/gtest.h>

#include <string>

#include "support/prime_generator.h"

namespace {

// Regenerates the header with --real and compares the whole text with the committed copy, skipping
// where the generator cannot run.
TEST(RealPrimeModules, CommittedFileMatchesGenerator) {
  if (!testgen::GeneratorAvailable()) GTEST_SKIP() << "/usr/bin/python3 with mpmath not available";
  std::string generated;
  ASSERT_TRUE(testgen::RunGenerator("--real", &generated)) << "generator failed";
  std::string committed;
  ASSERT_TRUE(testgen::ReadRepoFile("core/source/fft/real_prime_modules_t.h", &committed));
  // A plain boolean check keeps a mismatch from printing both complete texts.
  EXPECT_TRUE(generated == committed)
      << "core/source/fft/real_prime_modules_t.h differs from the output of tools/fft_prime_modules.py --real";
}

}  // namespace
