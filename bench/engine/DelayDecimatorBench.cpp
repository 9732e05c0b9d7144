#include "engine/FirDecimator.h"
#include "engine/StereoDelay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
std::vector<float> testSignal (size_t size)
{
    std::vector<float> x (size);
    for (size_t i = 0; i < size; ++i)
        x[i] = (float) (0.5 * std::sin (0.013 * (double) i) + 0.25 * std::sin (0.41 * (double) i));
    return x;
}

// One engine's delay at 192 kHz in 64-sample chunks, as block processing drives it.
void StereoDelay_Process192kHzChunksOf64 (benchmark::State& state)
{
    auto delay = std::make_unique<StereoDelay>();
    delay->prepare (192000);
    delay->setFeedback (-6.0f);
    delay->syncEnabled = true;
    delay->bpm = 120.0f;
    delay->setDelayTimes (0.4f, 0.5f);

    const auto input = testSignal (64);
    std::vector<float> left (64), right (64);

    for (auto _ : state)
    {
        delay->process (input.data(), left.data(), right.data(), 64);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * 64);
}
BENCHMARK (StereoDelay_Process192kHzChunksOf64);

// One channel of a 512-sample host block: push the internal samples, read at the host rate.
void FirDecimator_HostBlock (benchmark::State& state)
{
    const double hostRate = (double) state.range (0);
    const double step = 192000.0 / hostRate;
    const int n = 512;

    auto decimator = std::make_unique<FirDecimator>();
    const auto input = testSignal ((size_t) (n * step) + 4);
    std::vector<float> output ((size_t) n);

    for (auto _ : state)
    {
        // As block processing counts them.
        const int usual = (int) ((double) n * step - decimator->unreadSamples() + 1.0);
        const int needed = std::max (usual, decimator->samplesNeededToRead (step, n));

        decimator->pushSamples (input.data(), needed);
        decimator->readSamples (step, n, output.data());
        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }

    // Items are internal-rate samples filtered.
    state.SetItemsProcessed ((int64_t) ((double) state.iterations() * n * step));
}
BENCHMARK (FirDecimator_HostBlock)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (352800);

// The filter alone: 85 multiply-adds per internal sample.
void FirDecimator_PushOnly (benchmark::State& state)
{
    auto decimator = std::make_unique<FirDecimator>();
    const auto input = testSignal (2048);

    for (auto _ : state)
    {
        decimator->pushSamples (input.data(), 2048);
        decimator->readPosition = decimator->writeIndex; // keep the ring from filling up
        decimator->lapsAhead = 0;
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * 2048);
}
BENCHMARK (FirDecimator_PushOnly);
} // namespace
