// Editor start-up: what a host waits for between asking for the view and seeing it.
#include <benchmark/benchmark.h>

#include "BinaryData.h"
#include "editor/PluginEditor.h"
#include "processor/GlobalSettings.h"
#include "processor/PluginProcessor.h"
#include "tests/plugin/ProgramWideTestHome.h"

namespace
{
struct EditorBenchSetup
{
    juce::ScopedJuceInitialiser_GUI gui;
    QuillmereAudioProcessor processor;
};

EditorBenchSetup& setup()
{
    static EditorBenchSetup instance;
    return instance;
}

// No desktop: the width comes from the stored setting, so every run opens at the same size.
QuillmereAudioProcessorEditor::DisplayLookup noDisplay()
{
    return [] (juce::Point<int>) -> std::optional<QuillmereAudioProcessorEditor::DisplayArea> { return std::nullopt; };
}

void paintOnce (juce::Component& editor, juce::Image& target)
{
    juce::Graphics g (target);
    editor.paintEntireComponent (g, true);
}

void BM_EditorConstruct (benchmark::State& state)
{
    auto& s = setup();
    globalSettings.pluginWidth = (int) state.range (0);
    for (auto _ : state)
    {
        QuillmereAudioProcessorEditor editor (s.processor, noDisplay());
        benchmark::DoNotOptimize (editor.getWidth());
    }
}

// Construction plus the first paint of the whole window (background art, 51 controls, lamps,
// labels), as the host's first frame needs it.
void BM_EditorConstructAndFirstPaint (benchmark::State& state)
{
    auto& s = setup();
    const int width = (int) state.range (0);
    globalSettings.pluginWidth = width;
    juce::Image target (juce::Image::ARGB, width, width * 1050 / 1530, true);

    for (auto _ : state)
    {
        QuillmereAudioProcessorEditor editor (s.processor, noDisplay());
        paintOnce (editor, target);
        benchmark::DoNotOptimize (target.getPixelAt (1, 1));
    }
}

// A later full repaint of an open editor, for comparison.
void BM_EditorFullRepaint (benchmark::State& state)
{
    auto& s = setup();
    const int width = (int) state.range (0);
    globalSettings.pluginWidth = width;
    QuillmereAudioProcessorEditor editor (s.processor, noDisplay());
    juce::Image target (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        paintOnce (editor, target);
        benchmark::DoNotOptimize (target.getPixelAt (1, 1));
    }
}
// The share of start-up spent decoding the background art alone.
void BM_DecodeBackgroundArt (benchmark::State& state)
{
    setup();
    for (auto _ : state)
    {
        auto image = juce::ImageFileFormat::loadFrom (BinaryData::bg100_png, BinaryData::bg100_pngSize);
        benchmark::DoNotOptimize (image.getWidth());
    }
}
} // namespace

BENCHMARK (BM_DecodeBackgroundArt)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorConstruct)->Arg (900)->Arg (1530)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorConstructAndFirstPaint)->Arg (900)->Arg (1530)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFullRepaint)->Arg (900)->Arg (1530)->Unit (benchmark::kMillisecond);
