// processBlock at 48 kHz in 512-sample blocks. "realtime" is seconds of audio rendered per
// second of wall-clock time: the real-time factor on one core.

#include <benchmark/benchmark.h>

#include "tests/plugin/ProcessorHarness.h"
#include "tests/plugin/ProgramWideTestHome.h"

using namespace processor_harness;

namespace
{
    // These fix the rate and block size the Harness is built with, and so the audio per timed
    // call: 512 / 48000 is about 10.7 ms.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Reuses one stereo buffer and an empty MIDI buffer on every iteration, so each call renders
    // over the last output and no new MIDI arrives. The realtime counter divides audio seconds by
    // the measured time; 1000 iterations are 10.67 s of audio.
    void run (benchmark::State& state, Harness& h)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            h->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                         benchmark::Counter::kIsRate);
    }

    void BM_ProcessBlockMonoOneNote (benchmark::State& state)
    {
        // Declared before the Harness, so JUCE stays initialised until the Harness has been
        // destroyed.
        juce::ScopedJuceInitialiser_GUI juceInit;
        Harness h (sampleRate, blockSize);
        h.set ("ArpActive", 0.0f);
        h.set ("Decay", 1.0f);
        // An untimed first block plays note 60 at offset 0, so the timed blocks render a sounding
        // note.
        h.process (blockSize, { { 0, noteOn (60) } });
        run (state, h);
    }

    void BM_ProcessBlockPolyFourNotesArpEffectsDelay (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        Harness h (sampleRate, blockSize);
        h.set ("PolyMode", 1.0f);
        h.set ("ArpActive", 1.0f);
        h.set ("ArpSync", 0.0f);
        h.set ("ArpSpeed", 0.0f); // a step every 50 ms: all four engines keep sounding
        h.set ("Decay", 1.0f);
        h.set ("FxFold", 0.5f);
        h.set ("FxDistort", 0.5f);
        h.set ("FxRedux", 0.5f);
        h.set ("FxHiPass", 0.3f);
        h.set ("FxLow", 0.7f);
        h.set ("FxHigh", 0.3f);
        h.set ("DelayMix", 0.6f);
        h.set ("DelayFb", 0.7f);
        h.process (blockSize, { { 0, noteOn (48) }, { 0, noteOn (55) }, { 0, noteOn (60) }, { 0, noteOn (64) } });

        // Twenty untimed blocks, 10240 samples or about 213 ms, let the arpeggio and delay run
        // before timing starts.
        for (int i = 0; i < 20; ++i)
            h.process (blockSize);

        run (state, h);
    }
}

BENCHMARK (BM_ProcessBlockMonoOneNote)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockPolyFourNotesArpEffectsDelay)->Unit (benchmark::kMicrosecond);
