/*
 * Hands blocks between the two threads under one mutex and one condition variable. The counts of
 * blocks handed over and released only grow, and each picks its slot modulo the number of blocks.
 * Every change wakes all waiters, so each side checks its own condition again.
 */
#include "BlockRing.h"

namespace kritz {

BlockRing::BlockRing(std::size_t blocks, std::size_t blockRecords)
    : m_blockRecords(blockRecords)
    , m_blocks(blocks)
    , m_filled(blocks)
{
}

std::span<DrawRecord> BlockRing::Free()
{
    std::unique_lock lock(m_mutex);
    // The filler may run at most as many blocks ahead as the ring holds: with 3 blocks, 5 handed
    // over and 2 released, it waits for one more release.
    m_changed.wait(lock, [&] { return m_handedOver - m_released < m_blocks.size() || m_abandoned; });
    if (m_abandoned)
        return {};
    // Each block is made when first filled: a short source, or one of
    // unknown size, never pays for the blocks it does not reach.
    std::vector<DrawRecord>& block = m_blocks[m_handedOver % m_blocks.size()];
    block.resize(m_blockRecords);
    return block;
}

void BlockRing::Fill(std::size_t records)
{
    {
        const std::lock_guard lock(m_mutex);
        if (records == 0)
            m_ended = true;
        else
            m_filled[m_handedOver++ % m_blocks.size()] = records;
    }
    m_changed.notify_all();
}

void BlockRing::Abandon()
{
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_changed.notify_all();
}

std::span<const DrawRecord> BlockRing::Take()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_handedOver > m_released || m_ended || m_abandoned; });
    // After an end, blocks filled before it are still taken; only when all are released does Take
    // return empty.
    if (m_abandoned || m_handedOver == m_released)
        return {};
    const std::size_t block = m_released % m_blocks.size();
    return std::span(m_blocks[block]).first(m_filled[block]);
}

void BlockRing::Release()
{
    {
        const std::lock_guard lock(m_mutex);
        ++m_released;
    }
    m_changed.notify_all();
}

}
