#include "effects/distortmath.h"

#include "effects/arith.h"
#include "effects/vectorcode.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace effects::detail {

namespace {

constexpr double kTanPiOver8 = 0.41421356237309504880;
constexpr double kTan3PiOver8 = 2.41421356237309504880;
constexpr double kPiOver4 = 0.78539816339744830962;
constexpr double kPiOver2 = 1.57079632679489661923;

// atan(v) = v + v z p(z), z = v^2, for |v| <= tan(pi/8): p is the Chebyshev fit of degree 11 to
// (atan(sqrt z) / sqrt z - 1) / z on [0, tan^2(pi/8)], relative error of the arc tangent below
// 1e-17 before rounding. Highest power first.
constexpr double kAtanPoly[] = {
    -0.01917688711906226, 0.03923165829558719, -0.0508544973794026,  0.0585814891280221,
    -0.06664511447381948, 0.07692183190826087, -0.09090904578123903, 0.11111111015256361,
    -0.14285714284666542, 0.1999999999999552,  -0.3333333333333333,
};

// The arc tangent in double precision: t beyond tan(3pi/8) is pi/2 + atan(-1/t), t beyond
// tan(pi/8) is pi/4 + atan((t - 1) / (t + 1)), both taken from |t| with its sign put back; one
// division either way. No branches: the loops over it become vector code.
inline double atanCore(double t)
{
    const double at = std::fabs(t);
    const bool big = at > kTan3PiOver8, mid = at > kTanPiOver8;
    const double below = at - 1.0, above = at + 1.0; // worked out for every t: no branch
    const double num = big ? -1.0 : (mid ? below : at);
    const double den = big ? at : (mid ? above : 1.0);
    const double base = big ? kPiOver2 : (mid ? kPiOver4 : 0.0);
    const double v = num / den;
    const double z = v * v;
    double p = kAtanPoly[0];
    for (std::size_t k = 1; k < std::size(kAtanPoly); ++k) p = p * z + kAtanPoly[k];
    const double a = base + (v + v * z * p);
    return t < 0.0 ? -a : a;
}

// pi/2 in three parts of 33, 33 and 53 bits: k x each of the first two is exact for |k| < 2^20,
// so w - k pi/2 keeps a double's precision for |w| up to kReducedLimit.
constexpr double kPio2Hi = 0x1.921fb544p+0;
constexpr double kPio2Mid = 0x1.0b4611a6p-34;
constexpr double kPio2Lo = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kReducedLimit = 1048576.0; // 2^20

// sin z - z = z^3 (s(z^2)) and cos z - 1 + z^2 / 2 = z^4 c(z^2) for |z| <= pi/4 (a little more
// after the reduction's rounding): their Taylor series, the first left out below 1e-19.
constexpr double kSinPoly[] = {1.0 / 355687428096000.0, -1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0,
                               1.0 / 362880.0,          -1.0 / 5040.0,          1.0 / 120.0,        -1.0 / 6.0};
constexpr double kCosPoly[] = {-1.0 / 6402373705728000.0, 1.0 / 20922789888000.0, -1.0 / 87178291200.0, 1.0 / 479001600.0,
                               -1.0 / 3628800.0,          1.0 / 40320.0,          -1.0 / 720.0,         1.0 / 24.0};

// Sine and cosine in double precision for |x| <= kReducedLimit: x less the nearest multiple k of
// pi/2, the two series, and the quadrant k mod 4 choosing and signing them through their bits.
inline void sinCosCore(double x, double& s, double& c)
{
    const double m = x * kTwoOverPi + kRoundMagic;
    const double k = m - kRoundMagic;
    const std::uint64_t q = std::bit_cast<std::uint64_t>(m);
    const double z = ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
    const double z2 = z * z;
    double ps = kSinPoly[0];
    for (std::size_t i = 1; i < std::size(kSinPoly); ++i) ps = ps * z2 + kSinPoly[i];
    double pc = kCosPoly[0];
    for (std::size_t i = 1; i < std::size(kCosPoly); ++i) pc = pc * z2 + kCosPoly[i];
    const std::uint64_t sz = std::bit_cast<std::uint64_t>(z + z * z2 * ps);
    const std::uint64_t cz = std::bit_cast<std::uint64_t>((1.0 - 0.5 * z2) + z2 * z2 * pc);
    // Quadrant 0: (sin z, cos z); 1: (cos z, -sin z); 2: (-sin z, -cos z); 3: (-cos z, sin z).
    const std::uint64_t odd = std::uint64_t(0) - (q & 1);
    const std::uint64_t sinSign = (q & 2) << 62, cosSign = ((q + 1) & 2) << 62;
    s = std::bit_cast<double>(((sz & ~odd) | (cz & odd)) ^ sinSign);
    c = std::bit_cast<double>(((cz & ~odd) | (sz & odd)) ^ cosSign);
}

// Beyond kReducedLimit (and for infinities and NaN): the C library's long double routines.
void sinCosFar(float w, float& s, float& c)
{
    s = float(std::sin(static_cast<long double>(w)));
    c = float(std::cos(static_cast<long double>(w)));
}

// The sines and cosines of n values.
inline void sinCosRow(const float* w, float* s, float* c, int n)
{
    for (int i = 0; i < n; ++i) {
        double sd, cd;
        sinCosCore(double(w[i]), sd, cd);
        s[i] = float(sd);
        c[i] = float(cd);
    }
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(w[i]) <= float(kReducedLimit))) sinCosFar(w[i], s[i], c[i]);
}

constexpr float kHalfPiF = kPiF / 2.0f;

} // namespace

float RoundedAtan(float t) { return float(atanCore(double(t))); }

void RoundedSinCos(float w, float& s, float& c) { sinCosRow(&w, &s, &c, 1); }

[[gnu::always_inline]] static inline void twistPointsSteps(const float* dx, float dy, float cx, float cy, float a, float* sx,
                                                           float* sy, int n)
{
    float r[kPolarChunk], t[kPolarChunk], w[kPolarChunk], s[kPolarChunk], c[kPolarChunk];
    const float dy2 = dy * dy;
    for (int i = 0; i < n; ++i) {
        r[i] = std::sqrt(dx[i] * dx[i] + dy2);
        t[i] = dy / dx[i];
    }
    for (int i = 0; i < n; ++i) t[i] = float(atanCore(double(t[i])));
    // ArcTan2: straight up or down on the centre's column, else the arc tangent, a half turn on
    // from it left of the centre.
    const float upright = dy > 0.0f ? kHalfPiF : -kHalfPiF;
    for (int i = 0; i < n; ++i) {
        const float left = t[i] + kPiF;
        const float turn = dx[i] == 0.0f ? upright : (dx[i] < 0.0f ? left : t[i]);
        w[i] = turn - r[i] / a + kHalfPiF;
    }
    sinCosRow(w, s, c, n);
    for (int i = 0; i < n; ++i) {
        const float x = r[i] * c[i] + cx, y = r[i] * s[i] + cy;
        sx[i] = r[i] == 0.0f ? cx : x;
        sy[i] = r[i] == 0.0f ? cy : y;
    }
}

[[gnu::always_inline]] static inline void nearAxisSteps(const float* __restrict s, std::int32_t n, std::int32_t* __restrict i0,
                                                        std::int32_t* __restrict i1, float* __restrict w0, float* __restrict w1,
                                                        std::int32_t* __restrict near, int count)
{
    // Both branches of each choice are worked out: no branch on the data, so the loop becomes
    // vector code (the coordinate masked to 0 by its bits, not chosen, for the same reason).
    for (int k = 0; k < count; ++k) {
        const std::uint32_t small = std::fabs(s[k]) < 16777216.0f; // not NaN
        const float v = std::bit_cast<float>(std::bit_cast<std::uint32_t>(s[k]) & (0u - small));
        const std::int32_t i = std::int32_t(v);
        const float up = v - float(i), down = float(i) - v;
        const bool ahead = v >= 0.0f;
        const float t = ahead ? up : down, rest = 1.0f - t;
        w0[k] = ahead ? rest : t;
        w1[k] = ahead ? t : rest;
        const std::int32_t over = i - n, under = n + i - 1;
        std::int32_t x = i >= n ? over : i;
        x = i < 0 ? under : x;
        const std::int32_t after = x + 1, back = n - x - 1;
        i0[k] = x;
        i1[k] = after >= n ? back : after;
        near[k] = std::int32_t(small) & std::int32_t(x >= 0) & std::int32_t(x < n);
    }
}

[[gnu::always_inline]] static inline void nearTapsSteps(const std::int32_t* __restrict x0, const std::int32_t* __restrict x1,
                                                        const float* __restrict wx0, const float* __restrict wx1,
                                                        const std::int32_t* __restrict y0, const std::int32_t* __restrict y1,
                                                        const float* __restrict wy0, const float* __restrict wy1,
                                                        std::uint32_t stride, std::size_t (*__restrict p)[kPolarChunk],
                                                        float (*__restrict w)[kPolarChunk], int n)
{
    for (int i = 0; i < n; ++i) {
        // 32-bit products (the bitmap has fewer than 2^32 bytes), wrapping where a point is not near.
        const std::uint32_t r0 = std::uint32_t(y0[i]) * stride, r1 = std::uint32_t(y1[i]) * stride;
        const std::uint32_t c0 = std::uint32_t(x0[i]) * 3, c1 = std::uint32_t(x1[i]) * 3;
        p[0][i] = std::size_t(r0 + c0);
        p[1][i] = std::size_t(r0 + c1);
        p[2][i] = std::size_t(r1 + c0);
        p[3][i] = std::size_t(r1 + c1);
        w[0][i] = wy0[i] * wx0[i];
        w[1][i] = wy0[i] * wx1[i];
        w[2][i] = wy1[i] * wx0[i];
        w[3][i] = wy1[i] * wx1[i];
    }
}

[[gnu::always_inline]] static inline void fishEyePointsSteps(const float* dx, float dy, float cx, float cy, float f, float& m,
                                                             float* sx, float* sy, int n)
{
    float r[kPolarChunk], next[kPolarChunk];
    bool sets[kPolarChunk];
    const float dy2 = dy * dy;
    for (int i = 0; i < n; ++i) {
        r[i] = std::sqrt(dx[i] * dx[i] + dy2);
        const float ratio = 1.0f / (1.0f - r[i] / f) - 1.0f;
        next[i] = ratio * f / 2.0f;
        // The factor is set anew at a pixel off the centre, short of the focal length and with a
        // ratio other than 0; elsewhere it keeps the last value.
        sets[i] = r[i] != 0.0f && f != 0.0f && r[i] != f && ratio != 0.0f;
    }
    float factor[kPolarChunk];
    float carried = m;
    for (int i = 0; i < n; ++i) {
        carried = sets[i] ? next[i] : carried;
        factor[i] = carried;
    }
    m = carried;
    for (int i = 0; i < n; ++i) {
        const float x = dx[i] * factor[i] / r[i] + cx, y = dy * factor[i] / r[i] + cy;
        sx[i] = r[i] == 0.0f ? cx : x;
        sy[i] = r[i] == 0.0f ? cy : y;
    }
}

// The vector and the plain paths of the four (vectorcode.h).
QUORBEL_VECTOR_CLONES static void twistPointsVector(const float* dx, float dy, float cx, float cy, float a, float* sx, float* sy,
                                                    int n)
{
    twistPointsSteps(dx, dy, cx, cy, a, sx, sy, n);
}
static void twistPointsPlain(const float* dx, float dy, float cx, float cy, float a, float* sx, float* sy, int n)
{
    twistPointsSteps(dx, dy, cx, cy, a, sx, sy, n);
}
void TwistPoints(const float* dx, float dy, float cx, float cy, float a, float* sx, float* sy, int n)
{
    (UseVectorCode() ? twistPointsVector : twistPointsPlain)(dx, dy, cx, cy, a, sx, sy, n);
}

QUORBEL_VECTOR_CLONES static void nearAxisVector(const float* s, std::int32_t n, std::int32_t* i0, std::int32_t* i1, float* w0,
                                                 float* w1, std::int32_t* near, int count)
{
    nearAxisSteps(s, n, i0, i1, w0, w1, near, count);
}
static void nearAxisPlain(const float* s, std::int32_t n, std::int32_t* i0, std::int32_t* i1, float* w0, float* w1,
                          std::int32_t* near, int count)
{
    nearAxisSteps(s, n, i0, i1, w0, w1, near, count);
}
void NearAxis(const float* s, std::int32_t n, std::int32_t* i0, std::int32_t* i1, float* w0, float* w1, std::int32_t* near,
              int count)
{
    (UseVectorCode() ? nearAxisVector : nearAxisPlain)(s, n, i0, i1, w0, w1, near, count);
}

QUORBEL_VECTOR_CLONES static void nearTapsVector(const std::int32_t* x0, const std::int32_t* x1, const float* wx0,
                                                 const float* wx1, const std::int32_t* y0, const std::int32_t* y1,
                                                 const float* wy0, const float* wy1, std::uint32_t stride,
                                                 std::size_t (*p)[kPolarChunk], float (*w)[kPolarChunk], int n)
{
    nearTapsSteps(x0, x1, wx0, wx1, y0, y1, wy0, wy1, stride, p, w, n);
}
static void nearTapsPlain(const std::int32_t* x0, const std::int32_t* x1, const float* wx0, const float* wx1,
                          const std::int32_t* y0, const std::int32_t* y1, const float* wy0, const float* wy1,
                          std::uint32_t stride, std::size_t (*p)[kPolarChunk], float (*w)[kPolarChunk], int n)
{
    nearTapsSteps(x0, x1, wx0, wx1, y0, y1, wy0, wy1, stride, p, w, n);
}
void NearTaps(const std::int32_t* x0, const std::int32_t* x1, const float* wx0, const float* wx1, const std::int32_t* y0,
              const std::int32_t* y1, const float* wy0, const float* wy1, std::uint32_t stride, std::size_t (*p)[kPolarChunk],
              float (*w)[kPolarChunk], int n)
{
    (UseVectorCode() ? nearTapsVector : nearTapsPlain)(x0, x1, wx0, wx1, y0, y1, wy0, wy1, stride, p, w, n);
}

QUORBEL_VECTOR_CLONES static void fishEyePointsVector(const float* dx, float dy, float cx, float cy, float f, float& m, float* sx,
                                                      float* sy, int n)
{
    fishEyePointsSteps(dx, dy, cx, cy, f, m, sx, sy, n);
}
static void fishEyePointsPlain(const float* dx, float dy, float cx, float cy, float f, float& m, float* sx, float* sy, int n)
{
    fishEyePointsSteps(dx, dy, cx, cy, f, m, sx, sy, n);
}
void FishEyePoints(const float* dx, float dy, float cx, float cy, float f, float& m, float* sx, float* sy, int n)
{
    (UseVectorCode() ? fishEyePointsVector : fishEyePointsPlain)(dx, dy, cx, cy, f, m, sx, sy, n);
}

} // namespace effects::detail
