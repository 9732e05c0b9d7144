#include "GlobalSettings.h"
#include "PresetStore.h"

#include <juce_core/juce_core.h>

GlobalSettings globalSettings;

namespace
{
    juce::File settingsFile()
    {
        return juce::File (getProductDataFolder() + juce::File::getSeparatorString() + "Settings.json");
    }
}

void GlobalSettings::load()
{
    ensureDataFolders();

    const auto file = settingsFile();

    if (! file.existsAsFile())
    {
        save();
        return;
    }

    const auto parsed = juce::JSON::parse (file);

    if (! parsed.isObject() || ! parsed.hasProperty ("PluginWidth"))
        return;

    const auto stored = parsed.getProperty ("PluginWidth", pluginWidth);

    // A number beyond the int range has no defined conversion (1e300 in a hand-edited file):
    // it leaves the width as it is, like a file without the key.
    if (stored.isDouble() && ! ((double) stored > -2147483649.0 && (double) stored < 2147483648.0))
        return;

    pluginWidth = (int) stored;
}

void GlobalSettings::save()
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("PluginWidth", pluginWidth);
    const auto text = juce::JSON::toString (juce::var (object.release()), false, 15);

    ensureDataFolders();
    settingsFile().replaceWithText (text, false, false, "\r\n");
}
