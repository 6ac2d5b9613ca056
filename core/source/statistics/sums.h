// Compensated summation for the statistics cores.
#pragma once

#include <cmath>

// Neumaier's variant of Kahan's compensated sum: the rounding error of each
// addition is carried in a second accumulator, so the result is the sum
// rounded once plus an error of the order of eps times the sum of |terms|
// squared over the sum, independent of the number of terms to first order.
class CompensatedSum {
public:
    void add(double x) {
        const double t = sum_ + x;
        if (std::fabs(sum_) >= std::fabs(x))
            carry_ += (sum_ - t) + x;
        else
            carry_ += (x - t) + sum_;
        sum_ = t;
    }
    double value() const { return sum_ + carry_; }

private:
    double sum_ = 0.0;
    double carry_ = 0.0;
};
