// The prime-module generator: its committed output is current, and its
// multiplication counts per cyclotomic factor and half are the designed ones.
// Needs Debian's /usr/bin/python3 with mpmath; skipped where it is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/prime_generator.h"

namespace {

// Runs the generator with the given arguments; returns false (and skips) when
// Python or mpmath is not available.
bool RunGenerator(const std::string &args, std::string &out) {
  if (!testgen::GeneratorAvailable()) return false;
  EXPECT_TRUE(testgen::RunGenerator(args, &out)) << args;
  return true;
}

TEST(PrimeModuleGenerator, CommittedOutputIsCurrent) {
  std::string generated;
  if (!RunGenerator("", generated)) GTEST_SKIP() << "no /usr/bin/python3 with mpmath";
  std::string committed;
  ASSERT_TRUE(testgen::ReadRepoFile("core/source/fft/cx_prime_modules_t.h", &committed));
  EXPECT_TRUE(generated == committed)
      << "core/source/fft/cx_prime_modules_t.h differs from the generator's output; regenerate with "
         "/usr/bin/python3 tools/fft_prime_modules.py --out core/source/fft/cx_prime_modules_t.h";
}

// One row of the counts table: p | N | factors | products | factors | products | mult | add.
struct Counts {
  std::string cosFactors, sinFactors;
  int cosProducts = 0, sinProducts = 0, realMult = 0;
};

std::map<int, Counts> ParseCounts(const std::string &text) {
  std::map<int, Counts> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream ls(line);
    std::string cell;
    while (std::getline(ls, cell, '|')) {
      const auto b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
      cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    }
    if (cells.size() != 8) continue;
    Counts c;
    c.cosFactors = cells[2];
    c.cosProducts = std::stoi(cells[3]);
    c.sinFactors = cells[4];
    c.sinProducts = std::stoi(cells[5]);
    c.realMult = std::stoi(cells[6]);
    rows[std::stoi(cells[0])] = c;
  }
  return rows;
}

TEST(PrimeModuleGenerator, MultiplicationCountsPerFactorAndHalf) {
  std::string text;
  if (!RunGenerator("--counts --primes 3,5,7,11,13,17,19,29,31,37,41,43", text))
    GTEST_SKIP() << "no /usr/bin/python3 with mpmath";
  std::printf("%s", text.c_str());
  // Products per factor: degree 1: 1, 2: 3, 4: 9, 6: 15, 8: 27, 12: 45, 16: 81.
  const std::map<int, Counts> want = {
      {3, {"Phi1:1", "Phi2:1", 1, 1, 4}},
      {5, {"Phi1:1, Phi2:1", "Phi4:3", 2, 3, 10}},
      {7, {"Phi1:1, Phi3:3", "Phi2:1, Phi6:3", 4, 4, 16}},
      {11, {"Phi1:1, Phi5:9", "Phi2:1, Phi10:9", 10, 10, 40}},
      {13, {"Phi1:1, Phi2:1, Phi3:3, Phi6:3", "Phi4:3, Phi12:9", 8, 12, 40}},
      {17, {"Phi1:1, Phi2:1, Phi4:3, Phi8:9", "Phi16:27", 14, 27, 82}},
      {19, {"Phi1:1, Phi3:3, Phi9:15", "Phi2:1, Phi6:3, Phi18:15", 19, 19, 76}},
      {29, {"Phi1:1, Phi2:1, Phi7:15, Phi14:15", "Phi4:3, Phi28:45", 32, 48, 160}},
      {31, {"Phi1:1, Phi3:3, Phi5:9, Phi15:27", "Phi2:1, Phi6:3, Phi10:9, Phi30:27", 40, 40, 160}},
      {37, {"Phi1:1, Phi2:1, Phi3:3, Phi6:3, Phi9:15, Phi18:15", "Phi4:3, Phi12:9, Phi36:45", 38, 57, 190}},
      {41, {"Phi1:1, Phi2:1, Phi4:3, Phi5:9, Phi10:9, Phi20:27", "Phi8:9, Phi40:81", 50, 90, 280}},
      {43, {"Phi1:1, Phi3:3, Phi7:15, Phi21:45", "Phi2:1, Phi6:3, Phi14:15, Phi42:45", 64, 64, 256}},
  };
  const auto got = ParseCounts(text);
  ASSERT_EQ(got.size(), want.size());
  for (const auto &[p, w] : want) {
    ASSERT_TRUE(got.count(p)) << p;
    const Counts &g = got.at(p);
    EXPECT_EQ(g.cosFactors, w.cosFactors) << p;
    EXPECT_EQ(g.sinFactors, w.sinFactors) << p;
    EXPECT_EQ(g.cosProducts, w.cosProducts) << p;
    EXPECT_EQ(g.sinProducts, w.sinProducts) << p;
    EXPECT_EQ(g.realMult, w.realMult) << p;
  }
}

// The real switch emits the half-complex modules with one real
// multiplication per product.
TEST(PrimeModuleGenerator, RealModules) {
  std::string text;
  if (!RunGenerator("--real --primes 11,43", text)) GTEST_SKIP() << "no /usr/bin/python3 with mpmath";
  EXPECT_NE(text.find("inline void RealDFT11T(const T *x, T *y, ptrdiff_t is, ptrdiff_t os)"), std::string::npos);
  EXPECT_NE(text.find("inline void RealDFT43T("), std::string::npos);
  EXPECT_NE(text.find("// 20 real multiplications"), std::string::npos);
  EXPECT_NE(text.find("// 128 real multiplications"), std::string::npos);
  std::string counts;
  ASSERT_TRUE(RunGenerator("--real --counts", counts));
  const auto got = ParseCounts(counts);
  const std::map<int, int> realMult = {{11, 20}, {13, 20}, {17, 41}, {19, 38}, {29, 80},
                                       {31, 80}, {37, 95}, {41, 140}, {43, 128}};
  for (const auto &[p, m] : realMult) EXPECT_EQ(got.at(p).realMult, m) << p;
}

}  // namespace

namespace {

// In the committed modules: each product has its own constant, the constants
// -p/(p-1) and +-sqrt(p)/(p-1) are among them, and the count is the designed one.
TEST(PrimeModules, FixedConstantsAndProductCounts) {
  std::string text;
  ASSERT_TRUE(testgen::ReadRepoFile("core/source/fft/cx_prime_modules_t.h", &text));
  const std::map<int, int> products = {{11, 20}, {13, 20}, {17, 41}, {19, 38}, {29, 80},
                                       {31, 80}, {37, 95}, {41, 140}, {43, 128}};
  for (const auto &[p, count] : products) {
    const std::string head = "inline void CxDFT" + std::to_string(p) + "T(";
    const auto b = text.find(head);
    ASSERT_NE(b, std::string::npos) << p;
    const auto e = text.find("\n}\n", b);
    const std::string body = text.substr(b, e - b);
    std::vector<double> consts;
    // Products are "value * constant;" (index products are "k * is", "k * os").
    for (auto at = body.find(" * "); at != std::string::npos; at = body.find(" * ", at + 3)) {
      const char c = body[at + 3];
      if (c == '-' || (c >= '0' && c <= '9')) consts.push_back(std::strtod(body.c_str() + at + 3, nullptr));
    }
    EXPECT_EQ(static_cast<int>(consts.size()), count) << p;
    const double c0 = -static_cast<double>(p) / (p - 1);  // IEEE division: correctly rounded
    const double root = static_cast<double>(sqrtl(static_cast<long double>(p)) / (p - 1));
    int n0 = 0, nroot = 0;
    for (double c : consts) {
      n0 += c == c0;
      nroot += std::fabs(c) == root;
    }
    EXPECT_EQ(n0, 1) << p;
    EXPECT_EQ(nroot, 1) << p;
  }
}

}  // namespace
