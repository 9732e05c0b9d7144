/*
 * Builds the preset menu from the category and preset lists on disk, gives every entry one integer
 * id, and turns the chosen id back into a load, save or delete request. build fills a State with
 * the categories it showed and the overflow entries it numbered, and handlePresetMenuResult needs
 * that same State. showPresetMenu therefore keeps the State in a shared pointer captured by the
 * asynchronous result callback until the menu closes.
 */
#include "PresetMenu.h"

#include "processor/PluginProcessor.h"
#include "processor/PresetStore.h"

namespace presetmenu
{
juce::PopupMenu build (State& state)
{
    state.categories = getPresetCategories();
    // With 3 categories overflowBase is 103000, one past 102999, the highest id the
    // 1000-per-category scheme can give.
    state.overflowBase = firstPresetId + 1000 * state.categories.size();
    state.overflowItems.clear();

    juce::PopupMenu menu;
    menu.addItem (deleteId, "Delete Preset", true, false);
    menu.addSeparator();

    for (int i = 0; i < state.categories.size(); ++i)
    {
        juce::PopupMenu sub;
        const auto names = getPresetNames (state.categories[i]);

        for (int j = 0; j < names.size(); ++j)
        {
            int id;
            if (j < presetsPerCategory)
            {
                id = firstPresetId + 1000 * i + j;
            }
            else
            {
                // Overflow ids are numbered in menu order across all categories, so the k-th pair
                // recorded here answers id overflowBase + k.
                id = state.overflowBase + (int) state.overflowItems.size();
                state.overflowItems.emplace_back (i, j);
            }
            sub.addItem (id, names[j], true, false);
        }

        sub.addSeparator();
        // For category 1 this is 101999, which decodes below to preset index 999 and so means
        // Save.
        sub.addItem (firstPresetId + presetsPerCategory + 1000 * i, "Save Preset", true, false);
        menu.addSubMenu (state.categories[i], sub, true);
    }

    return menu;
}

static void loadFromCategory (const State& state, int categoryIndex, int presetIndex)
{
    const auto category = state.categories[categoryIndex]; // empty when out of range

    // A fresh listing: the files may have changed while the menu was open.
    const auto names = getPresetNames (category);
    const auto name = names[presetIndex];

    if (state.processor != nullptr)
        state.processor->loadPreset (category, name);

    if (state.loaded)
        state.loaded (category, name);
}

void handlePresetMenuResult (const State& state, int resultId)
{
    if (resultId == 0)
        return;

    // Checked first because an overflow id would otherwise decode to a category index past the
    // last one: with 3 categories, 103000 would read as category 3.
    if (resultId >= state.overflowBase
        && resultId - state.overflowBase < (int) state.overflowItems.size())
    {
        const auto& item = state.overflowItems[(size_t) (resultId - state.overflowBase)];
        loadFromCategory (state, item.first, item.second);
        return;
    }

    // Plain division and remainder suffice because firstPresetId is a multiple of 1000: id 102005
    // gives category 2, preset 5.
    const int categoryIndex = (resultId - firstPresetId) / 1000;
    const int presetIndex = resultId % 1000;

    if (presetIndex == presetsPerCategory)
    {
        if (state.saveRequested)
            state.saveRequested (state.categories[categoryIndex]);
        return;
    }

    // Id 1 decodes to preset index 1, so it is never taken for Save, and it is caught here before
    // the range check below would discard it.
    if (resultId == deleteId)
    {
        if (state.deleteRequested)
            state.deleteRequested();
        return;
    }

    // Ids below the preset range that are not Delete are ignored.
    if (resultId < 10000)
        return;

    loadFromCategory (state, categoryIndex, presetIndex);
}
} // namespace presetmenu

void showPresetMenu (QuillmereAudioProcessor& processor,
                     juce::LookAndFeel* lookAndFeel,
                     presetmenu::LoadedCallback loaded,
                     presetmenu::SaveRequestedCallback saveRequested,
                     presetmenu::DeleteCallback deleteRequested,
                     juce::Component* lifetimeGuard)
{
    auto state = std::make_shared<presetmenu::State>();
    state->loaded = std::move (loaded);
    state->saveRequested = std::move (saveRequested);
    state->deleteRequested = std::move (deleteRequested);
    state->processor = &processor;

    auto menu = presetmenu::build (*state);
    menu.setLookAndFeel (lookAndFeel);

    auto options = juce::PopupMenu::Options();
    if (lifetimeGuard != nullptr)
        options = options.withDeletionCheck (*lifetimeGuard);

    // The guard outlives neither the processor nor the editor: once it is gone, the captured
    // processor pointer may be stale, so nothing at all may happen.
    const bool guarded = lifetimeGuard != nullptr;
    // The flag keeps an unguarded menu working: a SafePointer built from null compares equal to
    // null from the start, so without the flag no result would ever be handled.
    auto presetMenuResultCallback = [state, guarded, guard = juce::Component::SafePointer<juce::Component> (lifetimeGuard)] (int result)
    {
        if (guarded && guard == nullptr)
            return;
        presetmenu::handlePresetMenuResult (*state, result);
    };
    menu.showMenuAsync (options, std::move (presetMenuResultCallback));
}
