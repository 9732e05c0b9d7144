/*
 * A modal text prompt with a title, one single-line field and a row of buttons that show()
 * rebuilds each time. Each button's click handler captures the callback and its own index. When
 * clicked, it passes the field's current text to that callback. Fonts are loaded once from
 * embedded data. resized() centres the field and the button row whenever the size changes or
 * show() finishes.
 */
#include "InputDialog.h"

#include "BinaryData.h"
#include "Palette.h"

InputDialog::InputDialog()
    : titleFont (juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansLight_ttf,
                                                                       BinaryData::OpenSansLight_ttfSize))
                     .withHeight (24.0f)),
      fieldFont (juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansRegular_ttf,
                                                                       BinaryData::OpenSansRegular_ttfSize))
                     .withHeight (16.0f))
{
    // Fixed size; the field and button positions in resized() are worked out against this width.
    setSize (450, 200);
}

InputDialog::~InputDialog()
{
    buttons.clear();
}

void InputDialog::paint (juce::Graphics& g)
{
    RoundedPanel::paint (g);

    g.setColour (Palette::accentOrange.withAlpha (0.7f));
    g.setFont (titleFont);
    g.drawFittedText (title, 10, 10, getWidth() - 20, 50, juce::Justification::centredTop, 3, 0.0f);
}

void InputDialog::resized()
{
    textEditor.setFont (fieldFont);
    // Centred 400-pixel field: at width 450 its left edge is at 25.
    textEditor.setBounds (getWidth() / 2 - 200, 70, 400, 25);

    const int n = (int) buttons.size();
    if (n < 1)
        return;

    // Buttons are 100 wide with 15 between them. For two buttons: rowWidth = 215 and start = (450
    // - 215) / 2 = 117.5, so the buttons sit at x 117 and 232.
    const int rowWidth = 100 * n + 15 * (n - 1);
    const double start = (getWidth() - rowWidth) / 2.0;
    for (int i = 0; i < n; ++i)
        buttons[(size_t) i]->setBounds ((int) (start + 115 * i), getHeight() - 40, 100, 25);
}

void InputDialog::show (juce::String newTitle, std::vector<juce::String> labels, Callback newCallback)
{
    title = newTitle;
    callback = newCallback;

    // Deletes the previous row's buttons, which also removes them from this component.
    buttons.clear();

    for (size_t i = 0; i < labels.size(); ++i)
    {
        auto button = std::make_unique<juce::TextButton> (labels[i]);
        const int index = (int) i;
        // The handler keeps its own copy of newCallback, so replacing the callback member later
        // does not change what an existing button reports.
        button->onClick = [dialog = this, buttonCallback = newCallback, index]
        {
            // Work on copies: the callback may rebuild the row and so delete this button
            // together with this very lambda.
            const auto text = dialog->textEditor.getText();
            const auto report = buttonCallback;
            if (report)
                report (text, index);
        };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    textEditor.clear();
    addAndMakeVisible (textEditor);
    textEditor.setMultiLine (false, true);

    // Lays out the new row at once, because adding children does not call resized().
    resized();
}
