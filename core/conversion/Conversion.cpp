#include "Conversion.h"

#include "BlockRing.h"
#include "DrawRecord.h"
#include "RecordIo.h"
#include "Rescale.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace kritz {

namespace {

// Written in blocks of 1 MiB, read in the format's blocks of 64 KiB: a file
// system such as ext4 spends on each write as much as on some tens of KiB of
// data.
constexpr std::size_t WriteBlockRecords = 16 * BlockRecords;
constexpr std::size_t ReadBytes = BlockRecords * DrawRecord::Size;
// Blocks in flight between the reading thread and the writing one, so that
// a pause of one does not stop the other.
constexpr std::size_t BlocksInFlight = 4;

class ConversionFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the next block of the `records` the source has left into the ring,
// converts it and hands it over. False once there is no more, and the ring
// has ended, or once the ring is abandoned.
bool ReadNext(SourceFile& source, std::uint64_t& records, const Rescaler& rescaler, BlockRing& ring)
{
    const auto block = ring.Free();
    if (block.empty())
        return false;
    const auto wanted = block.first(static_cast<std::size_t>(std::min<std::uint64_t>(records, block.size())));
    const std::span into(reinterpret_cast<std::uint8_t*>(wanted.data()), wanted.size_bytes());
    // Read answers with less than asked only at the end of the file.
    std::size_t got = 0;
    while (got < into.size()) {
        const std::size_t n = source.Read(into.subspan(got, std::min(into.size() - got, ReadBytes)));
        if (n == 0)
            break;
        got += n;
    }
    // A trailing piece of 1 to 11 bytes is neither converted nor copied.
    const auto whole = block.first(got / DrawRecord::Size);
    if (!rescaler.Rescale(whole))
        throw ConversionFailure("a coordinate left the 32-bit range");
    if (!whole.empty())
        ring.Fill(whole.size());
    records -= whole.size();
    if (got < into.size() || records == 0) {
        ring.Fill(0);
        return false;
    }
    return true;
}

// Writes the next block the ring hands over. False once the ring has ended.
bool WriteNext(BlockRing& ring, Replacement& replacement, std::uint64_t& written)
{
    const auto block = ring.Take();
    if (block.empty())
        return false;
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(block.data()), block.size_bytes());
    replacement.Write(bytes);
    written += block.size();
    ring.Release();
    return true;
}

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

    // A source of unknown size is read to its end.
    const std::uint64_t size = source->Size();
    const bool sized = size > 0;
    const std::uint64_t records = sized ? size / DrawRecord::Size : std::numeric_limits<std::uint64_t>::max();

    // Blocks of at least one record, since an empty one means an abandoned
    // ring.
    const auto blockRecords = std::clamp<std::uint64_t>(records, 1, WriteBlockRecords);
    BlockRing ring(BlocksInFlight, static_cast<std::size_t>(blockRecords));
    std::uint64_t left = records;
    std::uint64_t written = 0;

    // A thread of its own reads and converts the next blocks while this one
    // writes: the system's copies out of the source and into the destination
    // run on two cores at once. The conversion goes with the reading, which
    // costs the system less than the writing.
    std::exception_ptr failure;
    std::optional<RingThread> reader;
    try {
        reader.emplace(ring, [&] {
            try {
                while (ReadNext(*source, left, rescaler, ring)) {
                }
            } catch (...) {
                failure = std::current_exception();
                ring.Fill(0);
            }
        });
    } catch (const std::system_error&) {
        // No thread, as when memory runs short: each block is written as
        // soon as it is read.
    }
    if (reader) {
        while (WriteNext(ring, *replacement, written)) {
        }
        reader->Join();
        if (failure)
            std::rethrow_exception(failure);
    } else {
        for (bool more = true; more;) {
            more = ReadNext(*source, left, rescaler, ring);
            WriteNext(ring, *replacement, written);
        }
    }
    if (sized && written < records)
        throw ConversionFailure("the source ended early or could not be read");
    source.reset();
    replacement->Commit();
}

}

ConversionOutcome ConvertAnimation(const ConversionRequest& request, ConversionFiles& files)
{
    if (!files.IsFile(request.source))
        return {OutcomeKind::SourceMissing, {}};
    try {
        Rewrite(files, request.source, request.destination, Rescaler(request.horizontal, request.vertical));
    } catch (const std::bad_alloc&) {
        return {OutcomeKind::Failed, "out of memory"};
    } catch (const std::exception& e) {
        return {OutcomeKind::Failed, e.what()};
    } catch (...) {
        return {OutcomeKind::Failed, "unknown error"};
    }
    return {OutcomeKind::Created, {}};
}

}
