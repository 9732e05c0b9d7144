/*
 * Builds the about panel: a title label in the embedded light face and a link button that opens
 * the web address in the default browser. resized places both in the left half, and paint draws a
 * dark rounded backdrop with a divider down the middle.
 */
#include "AboutDialog.h"

#include "BinaryData.h"

AboutDialog::AboutDialog()
{
    // The typeface is built from the embedded font data on every construction.
    const auto light = juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansLight_ttf,
                                                                BinaryData::OpenSansLight_ttfSize);
    titleLabel.setFont (juce::Font (light).withHeight (24.0f));
    // The "\n" splits name and version from the maker line, so the label needs two lines of its
    // 50-pixel height.
    titleLabel.setText (juce::String ("Quillmere") + " " + "1.2.6" + "\n" + "Designed by " + "Velmont Works",
                        juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);

    linkButton.setColour (juce::Label::textColourId, juce::Colours::white);
    linkButton.setButtonText (QUILLMERE_COMPANY_URL);
    addAndMakeVisible (linkButton);
    linkButton.onClick = [] { juce::URL (QUILLMERE_COMPANY_URL).launchInDefaultBrowser(); };
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.setColour (juce::Colour::fromFloatRGBA (0.1f, 0.1f, 0.1f, 1.0f));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 5.0f);

    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawLine ((float) (w / 2), 10.0f, (float) (w / 2), (float) (h - 10), 2.0f);
}

void AboutDialog::resized()
{
    const int half = getWidth() / 2;
    // Both stay in the left half: at width 600, half is 300, the label spans x 10 to 290 and the
    // button spans x 30 to 270.
    titleLabel.setBounds (10, 30, half - 20, 50);
    linkButton.setBounds (30, 100, half - 60, 24);
}
