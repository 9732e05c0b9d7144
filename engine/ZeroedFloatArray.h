#pragma once

#include <cstddef>
#include <cstdlib>

#if defined(__unix__) || defined(__APPLE__)
 #include <sys/mman.h>
#endif

// A float array that starts as zeros without writing its memory: the system hands out zeroed
// pages as they are first touched, so a large buffer that is never written (the delay lines of
// an engine that never plays) takes no physical memory. Allocation never throws; a failed one
// leaves the array empty.
class ZeroedFloatArray
{
public:
    ZeroedFloatArray() = default;
    ~ZeroedFloatArray() { reset(); }

    ZeroedFloatArray (const ZeroedFloatArray&) = delete;
    ZeroedFloatArray& operator= (const ZeroedFloatArray&) = delete;

    // Releases the current array, then allocates count zeroed floats; false (and empty) when
    // that fails.
    bool allocate (std::size_t count) noexcept
    {
        reset();

        if (count == 0 || count > maxBytes / sizeof (float))
            return false;

        const std::size_t wanted = count * sizeof (float);

       #if defined(__unix__) || defined(__APPLE__)
        // Fresh anonymous pages rather than calloc, which may hand back recycled memory and
        // then clear (and so touch) every page of it.
        void* const mapped = ::mmap (nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

        if (mapped == MAP_FAILED)
            return false;

        data = static_cast<float*> (mapped);
       #else
        data = static_cast<float*> (std::calloc (count, sizeof (float)));

        if (data == nullptr)
            return false;
       #endif

        bytes = wanted;
        return true;
    }

    void reset() noexcept
    {
        if (data == nullptr)
            return;

       #if defined(__unix__) || defined(__APPLE__)
        ::munmap (data, bytes);
       #else
        std::free (data);
       #endif

        data = nullptr;
        bytes = 0;
    }

    float* get() const noexcept { return data; }

private:
    static constexpr std::size_t maxBytes = ~std::size_t { 0 } / 2;

    float* data = nullptr;
    std::size_t bytes = 0;
};
