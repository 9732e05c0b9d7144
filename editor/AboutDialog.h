#pragma once

#include "LabelButton.h"

// Product name, version and maker on the left, with a link to the maker's web site.
class AboutDialog : public juce::Component
{
public:
    AboutDialog();
    ~AboutDialog() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label titleLabel { juce::String(), juce::String() };
    LabelButton linkButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutDialog)
};
