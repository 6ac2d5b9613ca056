// The caps every iterative fit keeps besides the caller's own limit.
//
// A fit runs to the caller's iteration limit or to its stopping test. With a
// limit near 2^31 and a tolerance at or below the rounding level, which no
// stopping test can meet, a fit that cycles, crawls towards an exact fit or
// oscillates chaotically (a bisquare fit of as many coefficients as points)
// would run for hours on a few points. So each loop also stops at a hard cap
// on its iterations and when its work reaches a budget counted in point
// evaluations (rows times the evaluations of a row, plus a fixed share for
// the small solves of an iteration). A cap reached ends the loop exactly as
// the caller's limit would. The floor keeps large data sets a few iterations
// even when one of them alone exceeds the budget.
#pragma once

#include <algorithm>
#include <cstdint>

// Work budget of one loop, in point evaluations: about 0.1-0.3 s.
inline constexpr int64_t kFitWorkBudget = int64_t{1} << 24;
// The fixed cost of one small solve (an SVD or a step of a few unknowns,
// with its workspace: 10-20 us), in point evaluations.
inline constexpr int64_t kFitSolveUnits = 2048;
// Iterations every loop may make whatever the budget.
inline constexpr int32_t kFitMinIterations = 10;

// The iterations a loop may make when each one costs `unitsPerIteration`:
// the budget's share, within [kFitMinIterations, hardCap].
inline int32_t FitIterationCap(int64_t unitsPerIteration, int32_t hardCap) {
    const int64_t byWork = kFitWorkBudget / std::max<int64_t>(1, unitsPerIteration);
    return static_cast<int32_t>(std::clamp<int64_t>(byWork, std::min(kFitMinIterations, hardCap), hardCap));
}

// The caller's limit held at that cap (a negative limit, which some loops
// read as none, becomes the cap).
inline int32_t CappedLimit(int32_t limit, int64_t unitsPerIteration, int32_t hardCap) {
    const int32_t cap = FitIterationCap(unitsPerIteration, hardCap);
    return limit < 0 ? cap : std::min(limit, cap);
}

// The work of one least-squares fit over n points that made `iterations`
// refinement iterations (0 for a direct solve).
inline int64_t RefinementUnits(int64_t n, int32_t iterations) {
    return (static_cast<int64_t>(std::max(iterations, 0)) + 1) * (n + kFitSolveUnits);
}
