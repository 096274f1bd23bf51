#pragma once

#include "DrawRecord.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

namespace kritz::krz {

// Blocks of records that one thread fills and a second thread takes, in
// order, while the first goes on with the next: a fixed number of blocks,
// so that memory stays bounded however far one thread runs ahead.
class BlockRing {
public:
    BlockRing(std::size_t blocks, std::size_t blockRecords);

    // Filling thread: the next block to fill, once the taking thread is done
    // with what it held before.
    std::span<DrawRecord> Free();
    // Hands the first `records` of that block over; 0 ends the ring once the
    // taking thread has taken every block filled before.
    void Fill(std::size_t records);
    // Ends the ring at once, whatever the taking thread has yet to take.
    void Abandon();

    // Taking thread: the next block filled, empty once the ring has ended.
    std::span<const DrawRecord> Take();
    // Gives the block taken last back for filling.
    void Release();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::vector<DrawRecord>> m_blocks;
    std::vector<std::size_t> m_filled;  // records in each block
    std::size_t m_handedOver = 0;       // blocks filled so far
    std::size_t m_released = 0;         // blocks given back so far
    bool m_ended = false;
    bool m_abandoned = false;
};

}
