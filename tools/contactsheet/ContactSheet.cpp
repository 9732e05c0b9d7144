// Lays the editor's custom widgets out in all their states, with both dialogs, and writes
// the picture as a PNG. Needs no display.

#include "editor/AboutDialog.h"
#include "editor/CornerHandleVw.h"
#include "editor/CustomLookAndFeel.h"
#include "editor/InputDialog.h"
#include "editor/LightIndicator.h"
#include "editor/ModalOverlay.h"
#include "editor/ModeDial.h"
#include "editor/RotaryKnobSmall.h"
#include "editor/RotaryKnobVw.h"
#include "editor/SliderQuillmere.h"
#include "editor/ToggleBitmapSwitch.h"
#include "editor/TriangleButton.h"

#include "BinaryData.h"

#include <iostream>
#include <memory>
#include <vector>

namespace
{
// The constructor places every widget as a child at a fixed position, and paint draws all the
// captions itself, so a single snapshot of this component captures the whole sheet. Widgets made
// by the helpers live in owned, and the dialogs and overlay are members.
class Sheet : public juce::Component
{
public:
    Sheet()
    {
        // The look-and-feel is set on the sheet itself, so every child without its own
        // look-and-feel draws with it.
        setLookAndFeel (&lookAndFeel);
        // The caption font is built from the embedded Open Sans data, so captions do not depend on
        // the fonts installed on the machine.
        captionFont = juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansRegular_ttf,
                                                                            BinaryData::OpenSansRegular_ttfSize))
                          .withHeight (13.0f);
        // main snapshots the local bounds, so anything placed outside 1500 x 1180 would be cut
        // off.
        setSize (1500, 1180);

        int x = 20;
        // Each large knob moves x right by 90 and each small knob by 70. After the six large knobs
        // x is 560.
        const double values[] = { 0.0, 0.25, 0.5, 0.75, 1.0 };

        // Large knobs.
        for (double v : values)
            addKnob<RotaryKnobVw> (x, 40, 68, 80, v, false), x += 90;
        // The sixth knob of each group is shown hovered at 0.5, and its caption reads "hover"
        // instead of the value.
        addKnob<RotaryKnobVw> (x, 40, 68, 80, 0.5, true);
        x += 90;
        // Small knobs.
        for (double v : values)
            addKnob<RotaryKnobSmall> (x, 40, 48, 48, v, false), x += 70;
        addKnob<RotaryKnobSmall> (x, 40, 48, 48, 0.5, true);

        // Faders.
        x = 20;
        // Three faders plus a hovered one step x by 95 each, leaving x at 305, and then 110 more
        // to 415.
        for (double v : { 0.0, 0.5, 1.0 })
            addKnob<SliderQuillmere> (x, 170, 80, 289, v, false), x += 95;
        addKnob<SliderQuillmere> (x, 170, 80, 289, 0.5, true);
        x += 110;

        // Mode dial, one per mode, in two rows of three.
        for (int m = 0; m < 6; ++m)
            addKnob<ModeDial> (x + (m % 3) * 160, 170 + (m / 3) * 170, 141, 141, m / 5.0, false,
                               juce::String::charToString ((juce::juce_wchar) ('A' + m)));
        // The mode dials take the values m / 5.0 (0, 0.2 … 1) with labels A to F. Three 160-pixel
        // columns starting at 415 end at 876, so the switches start at x = 915.
        x += 500;

        // Switches.
        addSwitch (x, 170, false, false);
        // Horizontal switches are 84 x 50 and vertical ones 50 x 60. A 110-pixel column step and a
        // 90-pixel row step leave room for the caption under each.
        addSwitch (x + 110, 170, false, true);
        addSwitch (x, 260, true, false);
        addSwitch (x + 110, 260, true, true);

        // Lamps.
        int lx = x;
        // Unipolar lamps are given 0, 0.5, 1 and 2, and bipolar lamps −1, 0 and 1, each 60 pixels
        // apart.
        for (float v : { 0.0f, 0.5f, 1.0f, 2.0f })
            addLamp (lx, 380, v, false), lx += 60;
        lx = x;
        for (float v : { -1.0f, 0.0f, 1.0f })
            addLamp (lx, 440, v, true), lx += 60;

        // Arrows and the corner handle.
        int ax = 20;
        // There are four arrows: left and right, each in its normal and hover state. setState
        // forces the drawn state without a mouse.
        for (bool left : { true, false })
            for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver })
            {
                auto arrow = std::make_unique<TriangleButton>();
                arrow->pointsLeft = left;
                arrow->setBounds (ax, 510, 18, 20);
                arrow->setState (state);
                addAndMakeVisible (*arrow);
                addCaption (ax - 10, 535, 60, state == juce::Button::buttonOver ? "hover" : "normal");
                owned.push_back (std::move (arrow));
                ax += 60;
            }
        for (bool highlighted : { false, true })
        {
            auto handle = std::make_unique<CornerHandleVw>();
            handle->highlighted = highlighted;
            handle->setTopLeftPosition (ax, 505);
            addAndMakeVisible (*handle);
            addCaption (ax - 10, 540, 70, highlighted ? "highlighted" : "handle");
            owned.push_back (std::move (handle));
            ax += 80;
        }

        // About dialog inside a dimming overlay that lies over a few widgets.
        auto backdrop = std::make_unique<juce::Component>();
        // The knobs are children of the backdrop, so giving the overlay the backdrop's bounds
        // covers exactly those widgets.
        backdrop->setBounds (20, 580, 900, 360);
        addAndMakeVisible (*backdrop);
        for (int i = 0; i < 8; ++i)
        {
            auto knob = std::make_unique<RotaryKnobVw>();
            knob->setValue (i / 7.0, juce::dontSendNotification);
            knob->setBounds (20 + i * 110, 20, 68, 80);
            backdrop->addAndMakeVisible (*knob);
            owned.push_back (std::move (knob));
        }
        about.setBounds (0, 0, 550, 180);
        // Hover is set directly so the snapshot shows the hovered link without a mouse.
        about.linkButton.isHovered = true;
        overlay.setContent (&about);
        overlay.setBounds (backdrop->getBounds());
        addCaption (20, 942, 600, "About dialog in the overlay (link hovered); right: link not hovered");
        // The backdrop is moved into owned only after its bounds were read, because the pointer is
        // empty after the move.
        owned.push_back (std::move (backdrop));

        // A second about dialog, outside the overlay with its link not hovered, for comparison.
        plainAbout.setBounds (940, 580, 550, 180);
        addAndMakeVisible (plainAbout);

        // Input dialog as the editor shows it, with typed text.
        // Added first so that the typed text takes the look-and-feel's text colour.
        input.setTopLeftPosition (20, 970);
        addAndMakeVisible (input);
        // The callback does nothing, because nothing is ever clicked on the sheet.
        input.show ("Save Preset", { "Save", "Cancel" }, [] (juce::String, int) {});
        input.textEditor.setText ("Deep Kick 02");
        addCaption (480, 970, 400, "Input dialog at 450 x 200 (unscaled)");

        // Last, as in the editor: the overlay brings itself to the front when it paints.
        addAndMakeVisible (overlay);
    }

    // Children are detached and the look-and-feel is cleared before the members are destroyed.
    // JUCE asserts when a look-and-feel is deleted while a component still uses it.
    ~Sheet() override
    {
        removeAllChildren();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour ((juce::uint8) 35, (juce::uint8) 33, (juce::uint8) 32));
        g.setFont (captionFont);
        g.setColour (juce::Colour ((juce::uint8) 160, (juce::uint8) 157, (juce::uint8) 147));
        // Captions are painted beneath the children, centred at the top of their box and wrapped
        // to at most two lines.
        for (const auto& c : captions)
            g.drawFittedText (c.text, c.area, juce::Justification::centredTop, 2);
        g.drawText ("Large knobs 0 .. 1, hovered at 0.5   |   small knobs 0 .. 1, hovered at 0.5", 20, 8, 900, 20,
                    juce::Justification::left);
        g.drawText ("Faders 0, 0.5, 1, hovered   |   mode dial A..F   |   switches off/on   |   lamps", 20, 145,
                    900, 20, juce::Justification::left);
    }

private:
    struct Caption { juce::Rectangle<int> area; juce::String text; };

    // Widget must offer setValue (double, NotificationType) and a hovered field. The caption sits
    // 2 pixels below the widget and is 20 pixels wider.
    template <typename Widget>
    void addKnob (int x, int y, int w, int h, double value, bool hovered, juce::String label = {})
    {
        auto widget = std::make_unique<Widget>();
        widget->setValue (value, juce::dontSendNotification);
        widget->hovered = hovered;
        widget->setBounds (x, y, w, h);
        addAndMakeVisible (*widget);
        if (label.isEmpty())
            label = hovered ? juce::String ("hover") : juce::String (value, 2);
        addCaption (x - 10, y + h + 2, w + 20, label);
        owned.push_back (std::move (widget));
    }

    void addSwitch (int x, int y, bool vertical, bool on)
    {
        auto toggle = std::make_unique<ToggleBitmapSwitch>();
        toggle->isVertical = vertical;
        toggle->setToggleState (on, juce::dontSendNotification);
        toggle->setBounds (x, y, vertical ? 50 : 84, vertical ? 60 : 50);
        addAndMakeVisible (*toggle);
        addCaption (x - 10, y + toggle->getHeight() + 2, 100, on ? "on" : "off");
        owned.push_back (std::move (toggle));
    }

    void addLamp (int x, int y, float value, bool bipolar)
    {
        auto lamp = std::make_unique<LightIndicator>();
        lamp->isBipolar = bipolar;
        lamp->setBounds (x, y, 24, 24);
        lamp->setValue (value);
        addAndMakeVisible (*lamp);
        // A bipolar lamp at −1 is captioned "bi -1.0".
        addCaption (x - 15, y + 26, 54, (bipolar ? "bi " : "") + juce::String (value, 1));
        owned.push_back (std::move (lamp));
    }

    void addCaption (int x, int y, int w, const juce::String& text)
    {
        // Each box is 30 pixels high, enough for two lines of the 13-pixel caption font.
        captions.push_back ({ { x, y, w, 30 }, text });
    }

    // The look-and-feel is declared first, so it is destroyed last, after every widget member.
    CustomLookAndFeel lookAndFeel;
    juce::Font captionFont;
    std::vector<Caption> captions;
    // owned is declared before the overlay and dialogs, so it is destroyed after them.
    std::vector<std::unique_ptr<juce::Component>> owned;
    ModalOverlay overlay;
    AboutDialog about;
    AboutDialog plainAbout;
    InputDialog input;
};
} // namespace

// quillmere_contactsheet [output.png [scale [x y w h]]]: the optional scale and area give a
// magnified detail of the sheet.
int main (int argc, char* argv[])
{
    // The GUI initialiser lets components, fonts and snapshots be created, although no window is
    // ever shown.
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "contactsheet.png");
    // A scale that does not parse gives 0, which falls back to 1 at the snapshot.
    const float scale = argc > 2 ? juce::String (argv[2]).getFloatValue() : 1.0f;

    juce::Image image;
    {
        // The sheet lives only inside this block, so it and its look-and-feel are torn down before
        // the file is written. The image survives the block.
        Sheet sheet;
        auto area = sheet.getLocalBounds();
        // The area is used only when all four numbers are given. With scale 3, the area 0 0 400
        // 200 yields a 1200 x 600 image.
        if (argc > 6)
            area = { juce::String (argv[3]).getIntValue(), juce::String (argv[4]).getIntValue(),
                     juce::String (argv[5]).getIntValue(), juce::String (argv[6]).getIntValue() };
        image = sheet.createComponentSnapshot (area, true, scale > 0.0f ? scale : 1.0f);
    }

    // The old file is deleted because FileOutputStream appends to an existing file.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << output.getFullPathName() << "\n";
    return 0;
}
