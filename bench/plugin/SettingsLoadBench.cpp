// Loading the settings file, which every new instance does: the real file, the slowest texts
// that are still read in full (just under the size limit), and texts refused before parsing.

#include <benchmark/benchmark.h>

#include "processor/GlobalSettings.h"
#include "processor/PresetStore.h"
#include "tests/plugin/ProgramWideTestHome.h"

#include <string>

namespace
{
    std::string settingsText (int kind)
    {
        const std::string width = "\"PluginWidth\": 1530";
        std::string text = "{ " + width;

        const auto fill = [&] (auto unit, const std::string& tail, std::size_t size)
        {
            for (int i = 0; text.size() + tail.size() + unit (i).size() <= size; ++i)
                text += unit (i);
            text += tail;
        };

        switch (kind)
        {
            case 0:   // the file as the plug-in writes it
                return "{\r\n  " + width + "\r\n}";
            case 1:   // distinct keys: each one is looked up among all before it
                fill ([] (int i) { return ", \"k" + std::to_string (i) + "\": 0"; }, " }", maxSettingsFileBytes);
                return text;
            case 2:   // arrays nested as deep as allowed, one after another
                text += ", \"a\": [";
                fill ([] (int) { return std::string (maxSettingsNesting - 2, '[') + std::string (maxSettingsNesting - 2, ']') + ","; },
                      "0] }", maxSettingsFileBytes);
                return text;
            case 3:   // one long string of escapes
                text += ", \"s\": \"";
                fill ([] (int) { return std::string ("\\u0041"); }, "\" }", maxSettingsFileBytes);
                return text;
            case 4:   // deeper than allowed
                return std::string (100000, '[');
            default:  // larger than allowed
                return text + std::string (20 * 1024 * 1024, ' ') + "}";
        }
    }
}

static void BM_LoadSettings (benchmark::State& state)
{
    static const char* const kinds[] = { "real file", "64 KiB of distinct keys", "64 KiB of deepest arrays",
                                         "64 KiB string of escapes", "100,000 [ (refused)", "20 MiB (refused)" };
    state.SetLabel (kinds[state.range (0)]);

    const auto text = settingsText ((int) state.range (0));
    ensureDataFolders();
    juce::File (getProductDataFolder()).getChildFile ("Settings.json").replaceWithData (text.data(), text.size());

    for (auto _ : state)
        globalSettings.load();
}

BENCHMARK (BM_LoadSettings)->DenseRange (0, 5)->ArgName ("kind")->Unit (benchmark::kMicrosecond);
