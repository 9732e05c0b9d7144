#include <gtest/gtest.h>

#include "TestHome.h"
#include "processor/PluginProcessor.h"

namespace
{
    struct ReadoutFixture : ::testing::Test
    {
        ScopedTestHome home;
        juce::ScopedJuceInitialiser_GUI juceInit;
        QuillmereAudioProcessor processor;

        void set (const char* id, float value)
        {
            processor.parameters.getParameter (id)->setValueNotifyingHost (value);
        }

        juce::String text (int index)
        {
            return processor.getParameterText (index, processor.getParameterNormalised (index));
        }
    };
}

TEST_F (ReadoutFixture, LfoSpeedAppliesTheTenfoldSwitchAboveHalf)
{
    struct Case { float speed, tenfold; const char* expected; };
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
