#include "rotation.h"

#include <cmath>
#include <limits>

namespace {

static_assert(std::numeric_limits<float>::is_iec559,
              "the profile is defined in IEEE single precision");

// `level` held as a float. Processors with wider float registers (x87, the 68881) may add in
// extended precision, and a compiler may keep that unrounded sum in a register from one row to the
// next, whatever the C++ type says: GCC does in its GNU modes and before GCC 13. A volatile float
// lives in memory in its own 4 bytes, so writing it rounds to single precision on every processor,
// under every compiler mode, and reading it back gives exactly that float.
float storedAsFloat(float level)
{
    const volatile float stored = level;
    return stored;
}

// Power_inter / Angle rounded once to the nearest float. Rounding the double quotient to float
// would round twice and can miss by one unit for divisors above 2^29, and long double is not
// wider than double everywhere. So the magnitude is divided in integers with at least 32
// quotient bits, a non-zero remainder is kept as a set lowest bit ("sticky"), and the
// conversion to float is the only rounding: the sticky bit tells it on which side of a
// halfway point the exact value lies.
float step(std::int64_t Power_inter, std::int32_t Angle)
{
    if (Angle == 0) {
        if (Power_inter == 0)
            return std::numeric_limits<float>::quiet_NaN(); // unsigned: prints "nan"
        return Power_inter > 0 ? std::numeric_limits<float>::infinity()
                               : -std::numeric_limits<float>::infinity();
    }
    std::uint64_t n = Power_inter < 0 ? 0 - static_cast<std::uint64_t>(Power_inter)
                                      : static_cast<std::uint64_t>(Power_inter);
    const std::uint64_t d =
        Angle < 0 ? 0 - static_cast<std::uint64_t>(Angle) : static_cast<std::uint64_t>(Angle);
    int shift = 0;
    while (n != 0 && n < (std::uint64_t{1} << 62)) { // then n >= 2^62 and d <= 2^31
        n <<= 1;
        ++shift;
    }
    const std::uint64_t q = n / d | (n % d != 0 ? 1 : 0);
    const float magnitude =
        std::ldexp(storedAsFloat(static_cast<float>(q)), -shift); // exact: normal
    return (Power_inter < 0) != (Angle < 0) ? -magnitude : magnitude; // 0 / -5 gives -0
}

} // namespace

std::uint8_t Rotation_F(std::int32_t Angle, std::int32_t PowerMax, std::FILE *out)
{
    const std::int32_t D_Angle = Angle / 2;
    // In 64 bits: twice a 32-bit power does not fit in 32.
    const std::int64_t Power_inter = std::int64_t{PowerMax} * 2;
    const float pas = step(Power_inter, Angle);

    std::fprintf(out, "pas : %.2f\n", double{pas});
    float p = 0.0F;
    for (std::int32_t i = 0; i < D_Angle; ++i) {
        std::fprintf(out, "%d\t%.2f\n", i, double{p});
        p = storedAsFloat(p + pas);
    }
    for (std::int32_t i = D_Angle; i < Angle; ++i) {
        std::fprintf(out, "%d\t%.2f\n", i, double{p});
        p = storedAsFloat(p - pas);
    }
    // The closing row shows the step, not the level.
    std::fprintf(out, "%d\t%.2f\n", Angle, double{pas});
    std::fprintf(out, "\n\npas : %.2f => 2*%d/%d\n", double{pas}, PowerMax, Angle);
    return 1;
}
