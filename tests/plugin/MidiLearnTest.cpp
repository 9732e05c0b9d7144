/*
 * Tests MIDI learn: `setMidiLearnPending` arms one parameter, and the next controller message
 * processed by the harness completes the mapping and sets the parameter to value / 127. Mappings
 * are kept in learn order, so one controller drives several parameters in a fixed sequence, and
 * `ChangeRecorder` captures that sequence through the parameter listeners. The tests also cover
 * relearning, removal, controllers 120–127, timing within a block, and the mappings being left out
 * of the saved state.
 */
#include <gtest/gtest.h>

#include "ProcessorHarness.h"
#include "ProgramWideTestHome.h"

using namespace processor_harness;

namespace
{
    // Records which parameters changed, in order, as the processor's listeners hear it.
    struct ChangeRecorder : juce::AudioProcessorParameter::Listener
    {
        // Registers on every parameter, so it must be destroyed before the processor. Tests create
        // it only after learning, so the learning messages are not recorded.
        explicit ChangeRecorder (QuillmereAudioProcessor& p) : processor (p)
        {
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~ChangeRecorder() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        // Appends on every notification, so a parameter changed twice appears twice.
        void parameterValueChanged (int index, float) override { changed.push_back (index); }
        void parameterGestureChanged (int, bool) override {}

        QuillmereAudioProcessor& processor;
        std::vector<int> changed;
    };

    struct MidiLearn : ::testing::Test
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        Harness h { 48000.0 };

        const int tune = indexOf ("Tune");
        const int decay = indexOf ("Decay");
        const int width = indexOf ("Width");

        // The controller message that completes the learn also sets the parameter, so the default
        // value of 0 leaves it at 0.
        void learn (int parameterIndex, int cc, int value = 0)
        {
            h->setMidiLearnPending (parameterIndex);
            h.process (64, { { 0, controller (cc, value) } });
        }

        void sendController (int cc, int value, int channel = 1)
        {
            h.process (64, { { 0, controller (cc, value, channel) } });
        }

        float value (int index) { return h->getParameterNormalised (index); }
    };
}

// Removes any earlier mapping each round so every iteration learns afresh. For example, the value
// 64 gives 64 / 127 ≈ 0.503937.
TEST_F (MidiLearn, TheCompletingMessageSetsTheParameterToValueOver127)
{
    for (auto c : { std::pair { 0, 0.0f }, std::pair { 64, 0.503937f }, std::pair { 127, 1.0f } })
    {
        h->removeMidiLearn (tune);
        h.set ("Tune", 0.25f);
        learn (tune, 7, c.first);
        EXPECT_EQ (h->findMidiLearnCc (tune), 7);
        EXPECT_EQ (h->pendingMidiLearnParameter.load(), -1);
        EXPECT_NEAR (value (tune), c.second, 1.0e-4f);
    }
}

TEST_F (MidiLearn, EnginesReceiveTheControllerValueDividedBy127InSinglePrecision)
{
    // The parameter itself keeps the value on its 0.0001 grid; its listeners, and through them
    // the engines, get value / 127 as a float division (at 9 and 104 a multiplication by the
    // reciprocal would be one step off).
    learn (tune, 7);

    struct Case { int value; float expected; };
    // Expected values are the exact float quotients, for example 9 / 127 = 0.0708661452f, so they
    // are compared with `EXPECT_EQ` rather than a tolerance.
    for (auto c : { Case { 0, 0.0f }, Case { 9, 0.0708661452f }, Case { 64, 0.503937006f },
                    Case { 104, 0.818897665f }, Case { 127, 1.0f } })
    {
        SCOPED_TRACE (c.value);
        sendController (7, c.value);

        for (auto& engine : h->engines)
            EXPECT_EQ (engine.parameterValues[tune], c.expected);
    }
}

TEST_F (MidiLearn, OneControllerDrivesSeveralParametersInLearnOrder)
{
    learn (decay, 7);
    learn (tune, 7);

    ChangeRecorder recorder (*h);
    sendController (7, 100);
    EXPECT_EQ (recorder.changed, (std::vector<int> { decay, tune }));
    EXPECT_NEAR (value (decay), 100.0f / 127.0f, 1.0e-4f);
    EXPECT_NEAR (value (tune), 100.0f / 127.0f, 1.0e-4f);
}

// Moving tune to controller 10 updates its existing entry in place, so `copyMappings` still
// reports 2 entries with tune first.
TEST_F (MidiLearn, RelearningMovesTheControllerButKeepsThePlace)
{
    learn (tune, 7);
    learn (decay, 10);
    learn (tune, 10);

    EXPECT_EQ (h->findMidiLearnCc (tune), 10);

    ChangeRecorder recorder (*h);
    sendController (7, 30); // no longer mapped
    EXPECT_TRUE (recorder.changed.empty());

    sendController (10, 90);
    EXPECT_EQ (recorder.changed, (std::vector<int> { tune, decay })); // tune kept its first place

    MidiLearnMapping mappings[MidiLearnList::capacity];
    ASSERT_EQ (h->midiLearnMappings.copyMappings (mappings, MidiLearnList::capacity), 2);
    EXPECT_EQ (mappings[0].parameterIndex, tune);
    EXPECT_EQ (mappings[0].cc, 10);
    EXPECT_EQ (mappings[1].parameterIndex, decay);
}

TEST_F (MidiLearn, OnlyTheLastArmedParameterIsLearned)
{
    h->setMidiLearnPending (tune);
    h->setMidiLearnPending (decay);
    sendController (20, 5);
    EXPECT_EQ (h->findMidiLearnCc (tune), -1);
    EXPECT_EQ (h->findMidiLearnCc (decay), 20);
}

// Notes and pitch wheel over five 512-sample blocks must not complete the learn; only a controller
// does, here on channel 16.
TEST_F (MidiLearn, ArmedLearnWaitsAcrossBlocksForAnyControllerOnAnyChannel)
{
    h->setMidiLearnPending (width);
    for (int i = 0; i < 5; ++i)
        h.process (512, { { 3, noteOn (60) }, { 4, juce::MidiMessage::pitchWheel (1, 100) } });
    EXPECT_EQ (h->pendingMidiLearnParameter.load(), width);

    sendController (121, 127, 16);
    EXPECT_EQ (h->findMidiLearnCc (width), 121);
    EXPECT_EQ (h->pendingMidiLearnParameter.load(), -1);
}

// Uses parameters 0 to 7. These controller numbers double as MIDI channel mode messages, yet they
// must map like any other.
TEST_F (MidiLearn, ControllersOneHundredTwentyToOneHundredTwentySevenWorkLikeAnyOther)
{
    for (int cc = 120; cc <= 127; ++cc)
    {
        SCOPED_TRACE (cc);
        const int parameter = cc - 120;
        learn (parameter, cc);
        EXPECT_EQ (h->findMidiLearnCc (parameter), cc);
        sendController (cc, 127);
        EXPECT_EQ (value (parameter), 1.0f);
        sendController (cc, 0);
        EXPECT_EQ (value (parameter), 0.0f);
    }
}

// Removing a mapping must not cancel the pending learn for the same parameter, so the next
// controller message still completes it.
TEST_F (MidiLearn, RemovedMappingsNoLongerMoveTheirParameterAndLeaveAPendingLearnArmed)
{
    learn (tune, 7);
    learn (decay, 7);
    h->setMidiLearnPending (tune);
    h->removeMidiLearn (tune);
    EXPECT_EQ (h->findMidiLearnCc (tune), -1);
    EXPECT_EQ (h->pendingMidiLearnParameter.load(), tune);

    h->removeMidiLearn (width); // no mapping: nothing changes
    EXPECT_EQ (h->findMidiLearnCc (decay), 7);

    // The armed learn takes controller 9; controller 7 drives decay alone.
    sendController (9, 0);
    EXPECT_EQ (h->findMidiLearnCc (tune), 9);

    ChangeRecorder recorder (*h);
    sendController (7, 99);
    EXPECT_EQ (recorder.changed, (std::vector<int> { decay }));

    // A parameter removed and learned again goes to the end of the order.
    h->removeMidiLearn (decay);
    learn (decay, 9);
    recorder.changed.clear();
    sendController (9, 1);
    EXPECT_EQ (recorder.changed, (std::vector<int> { tune, decay }));
}

// With controllers i % 3, controller 1 drives indices 1, 4, 7 and so on, in index order, which
// shows every parameter fits in the list at once.
TEST_F (MidiLearn, EveryParameterCanBeLearnedAtOnce)
{
    for (int i = 0; i < numParameters; ++i)
        learn (i, i % 3);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (h->findMidiLearnCc (i), i % 3);

    ChangeRecorder recorder (*h);
    sendController (1, 127);
    std::vector<int> expected;
    for (int i = 1; i < numParameters; i += 3)
        expected.push_back (i);
    EXPECT_EQ (recorder.changed, expected);
}

TEST_F (MidiLearn, ALearnedChangeActsBeforeTheNextChunk)
{
    // PolyMode follows controller 1; a note in the same chunk as the controller already goes
    // to engine 1, the first engine of the poly rotation.
    h.set ("ArpActive", 0.0f);
    learn (indexOf ("PolyMode"), 1);
    // Both events sit at offset 100, with the controller listed first, so the mode change must
    // take effect before the note is handled.
    h.process (512, { { 100, controller (1, 127) }, { 100, noteOn (60) } });
    EXPECT_TRUE (h->arpeggiator.polyMode);
    EXPECT_GT (h->engines[1].meterLevel.load(), 0.0f);
    EXPECT_EQ (h->engines[0].meterLevel.load(), 0.0f);
}

// A fresh instance restored from the state has no mappings, while the instance that saved it keeps
// its own.
TEST_F (MidiLearn, MappingsAreNotPartOfTheState)
{
    learn (tune, 7);
    juce::MemoryBlock state;
    h->getStateInformation (state);

    QuillmereAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (restored.findMidiLearnCc (i), -1);

    // Restoring into the same instance keeps its mappings.
    h->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (h->findMidiLearnCc (tune), 7);
}
