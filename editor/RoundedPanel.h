#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A dark rounded rectangle with an outline; the body of the editor's dialogs.
class RoundedPanel : public juce::Component
{
public:
    RoundedPanel();
    ~RoundedPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Colour outlineColour;
    // Also the inset of the filled rectangle, so the outline stays inside the bounds.
    double outlineThickness = 1.5;
    double cornerSize = 10.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedPanel)
};
