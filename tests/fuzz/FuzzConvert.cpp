// Any file bytes and any size texts through the conversion krz convert runs,
// in memory: no crash, and on every run an output of exactly the whole
// records, whose bytes other than coordinates are the source's.
#include "Conversion.h"
#include "DrawRecord.h"
#include "MemoryFiles.h"

#include <cstdlib>
#include <string>

namespace {

using namespace kritz;

// A size text from two bytes: mostly plausible numbers, now and then zero,
// negative, huge or not a number at all.
std::string SizeText(std::uint8_t a, std::uint8_t b)
{
    switch (a % 8) {
    case 0:
        return "0";
    case 1:
        return "-" + std::to_string(b);
    case 2:
        return std::to_string(2147483600LL + b);  // around the 32-bit limit
    case 3:
        return std::string(1, static_cast<char>(b));
    default:
        return std::to_string(a * 256 + b);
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
    const ConversionInputs inputs{"src.Krz", "", "dest.Krz", "", SizeText(data[0], data[1]), SizeText(data[2], data[3]),
                                  SizeText(data[4], data[5]), SizeText(data[6], data[7])};
    const ConversionOutcome outcome = ConvertAnimation(inputs, files);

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
