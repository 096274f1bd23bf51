// 128-bit integers, for exact products of two 64-bit values: every compiler
// the project builds with offers them on every target, as an extension.
#pragma once

namespace kritz {

__extension__ using Int128 = __int128;
__extension__ using Uint128 = unsigned __int128;

}
