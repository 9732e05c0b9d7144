/*
 * Picks the horizontal or vertical filmstrip according to isVertical and draws the frame that
 * matches the toggle state; highlight and press are ignored.
 */
#include "ToggleBitmapSwitch.h"

#include "BinaryData.h"

ToggleBitmapSwitch::ToggleBitmapSwitch()
{
    isVertical = false;
    horizontalStrip = juce::ImageFileFormat::loadFrom (BinaryData::SlideSwitch_png, BinaryData::SlideSwitch_pngSize);
    verticalStrip = juce::ImageFileFormat::loadFrom (BinaryData::SlideSwitchVertical_png,
                                                     BinaryData::SlideSwitchVertical_pngSize);
}

ToggleBitmapSwitch::~ToggleBitmapSwitch() = default;

void ToggleBitmapSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    const juce::Image& strip = isVertical ? verticalStrip : horizontalStrip;
    const int iw = strip.getWidth();
    // Each frame is half the strip's height and is drawn at half its pixel size, so a 100 x 200
    // strip shows a 50 x 50 switch.
    const int frameHeight = strip.getHeight() / 2;
    const int sourceY = getToggleState() ? frameHeight : 0;
    g.drawImage (strip, 0, 0, iw / 2, frameHeight / 2, 0, sourceY, iw, frameHeight, false);
}
