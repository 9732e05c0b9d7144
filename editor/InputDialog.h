#pragma once

#include "RoundedPanel.h"

#include <functional>
#include <memory>
#include <vector>

// Asks for one line of text: a title, a text field and a row of buttons. A button press
// reports the typed text and the button's index; hiding the dialog is the callback's job.
class InputDialog : public RoundedPanel
{
public:
    using Callback = std::function<void (juce::String, int)>;

    InputDialog();
    ~InputDialog() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Sets the title and builds a new button row; the text field starts empty. Does not put
    // the dialog on screen.
    void show (juce::String newTitle, std::vector<juce::String> labels, Callback newCallback);

    juce::String title;
    Callback callback;
    juce::TextEditor textEditor { juce::String(), 0 };
    std::vector<std::unique_ptr<juce::TextButton>> buttons;

private:
    // Made once from the embedded data rather than at every paint and layout.
    juce::Font titleFont;
    juce::Font fieldFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputDialog)
};
