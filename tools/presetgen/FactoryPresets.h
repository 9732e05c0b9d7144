#pragma once

#include <vector>

// The factory preset library as a table: each preset names the parameters it moves away from
// the library's common starting point (the plug-in's defaults with the arpeggiator and the
// sample-and-hold switched off). Values are normalised 0..1, mostly written through helpers
// that take real units.
struct PresetSetting
{
    const char* id;
    double value;
};

struct FactoryPreset
{
    const char* category;
    const char* name;
    std::vector<PresetSetting> settings;
};

std::vector<FactoryPreset> factoryPresets();

// Settings every preset starts from before its own.
std::vector<PresetSetting> commonPresetSettings();
