#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

class QuillmereAudioProcessor;

// The preset menu: "Delete Preset", then one sub-menu per category with its presets and
// "Save Preset". Result ids:
//   1                              Delete Preset
//   100000 + 1000 * i + j          preset j (< 999) of category i
//   100999 + 1000 * i              Save Preset of category i
//   overflowBase + k               the k-th preset beyond the 999th of any category, in menu order
// overflowBase lies above every id of the scheme (100000 + 1000 * number of categories), so the
// first 999 presets of a category keep their ids and every further one stays reachable.
namespace presetmenu
{
using LoadedCallback = std::function<void (juce::String category, juce::String name)>;
using SaveRequestedCallback = std::function<void (juce::String category)>;
using DeleteCallback = std::function<void()>;

constexpr int deleteId = 1;
constexpr int firstPresetId = 100000;
constexpr int presetsPerCategory = 999;

// What the pending menu's result handler owns.
struct State
{
    juce::StringArray categories; // exactly as the menu showed them
    LoadedCallback loaded;
    SaveRequestedCallback saveRequested;
    DeleteCallback deleteRequested;
    QuillmereAudioProcessor* processor = nullptr;

    int overflowBase = firstPresetId;
    std::vector<std::pair<int, int>> overflowItems; // (category index, preset index)
};

// Reads the category and preset lists from disk into the state and builds the menu.
juce::PopupMenu build (State& state);

// Acts on a chosen result id.
void handlePresetMenuResult (const State& state, int resultId);
} // namespace presetmenu

// Builds and opens the preset menu at the mouse; returns at once. When lifetimeGuard is given,
// the result is dropped if that component has been deleted before it arrives.
void showPresetMenu (QuillmereAudioProcessor& processor,
                     juce::LookAndFeel* lookAndFeel,
                     presetmenu::LoadedCallback loaded,
                     presetmenu::SaveRequestedCallback saveRequested,
                     presetmenu::DeleteCallback deleteRequested,
                     juce::Component* lifetimeGuard = nullptr);
