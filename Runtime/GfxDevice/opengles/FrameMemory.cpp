#include "Runtime/GfxDevice/opengles/FrameMemory.h"

#include <algorithm>
#include <cstdint>
#include <new>

unsigned char* FrameMemory::AllocateFromBlockList(size_t bytes)
{
    if (bytes > SIZE_MAX - kAlignment)
        return nullptr;
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    // Blocks of one large chunk are not kept past the frame after theirs, so that a rare large frame does
    // not hold its memory for good; they go at the next frame's first allocation, since the last chunk
    // may be drawn again until then.
    if (m_ReleaseLarge)
    {
        std::erase_if(m_Blocks, [](const Block& block) { return block.size > kBlockBytes; });
        m_ReleaseLarge = false;
    }
    // The rest of the current block, else the first later block large enough, else a new block.
    while (m_Current < m_Blocks.size())
    {
        Block& block = m_Blocks[m_Current];
        if (block.size - m_Used >= bytes)
        {
            unsigned char* memory = block.data.get() + m_Used;
            m_Used += bytes;
            return memory;
        }
        ++m_Current;
        m_Used = 0;
    }
    const size_t size = std::max(bytes, kBlockBytes);
    unsigned char* data = new (std::nothrow) unsigned char[size];
    if (data == nullptr)
        return nullptr;
    m_Blocks.push_back(Block{std::unique_ptr<unsigned char[]>(data), size});
    m_Current = m_Blocks.size() - 1;
    m_Used = bytes;
    return data;
}

void FrameMemory::Reset()
{
    m_Current = 0;
    m_Used = 0;
    m_ReleaseLarge = true;
    ++m_Generation;
}
