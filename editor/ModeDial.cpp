/*
 * A rotary slider over 0..1 that draws two bitmaps, each at half its pixel size. The shadow stays
 * still and the dial is turned to one of six angles chosen from the current value.
 */
#include "ModeDial.h"

#include "BinaryData.h"

ModeDial::ModeDial()
{
    dialImage = juce::ImageFileFormat::loadFrom (BinaryData::Dial_png, BinaryData::Dial_pngSize);
    shadowImage = juce::ImageFileFormat::loadFrom (BinaryData::DialBlur_png, BinaryData::DialBlur_pngSize);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0, 0.0);
    setMouseDragSensitivity (200);
}

ModeDial::~ModeDial() = default;

void ModeDial::paint (juce::Graphics& g)
{
    const int sw = shadowImage.getWidth();
    const int sh = shadowImage.getHeight();
    // The shadow is drawn before the rotation is added, so it never turns.
    g.drawImage (shadowImage, 0, 0, sw / 2, sh / 2, 0, 0, sw, sh, false);

    // Same rule as the engine's mode letters, so the dial always shows the mode that plays.
    const int mode = (int) (getValue() * 5.999);
    // Multiplying by 5.999 makes a value of 1.0 give mode 5, not 6. The angle then steps 0.6
    // radians per mode, from 2.5 at mode 0 down to -0.5 at mode 5.
    const float angle = (float) (2.5 - 0.6 * mode);

    // The rotation pivots at (62, 62), in the component's own coordinates.
    g.addTransform (juce::AffineTransform::rotation (angle, 62.0f, 62.0f));
    const int dw = dialImage.getWidth();
    const int dh = dialImage.getHeight();
    g.drawImage (dialImage, 0, 0, dw / 2, dh / 2, 0, 0, dw, dh, false);
}
