// Block processing must never touch the heap. This program replaces the global allocation
// functions with counting ones; the count is taken on the calling thread only while a block is
// processed, so JUCE's own threads and the test's set-up are not counted.

#include <gtest/gtest.h>

#include "tests/plugin/ProcessorHarness.h"
#include "tests/plugin/ProgramWideTestHome.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <random>

// These are glibc's own allocator entry points. The replacements below forward to them rather than
// to malloc, which would call back into the replacement itself.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);

namespace
{
    // Each thread has its own flag, so allocations made by other threads while a block runs are
    // not counted.
    thread_local bool countingOnThisThread = false;
    std::atomic<long> allocationCount { 0 };
    std::atomic<long> freeCount { 0 };

    inline void noteAllocation()
    {
        if (countingOnThisThread)
            allocationCount.fetch_add (1, std::memory_order_relaxed);
    }

    inline void noteFree (void* p)
    {
        // free (nullptr) does nothing, so it is not counted as a free.
        if (p != nullptr && countingOnThisThread)
            freeCount.fetch_add (1, std::memory_order_relaxed);
    }

    // The flag is cleared when the scope ends, including by an exception, so later set-up code is
    // not counted.
    struct CountingScope
    {
        CountingScope() { countingOnThisThread = true; }
        ~CountingScope() { countingOnThisThread = false; }
    };
}

extern "C"
{
    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t n, size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }

    // A realloc is counted as one allocation whatever it does: growing, shrinking or starting from
    // a null pointer.
    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    // Keeps the POSIX contract: it returns 0 on success and ENOMEM when nothing was allocated.
    int posix_memalign (void** out, size_t alignment, size_t size)
    {
        noteAllocation();
        *out = __libc_memalign (alignment, size);
        return *out != nullptr ? 0 : ENOMEM;
    }

    void free (void* p)
    {
        noteFree (p);
        __libc_free (p);
    }
}

// A zero-size request is raised to 1 byte so that a usable non-null pointer comes back. Calling
// __libc_malloc directly counts the allocation once, rather than a second time through the
// replaced malloc.
void* operator new (size_t size)
{
    noteAllocation();
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The array and nothrow forms forward to the scalar forms, so each request is counted exactly
// once.
void* operator new[] (size_t size)
{
    return operator new (size);
}

void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}

// Every delete form goes through the replaced free, so the sized forms are counted the same way.
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, size_t) noexcept { free (p); }
void operator delete[] (void* p, size_t) noexcept { free (p); }

using namespace processor_harness;

namespace
{
    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;
        return true;
    }

    struct RealTimeSafety : ::testing::Test
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
    };

    // The counters themselves must work, or a zero proves nothing.
    TEST_F (RealTimeSafety, CounterSeesAllocations)
    {
        // Both a 100-int vector and a MidiBuffer holding an event are expected to allocate, so at
        // least 2 must be seen.
        const long before = allocationCount.load();
        {
            CountingScope scope;
            std::vector<int> v (100);
            juce::MidiBuffer m;
            m.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        }
        EXPECT_GE (allocationCount.load() - before, 2);
    }

    TEST_F (RealTimeSafety, BlockProcessingNeverAllocatesOrFrees)
    {
        struct Setting { double rate; std::vector<int> blockSizes; };

        // Block sizes repeat in turn; 7 and 100000 cover very small and very large blocks at one
        // rate.
        for (const auto& setting : { Setting { 48000.0, { 512 } },
                                     Setting { 44100.0, { 1, 64, 333, 4096 } },
                                     Setting { 96000.0, { 480, 100000, 7 } } })
        {
            SCOPED_TRACE (setting.rate);
            // The harness is prepared for the largest block the setting will use.
            const int maxBlock = *std::max_element (setting.blockSizes.begin(), setting.blockSizes.end());
            Harness h (setting.rate, maxBlock);

            // Controllers drive switches and rates from inside the blocks through MIDI learn.
            const char* learned[] = { "ArpActive", "PolyMode", "ArpSync", "ArpSpeed", "DelaySync",
                                      "Mode", "Tune", "DelayLeft", "FxRedux", "Lfo10x", "ClickMode" };
            // Each learned name has a learn request pending, then a one-sample block carrying
            // controller 20 + i, so later random controllers 20…30 reach those parameters.
            for (int i = 0; i < (int) std::size (learned); ++i)
            {
                h->setMidiLearnPending (indexOf (learned[i]));
                h.process (1, { { 0, controller (20 + i, 64) } });
            }

            // Every block's MIDI is made before counting starts.
            const int numBlocks = 3000;
            std::mt19937 random (1234);
            std::vector<juce::MidiBuffer> midi ((size_t) numBlocks);
            std::vector<int> sizes ((size_t) numBlocks);

            for (int b = 0; b < numBlocks; ++b)
            {
                // At 44100 the sizes run 1, 64, 333, 4096, 1, … across the blocks.
                const int n = setting.blockSizes[(size_t) b % setting.blockSizes.size()];
                sizes[(size_t) b] = n;
                auto& m = midi[(size_t) b];
                // Picks a random offset inside the block; jmax keeps the modulus at 1 or more.
                auto at = [&] { return (int) (random() % (unsigned) juce::jmax (1, n)); };

                // Event kinds are chosen by different remainders, so some blocks carry several
                // kinds at once, and every 3·5·7·11·13·19th block carries all of them.
                if (b % 3 == 0)
                    m.addEvent (noteOn (36 + (int) (random() % 48), 1 + (int) (random() % 127), 1 + b % 16), at());
                if (b % 3 == 1)
                    m.addEvent (noteOff (36 + (int) (random() % 48)), at());
                if (b % 5 == 0)
                    m.addEvent (juce::MidiMessage::pitchWheel (1, (int) (random() % 16384)), at());
                if (b % 7 == 0)
                    m.addEvent (controller (20 + (int) (random() % std::size (learned)), (int) (random() % 128)), at());
                if (b % 11 == 0)
                    m.addEvent (juce::MidiMessage::programChange (1, 3), at());
                if (b % 13 == 0)
                    m.addEvent (juce::MidiMessage::allNotesOff (1), at());
                if (b % 19 == 0)
                {
                    const juce::uint8 sysex[] = { 0x7e, 0x7f, 0x06, 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
                    m.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), at());
                }
            }

            // The buffer is allocated once at the largest size; the true passed as
            // avoidReallocating to setSize keeps that memory, so shrinking it between blocks does
            // not allocate.
            juce::AudioBuffer<float> buffer (2, maxBlock);
            int firstNonFiniteBlock = -1;
            // Baselines are taken after all set-up, so only counts made inside processBlock are
            // compared.
            const long allocationsBefore = allocationCount.load();
            const long freesBefore = freeCount.load();

            for (int b = 0; b < numBlocks; ++b)
            {
                // As a host would between blocks: automation and tempo changes.
                if (b % 9 == 0)
                    h.set (parameterIds[(size_t) b % numParameters], (float) (random() % 1000) / 999.0f);
                // Tempos range from 60 to 199 bpm.
                if (b % 17 == 0)
                    h.playHead.bpm = 60.0 + (double) (random() % 140);
                if (b % 101 == 0)
                    h.playHead.mode = (TestPlayHead::Mode) (random() % 3);

                buffer.setSize (2, sizes[(size_t) b], false, false, true);
                {
                    // Only the processBlock call is counted; the host-side changes and the buffer
                    // resize above happen outside the counting scope.
                    CountingScope scope;
                    h->processBlock (buffer, midi[(size_t) b]);
                }

                // Keeps the first block whose output holds a NaN or infinity, so a failure names
                // where it started.
                if (firstNonFiniteBlock < 0 && ! allFinite (buffer))
                    firstNonFiniteBlock = b;
            }

            EXPECT_EQ (allocationCount.load() - allocationsBefore, 0);
            EXPECT_EQ (freeCount.load() - freesBefore, 0);
            EXPECT_EQ (firstNonFiniteBlock, -1);
        }
    }
}
