// Physical memory of an instance, read from the process's resident set. A program of its own,
// so that nothing else in the process moves the figures.
#include <gtest/gtest.h>

#include "plugin/ProcessorHarness.h"
#include "plugin/ProgramWideTestHome.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace
{
    using namespace processor_harness;

    std::int64_t residentBytes()
    {
        std::ifstream statm ("/proc/self/statm");
        std::int64_t total = 0, resident = 0;
        statm >> total >> resident;
        return resident * (std::int64_t) ::sysconf (_SC_PAGESIZE);
    }

    constexpr std::int64_t megabyte = 1 << 20;

    // Renders seconds of host time with a note at the start of every second.
    void play (Harness& h, int seconds, std::vector<int> notes = { 48 })
    {
        for (int second = 0; second < seconds; ++second)
        {
            std::vector<Event> events;
            for (const int note : notes)
                events.push_back ({ 0, noteOn (note) });

            for (int done = 0; done < 48000; done += 480)
            {
                h.process (480, done == 0 ? events : std::vector<Event> {});
                ASSERT_TRUE (h.allFinite());
            }
        }
    }

    bool lineWasWritten (const StereoDelay& delay)
    {
        for (const auto* line : { delay.lineLeft.get(), delay.lineRight.get() })
            if (std::none_of (line, line + delay.lineLength, [] (float x) { return x != 0.0f; }))
                return false;

        return true;
    }
}

TEST (ResidentMemory, DelayLinesOfEnginesThatNeverPlayTakeNoMemory)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto before = residentBytes();

    Harness h;   // mono, as a new instance starts
    h.set ("DelayMix", 0.5f);
    play (h, 20);

    // Four engines hold two lines of 1,920,010 floats each (61 MB); only engine 0's may fill.
    const auto grown = residentBytes() - before;
    EXPECT_LT (grown, 30 * megabyte) << grown / megabyte << " MB";

    EXPECT_TRUE (lineWasWritten (h->engines[0].delay));
    for (int e = 1; e < QuillmereAudioProcessor::numEngines; ++e)
    {
        EXPECT_TRUE (h->engines[e].delay.hasLines()) << e;
        EXPECT_FALSE (lineWasWritten (h->engines[e].delay)) << e;
    }
}

TEST (ResidentMemory, PolyModePlaysThroughAllFourDelays)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    Harness h;
    h.set ("PolyMode", 1.0f);
    h.set ("ArpActive", 0.0f);   // the four notes start together, one per engine
    h.set ("DelayMix", 1.0f);
    h.set ("DelayFb", 1.0f);
    play (h, 2, { 36, 43, 50, 57 });

    for (int e = 0; e < QuillmereAudioProcessor::numEngines; ++e)
        EXPECT_TRUE (lineWasWritten (h->engines[e].delay)) << e;

    // The echoes are still sounding a second after the last notes.
    h.process (48000);
    EXPECT_TRUE (h.allFinite());
    EXPECT_GT (h.peak(), 0.01f);
}
