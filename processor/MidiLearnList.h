#pragma once

#include <atomic>
#include <cstdint>

// One learned controller: a MIDI controller number driving a parameter index.
struct MidiLearnMapping
{
    std::int32_t cc = -1;
    std::int32_t parameterIndex = -1;
};

// The MIDI-learn mappings, at most one per parameter, in the order they were made.
//
// Two threads share it without waiting on each other. The editor (message thread) asks for a
// parameter's controller and removes mappings; the audio thread learns new ones and applies
// controllers. Each parameter's controller lives in its own atomic, so a removal or an
// assignment is complete the moment it is stored and the other side sees it whole. The
// order in which mappings were made is kept beside it in fixed storage that only the audio
// thread touches; a slot whose parameter has been removed is skipped and reused at the next
// assignment. Nothing is ever allocated or freed.
class MidiLearnList
{
public:
    static constexpr int capacity = 51;

    MidiLearnList() noexcept
    {
        for (auto& c : ccOfParameter)
            c.store (-1, std::memory_order_relaxed);
    }

    // Any thread. The controller parameterIndex follows, or -1.
    int findCc (int parameterIndex) const noexcept
    {
        if (! isValidIndex (parameterIndex))
            return -1;

        return ccOfParameter[parameterIndex].load (std::memory_order_acquire);
    }

    // Any thread. The parameter follows no controller any more.
    void remove (int parameterIndex) noexcept
    {
        if (isValidIndex (parameterIndex))
            ccOfParameter[parameterIndex].store (-1, std::memory_order_release);
    }

    // Audio thread only. A parameter that already follows a controller keeps its place in the
    // order and takes the new number; any other one is appended.
    void assign (int parameterIndex, int cc) noexcept
    {
        if (! isValidIndex (parameterIndex))
            return;

        const int previous = ccOfParameter[parameterIndex].exchange (cc, std::memory_order_acq_rel);

        if (previous != -1 && inOrder[parameterIndex])
            return;

        // New (or removed since): drop its old slot and the slots of removed parameters,
        // then append.
        int kept = 0;

        for (int i = 0; i < orderSize; ++i)
        {
            const int p = order[i];
            const bool stillMapped = p != parameterIndex
                                     && ccOfParameter[p].load (std::memory_order_relaxed) != -1;
            if (stillMapped)
                order[kept++] = p;
            else
                inOrder[p] = false;
        }

        orderSize = kept;
        order[orderSize++] = parameterIndex;
        inOrder[parameterIndex] = true;
    }

    // Audio thread only. Calls fn (parameterIndex) for every parameter following controller
    // cc, in the order the mappings were made.
    template <typename Fn>
    void forEachFollowing (int cc, Fn&& fn) const
    {
        for (int i = 0; i < orderSize; ++i)
        {
            const int p = order[i];

            if (ccOfParameter[p].load (std::memory_order_acquire) == cc)
                fn (p);
        }
    }

    // Audio thread only (or while the audio thread is stopped): the live mappings in order.
    int copyMappings (MidiLearnMapping* destination, int maxEntries) const noexcept
    {
        int n = 0;

        for (int i = 0; i < orderSize && n < maxEntries; ++i)
        {
            const int p = order[i];
            const int cc = ccOfParameter[p].load (std::memory_order_acquire);

            if (cc != -1)
                destination[n++] = { cc, p };
        }

        return n;
    }

private:
    static bool isValidIndex (int index) noexcept { return index >= 0 && index < capacity; }

    std::atomic<int> ccOfParameter[capacity];
    int order[capacity] {};
    int orderSize = 0;
    bool inOrder[capacity] {};
};
