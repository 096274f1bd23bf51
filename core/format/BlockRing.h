#pragma once

#include "DrawRecord.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace kritz {

// Blocks of records that one thread fills and a second thread takes, in
// order, while the first goes on with the next: a fixed number of blocks,
// so that memory stays bounded however far one thread runs ahead.
class BlockRing {
public:
    BlockRing(std::size_t blocks, std::size_t blockRecords);

    // Filling thread: the next block to fill, once the taking thread is done
    // with what it held before; empty once the ring is abandoned.
    std::span<DrawRecord> Free();
    // Hands the first `records` of that block over; 0 ends the ring once the
    // taking thread has taken every block filled before.
    void Fill(std::size_t records);

    // Either thread: ends the ring at once, whatever the other thread has
    // yet to fill or take.
    void Abandon();

    // Taking thread: the next block filled, empty once the ring has ended.
    std::span<const DrawRecord> Take();
    // Gives the block taken last back for filling.
    void Release();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_blockRecords;
    std::vector<std::vector<DrawRecord>> m_blocks;
    std::vector<std::size_t> m_filled;  // records in each block
    std::size_t m_handedOver = 0;       // blocks filled so far
    std::size_t m_released = 0;         // blocks given back so far
    bool m_ended = false;
    bool m_abandoned = false;
};

// A thread that works on one side of a ring. Destroyed while the thread
// runs, as when the other side fails, it abandons the ring, so that the
// thread stops waiting for blocks, and joins it.
class RingThread {
public:
    // Throws std::system_error when the system gives no thread.
    template <class Work>
    RingThread(BlockRing& ring, Work&& work)
        : m_ring(ring)
        , m_thread(std::forward<Work>(work))
    {
    }
    ~RingThread()
    {
        if (m_thread.joinable()) {
            m_ring.Abandon();
            m_thread.join();
        }
    }
    RingThread(const RingThread&) = delete;
    RingThread& operator=(const RingThread&) = delete;

    // Waits for the thread to end its work.
    void Join() { m_thread.join(); }

private:
    BlockRing& m_ring;
    std::thread m_thread;
};

}
