/*
 * A mapping has a single owner, and a null pointer with size 0 is the empty state that a failed
 * mapping and a move both leave behind.
 */
#include "platform/x11/pixel_buffer.h"

#include <sys/mman.h>
#include <utility>

PixelBuffer::PixelBuffer(std::size_t bytes)
{
    if (bytes == 0)
        return;
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    m_data = static_cast<char*>(memory);
    m_size = bytes;
}

PixelBuffer::~PixelBuffer()
{
    if (m_data)
        ::munmap(m_data, m_size);
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept
{
    if (this != &other) {
        // Holds the old mapping until the end of this block, so it is unmapped once the new one is
        // in place.
        PixelBuffer gone(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}
