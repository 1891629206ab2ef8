#include "Mlt.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace korvex::g7221 {
namespace {

constexpr int kN = kFrameSamples;
constexpr int kHalf = kN / 2;        // FFT length
using Complex = std::complex<float>;

struct Tables {
    std::array<float, kN> window{};      // sin((n + 0.5) pi / (2 kN)), the rising half
    std::array<Complex, kHalf> fftRoot{}; // exp(-2 pi i k / kHalf)
    std::array<Complex, kHalf> pre{};     // exp(-i pi (4n + 1) / (4 kN))
    std::array<Complex, kHalf> post{};    // exp(-i pi k / kN), with the orthonormal scale

    Tables() {
        const double pi = std::numbers::pi;
        for (int n = 0; n < kN; ++n) window[n] = static_cast<float>(std::sin((n + 0.5) * pi / (2.0 * kN)));
        for (int k = 0; k < kHalf; ++k) {
            fftRoot[k] = std::polar(1.0f, static_cast<float>(-2.0 * pi * k / kHalf));
            pre[k] = std::polar(1.0f, static_cast<float>(-pi * (4.0 * k + 1.0) / (4.0 * kN)));
            post[k] = std::polar(static_cast<float>(std::sqrt(2.0 / kN)), static_cast<float>(-pi * k / kN));
        }
    }
};

const Tables &tables() {
    static const Tables t;
    return t;
}

// Decimation-in-time FFT of length n (160 / 2^j; the recursion ends in 5-point DFTs), reading
// `in` with `stride` and writing `out` contiguously.
void fft(const Complex *in, int stride, Complex *out, int n, const Tables &t) {
    if (n == 5) {
        constexpr int step = kHalf / 5;
        for (int k = 0; k < 5; ++k) {
            Complex sum = in[0];
            for (int j = 1; j < 5; ++j) sum += in[j * stride] * t.fftRoot[(j * k % 5) * step];
            out[k] = sum;
        }
        return;
    }
    const int half = n / 2;
    fft(in, stride * 2, out, half, t);
    fft(in + stride, stride * 2, out + half, half, t);
    const int step = kHalf / n;
    for (int k = 0; k < half; ++k) {
        const Complex odd = t.fftRoot[k * step] * out[k + half];
        out[k + half] = out[k] - odd;
        out[k] += odd;
    }
}

}  // namespace

void Dct4(const float *in, float *out) {
    const Tables &t = tables();
    std::array<Complex, kHalf> z, spectrum;
    // Even samples as real parts, odd ones (from the end) as imaginary parts, pre-rotated.
    for (int n = 0; n < kHalf; ++n) z[n] = Complex(in[2 * n], in[kN - 1 - 2 * n]) * t.pre[n];
    fft(z.data(), 1, spectrum.data(), kHalf, t);
    for (int k = 0; k < kHalf; ++k) {
        const Complex y = spectrum[k] * t.post[k];
        out[2 * k] = y.real();
        out[kN - 1 - 2 * k] = -y.imag();
    }
}

void AnalyzeFrame(const std::int16_t *previous, const std::int16_t *current, float *coefs) {
    const auto &w = tables().window;
    std::array<float, kN> folded;
    // The previous frame folds with even symmetry about its middle, the current one with odd
    // symmetry about its middle.
    for (int i = 0; i < kHalf; ++i) {
        folded[i] = w[kHalf - 1 - i] * previous[kHalf - 1 - i] + w[kHalf + i] * previous[kHalf + i];
        folded[kHalf + i] = w[kN - 1 - i] * current[i] - w[i] * current[kN - 1 - i];
    }
    Dct4(folded.data(), coefs);
    for (int i = 0; i < kN; ++i) coefs[i] /= kRmltScale;
}

void SynthesizeFrame(const float *coefs, float *overlap, float *out) {
    const auto &w = tables().window;
    std::array<float, kN> scaled, y;
    for (int i = 0; i < kN; ++i) scaled[i] = coefs[i] * kRmltScale;
    Dct4(scaled.data(), y.data());
    for (int i = 0; i < kHalf; ++i) {
        out[i] = w[i] * y[kHalf - 1 - i] + w[kN - 1 - i] * overlap[i];
        out[kHalf + i] = w[kHalf + i] * y[i] - w[kHalf - 1 - i] * overlap[kHalf - 1 - i];
    }
    for (int i = 0; i < kHalf; ++i) overlap[i] = y[kHalf + i];
}

}  // namespace korvex::g7221
