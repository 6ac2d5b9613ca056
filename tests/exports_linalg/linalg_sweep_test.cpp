// Every resizing head of the family through a failed resize and a failed
// allocation at each index: the documented code, every output (and every
// input that receives a result) emptied, nothing leaked (LeakSanitizer).
#include "linalg_heads.h"

namespace {

using namespace linalg_heads;

using C = AnalysisComplex;
// Row-major 4 x 4, symmetric and strictly diagonally dominant: in row 0, 4 exceeds 1 + 0.5 + 2 =
// 3.5. The matrix is therefore nonsingular, so singularity cannot be the reason for an error code
// in the LU and QR cases of the sweep.
const std::vector<double> k4 = {4, 1, 0.5, 2, 1, 3, 0.25, 1, 0.5, 0.25, 5, 1, 2, 1, 1, 6};
// Hermitian counterpart of k4 with the same real parts: entry (0,1) is 1 + i and entry (1,0) is 1
// - i. Changing one entry of such a pair alone breaks the symmetry.
const std::vector<C> c4 = {{4, 0}, {1, 1}, {0.5, 0}, {2, -1}, {1, -1}, {3, 0}, {0.25, 1}, {1, 0},
                           {0.5, 0}, {0.25, -1}, {5, 0}, {1, 0.5}, {2, 1}, {1, 0}, {1, -0.5}, {6, 0}};
// Four elements, the order of k4, so the same vector fits on either side of the matrix and as both
// factors of an outer product.
const std::vector<double> v4 = {1, -2, 0.5, 3};
const std::vector<C> cv4 = {{1, 0}, {-2, 1}, {0.5, 0}, {3, -1}};

// An entry holds a name, a Form, a setup that fills an Env, a call on that Env, and {index, rank}
// pairs for the arrays that must be empty after a failure. The index follows the order of the
// e.add calls, so a new argument in a setup shifts the e[] numbers and the pairs alike. For LU,
// {{0, 2}, {1, 1}} covers e[0], the input that also receives a result, and the rank 1 array e[1].
std::vector<SweepCase> Cases() {
    // The setup lambdas capture these helpers by copy because the returned cases outlive this
    // function; captured by reference, they would refer to dead locals. k4 and c4 live at
    // namespace scope and need no capture.
    auto M = [](Env &e) { e.add(Mat<double>(4, 4, k4)); };
    auto Mc = [](Env &e) { e.add(Mat<C>(4, 4, c4)); };
    // The digit in these helper names is the rank of the output array. It has to agree with the
    // pair list of the case: out2 as third argument goes with {2, 2}, out1 with {2, 1}.
    auto out2 = [](Env &e) { e.add(HostArray::Output<double>(2)); };
    auto out2c = [](Env &e) { e.add(HostArray::Output<C>(2)); };
    auto out1 = [](Env &e) { e.add(HostArray::Output<double>(1)); };
    auto out1c = [](Env &e) { e.add(HostArray::Output<C>(1)); };
    // The rank is a parameter here because the LU cases take an integer vector and the QR cases an
    // integer matrix.
    auto outI = [](Env &e, int rank) { e.add(HostArray::Output<int32_t>(rank)); };
    return {
        {"MatrixMul", Form::kErrHostStatus, [=](Env &e) { M(e); M(e); out2(e); },
         [](Env &e) { return MatrixMulAligned_head(e[0], e[1], e[2], 1, &e.err); }, {{2, 2}}},
        {"AxBCx", Form::kErrHostStatus, [=](Env &e) { Mc(e); Mc(e); out2c(e); },
         [](Env &e) { return AxBCxQRB(e[0], e[1], e[2], &e.err); }, {{2, 2}}},
        {"vectxA", Form::kCodeHostStatus, [=](Env &e) { e.add(Vec(v4)); M(e); out1(e); },
         [](Env &e) { return vectxAAligned_head(e[0], e[1], e[2], 1); }, {{2, 1}}},
        {"CxVectxA", Form::kCodeHostStatus, [=](Env &e) { e.add(Vec(cv4)); Mc(e); out1c(e); },
         [](Env &e) { return CxVectxA_head(e[0], e[1], e[2]); }, {{2, 1}}},
        {"AxVect", Form::kErrHostStatus, [=](Env &e) { M(e); e.add(Vec(v4)); out1(e); },
         [](Env &e) { return AxVectAligned_head(e[0], e[1], e[2], 1, &e.err); }, {{2, 1}}},
        {"AxVectorCx", Form::kErrZero, [=](Env &e) { Mc(e); e.add(Vec(cv4)); out1c(e); },
         [](Env &e) { return AxVectorCxAligned(e[0], e[1], e[2], 1, &e.err); }, {{2, 1}}},
        {"Transpose", Form::kCodeHostStatus, [=](Env &e) { M(e); out2(e); },
         [](Env &e) { return Transpose_head(e[0], e[1]); }, {{1, 2}}},
        {"CxTranspose", Form::kErrHostStatus, [=](Env &e) { Mc(e); out2c(e); },
         [](Env &e) { return CxTranspose_head(e[0], e[1], &e.err); }, {{1, 2}}},
        {"Outer", Form::kErrHostStatus, [=](Env &e) { e.add(Vec(v4)); e.add(Vec(v4)); out2(e); },
         [](Env &e) { return OuterProd_head(e[0], e[1], e[2], &e.err); }, {{2, 2}}},
        {"OuterCx", Form::kErrHostStatus, [=](Env &e) { e.add(Vec(cv4)); e.add(Vec(cv4)); out2c(e); },
         [](Env &e) { return OuterProdCx_head(e[0], e[1], e[2], &e.err); }, {{2, 2}}},
        {"Kron", Form::kCodeNoMemory, [=](Env &e) { M(e); M(e); out2(e); },
         [](Env &e) { return KroneckerProd_H(e[0], e[1], e[2]); }, {{2, 2}}},
        {"CxKron", Form::kCodeNoMemory, [=](Env &e) { Mc(e); Mc(e); out2c(e); },
         [](Env &e) { return CxKroneckerProd_H(e[0], e[1], e[2]); }, {{2, 2}}},
        {"LU", Form::kErrHostStatus, [=](Env &e) { M(e); outI(e, 1); },
         [](Env &e) { return LU_head(e[0], e[1], &e.i1, &e.err); }, {{0, 2}, {1, 1}}},
        {"CxLU", Form::kErrHostStatus, [=](Env &e) { Mc(e); outI(e, 1); },
         [](Env &e) { return CxLU_head(e[0], e[1], &e.i1, &e.err); }, {{0, 2}, {1, 1}}},
        {"TriDiagLU", Form::kCodeNoMemory,
         [=](Env &e) {
             // Lengths 3, 4 and 3 fit the diagonals of a 4 x 4 tridiagonal matrix, whose
             // off-diagonals are one shorter than the main one. The pair list names all five
             // arrays, so these three inputs must come back empty too when the call fails.
             e.add(Vec<double>({1, 2, 3}));
             e.add(Vec<double>({4, 5, 6, 7}));
             e.add(Vec<double>({1, 1, 1}));
             out1(e);
             outI(e, 1);
         },
         [](Env &e) { return TriDiagLU_head(e[0], e[1], e[2], e[3], e[4]); },
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"Balance", Form::kCodeHostStatus, [=](Env &e) { M(e); out1(e); },
         [](Env &e) { return MatrixBalance_head(e[0], 3, &e.i1, &e.i2, e[1]); }, {{0, 2}, {1, 1}}},
        {"CxBalance", Form::kCodeHostStatus, [=](Env &e) { Mc(e); out1(e); },
         [](Env &e) { return CxMatrixBalance_head(e[0], 3, &e.i1, &e.i2, e[1]); }, {{0, 2}, {1, 1}}},
        {"QRDecPivot", Form::kCodeHostStatus, [=](Env &e) { M(e); outI(e, 2); out2(e); out2(e); },
         [](Env &e) { return QRDecH(e[0], 1, 0, e[1], e[2], e[3]); }, {{1, 2}, {2, 2}, {3, 2}}},
        {"CxQRDec", Form::kCodeHostStatus, [=](Env &e) { Mc(e); outI(e, 2); out2c(e); out2c(e); },
         [](Env &e) { return CxQRDecH(e[0], 1, 1, e[1], e[2], e[3]); }, {{1, 2}, {2, 2}, {3, 2}}},
        {"qrdFastGivens", Form::kErrHostStatus, [=](Env &e) { M(e); out2(e); out2(e); },
         [](Env &e) {
             // The head takes m by address. Declared inside the lambda, it is 2 again at the start
             // of every call, whatever the call before left in it.
             int32_t m = 2;
             return qrd_head(e[0], &m, e[1], e[2], &e.err);
         },
         {{1, 2}, {2, 2}}},
        {"Cxqrd", Form::kErrHostStatus, [=](Env &e) { Mc(e); out2c(e); out2c(e); },
         [](Env &e) {
             int32_t m = 0;
             return Cxqrd_head(e[0], &m, e[1], e[2], &e.err);
         },
         {{1, 2}, {2, 2}}},
        {"Hessenberg", Form::kCodeHostStatus, [=](Env &e) { M(e); out2(e); },
         [](Env &e) { return Hessenberg_head(e[0], 0, 3, e[1]); }, {{0, 2}, {1, 2}}},
        {"CxHessenberg", Form::kCodeHostStatus, [=](Env &e) { Mc(e); out2c(e); },
         [](Env &e) { return CxHessenberg_head(e[0], 1, 3, e[1]); }, {{0, 2}, {1, 2}}},
        {"SpecialToeplitz", Form::kErrHostStatus, [=](Env &e) { e.add(Vec(v4)); e.add(Vec(v4)); out2(e); },
         [](Env &e) {
             // Both scalars go in by address and are set afresh for each call, so one step of the
             // sweep cannot change the arguments of the next.
             int32_t kind = 2, n = 0;
             return SpecialMatrix_head(&kind, &n, e[0], e[1], e[2], &e.err);
         },
         {{2, 2}}},
        {"CxSpecialCompanion", Form::kErrHostStatus, [=](Env &e) { e.add(Vec(cv4)); e.add(Vec(cv4)); out2c(e); },
         [](Env &e) {
             int32_t kind = 4, n = 0;
             return CxSpecialMatrix_head(&kind, &n, e[0], e[1], e[2], &e.err);
         },
         {{2, 2}}},
        {"InitialMatrix", Form::kCodeNoMemory, [=](Env &e) { out2(e); },
         [](Env &e) { return CxInitialMatrixH(3, 2, e[0]); }, {{0, 2}}},
        {"ToCompact", Form::kErrHostStatus, [=](Env &e) { M(e); out1(e); },
         [](Env &e) {
             int32_t kind = 1;
             return Matrix_to_Compact_head(e[0], &kind, e[1], &e.err);
         },
         {{1, 1}}},
        {"CxFromCompact", Form::kErrHostStatus, [=](Env &e) { e.add(Vec<C>({{1, 0}, {2, 1}, {3, 0}})); out2c(e); },
         [](Env &e) {
             // The descriptor is built at call time because e[0] exists only once setup has run.
             // It stays alive until the head returns, which is as long as the pointer to it is
             // used here.
             PackedMatrix p{e[0], 2};
             return CxCompact_to_Matrix_head(&p, e[1], &e.err);
         },
         {{1, 2}}},
        {"AutoCorr", Form::kCodeNoMemory, [=](Env &e) { e.add(Vec(v4)); e.add(Vec<double>({0, 0})); out2(e); out2(e); },
         [](Env &e) {
             // Both counters restart at 0 on each call, so a failed step cannot carry state into
             // the next one. The pair list leaves out e[1]: only e[2] and e[3] are checked for
             // being emptied.
             int32_t count = 0, prev = 0;
             return AutoCorrMtrxH(e[0], e[1], e[2], e[3], 2, 1, &count, &prev);
         },
         {{2, 2}, {3, 2}}},
        {"CxAutoCorr", Form::kCodeNoMemory,
         [=](Env &e) { e.add(Vec(cv4)); e.add(Vec<C>({{0, 0}, {0, 0}})); out2c(e); out2c(e); },
         [](Env &e) {
             int32_t count = 0, prev = 0;
             return CxAutoCorrMtrxH(e[0], e[1], e[2], e[3], 2, 4, &count, &prev);
         },
         {{2, 2}, {3, 2}}},
    };
}

// The vector returned by Cases() lives until the loop ends, so c can be a reference. A new head
// needs only a new entry in Cases().
TEST(LinalgHeadSweep, FailedResizeAndAllocationAtEveryIndex) {
    for (const SweepCase &c : Cases()) SweepEveryIndex(c);
}

}  // namespace
