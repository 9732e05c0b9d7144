// Other threads change parameters, MIDI-learn mappings and the whole state while the audio
// thread renders. Run under ThreadSanitizer: any data race between them is a failure.

#include <gtest/gtest.h>

#include "tests/plugin/ProcessorHarness.h"
#include "tests/plugin/ProgramWideTestHome.h"

#include <atomic>
#include <random>
#include <thread>

using namespace processor_harness;

namespace
{
    struct ProcessorThreads : ::testing::Test
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
    };

    bool isArpeggiatorIndex (int i) { return (i >= 31 && i <= 35) || i == 48; }

    // The audio thread: blocks with notes, pitch wheel and controllers until told to stop.
    struct AudioThread
    {
        // Starts rendering at once; the lambda captures this, so the object must outlive its
        // thread, which the destructor's call to stop ensures.
        AudioThread (QuillmereAudioProcessor& p, int blockSize) : processor (p), size (blockSize)
        {
            thread = std::thread ([this] { run(); });
        }

        ~AudioThread() { stop(); }

        // Clearing running only asks the loop to end, and join then waits for it, which in run
        // means at least minimumBlocks blocks. The joinable check makes a second call a no-op, as
        // when a test calls stop and the destructor calls it again.
        void stop()
        {
            running = false;
            if (thread.joinable())
                thread.join();
        }

        // The fixed seed 99 repeats the same events every run: a note on and a note off in 40..79,
        // a pitch wheel in 0..16383 at sample 0, and controller 0..7 with a value in 0..127, each
        // other event at a random sample below size.
        void run()
        {
            juce::AudioBuffer<float> buffer (2, size);
            juce::MidiBuffer midi;
            std::mt19937 random (99);

            // Keeps rendering after stop is asked for until 50 blocks exist, so EXPECT_GE on
            // blocks holds however early the other threads finish.
            while (running || blocks < minimumBlocks)
            {
                midi.clear();
                midi.addEvent (noteOn (40 + (int) (random() % 40)), (int) (random() % (unsigned) size));
                midi.addEvent (noteOff (40 + (int) (random() % 40)), (int) (random() % (unsigned) size));
                midi.addEvent (juce::MidiMessage::pitchWheel (1, (int) (random() % 16384)), 0);
                midi.addEvent (controller ((int) (random() % 8), (int) (random() % 128)), (int) (random() % (unsigned) size));
                processor.processBlock (buffer, midi);

                // Any NaN or infinity in either channel latches nonFinite, which nothing clears.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < size; ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            nonFinite = true;
                ++blocks;
            }
        }

        QuillmereAudioProcessor& processor;
        const int size;
        const int minimumBlocks = 50;
        std::atomic<bool> running { true };
        // Written by the rendering thread and read by the test thread, so these are atomics.
        std::atomic<bool> nonFinite { false };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };
}

// Three threads race the message-thread loop below: audio blocks, an editor moving parameters and
// reading meters, and MIDI-learn menus.
TEST_F (ProcessorThreads, ParametersLearnAndStateChangeWhileBlocksRender)
{
    QuillmereAudioProcessor p;
    TestPlayHead playHead;
    p.setPlayHead (&playHead);
    // Prepared before any thread starts, unlike the second test, so values travel the prepared
    // route to the engines.
    p.prepareToPlay (48000.0, 512);
    p.parameters.getParameter ("PolyMode")->setValueNotifyingHost (1.0f);

    // Taken before any thread runs, so even rounds below restore this first state, while odd
    // rounds re-apply the state just read.
    juce::MemoryBlock savedState;
    p.getStateInformation (savedState);

    std::atomic<bool> othersRunning { true };
    AudioThread audio (p, 512);

    // An editor: widgets move parameters; its timer reads the lamps and the read-outs.
    std::thread editor ([&]
    {
        std::mt19937 random (1);
        float sink = 0.0f;

        while (othersRunning)
        {
            // A random parameter gets a value in 0.000..1.000, in steps of 0.001.
            const int index = (int) (random() % numParameters);
            p.parameters.getParameter (parameterIds[index])->setValueNotifyingHost ((float) (random() % 1001) / 1000.0f);

            for (auto& engine : p.engines)
                sink += engine.meterLevel.load();
            sink += p.engines[0].lfoOutput.load();

            // The sinks give these reads a use; the values themselves are not checked.
            for (int i : { 7, 33, 42, 43 })
                sink += (float) p.getParameterText (i, p.getParameterNormalised (i)).length();

            std::this_thread::yield();
        }

        juce::ignoreUnused (sink);
    });

    // The MIDI-learn menus.
    std::thread learnMenus ([&]
    {
        std::mt19937 random (2);
        int sink = 0;

        while (othersRunning)
        {
            const int index = (int) (random() % numParameters);

            // Each pass picks one of the three MIDI-learn operations with equal chance.
            switch (random() % 3)
            {
                case 0: p.setMidiLearnPending (index); break;
                case 1: sink += p.findMidiLearnCc (index); break;
                default: p.removeMidiLearn (index); break;
            }

            std::this_thread::yield();
        }

        juce::ignoreUnused (sink);
    });

    // The message thread: host state saves and restores, as a host or the preset menu does.
    for (int round = 0; round < 40; ++round)
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        p.setStateInformation (round % 2 == 0 ? savedState.getData() : state.getData(),
                               (int) (round % 2 == 0 ? savedState.getSize() : state.getSize()));
        // Each round also moves the tempo that later blocks read through the play head.
        playHead.bpm = 90.0 + round;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    // The changing threads stop first, and the audio thread last, so blocks keep rendering while
    // they finish.
    othersRunning = false;
    editor.join();
    learnMenus.join();
    audio.stop();

    EXPECT_FALSE (audio.nonFinite.load());
    EXPECT_GE (audio.blocks.load(), 50);

    // Nothing got lost on the way: one more block and every engine holds the latest values.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // This block, with no thread left running, routes whatever was still pending into the engines.
    p.processBlock (buffer, midi);

    for (int i = 0; i < numParameters; ++i)
    {
        if (isArpeggiatorIndex (i))
            continue;

        for (auto& engine : p.engines)
            EXPECT_NEAR (engine.parameterValues[i], p.getParameterNormalised (i), 5.0e-5f) << parameterIds[i]; // listeners hear the unsnapped value
    }

    // Indices 35 and 48 act as switches at 0.5; 33 is held as the arpeggiator's rate.
    EXPECT_EQ (p.arpeggiator.active, p.getParameterNormalised (35) >= 0.5f);
    EXPECT_EQ (p.arpeggiator.polyMode, p.getParameterNormalised (48) >= 0.5f);
    EXPECT_NEAR (p.arpeggiator.rate.load(), p.getParameterNormalised (33), 5.0e-5f);

    // The editor's view of the mappings is the audio thread's.
    MidiLearnMapping mappings[MidiLearnList::capacity];
    // The copied list and the per-parameter lookup must agree both in count (-1 meaning no CC) and
    // entry by entry.
    const int count = p.midiLearnMappings.copyMappings (mappings, MidiLearnList::capacity);
    int mapped = 0;
    for (int i = 0; i < numParameters; ++i)
        mapped += p.findMidiLearnCc (i) != -1 ? 1 : 0;
    EXPECT_EQ (count, mapped);
    for (int k = 0; k < count; ++k)
        EXPECT_EQ (p.findMidiLearnCc (mappings[k].parameterIndex), mappings[k].cc);

    // p is declared before playHead and so outlives it; clearing the pointer keeps p from holding
    // a dangling play head.
    p.setPlayHead (nullptr);
}

// Without prepareToPlay, the other threads route values themselves.
TEST_F (ProcessorThreads, AnInstanceTheHostNeverPreparedStaysRaceFree)
{
    // A host that processes without preparing: the changing threads route values themselves
    // then, and must never do so while a block renders.
    QuillmereAudioProcessor p;
    std::atomic<bool> othersRunning { true };
    AudioThread audio (p, 256);

    std::thread automation ([&]
    {
        std::mt19937 random (3);
        while (othersRunning)
        {
            const int index = (int) (random() % numParameters);
            p.parameters.getParameter (parameterIds[index])->setValueNotifyingHost ((float) (random() % 1001) / 1000.0f);
            std::this_thread::yield();
        }
    });

    for (int round = 0; round < 20; ++round)
    {
        // Twenty reset requests 5 ms apart arrive while blocks render and automation writes.
        p.requestEngineReset();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    othersRunning = false;
    automation.join();
    audio.stop();
    EXPECT_FALSE (audio.nonFinite.load());

    // Whatever was pending is routed once the block is done.
    for (int i = 0; i < numParameters; ++i)
    {
        // Listeners hear the unsnapped value.
        if (! isArpeggiatorIndex (i))
        {
            // Only engine 2 is compared here.
            EXPECT_NEAR (p.engines[2].parameterValues[i], p.getParameterNormalised (i), 5.0e-5f) << parameterIds[i];
        }
    }
}

TEST_F (ProcessorThreads, HostResetAndReleaseBetweenRuns)
{
    QuillmereAudioProcessor p;

    // Three runs at 48000, 44100 and 48000 Hz, each prepared, rendered, reset and released.
    for (int run = 0; run < 3; ++run)
    {
        p.prepareToPlay (run == 1 ? 44100.0 : 48000.0, 512);
        {
            // The inner scope destroys the audio thread before reset and release.
            AudioThread audio (p, 512);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            audio.stop();
            EXPECT_FALSE (audio.nonFinite.load());
        }
        p.reset();
        p.releaseResources();
        // With nothing rendering after release, the value must already sit in engine 0's slot 1
        // when the setter returns, and equal it exactly.
        p.parameters.getParameter ("Tune")->setValueNotifyingHost (0.1f * (float) run);
        EXPECT_EQ (p.engines[0].parameterValues[1], 0.1f * (float) run);
    }
}
