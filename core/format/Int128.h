// 128-bit integers, for exact products of two 64-bit values: every compiler
// the project builds with offers them on every target, as an extension.
#pragma once

namespace kritz {

__extension__ using Int128 = __int128;
__extension__ using Uint128 = unsigned __int128;

// Division by a positive number, rounding down or up.
inline Int128 FloorDiv(Int128 n, Int128 d) { return n / d - (n % d != 0 && n < 0); }
inline Int128 CeilDiv(Int128 n, Int128 d) { return n / d + (n % d != 0 && n > 0); }

}
