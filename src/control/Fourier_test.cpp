/*
 * Checks the transform against results known in closed form, for complex exponentials and for a
 * real sine, and checks that unsuitable input is refused. Together the cases fix the sign of the
 * exponent, the missing scale factor and the order of the bins.
 */
#include "control/Fourier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

// A sum of two complex exponentials and a constant: its transform is three spikes of known
// height, and zero elsewhere.
TEST(Fourier, TransformOfExponentialsHasItsClosedForm) {
    for (int n : {1, 2, 8, 64, 2048}) {
        std::vector<float> re(n), im(n);
        // For n = 64 the spikes are at bins 3 and 59; for n = 8 the second falls on bin 0, and for
        // n = 1 or 2 both do, which is why the expected values are added up.
        const int k1 = n > 2 ? 3 % n : 0, k2 = n > 8 ? n - 5 : 0;
        for (int j = 0; j < n; ++j) {
            std::complex<double> x = 0.25;
            x += 2.0 * std::polar(1.0, 2 * M_PI * k1 * j / n + 0.4);
            x += 0.5 * std::polar(1.0, 2 * M_PI * k2 * j / n - 1.1);
            re[j] = float(x.real());
            im[j] = float(x.imag());
        }
        ASSERT_EQ(FourierTransform(re.data(), im.data(), n), 1);
        for (int k = 0; k < n; ++k) {
            std::complex<double> want = 0;
            if (k == 0) want += 0.25 * n;
            if (k == k1) want += 2.0 * n * std::polar(1.0, 0.4);
            if (k == k2) want += 0.5 * n * std::polar(1.0, -1.1);
            // The tolerance grows with n as the spikes do: about 0.041 at 2048 points.
            EXPECT_NEAR(re[k], want.real(), 2e-5 * n + 1e-5) << "n " << n << " bin " << k;
            EXPECT_NEAR(im[k], want.imag(), 2e-5 * n + 1e-5) << "n " << n << " bin " << k;
        }
    }
}

TEST(Fourier, RealSineLandsOnTwoConjugateBins) {
    const int n = 2048, k = 9;
    std::vector<float> re(n), im(n, 0);
    for (int j = 0; j < n; ++j) re[j] = SinF(float(2 * M_PI * k * j / n));
    ASSERT_EQ(FourierTransform(re.data(), im.data(), n), 1);
    // sin = (e^ix - e^-ix) / 2i: -n/2 i at bin k, +n/2 i at n - k.
    EXPECT_NEAR(im[k], -n / 2.0, 0.01);
    EXPECT_NEAR(im[n - k], n / 2.0, 0.01);
    EXPECT_NEAR(re[k], 0, 0.01);
}

TEST(Fourier, RefusesLengthsThatAreNotPowersOfTwo) {
    std::vector<float> re(4096, 1), im(4096, 0);
    // 4096 is a power of two but lies above kMaxFourierLength.
    for (int n : {0, -2, 3, 1000, 4096})
        EXPECT_EQ(FourierTransform(re.data(), im.data(), n), 0) << n;
    EXPECT_EQ(FourierTransform(nullptr, im.data(), 8), 0);
    EXPECT_EQ(re[0], 1);  // untouched
}
