#pragma once

#include <cstdint>
#include <cstring>

namespace quillmere_test
{
// How many representable floats lie between a and b (0 when bit-identical; +0 and -0 count as 0).
inline int64_t ulpDistance (float a, float b)
{
    auto ordered = [] (float f) {
        int32_t i;
        std::memcpy (&i, &f, sizeof i);
        return i < 0 ? (int64_t) INT32_MIN - i : (int64_t) i;
    };
    const int64_t d = ordered (a) - ordered (b);
    return d < 0 ? -d : d;
}
}
