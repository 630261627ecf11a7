#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Client memory for one frame's draws, which GL may read until the frame is presented. Its blocks
// are kept across frames: after present the same memory is handed out again, so a warm frame of
// ordinary chunks allocates nothing; a chunk larger than a block gets a block of its own, freed in
// the next frame.
class FrameMemory
{
public:
    // Bytes aligned to 16, valid until the next Reset; null when the system has no memory left. Every
    // dynamic chunk takes one or two, so the rest of the current block is handed out inline.
    unsigned char* Allocate(size_t bytes)
    {
        if (bytes <= kBlockBytes && !m_ReleaseLarge && m_Current < m_Blocks.size())
        {
            const size_t aligned = (bytes + kAlignment - 1) & ~(kAlignment - 1);
            const Block& block = m_Blocks[m_Current];
            if (block.size - m_Used >= aligned)
            {
                unsigned char* memory = block.data.get() + m_Used;
                m_Used += aligned;
                return memory;
            }
        }
        return AllocateFromBlockList(bytes);
    }
    // The frame is presented: everything handed out may be handed out again.
    void Reset();
    // Counts the resets: memory handed out under an older count may be handed out again.
    unsigned GetGeneration() const { return m_Generation; }

private:
    static constexpr size_t kBlockBytes = 64 * 1024;
    static constexpr size_t kAlignment = 16;

    unsigned char* AllocateFromBlockList(size_t bytes);

    struct Block
    {
        std::unique_ptr<unsigned char[]> data;
        size_t size = 0;
    };
    std::vector<Block> m_Blocks;
    size_t m_Current = 0;
    size_t m_Used = 0;
    unsigned m_Generation = 0;
    bool m_ReleaseLarge = false;
};
