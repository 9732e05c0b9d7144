// Restoring host states: a real one, and large crafted texts of the kinds that once took
// seconds to minutes (time that grew with the square of the size). Sizes of 256 KB and 1 MB
// show how time grows below the size limit; 4 MB lies beyond it.

#include <benchmark/benchmark.h>

#include "processor/PluginProcessor.h"
#include "tests/plugin/ProgramWideTestHome.h"
#include "tests/plugin/StateBlob.h"

#include <string>

namespace
{
    // head, then unit(i) for i = 0, 1, ... until the text holds size bytes, then tail.
    template <typename Unit>
    std::string filled (std::size_t size, const std::string& head, Unit unit, const std::string& tail)
    {
        std::string text = head;
        for (int i = 0; text.size() + tail.size() < size; ++i)
            text += unit (i);
        return text + tail;
    }

    std::string crafted (int family, std::size_t size)
    {
        const std::string root = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quillmere>";

        switch (family)
        {
            case 0:   // a name made of "&" without any ";"
                return filled (size, root + "<PresetName>", [] (int) { return std::string ("&&&&&&&&"); }, "</PresetName></Quillmere>");
            case 1:   // a value made of "&#" pairs
                return filled (size, root + "<PARAM id=\"Tune\" value=\"", [] (int) { return std::string ("&#&#&#&#"); }, "\"/></Quillmere>");
            case 2:   // a root element with distinct attribute names
                return filled (size, "<Quillmere", [] (int i) { return " a" + std::to_string (i) + "=\"\""; }, "/>");
            case 3:   // elements, each naming a parameter
                return filled (size, root, [] (int i) { return "<PARAM id=\"" + std::string (parameterIds[i % numParameters]) + "\" value=\"0.5\"/>"; },
                               "</Quillmere>");
            default:  // name elements
                return filled (size, root, [] (int) { return std::string ("<PresetName/>"); }, "</Quillmere>");
        }
    }

    void restoreRepeatedly (benchmark::State& state, const juce::MemoryBlock& blob)
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        QuillmereAudioProcessor processor;

        for (auto _ : state)
            processor.setStateInformation (blob.getData(), (int) blob.getSize());

        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) blob.getSize());
    }
}

static void BM_RestoreRealState (benchmark::State& state)
{
    juce::MemoryBlock blob;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        QuillmereAudioProcessor source;
        source.getStateInformation (blob);
    }
    restoreRepeatedly (state, blob);
}

static void BM_RestoreCraftedText (benchmark::State& state)
{
    static const char* const families[] = { "ampersands", "references in a value", "attribute names", "elements", "name elements" };
    const auto family = (int) state.range (0);
    const auto size = (std::size_t) state.range (1) * 1000;
    state.SetLabel (families[family]);
    restoreRepeatedly (state, framedStateText (crafted (family, size)));
}

BENCHMARK (BM_RestoreRealState)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RestoreCraftedText)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 250, 1000, 4000 } })
    ->ArgNames ({ "family", "KB" })
    ->Unit (benchmark::kMillisecond);
