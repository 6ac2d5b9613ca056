// One reference case: arguments, the value from mpmath at 30 digits rounded
// to double, and the condition number of the function at the arguments.
#pragma once

struct RefCase {
    double a;
    double b;
    double value;
    double cond;
};
