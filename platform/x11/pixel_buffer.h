#pragma once

#include <QtGlobal>

#include <cstddef>

// Memory for pixels in a mapping of its own, given back to the system when it is freed.
// A screen-sized picture is made at every change, often on a thread that ends with it;
// from the allocator it would stay in that thread's reserve, megabytes of resident
// memory kept for good.
class PixelBuffer {
public:
    PixelBuffer() = default;
    explicit PixelBuffer(std::size_t bytes);  // zero-filled; empty when it cannot be had
    ~PixelBuffer();
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;

    char* data() { return m_data; }
    const char* constData() const { return m_data; }
    qsizetype size() const { return qsizetype(m_size); }
    bool isEmpty() const { return m_size == 0; }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
};
