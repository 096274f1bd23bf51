// Any file bytes and any sizes through the conversion krz convert runs,
// in memory: no crash, and on every run an output of exactly the whole
// records, whose bytes other than coordinates are the source's.
#include "Conversion.h"
#include "DrawRecord.h"
#include "MemoryFiles.h"

#include <cstdlib>

namespace {

using namespace kritz;

// A size from two bytes: mostly plausible, now and then zero, negative or
// around the 32-bit limit.
std::int32_t Size(std::uint8_t a, std::uint8_t b)
{
    switch (a % 8) {
    case 0:
        return 0;
    case 1:
        return -b;
    case 2:
        return static_cast<std::int32_t>(2147483600LL + b);
    default:
        return a * 256 + b;
    }
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 9)
        return 0;
    test::MemoryFiles files;
    const test::Bytes source(data + 9, data + size);
    files.files["src.Krz"] = source;
    files.files["dest.Krz"] = {1, 2, 3};
    files.unknownSize = data[8] & 1;
    const std::int32_t sourceWidth = Size(data[0], data[1]);
    const std::int32_t sourceHeight = Size(data[2], data[3]);
    if (sourceWidth == 0 || sourceHeight == 0)
        return 0;
    const ConversionRequest request{"src.Krz", "dest.Krz", Factor::Ratio(Size(data[4], data[5]), sourceWidth),
                                    Factor::Ratio(Size(data[6], data[7]), sourceHeight)};
    const ConversionOutcome outcome = ConvertAnimation(request, files);

    const test::Bytes& out = files.files["dest.Krz"];
    if (outcome.kind != OutcomeKind::Created) {
        Require(out == test::Bytes{1, 2, 3});
        return 0;
    }
    Require(out.size() == source.size() / DrawRecord::Size * DrawRecord::Size);
    for (std::size_t at = 0; at < out.size(); at += DrawRecord::Size) {
        DrawRecord before;
        DrawRecord after;
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(at), DrawRecord::Size, before.Raw().begin());
        std::copy_n(out.begin() + static_cast<std::ptrdiff_t>(at), DrawRecord::Size, after.Raw().begin());
        for (const RecordField& f : FieldsOf(LayoutOf(before.Action()))) {
            if (!f.IsCoordinate())
                continue;
            before.Put(f, 0);
            after.Put(f, 0);
        }
        Require(before == after);
    }
    return 0;
}
