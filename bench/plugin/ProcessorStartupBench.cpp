// What a host waits for when it adds an instance: construction (engines, delay lines, tables,
// settings file, factory default preset) and the first prepareToPlay.

#include <benchmark/benchmark.h>

#include "processor/PluginProcessor.h"
#include "tests/plugin/ProgramWideTestHome.h"

static void BM_ProcessorConstructAndPrepare (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    for (auto _ : state)
    {
        QuillmereAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        benchmark::DoNotOptimize (&processor);
    }
}

BENCHMARK (BM_ProcessorConstructAndPrepare)->Unit (benchmark::kMillisecond);
