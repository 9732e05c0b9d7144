/*
 * Checks the text the processor shows for parameters whose read-out depends on other parameters:
 * the LFO speed with its tenfold switch, the arpeggiator speed with its sync, and the two delay
 * times with the delay sync. Each test sets values through set, which notifies as host automation
 * does. It reads them back through text, which asks getParameterText for the value stored now. The
 * last test shows the read-out following changes while no block runs, and matching the engines
 * once one does.
 */
#include <gtest/gtest.h>

#include "TestHome.h"
#include "processor/PluginProcessor.h"

namespace
{
    struct ReadoutFixture : ::testing::Test
    {
        // Declared before the processor, so the scratch home is in place when the processor is
        // built; members are built in declaration order.
        ScopedTestHome home;
        juce::ScopedJuceInitialiser_GUI juceInit;
        QuillmereAudioProcessor processor;

        void set (const char* id, float value)
        {
            processor.parameters.getParameter (id)->setValueNotifyingHost (value);
        }

        juce::String text (int index)
        {
            // Passes the parameter's current normalised value, so the result is the text a host
            // would show at this moment.
            return processor.getParameterText (index, processor.getParameterNormalised (index));
        }
    };
}

TEST_F (ReadoutFixture, LfoSpeedAppliesTheTenfoldSwitchAboveHalf)
{
    struct Case { float speed, tenfold; const char* expected; };
    // The switch counts as on only strictly above half: 0.5 reads single speed and 0.5001 reads
    // tenfold, so speed 1.0 gives 50.0 Hz or 500.0 Hz. The small readings 0.10 and 1.00 Hz keep
    // two decimals; 10.1 Hz and above keep one.
    const Case cases[] = {
        { 0.5f, 0.0f, "10.1 Hz" },   // the host shows 10.08 Hz
        { 1.0f, 0.0f, "50.0 Hz" },
        { 1.0f, 1.0f, "500.0 Hz" },
        { 0.0f, 1.0f, "1.00 Hz" },
        { 0.0f, 0.0f, "0.10 Hz" },
        { 1.0f, 0.5f, "50.0 Hz" },   // "On" as text, yet single speed
        { 1.0f, 0.5001f, "500.0 Hz" },
    };

    for (const auto& c : cases)
    {
        set ("LfoSpeed", c.speed);
        set ("Lfo10x", c.tenfold);
        EXPECT_EQ (text (7), c.expected) << c.speed << " " << c.tenfold;
    }
}

TEST_F (ReadoutFixture, ArpSpeedFollowsTheArpeggiatorsSyncAndRate)
{
    struct Case { float speed, sync; const char* expected; };
    // Unlike the tenfold switch, sync counts as on from exactly half: 0.5 already reads 1/4D,
    // while 0.4999 still reads 283 ms.
    const Case cases[] = {
        { 0.0f, 0.0f, "50 ms" },
        { 0.5f, 0.0f, "283 ms" },
        { 1.0f, 0.0f, "1020 ms" },
        { 0.5f, 1.0f, "1/4D" },
        { 0.5f, 0.5f, "1/4D" },
        { 0.5f, 0.4999f, "283 ms" },
    };

    for (const auto& c : cases)
    {
        set ("ArpSpeed", c.speed);
        set ("ArpSync", c.sync);
        EXPECT_EQ (text (33), c.expected) << c.speed << " " << c.sync;
        // Passing 0 instead of the stored value gives the same text, so this read-out comes from
        // the stored parameters alone.
        EXPECT_EQ (processor.getParameterText (33, 0.0f), c.expected) << "the value passed in is not used";
    }
}

TEST_F (ReadoutFixture, DelayTimesFollowTheDelaySync)
{
    set ("DelayLeft", 0.5f);
    set ("DelayRight", 1.0f);
    set ("DelaySync", 0.0f);
    EXPECT_EQ (text (42), "82 ms");
    EXPECT_EQ (text (43), "410 ms");
    // Asking for 1.0 still reads the stored 0.5 as 82 ms; with sync on, the same settings read as
    // note values.
    EXPECT_EQ (processor.getParameterText (42, 1.0f), "82 ms") << "the value passed in is not used";

    set ("DelaySync", 1.0f);
    EXPECT_EQ (text (42), "1/8D");
    EXPECT_EQ (text (43), "2D");
}

TEST_F (ReadoutFixture, EveryOtherParameterReadsAsTheHostText)
{
    set ("Lfo10x", 1.0f);
    set ("ArpSync", 1.0f);
    set ("DelaySync", 1.0f);

    // Every index except the four dependent read-outs must match parameterValueToText at 101
    // points from 0 to 1. All three switches are on, so any effect of them would show, and ASSERT
    // stops at the first mismatch.
    for (int i = 0; i < numParameters; ++i)
    {
        if (i == 7 || i == 33 || i == 42 || i == 43)
            continue;

        for (int step = 0; step <= 100; ++step)
        {
            const float x = (float) step / 100.0f;
            ASSERT_EQ (processor.getParameterText (i, x), parameterValueToText (x, i)) << parameterIds[i] << " " << x;
        }
    }
}

TEST_F (ReadoutFixture, FollowsChangesAtOnceWhileNoBlockIsProcessed)
{
    // Prepared by a host that has stopped calling processBlock: the arpeggiator and the delays
    // take the new values only at the next block, the read-out at once.
    set ("ArpSpeed", 0.5f);
    set ("ArpSync", 1.0f);
    set ("DelaySync", 1.0f);
    set ("DelayLeft", 0.5f);
    processor.prepareToPlay (48000.0, 512);

    struct Step { const char* id; float value; int index; const char* expected; };
    // Each step changes one parameter and reads one index at once. For example, DelayRight at 0.5
    // reads 82 ms, as DelayLeft did at 0.5.
    const Step steps[] = {
        { "ArpSync", 0.0f, 33, "283 ms" },
        { "ArpSpeed", 1.0f, 33, "1020 ms" },
        { "ArpSpeed", 0.5f, 33, "283 ms" },
        { "ArpSync", 1.0f, 33, "1/4D" },
        { "DelaySync", 0.0f, 42, "82 ms" },
        { "DelayLeft", 0.0f, 42, "82 ms" },   // a time of 0 keeps the one in force
        { "DelayLeft", 1.0f, 42, "410 ms" },
        { "DelayRight", 0.5f, 43, "82 ms" },
        { "DelaySync", 1.0f, 43, "1/8D" },
        { "DelaySync", 1.0f, 42, "2D" },
    };

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    for (const auto& s : steps)
    {
        set (s.id, s.value);
        EXPECT_EQ (text (s.index), s.expected) << s.id << " " << s.value << ", before a block";
    }

    // Once a block has run, the engines agree with what was shown.
    processor.processBlock (block, midi);

    // After the block, the read-outs still show what they showed before it.
    for (const auto& [index, expected] : { std::pair { 33, "1/4D" }, std::pair { 42, "2D" }, std::pair { 43, "1/8D" } })
        EXPECT_EQ (text (index), expected) << index << ", after a block";

    // The delay's own text for each side now matches indices 42 and 43.
    EXPECT_EQ (processor.engines[0].delay.getDelayTimeText (0), "2D");
    EXPECT_EQ (processor.engines[0].delay.getDelayTimeText (1), "1/8D");
}
