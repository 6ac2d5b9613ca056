// Matrix product, LU and QR through the heads, against the bare CBLAS/LAPACK
// calls the heads make and against numpy/scipy (Debian's /usr/bin/python3,
// single-threaded, on the same OpenBLAS) on the same matrices, in one run.
// Prints ns per call, the ratio ours/scipy and the head's overhead over the
// bare call. In-place heads consume their input, so each timed call first
// restores it; the time of that restore, measured alone, is subtracted.
// A second table times the economy SVD, the singular values and least
// squares through the heads against scipy's gesdd, svdvals and gelsd.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_util.h"
#include "linalg/lapack.h"
#include "standin_host.h"

namespace api {
#include "analysis.h"
}

namespace {

using bench::Clock;

template <class F>
double BestOf(int reps, F &&f) {
    f();
    double best = 1e300;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, bench::Seconds(t0, Clock::now()) * 1e9);
    }
    return best;
}

struct Host {
    StandInHandle h;
    explicit Host(int32_t rows, int32_t cols, const double *data) {
        const int32_t dims[2] = {rows, cols};
        h = StandInNewArray(10, 2, dims, data);
    }
    Host() : h(StandInNewNullBlock()) {}
    ~Host() { StandInFreeArray(h); }
    double *data() const { return reinterpret_cast<double *>(static_cast<char *>(*h) + 8); }
};

// Runs the scipy timing script with the given arguments; name -> best ns.
std::map<std::string, double> Scipy(const std::string &args) {
    std::map<std::string, double> out;
    // The script sits next to this source file.
    std::string script = __FILE__;
    script = script.substr(0, script.find_last_of('/') + 1) + "linalg_scipy.py";
    const std::string cmd = "OPENBLAS_NUM_THREADS=1 /usr/bin/python3 " + script + " " + args;
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr) return out;
    char name[64];
    double ns = 0;
    while (std::fscanf(p, "%63s %lf", name, &ns) == 2) out[name] = ns;
    pclose(p);
    return out;
}

void Row(const char *op, int n, double head, double bare, double scipy) {
    std::printf("%-7s %5d %14.0f %14.0f %14.0f %9.3f %9.2f%%\n", op, n, head, bare, scipy,
                scipy > 0 ? head / scipy : NAN, 100.0 * (head - bare) / bare);
}

// Economy SVD, singular values and least squares (10 right-hand sides)
// through the heads on a square and a tall matrix, against scipy's gesdd,
// svdvals and lstsq(gelsd) on the same data.
void SvdTable() {
    std::printf("\n%-8s %11s %14s %14s %9s\n", "op", "m x n", "head ns", "scipy ns", "ours/sp");
    const int shapes[][2] = {{500, 500}, {2000, 200}};
    for (const auto &shape : shapes) {
        const int m = shape[0], n = shape[1], nrhs = 10, reps = 5;
        const int64_t mn = int64_t{m} * n, mr = int64_t{m} * nrhs;
        std::vector<double> A(mn), B(mr);
        for (int64_t i = 0; i < mn; ++i) A[i] = std::sin(0.7 * static_cast<double>(i) + 0.3) + (i % (n + 1) == 0 ? 2.0 : 0.0);
        for (int64_t i = 0; i < mr; ++i) B[i] = std::cos(1.3 * static_cast<double>(i));
        const std::string file = "/tmp/analysis_linalg_svd_bench_" + std::to_string(m) + ".bin";
        if (FILE *f = std::fopen(file.c_str(), "wb")) {
            std::fwrite(A.data(), sizeof(double), mn, f);
            std::fwrite(B.data(), sizeof(double), mr, f);
            std::fclose(f);
        }
        const auto sp = Scipy("svd " + file + " " + std::to_string(m) + " " + std::to_string(n) + " " +
                              std::to_string(nrhs) + " " + std::to_string(reps));
        auto get = [&](const char *k) { auto it = sp.find(k); return it == sp.end() ? 0.0 : it->second; };
        Host ha(m, n, A.data()), hb(m, nrhs, B.data()), hu, hs, hv, hx;
        int32_t err = 0;
        const double svd = BestOf(reps, [&] { api::SVDEx_head(ha.h, 0, hu.h, hs.h, hv.h); });
        const double vals = BestOf(reps, [&] { api::SVDS_head(ha.h, hs.h, &err); });
        const double lsq = BestOf(reps, [&] { api::EqsSetBySVDDri_head(ha.h, hb.h, hx.h); });
        char shapeText[32];
        std::snprintf(shapeText, sizeof shapeText, "%d x %d", m, n);
        const std::pair<const char *, double> rows[] = {{"svd", svd}, {"svdvals", vals}, {"lstsq", lsq}};
        for (const auto &[op, ns] : rows)
            std::printf("%-8s %11s %14.0f %14.0f %9.3f\n", op, shapeText, ns, get(op), get(op) > 0 ? ns / get(op) : NAN);
        std::remove(file.c_str());
    }
}

}  // namespace

int main() {
    std::printf("%-7s %5s %14s %14s %14s %9s %10s\n", "op", "n", "head ns", "bare ns", "scipy ns", "ours/sp",
                "overhead");
    for (int n : {100, 500, 2000}) {
        const int reps = n == 100 ? 30 : (n == 500 ? 7 : 3);
        const int64_t nn = int64_t{n} * n;
        std::vector<double> A(nn), B(nn);
        for (int64_t i = 0; i < nn; ++i) {
            A[i] = std::sin(0.7 * static_cast<double>(i) + 0.3) + (i % (n + 1) == 0 ? 2.0 : 0.0);
            B[i] = std::cos(1.3 * static_cast<double>(i));
        }
        const std::string file = "/tmp/analysis_linalg_bench_" + std::to_string(n) + ".bin";
        if (FILE *f = std::fopen(file.c_str(), "wb")) {
            std::fwrite(A.data(), sizeof(double), nn, f);
            std::fwrite(B.data(), sizeof(double), nn, f);
            std::fclose(f);
        }
        const auto sp = Scipy(file + " " + std::to_string(n) + " " + std::to_string(reps));
        auto get = [&](const char *k) { auto it = sp.find(k); return it == sp.end() ? 0.0 : it->second; };

        Host ha(n, n, A.data()), hb(n, n, B.data()), hc, hp, hq, hr, work(n, n, A.data());
        int32_t err = 0, parity = 0;
        // Product: the head and the dgemm it makes.
        std::vector<double> C(nn);
        const double mulHead = BestOf(reps, [&] { api::MatrixMul_head(ha.h, hb.h, hc.h, &err); });
        const double mulBare = BestOf(reps, [&] {
            cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, n, n, n, 1.0, A.data(), n, B.data(), n, 0.0,
                        C.data(), n);
        });
        Row("matmul", n, mulHead, mulBare, get("matmul"));
        // LU: the head on a restored host array; bare dgetrf on a restored
        // column-major copy.
        const double restore = BestOf(reps, [&] { std::memcpy(work.data(), A.data(), nn * sizeof(double)); });
        const double luHead = BestOf(reps, [&] {
            std::memcpy(work.data(), A.data(), nn * sizeof(double));
            api::LU_head(work.h, hp.h, &parity, &err);
        }) - restore;
        std::vector<double> colA(nn), W(nn), tau(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) colA[int64_t{j} * n + i] = A[int64_t{i} * n + j];
        std::vector<int32_t> ipiv(n);
        const double luBare = BestOf(reps, [&] {
            std::memcpy(W.data(), colA.data(), nn * sizeof(double));
            int32_t info = 0;
            dgetrf_(&n, &n, W.data(), &n, ipiv.data(), &info);
        }) - restore;
        Row("lu", n, luHead, luBare, get("lu"));
        // QR with the full Q: the head, and the LAPACK routines it makes
        // (LQ of the transposed problem and the generation of Q) on a copy.
        const double qrHead = BestOf(reps, [&] { api::QRDecH(ha.h, 0, 0, hp.h, hq.h, hr.h); });
        int32_t lwork = -1, info = 0;
        double probe = 0;
        dgelqf_(&n, &n, W.data(), &n, tau.data(), &probe, &lwork, &info);
        int32_t lw1 = static_cast<int32_t>(probe);
        dorglq_(&n, &n, &n, W.data(), &n, tau.data(), &probe, &lwork, &info);
        lw1 = std::max(lw1, static_cast<int32_t>(probe));
        std::vector<double> lw(lw1);
        const double qrBare = BestOf(reps, [&] {
            std::memcpy(W.data(), A.data(), nn * sizeof(double));
            dgelqf_(&n, &n, W.data(), &n, tau.data(), lw.data(), &lw1, &info);
            dorglq_(&n, &n, &n, W.data(), &n, tau.data(), lw.data(), &lw1, &info);
        }) - restore;
        Row("qr", n, qrHead, qrBare, get("qr"));
        std::remove(file.c_str());
    }
    SvdTable();
    return 0;
}
