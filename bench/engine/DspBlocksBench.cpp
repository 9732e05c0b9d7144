#include "engine/BiquadFilter.h"
#include "engine/FxChain.h"
#include "engine/WavetableOscillator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Per-sample costs of the engine's building blocks at 192 kHz; items are samples.
namespace
{
constexpr float rate = 192000.0f;

// Test signal: a low and a high partial (kept away from denormals).
std::vector<float> testInput (int count)
{
    std::vector<float> x ((size_t) count);
    for (int i = 0; i < count; ++i)
        x[(size_t) i] = (0.7f * std::sin ((float) i * 0.013f) + 0.3f * std::sin ((float) i * 0.41f));
    return x;
}

// The engine sets the frequency before every sample; sweep it so the table choice moves.
void BM_OscillatorSample (benchmark::State& state)
{
    WavetableOscillator osc;
    osc.setSampleRate (rate);
    float hz = 50.0f;
    for (auto _ : state)
    {
        hz = hz > 20000.0f ? 50.0f : hz * 1.0001f;
        osc.setFrequency (hz);
        benchmark::DoNotOptimize (osc.getNextSample());
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_OscillatorSample);

BiquadFilter lowPassAt (float sampleRate)
{
    BiquadFilter f;
    f.type = BiquadFilter::lowPass;
    f.cutoff = 4000.0f;
    f.setQ (1.6f);
    f.setSampleRate (sampleRate);
    return f;
}

void BM_BiquadSample (benchmark::State& state)
{
    auto f = lowPassAt (rate);
    const auto input = testInput (1024);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (f.processSample (input[(size_t) (i++ & 1023)]));
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_BiquadSample);

// As the engine's main filter: coefficients recomputed every fourth sample.
void BM_BiquadSampleRetunedEvery4 (benchmark::State& state)
{
    auto f = lowPassAt (2.0f * rate);
    const auto input = testInput (1024);
    int i = 0;
    for (auto _ : state)
    {
        if ((i & 3) == 0)
        {
            f.cutoff = f.cutoff > 18000.0f ? 100.0f : f.cutoff * 1.001f;
            f.updateCoefficients();
        }
        benchmark::DoNotOptimize (f.processSample (input[(size_t) (i++ & 1023)]));
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_BiquadSampleRetunedEvery4);

void configureHeaviest (FxChain& fx)
{
    fx.prepare ((int) rate);
    fx.fold = 1.0f;
    fx.distortion = 1.0f;
    fx.reduxStep = 4000.0f / rate;
    fx.highPassFilter.cutoff = 400.0f;
    fx.highPassFilter.updateCoefficients();
    fx.lowShelfFilter.setGainDecibels (12.0f);
    fx.lowShelfFilter.updateCoefficients();
    fx.highShelfFilter.setGainDecibels (-12.0f);
    fx.highShelfFilter.updateCoefficients();
}

// Blocks of state.range (0) samples through a configured chain.
void processBlocks (benchmark::State& state, FxChain& fx)
{
    const int count = (int) state.range (0);
    const auto input = testInput (count);
    std::vector<float> output ((size_t) count);
    for (auto _ : state)
    {
        fx.process (input.data(), output.data(), count);
        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * count);
}

// Block sizes: the engine's 64-sample chunk and the largest block the chain takes.
void BM_FxChainHeaviest (benchmark::State& state)
{
    FxChain fx;
    configureHeaviest (fx);
    processBlocks (state, fx);
}
BENCHMARK (BM_FxChainHeaviest)->Arg (64)->Arg (1024);

void BM_FxChainNeutral (benchmark::State& state)
{
    FxChain fx;
    fx.prepare ((int) rate);
    processBlocks (state, fx);
}
BENCHMARK (BM_FxChainNeutral)->Arg (64);
} // namespace
