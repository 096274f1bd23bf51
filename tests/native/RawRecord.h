// Records written byte by byte at the offsets the file format documents,
// apart from the format's own field table, so that tests check the table
// instead of repeating it.
#pragma once

#include "DrawRecord.h"

#include <cstddef>
#include <cstdint>

namespace kritz::test {

inline void PutLittleEndian(DrawRecord& record, std::size_t offset, std::uint32_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        record.Raw()[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}
