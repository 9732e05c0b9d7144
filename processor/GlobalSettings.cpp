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

    if (parsed.isObject() && parsed.hasProperty ("PluginWidth"))
        pluginWidth = (int) parsed.getProperty ("PluginWidth", pluginWidth);
}

void GlobalSettings::save()
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("PluginWidth", pluginWidth);
    const auto text = juce::JSON::toString (juce::var (object.release()), false, 15);

    ensureDataFolders();
    settingsFile().replaceWithText (text, false, false, "\r\n");
}
