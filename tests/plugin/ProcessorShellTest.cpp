/*
 * Checks the fixed shape of the processor: the bus layouts it accepts, its constant answers to a
 * host, and a parameter list that matches the parameter tables one to one. It also checks that the
 * processor still renders after being released and prepared again. The fixture declares the JUCE
 * initialiser before the processor, so the processor is built after JUCE starts and destroyed
 * before it stops.
 */
#include <gtest/gtest.h>

#include "ProgramWideTestHome.h"
#include "processor/PluginProcessor.h"

namespace
{
    struct ProcessorFixture : ::testing::Test
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        QuillmereAudioProcessor processor;
    };

    juce::AudioProcessor::BusesLayout layout (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        // An input bus is added only when `in` is enabled, so "no input" is tested as an absent
        // bus rather than a disabled one.
        juce::AudioProcessor::BusesLayout l;
        if (! in.isDisabled())
            l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    }
}

TEST_F (ProcessorFixture, AcceptsOnlyStereoOutputWithoutInput)
{
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (processor.isBusesLayoutSupported (layout (Set::disabled(), Set::stereo())));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (Set::disabled(), Set::mono())));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (Set::disabled(), Set::create5point1())));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST_F (ProcessorFixture, FixedAnswers)
{
    EXPECT_EQ (processor.getName(), "Quillmere");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
}

TEST_F (ProcessorFixture, ParameterListHoldsTheTableInOrder)
{
    auto& list = processor.getParameters();
    ASSERT_EQ (list.size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        // Every parameter, switches included, must be an AudioParameterFloat whose id, name and
        // index match the tables at the same position.
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (list[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), parameterIds[i]);
        EXPECT_EQ (p->getName (100), parameterNames[i]);
        EXPECT_EQ (p->getParameterIndex(), i);
        // The base-class reference reaches getDefaultValue and getValue, which deal in normalised
        // values and so compare directly with parameterDefaults.
        auto& base = static_cast<juce::AudioProcessorParameter&> (*p);
        EXPECT_FLOAT_EQ (base.getDefaultValue(), parameterDefaults[i]);
        EXPECT_EQ (base.getValue(), parameterDefaults[i]);
        EXPECT_EQ (p->range.interval, 0.0001f);
        EXPECT_EQ (processor.getParameterNormalised (i), base.getValue());
    }
}

TEST_F (ProcessorFixture, ReleaseThenPrepareKeepsTheInstanceUsable)
{
    processor.prepareToPlay (48000.0, 512);
    processor.releaseResources();
    // Preparing again at another rate and block size after a release must still let a note-on
    // render only finite samples.
    processor.prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
}
