#include "Conversion.h"

#include "DrawRecord.h"
#include "RecordIo.h"
#include "Rescale.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace kritz {

namespace {

class ConversionFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every whole record of the source, converted, into a replacement that takes
// the destination's place at the end. Throws on any failure.
void Rewrite(ConversionFiles& files, const std::string& sourcePath, const std::string& destPath,
             const Rescaler& rescaler)
{
    auto source = files.OpenSource(sourcePath);
    // Checked before anything is written: the replacement would otherwise
    // take the source's place.
    if (files.SameFile(sourcePath, destPath))
        throw ConversionFailure("the destination is the source");
    auto replacement = files.CreateReplacement(destPath);

    // A trailing piece of 1 to 11 bytes is neither converted nor copied. A
    // source of unknown size is read to its end.
    const std::uint64_t size = source->Size();
    const bool sized = size > 0;
    std::uint64_t remaining = sized ? size / DrawRecord::Size : std::numeric_limits<std::uint64_t>::max();
    // Records are converted a block at a time, in place; `held` bytes of a
    // record cut by the end of a block wait at its start.
    std::vector<DrawRecord> block(static_cast<std::size_t>(std::min<std::uint64_t>(remaining, BlockRecords)));
    const std::span all(reinterpret_cast<std::uint8_t*>(block.data()), block.size() * DrawRecord::Size);
    std::size_t held = 0;
    while (remaining > 0) {
        const std::size_t room =
            remaining >= block.size() ? all.size() : static_cast<std::size_t>(remaining) * DrawRecord::Size;
        const std::size_t want = room - held;
        const std::size_t got = source->Read(all.subspan(held, want));
        if (got == 0)
            break;
        held += got;
        const auto records = std::span(block).first(held / DrawRecord::Size);
        if (!rescaler.Rescale(records))
            throw ConversionFailure("a coordinate left the 32-bit range");
        const auto bytes = all.first(records.size_bytes());
        if (replacement->Write(bytes) != bytes.size())
            throw ConversionFailure("the destination could not be written");
        remaining -= records.size();
        held -= bytes.size();
        std::memmove(all.data(), all.data() + bytes.size(), held);
    }
    if (sized && remaining > 0)
        throw ConversionFailure("the source ended early or could not be read");
    source.reset();
    replacement->Commit();
}

}

ConversionOutcome ConvertAnimation(const ConversionInputs& inputs, ConversionFiles& files)
{
    const std::string sourcePath = SourcePath(inputs.sourceEdit, inputs.sourceDialog);
    if (!files.IsFile(sourcePath))
        return {OutcomeKind::SourceMissing, std::string(SourceMissingText), {}};
    const std::string destPath = DestinationPath(inputs.destEdit, inputs.destDialog);

    Factor horizontal;
    Factor vertical;
    try {
        horizontal = AxisFactor(inputs.destWidth, inputs.sourceWidth);
        vertical = AxisFactor(inputs.destHeight, inputs.sourceHeight);
    } catch (const InputError& e) {
        return {OutcomeKind::InputError, e.what(), {}};
    }

    // Every failure reads alike in the message; its cause goes to the detail.
    try {
        Rewrite(files, sourcePath, destPath, Rescaler(horizontal, vertical));
    } catch (const std::bad_alloc&) {
        return {OutcomeKind::Failed, std::string(FailedText), "out of memory"};
    } catch (const std::exception& e) {
        return {OutcomeKind::Failed, std::string(FailedText), e.what()};
    } catch (...) {
        return {OutcomeKind::Failed, std::string(FailedText), "unknown error"};
    }
    return {OutcomeKind::Created, std::string(CreatedText), {}};
}

}
