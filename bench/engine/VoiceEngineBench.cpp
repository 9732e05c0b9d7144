#include "engine/VoiceEngine.h"
#include "processor/ParameterTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
 #include <pmmintrin.h>
 #include <xmmintrin.h>
#endif

// One engine rendering a sounding note at 192 kHz in 64-sample calls, as the processor
// drives it. Counters: time_per_sample and realtime_factor (seconds of audio per CPU second).
namespace
{
constexpr int engineRate = 192000;
constexpr int chunk = 64;

// The processor renders with denormals flushed to zero; do the same here.
struct FlushDenormals
{
    FlushDenormals()
    {
#if defined(__SSE__) || defined(_M_X64)
        _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
        _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);
#endif
    }
};

std::unique_ptr<VoiceEngine> makeEngine (int mode, const std::vector<std::pair<int, double>>& overrides)
{
    auto engine = std::make_unique<VoiceEngine> (1);
    for (int i = 0; i < numParameters; ++i)
        if (! ((i >= 31 && i <= 35) || i == 48))
            engine->setParameter (i, (double) parameterDefaults[i]);

    engine->setParameter (0, (mode + 0.5) / 5.999);
    for (const auto& [index, value] : overrides)
        engine->setParameter (index, value);

    engine->prepare (engineRate);
    return engine;
}

void renderNote (benchmark::State& state, const std::vector<std::pair<int, double>>& overrides)
{
    FlushDenormals flush;
    const int mode = (int) state.range (0);
    auto engine = makeEngine (mode, overrides);

    float left[chunk], right[chunk];
    int sinceNote = 0;
    engine->startNote (60, 1.0f);

    for (auto _ : state)
    {
        // A new note every half second keeps the voice sounding.
        if (sinceNote >= engineRate / 2)
        {
            engine->startNote (60, 1.0f);
            sinceNote = 0;
        }
        engine->render (left, right, chunk);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        benchmark::ClobberMemory();
        sinceNote += chunk;
    }

    const double samples = (double) state.iterations() * chunk;
    state.SetItemsProcessed ((int64_t) samples);
    // Shown with SI prefixes: "time_per_sample=46.9ns" (seconds per sample, inverted rate).
    state.counters["time_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (samples / engineRate, benchmark::Counter::kIsRate);
    state.SetLabel (std::string ("mode ") + "ABCDEF"[mode]);
}

void BM_VoiceEngineDefaults (benchmark::State& state)
{
    renderNote (state, {});
}

// Every optional stage at work: fold, distortion, rate reduction, shelves, a long fed-back
// delay, click, noise mix, LFO to pitch and filter.
void BM_VoiceEngineHeaviest (benchmark::State& state)
{
    renderNote (state, { { 36, 1.0 }, { 37, 1.0 }, { 38, 0.5 }, { 40, 1.0 }, { 41, 0.0 }, { 39, 0.5 },
                         { 46, 1.0 }, { 44, 1.0 }, { 42, 1.0 }, { 43, 0.7 }, { 50, 1.0 }, { 29, 1.0 },
                         { 8, 1.0 }, { 26, 1.0 }, { 5, 1.0 }, { 2, 1.0 } });
}
} // namespace

BENCHMARK (BM_VoiceEngineDefaults)->DenseRange (0, 5);
BENCHMARK (BM_VoiceEngineHeaviest)->DenseRange (0, 5);
