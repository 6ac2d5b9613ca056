// Heads of the vector norms, scaling, standardisation and straight line,
// through the shared library and the stand-in host.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geometry_heads.h"

namespace {

using namespace geometry_heads;

// vectorNormH returns its code directly and writes the norm through the pointer. On each refused
// input v must turn into the library's NaN, so a caller who ignores the code cannot use a stale
// norm.
TEST(NormHeads, NormAndCodes) {
    HostArray x = HostArray::Doubles({3, -4});
    HostArray empty = HostArray::NullBlock();
    double v = 0;
    EXPECT_EQ(vectorNormH(x, &v, 2), 0);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(x.values<double>(), (std::vector<double>{3, -4}));  // not normalised
    struct Case {
        double p;
        int32_t code;
    } refused[] = {{0, kErrZeroParameter}, {kNaN, kErrInfOrNaN}};
    for (const auto &c : refused) {
        EXPECT_EQ(vectorNormH(x, &v, c.p), c.code);
        EXPECT_TRUE(IsLibNaN(v));
    }
    // The array without a data block is refused as empty before p matters; p = 2 is itself
    // accepted above.
    EXPECT_EQ(vectorNormH(empty, &v, 2), kErrEmptyInput);
    EXPECT_TRUE(IsLibNaN(v));
    HostArray z = Complexes({{3, 4}, {0, 0}});
    // The magnitudes are |3+4i| = 5 and 0. Raising 5 to the power 1e300 would overflow, so the
    // result has to come from the maximum, which is exactly 5.
    EXPECT_EQ(CxVectorNormH(z, &v, 1e300), 0);  // huge p: the largest magnitude
    EXPECT_EQ(v, 5);
    EXPECT_EQ(CxVectorNormH(z, &v, 0), kErrZeroParameter);
    EXPECT_TRUE(IsLibNaN(v));
}

TEST(NormHeads, UnitVectorsInPlace) {
    HostArray x = HostArray::Doubles({3, -4});
    double v = 0;
    // The start value 5 is no success code, so the later check for 0 proves that the head wrote
    // err.
    int32_t err = 5;
    EXPECT_EQ(unitVector_head(x, &v, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(v, 5);
    EXPECT_DOUBLE_EQ(x.values<double>()[0], 0.6);  // times 1/5: within an ulp
    EXPECT_DOUBLE_EQ(x.values<double>()[1], -0.8);
    // With p = 1 the norm is 2 + 6 = 8, giving 2/8 = 0.25 and -6/8 = -0.75. Both are exact in
    // binary, hence the exact comparison.
    HostArray x1 = HostArray::Doubles({2, -6});
    EXPECT_EQ(unitVector80_head(x1, &v, &err, 1), 0);
    EXPECT_EQ(x1.values<double>(), (std::vector<double>{0.25, -0.75}));
    // The return value stays 0 and the refusal arrives in err. The complex heads below have no err
    // argument and return the code itself.
    EXPECT_EQ(unitVector80_head(x1, &v, &err, 0), 0);
    EXPECT_EQ(err, kErrZeroParameter);
    EXPECT_TRUE(IsLibNaN(v));
    EXPECT_TRUE(IsEmptied(x1));
    HostArray empty = HostArray::Output<double>();
    SetSizeWord(empty, 0, 0);
    EXPECT_EQ(unitVector_head(empty, &v, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(empty));
    HostArray z = Complexes({{3, 4}, {0, -5}});
    EXPECT_EQ(CxUnitVector_head(z, &v), 0);
    EXPECT_DOUBLE_EQ(v, std::sqrt(50.0));
    // The norm is sqrt(9 + 16 + 25) = sqrt(50), so -5 becomes -5 / (5 * sqrt(2)) = -1 / sqrt(2).
    EXPECT_DOUBLE_EQ(z.values<AnalysisComplex>()[1].im, -1 / std::sqrt(2.0));
    EXPECT_EQ(CxUnitVector80_head(z, &v, kNaN), kErrInfOrNaN);
    EXPECT_TRUE(IsLibNaN(v));
    EXPECT_TRUE(IsEmptied(z));
}

// The scaling heads in place, with their own orders of scalar outputs;
// a failure empties x (0 x 0 for the 2-D heads) and NaNs every scalar.
TEST(NormHeads, ScalingHeadsArgumentOrders) {
    double s = 0, o = 0;
    int32_t err = 9;
    HostArray q = HostArray::Matrix<double>(1, 2, {-2, 1});
    // QScale divides by the largest magnitude and uses no offset: with s = 2, {-2, 1} becomes {-1,
    // 0.5}.
    EXPECT_EQ(QScale(q, &s, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(q.values<double>(2), (std::vector<double>{-1, 0.5}));
    EXPECT_EQ(q.dims(2), (std::vector<int32_t>{1, 2}));
    HostArray q1 = HostArray::Doubles({-2, 1});
    EXPECT_EQ(QS1D(q1, &s, &err), 0);
    EXPECT_EQ(q1.values<double>(), (std::vector<double>{-1, 0.5}));
    HostArray m = HostArray::Matrix<double>(2, 1, {1, 5});
    // The offset is the middle of the range, (1 + 5) / 2 = 3, and the scale half its width, (5 -
    // 1) / 2 = 2.
    EXPECT_EQ(Scale(m, &s, &o, &err), 0);  // scale, then offset
    EXPECT_EQ(s, 2);
    EXPECT_EQ(o, 3);
    // A NaN takes no part in finding the range: 1 and 3 give offset 2 and scale 1, and the NaN
    // stays in its place.
    HostArray m1 = HostArray::Doubles({1, 3, kNaN});
    EXPECT_EQ(Scale1DQRB(m1, &o, &s, &err), 0);  // offset, then scale
    EXPECT_EQ(o, 2);
    EXPECT_EQ(s, 1);
    // The elements are compared one by one, because a NaN never equals itself and a whole-vector
    // comparison would fail.
    const std::vector<double> got = m1.values<double>();
    EXPECT_EQ(got[0], -1);
    EXPECT_EQ(got[1], 1);
    EXPECT_TRUE(std::isnan(got[2]));
    double mean = 0, dev = 0;
    HostArray n1 = HostArray::Doubles({1, 3});
    // The squared distances from the mean 2 are 1 and 1, and dividing their sum by n = 2 gives
    // deviation 1. Dividing by n - 1 would give sqrt(2).
    EXPECT_EQ(Norm1(n1, &dev, &mean, &err), 0);  // deviation, then mean
    EXPECT_EQ(dev, 1);
    EXPECT_EQ(mean, 2);
    EXPECT_EQ(n1.values<double>(), (std::vector<double>{-1, 1}));
    HostArray n2 = HostArray::Matrix<double>(1, 2, {1, 5});
    EXPECT_EQ(Norm2(n2, &mean, &dev, &err), 0);  // mean, then deviation
    EXPECT_EQ(mean, 3);
    EXPECT_EQ(dev, 2);
}

TEST(NormHeads, ScalingHeadsFailures) {
    double a = 0, b = 0;
    int32_t err = 0;
    HostArray empty2 = HostArray::Output<double>(2);
    SetSizeWord(empty2, 1, 0);
    HostArray empty1 = HostArray::Output<double>();
    SetSizeWord(empty1, 0, 0);
    // Equal values have deviation 0, which cannot be divided by, so the Norm heads refuse them.
    HostArray flat1 = HostArray::Doubles({2, 2});
    HostArray flat2 = HostArray::Matrix<double>(2, 1, {2, 2});
    // More elements than a count holds (size words only; refused before the
    // data is read).
    HostArray huge = HostArray::Matrix<double>(1, 3, {1, 2, 3});
    // 65536 * 65536 is 2^32, which does not fit an int32_t and would wrap to 0 in 32 bits. The
    // block still holds just 3 values.
    SetSizeWord(huge, 0, 65536);
    SetSizeWord(huge, 1, 65536);
    // x refers to the same array that call captures by reference, so the loop inspects what the
    // head really changed. Several cases share empty1 or empty2 and receive them as the earlier
    // cases left them.
    struct Case {
        const char *name;
        const HostArray &x;
        int rank;
        int32_t code;
        std::function<int32_t()> call;
    } cases[] = {
        {"QScale", empty2, 2, kErrEmptyInput, [&] { return QScale(empty2, &a, &err); }},
        {"QS1D", empty1, 1, kErrEmptyInput, [&] { return QS1D(empty1, &a, &err); }},
        {"Scale", empty2, 2, kErrEmptyInput, [&] { return Scale(empty2, &a, &b, &err); }},
        {"Scale1DQRB", empty1, 1, kErrEmptyInput, [&] { return Scale1DQRB(empty1, &a, &b, &err); }},
        {"Norm1", empty1, 1, kErrEmptyInput, [&] { return Norm1(empty1, &a, &b, &err); }},
        {"Norm2", empty2, 2, kErrEmptyInput, [&] { return Norm2(empty2, &a, &b, &err); }},
        {"Norm1 flat", flat1, 1, kErrZeroParameter, [&] { return Norm1(flat1, &a, &b, &err); }},
        {"Norm2 flat", flat2, 2, kErrZeroParameter, [&] { return Norm2(flat2, &a, &b, &err); }},
        {"Norm2 huge", huge, 2, kErrNoMemory, [&] { return Norm2(huge, &a, &b, &err); }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the scalars keeps a NaN from the previous case from satisfying the checks.
        a = b = 1;
        err = 0;
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(err, c.code);
        EXPECT_TRUE(IsLibNaN(a));
        // The test is "name starts with QS". QScale and QS1D have no offset output and leave b at
        // 1, so new case names must respect this prefix.
        if (std::string(c.name).rfind("QS", 0) != 0) {
            EXPECT_TRUE(IsLibNaN(b));
        }
        EXPECT_TRUE(IsEmptied(c.x, c.rank));
    }
}

TEST(NormHeads, StraightLine) {
    double m = 2, b = 1;
    int32_t err = 7;
    HostArray x = HostArray::Doubles({0, 1});
    // y = m * x + b with m = 2 and b = 1 gives {1, 3}. Swapping the two arguments would give {2,
    // 3}, so the values also pin down the argument order.
    EXPECT_EQ(Line1(x, &b, &m, &err), 0);  // b before m
    EXPECT_EQ(err, 0);
    EXPECT_EQ(x.values<double>(), (std::vector<double>{1, 3}));
    HostArray x2 = HostArray::Matrix<double>(2, 1, {0, 1});
    EXPECT_EQ(LinEv(x2, &m, &b, &err), 0);  // m before b
    EXPECT_EQ(x2.values<double>(2), (std::vector<double>{1, 3}));
    HostArray e1 = HostArray::Output<double>();
    SetSizeWord(e1, 0, 0);
    EXPECT_EQ(Line1(e1, &b, &m, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(e1));
    HostArray e2 = HostArray::Output<double>(2);
    SetSizeWord(e2, 0, 0);
    EXPECT_EQ(LinEv(e2, &m, &b, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(e2, 2));
}

}  // namespace
