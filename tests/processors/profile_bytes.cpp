#include "rotation.h"

#include <cstdint>
#include <cstdio>
#include <limits>

// Prints to standard output what must be the same bytes on every processor: the profiles of
// awkward calls, among them millions of rows whose levels drift as single-precision sums do.

namespace {

struct Call
{
    std::int32_t Angle;
    std::int32_t PowerMax;
};

constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

constexpr Call calls[] = {
    {320, 100}, // the program's own call
    {5, 10}, // odd
    {7, 10}, // drifts below zero
    {1, 100}, // a single falling row
    {3, 100}, // a step that is not exact
    {-5, 100}, // negative: no rows
    {-5, 0}, // -0
    {0, 100}, // inf
    {0, -100}, // -inf
    {0, 0}, // nan
    {-1, 1 << 30}, // doubling beyond 32 bits
    {-1, int32Min}, // doubling beyond 32 bits, negative
    {int32Min, 100}, // the most negative angle
    {-2147118927, 434791568}, // the step needs a single rounding
    {-2147483315, 16106125}, // the step just below a halfway point
    {int32Min, std::numeric_limits<std::int32_t>::max()}, // |Angle| beyond 32 bits
    {1000001, 3}, // a million rows, drifting
    {999998, -7}, // negative levels, drifting
    {1000000, 1000000000}, // large levels
    {2000000, 1}, // tiny step
};

} // namespace

int main()
{
    for (const Call call : calls) {
        std::printf("== Rotation_F(%d, %d)\n", call.Angle, call.PowerMax);
        if (Rotation_F(call.Angle, call.PowerMax, stdout) != 1) {
            std::fprintf(stderr, "profile_bytes: Rotation_F(%d, %d) did not return 1\n", call.Angle,
                         call.PowerMax);
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
