/*
 * The plugin window. It places every control from controlLayout, attaches it to its processor
 * parameter, and records which parameter index it stands for so that hover read-outs and MIDI
 * learn menus can find it. The window keeps a fixed aspect ratio, and its width is clamped to
 * limits derived from the display and the host scale. The chosen width is saved in globalSettings.
 * Child controls keep canvas-unit bounds and are scaled by a transform. A 60 Hz timer drives the
 * lights and the info label. The about and save dialogs share one modal overlay, and preset
 * actions go through the processor and the preset store helpers.
 */
#include "PluginEditor.h"

#include "BinaryData.h"
#include "Palette.h"
#include "PresetMenu.h"
#include "processor/GlobalSettings.h"
#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The coordinate space for all control bounds. The editor's width divided by canvasWidth gives the
// UI scale.
constexpr int canvasWidth = controllayout::canvasWidth;
constexpr int canvasHeight = controllayout::canvasHeight;

// Truncates toward zero, clamped to the int range (a tiny host scale must not overflow).
int truncToInt (double v)
{
    // The negated test also catches NaN, which maps to 0. Any other value at or below the int
    // minimum maps to that minimum.
    if (! (v > (double) std::numeric_limits<int>::min()))
        return std::isnan (v) ? 0 : std::numeric_limits<int>::min();
    if (v >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return (int) v;
}

int heightForWidth (int width)
{
    return truncToInt ((double) ((float) width / QuillmereAudioProcessorEditor::aspectRatio));
}

int widthForHeight (int height)
{
    return truncToInt ((double) ((float) height * QuillmereAudioProcessorEditor::aspectRatio));
}

juce::Font labelFont()
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansRegular_ttf,
                                                                BinaryData::OpenSansRegular_ttfSize))
        .withHeight (36.0f);
}

// Either a right-button press or a press with Ctrl held counts as a request for a context menu.
bool isPopupPress (const juce::MouseEvent& e)
{
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

// The default display lookup. A point that lies on no display gives nullopt, which callers treat
// as no display information.
std::optional<QuillmereAudioProcessorEditor::DisplayArea> desktopDisplayAt (juce::Point<int> point)
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (point))
        return QuillmereAudioProcessorEditor::DisplayArea { display->totalArea, display->userArea };
    return std::nullopt;
}
} // namespace

QuillmereAudioProcessorEditor::QuillmereAudioProcessorEditor (QuillmereAudioProcessor& p, DisplayLookup lookup)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      displayLookup (lookup ? std::move (lookup) : DisplayLookup (desktopDisplayAt))
{
    // The destructor takes the same lock, so teardown waits for any holder of editorLock.
    const juce::ScopedLock lock (editorLock);

    backgroundImage = juce::ImageFileFormat::loadFrom (BinaryData::bg100_png, BinaryData::bg100_pngSize);
    hoveredParameterIndex = noParameter;
    // The canvas size is used until limits are known; the final setSize at the end of the
    // constructor replaces it.
    setSize (canvasWidth, canvasHeight);
    setLookAndFeel (&customLookAndFeel);
    setOpaque (true);
    setPaintingIsUnclipped (true);
    setResizable (false, false);
    // Limits for a host scale of 1. If no display is found, the limits keep their initial values.
    updateSizeLimits (1.0f);

    infoLabel.setFont (labelFont());
    infoLabel.setText (" ", juce::sendNotification);
    infoLabel.setJustificationType (juce::Justification::centredRight);
    infoLabel.setColour (juce::Label::textColourId, Palette::translucentWhite);
    infoLabel.setBounds (1080, 994, 400, 40);

    presetLabel.setFont (labelFont());
    // Shows the upper-cased name of program 0, the same text updatePresetLabel writes.
    presetLabel.setText (audioProcessor.getProgramName (0).toUpperCase(), juce::sendNotification);
    presetLabel.setJustificationType (juce::Justification::centred);
    presetLabel.setColour (juce::Label::textColourId, Palette::translucentWhite);
    presetLabel.setBounds (525, 994, 480, 40);
    // The editor hears the label's mouse events: a press opens the preset menu, and enter and exit
    // change the label's colour.
    presetLabel.addMouseListener (this, false);
    presetLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // A minimum scale of 1 stops the label from squeezing long names horizontally.
    presetLabel.setMinimumHorizontalScale (1.0f);

    previousPresetButton.setBounds (25, 1005, 18, 20);
    nextPresetButton.setBounds (55, 1005, 18, 20);
    previousPresetButton.pointsLeft = true;
    previousPresetButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    nextPresetButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    const auto previousPresetClicked = [this] { loadPreviousPreset(); };
    const auto nextPresetClicked = [this] { loadNextPreset(); };
    previousPresetButton.onClick = previousPresetClicked;
    nextPresetButton.onClick = nextPresetClicked;

    // The mode dial is attached first and shown later with the labels; every other control
    // is placed, shown and attached group by group.
    for (const auto& placement : controlLayout)
    {
        auto& control = controlFor (placement);

        // A sensitivity of zero or less keeps the slider's default. Controls that are not sliders
        // are skipped by the cast.
        if (placement.dragSensitivity > 0)
            if (auto* slider = dynamic_cast<juce::Slider*> (&control))
                slider->setMouseDragSensitivity (placement.dragSensitivity);

        if (placement.kind == ControlKind::verticalSwitch)
            verticalSwitches[(size_t) placement.element].isVertical = true;

        control.setBounds (placement.x, placement.y, placement.width, placement.height);

        if (placement.kind != ControlKind::modeDial)
            addAndMakeVisible (control);

        switch (placement.kind)
        {
            case ControlKind::modeDial:
            case ControlKind::fader:
            case ControlKind::knob:
            case ControlKind::smallKnob:
                // The static casts rely on controlFor returning slider-based widgets for these
                // kinds and buttons for the switch kinds.
                attachSlider (static_cast<juce::Slider&> (control), placement.parameterIndex);
                break;

            case ControlKind::horizontalSwitch:
            case ControlKind::verticalSwitch:
                attachButton (static_cast<juce::Button&> (control), placement.parameterIndex);
                break;

            case ControlKind::light:
            {
                auto& light = lights[(size_t) placement.element];
                light.setValue (0.0f);
                // Lamp 1 is the bipolar one; timerCallback feeds it the LFO output, which ranges
                // -1..1.
                if (placement.element == 1)
                    light.isBipolar = true;
                break;
            }
        }
    }

    // A press on the handle starts a resize in mouseDown, and drags are then handled in mouseDrag.
    cornerHandle.addMouseListener (this, false);
    cornerHandle.setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);

    aboutDialog.setBounds (0, 0, 550, 180);
    // Both dialogs are shown at 1.5 times their size inside the overlay.
    aboutDialog.setTransform (juce::AffineTransform::scale (1.5f));
    inputDialog.setTransform (juce::AffineTransform::scale (1.5f));

    // The overlay starts with the about dialog but stays hidden, because it is added with
    // addChildComponent below.
    modalOverlay.setContent (&aboutDialog);
    modalOverlay.setBounds (0, 0, canvasWidth, canvasHeight);

    // The rate at which the lights and the info label are refreshed.
    startTimerHz (60);

    addAndMakeVisible (infoLabel);
    addAndMakeVisible (presetLabel);
    addAndMakeVisible (previousPresetButton);
    addAndMakeVisible (nextPresetButton);
    addAndMakeVisible (modeDial);
    addAndMakeVisible (cornerHandle);
    // Added last and hidden, so when shown it sits above every other child.
    addChildComponent (modalOverlay);

    // Lives inside the save dialog, between the text field and the buttons.
    saveMessageLabel.setFont (juce::Font (16.0f));
    saveMessageLabel.setJustificationType (juce::Justification::centred);
    saveMessageLabel.setColour (juce::Label::textColourId, Palette::accentOrange);
    saveMessageLabel.setBounds (25, 105, 400, 40);
    // Clicks over the message pass through to the dialog beneath.
    saveMessageLabel.setInterceptsMouseClicks (false, false);

    // -1 means no width has been saved yet, so a default is derived from the display.
    int width = globalSettings.pluginWidth;
    if (width == -1)
        width = getDefaultWidth();

    // Fitted to the limits set by updateSizeLimits (1.0f) above.
    const auto size = fitWidthToLimits (width);
    setSize (size.width, size.height);
    repaint();
}

QuillmereAudioProcessorEditor::~QuillmereAudioProcessorEditor()
{
    // The timer is stopped first so no callback runs during teardown. The empty locked scope waits
    // until no one else holds editorLock before the members are destroyed.
    stopTimer();
    {
        const juce::ScopedLock lock (editorLock);
    }
    // JUCE requires the look-and-feel to be cleared before customLookAndFeel, a member, is
    // destroyed.
    setLookAndFeel (nullptr);
}

// --- Controls ---------------------------------------------------------------------------------

juce::Component& QuillmereAudioProcessorEditor::controlFor (const ControlPlacement& placement)
{
    // element indexes the array that belongs to the placement's kind.
    const auto i = (size_t) placement.element;
    switch (placement.kind)
    {
        case ControlKind::modeDial:         return modeDial;
        case ControlKind::fader:            return faders[i];
        case ControlKind::horizontalSwitch: return switches[i];
        case ControlKind::light:            return lights[i];
        case ControlKind::knob:             return knobs[i];
        case ControlKind::smallKnob:        return smallKnobs[i];
        case ControlKind::verticalSwitch:   return verticalSwitches[i];
    }
    // Reached only for a kind value outside the listed cases.
    return modeDial;
}

void QuillmereAudioProcessorEditor::attachSlider (juce::Slider& slider, int parameterIndex)
{
    // Stored by parameter index, which replaces any earlier attachment for that index. The
    // attachment keeps the slider and the parameter in sync both ways.
    sliderAttachments[(size_t) parameterIndex] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        audioProcessor.parameters, juce::String (parameterIds[parameterIndex]), slider);
    // The editor receives the control's hover and popup presses.
    slider.addMouseListener (this, false);
    // Read by the hover, read-out and MIDI learn code to find the parameter behind a widget.
    componentParameterMap[&slider] = parameterIndex;
}

void QuillmereAudioProcessorEditor::attachButton (juce::Button& button, int parameterIndex)
{
    buttonAttachments[(size_t) parameterIndex] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        audioProcessor.parameters, juce::String (parameterIds[parameterIndex]), button);
    button.addMouseListener (this, false);
    componentParameterMap[&button] = parameterIndex;
}

float QuillmereAudioProcessorEditor::getUiScale() const
{
    // For example, an editor half the canvas width gives a scale of 0.5.
    return (float) getWidth() / (float) canvasWidth;
}

void QuillmereAudioProcessorEditor::applyUiScale (juce::Component& component)
{
    // Bounds stay in canvas units. The transform scales about the parent's origin, so position and
    // size grow or shrink together.
    component.setTransform (juce::AffineTransform::scale (getUiScale()));
}

// --- Size -------------------------------------------------------------------------------------

std::optional<QuillmereAudioProcessorEditor::DisplayArea> QuillmereAudioProcessorEditor::findDisplay() const
{
    // Without a lookup there is no display, and callers fall back.
    return displayLookup ? displayLookup (getPosition()) : std::nullopt;
}

int QuillmereAudioProcessorEditor::getDefaultWidth() const
{
    const auto display = findDisplay();
    if (! display)
        return 1100;

    const int total = display->totalArea.getWidth();
    // No display gives 1100. A 1920-wide display gives max(768, 900) = 900, and a 3000-wide one
    // gives max(1200, 1530) = 1530.
    return std::max (truncToInt (0.4 * (double) total), total >= 2800 ? 1530 : 900);
}

void QuillmereAudioProcessorEditor::updateSizeLimits (float scale)
{
    const auto display = findDisplay();
    // Without a display, or with an unusable scale, the previous limits stay in force.
    if (! display)
        return;

    // A host scale that is not a positive number gives no usable limits.
    if (! (scale > 0.0f) || ! std::isfinite (scale))
        return;

    const int total = display->totalArea.getWidth();
    // The minimum is 800 on displays 2800 or more wide, otherwise 600, divided by the host scale.
    // At scale 2 on a 1920 display this gives 300.
    minWidth = truncToInt ((double) ((float) (total >= 2800 ? 800 : 600) / scale));

    // 90% of the usable display area, turned into unscaled editor units.
    const int rawMaxWidth = truncToInt ((double) display->userArea.getWidth() * 0.9 / (double) scale);
    const int rawMaxHeight = truncToInt ((double) display->userArea.getHeight() * 0.9 / (double) scale);

    maxWidth = rawMaxWidth;
    maxHeight = rawMaxHeight;
    // Passing a huge width through the raw limits gives the largest size that fits both the raw
    // width and the raw height at the fixed aspect ratio. That size becomes the new maximum.
    const auto limits = fitWidthToLimits (99999);
    maxWidth = limits.width;
    maxHeight = limits.height;
}

QuillmereAudioProcessorEditor::Size QuillmereAudioProcessorEditor::fitWidthToLimits (int width) const
{
    // The order matters. The maximum width is applied first, then the maximum height, which may
    // cut the width further. The minimum width is applied last, so it wins whenever the limits
    // conflict.
    int height = heightForWidth (width);

    if (width > maxWidth)
    {
        width = maxWidth;
        height = heightForWidth (maxWidth);
    }

    if (height > maxHeight)
    {
        width = widthForHeight (maxHeight);
        height = maxHeight;
    }

    if (width < minWidth)
    {
        width = minWidth;
        height = heightForWidth (minWidth);
    }

    return { width, height };
}

void QuillmereAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The solid fill covers any strip the stretched image leaves, for example after rounding the
    // height.
    g.fillAll (juce::Colour ((juce::uint8) 36, (juce::uint8) 34, (juce::uint8) 33));

    const float w = (float) getWidth();
    // The image is stretched to the editor's width, with the height kept in canvas proportion,
    // anchored at the top-left.
    g.drawImage (backgroundImage,
                 juce::Rectangle<float> (0.0f, 0.0f, w, w * (float) canvasHeight / (float) canvasWidth),
                 juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop),
                 false);
}

void QuillmereAudioProcessorEditor::resized()
{
    // Only the transforms change; the canvas-unit bounds set in the constructor stay as they are.
    for (const auto& placement : controlLayout)
        applyUiScale (controlFor (placement));

    applyUiScale (infoLabel);
    applyUiScale (presetLabel);
    applyUiScale (previousPresetButton);
    applyUiScale (nextPresetButton);

    // The canvas-sized overlay is scaled by the same factor, so it covers the whole editor.
    modalOverlay.setBounds (0, 0, canvasWidth, canvasHeight);
    applyUiScale (modalOverlay);

    const float s = getUiScale();
    // The handle is sized in editor pixels, not by transform. It is 34 up to scale 1; at scale 1.5
    // it is 51.
    const int corner = s <= 1.0f ? 34 : truncToInt ((double) (34.0f * s));
    cornerHandle.setSize (corner, corner);
    cornerHandle.setBounds (getWidth() - corner, getHeight() - corner, corner, corner);
}

void QuillmereAudioProcessorEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (! isResizing)
        return;

    // The larger of the two drag distances is used, so dragging right or down both grow the
    // editor. For example, starting at 1000 and moving 80 right and 120 down asks for 1120 before
    // fitting.
    const int distance = std::max (e.getDistanceFromDragStartX(), e.getDistanceFromDragStartY());
    const auto size = fitWidthToLimits (resizeStartWidth + distance);
    setSize (size.width, size.height);
}

void QuillmereAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    // Any mouse-up the editor hears ends a resize, but only a real resize saves the width.
    const bool wasResizing = isResizing;
    isResizing = false;
    resizeStartWidth = 0;

    if (wasResizing)
    {
        globalSettings.pluginWidth = getWidth();
        globalSettings.save();
    }
}

void QuillmereAudioProcessorEditor::setScaleFactor (float newScale)
{
    // Zero is the signal from visibilityChanged to re-apply the saved size only, leaving the
    // limits and the base scale alone.
    if (newScale != 0.0f)
    {
        updateSizeLimits (newScale);
        // The base transforms the editor by the scale; a scale that is not a positive number
        // would make it vanish.
        if (newScale > 0.0f && std::isfinite (newScale))
            juce::AudioProcessorEditor::setScaleFactor (newScale);
    }

    // The resize runs later on the message thread. The SafePointer drops the call if the editor
    // has been deleted by then.
    auto applyScaleAsyncCallback = [editor = juce::Component::SafePointer<QuillmereAudioProcessorEditor> (this), newScale]
    {
        if (editor != nullptr)
            editor->applyScaleAsync (newScale);
    };
    juce::MessageManager::callAsync (std::move (applyScaleAsyncCallback));
}

void QuillmereAudioProcessorEditor::applyScaleAsync (float scale)
{
    // With no saved width, the display default is used. For a non-zero scale, the editor's current
    // width, read before the setSize below, is saved.
    int width = globalSettings.pluginWidth;
    if (width == -1)
    {
        width = getDefaultWidth();
        if (scale != 0.0f)
        {
            globalSettings.pluginWidth = getWidth();
            globalSettings.save();
        }
    }

    const auto size = fitWidthToLimits (width);
    setSize (size.width, size.height);
    repaint();
}

void QuillmereAudioProcessorEditor::visibilityChanged()
{
    // Re-applies the saved width without changing the host scale or the limits.
    setScaleFactor (0.0f);
}

void QuillmereAudioProcessorEditor::showResetUiSizeMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&customLookAndFeel);
    // Dismissing the menu gives 0, which the handler ignores.
    menu.addItem (1, "Reset UI Size", true, false);

    auto resetUiSizeMenuCallback = [editor = juce::Component::SafePointer<QuillmereAudioProcessorEditor> (this)] (int result)
    {
        if (editor != nullptr)
            editor->handleResetUiSizeMenuResult (result);
    };
    // Both the deletion check and the SafePointer stop the result from reaching a destroyed
    // editor.
    menu.showMenuAsync (juce::PopupMenu::Options().withDeletionCheck (*this), std::move (resetUiSizeMenuCallback));
}

void QuillmereAudioProcessorEditor::handleResetUiSizeMenuResult (int result)
{
    if (result != 1)
        return;

    // Deliberately not fitted to the limits: the reset always restores the display's default.
    const int width = getDefaultWidth();
    setSize (width, heightForWidth (width));
    globalSettings.pluginWidth = width;
    globalSettings.save();
}

// --- Mouse ------------------------------------------------------------------------------------

bool QuillmereAudioProcessorEditor::isInLogoArea (int x, int y) const
{
    // Two rectangles in canvas units, scaled to the editor's size. At scale 0.5 the maker logo
    // area is x < 225 and y ≤ 70.
    const float s = getUiScale();
    const float fx = (float) x;
    const float fy = (float) y;

    const bool makerLogo = fx < 450.0f * s && fy <= 140.0f * s;
    const bool productLogo = fx >= 1150.0f * s && fx < 1490.0f * s && fy <= 115.0f * s;
    return makerLogo || productLogo;
}

void QuillmereAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    auto* source = e.eventComponent;

    if (isPopupPress (e))
    {
        // A popup press on the background opens the size menu, and one on a mapped control opens
        // the MIDI learn menu. A popup press anywhere else does nothing and goes no further.
        if (source == this)
            showResetUiSizeMenu();
        else if (componentParameterMap.count (source) > 0)
            showMidiLearnMenu (*source);
        return;
    }

    // A plain press on a mapped control takes none of these branches and only reaches the widget
    // itself.
    if (source == &presetLabel)
    {
        showPresetMenuForLabel();
    }
    else if (source == &cornerHandle)
    {
        isResizing = true;
        // The width that mouseDrag adds the drag distance to.
        resizeStartWidth = getWidth();
    }
    else if (source == this && isInLogoArea (e.x, e.y))
    {
        showAboutDialog();
    }
}

void QuillmereAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    // Moves reported by listened child widgets are ignored, so the cursor is only changed over the
    // background.
    if (e.eventComponent != this)
        return;

    setMouseCursor (isInLogoArea (e.x, e.y) ? juce::MouseCursor::PointingHandCursor
                                            : juce::MouseCursor::NormalCursor);
}

void QuillmereAudioProcessorEditor::mouseEnter (const juce::MouseEvent& e)
{
    auto* source = e.eventComponent;

    if (source == &presetLabel)
    {
        // Raises the alpha from 0.53 to about 0.8 while hovered.
        presetLabel.setColour (juce::Label::textColourId, Palette::translucentWhite.withMultipliedAlpha (1.5f));
        return;
    }

    const auto found = componentParameterMap.find (source);
    if (found != componentParameterMap.end())
        hoveredParameterIndex = found->second;
}

void QuillmereAudioProcessorEditor::mouseExit (const juce::MouseEvent& e)
{
    auto* source = e.eventComponent;

    if (source == &presetLabel)
    {
        presetLabel.setColour (juce::Label::textColourId, Palette::translucentWhite);
        return;
    }

    // Only the widget that set the hover clears it: moving straight onto a neighbour may
    // report its enter before this exit.
    const auto found = componentParameterMap.find (source);
    if (found != componentParameterMap.end() && found->second == hoveredParameterIndex)
        hoveredParameterIndex = noParameter;
}

// --- Timer, read-out, label -------------------------------------------------------------------

void QuillmereAudioProcessorEditor::timerCallback()
{
    // Relaxed loads are enough because the values are only displayed. The lamp shows the busiest
    // engine.
    float noteActivity = 0.0f;
    for (const auto& engine : audioProcessor.engines)
        noteActivity = std::max (noteActivity, engine.meterLevel.load (std::memory_order_relaxed));

    lights[0].setValue (noteActivity);
    // Only engine 0's LFO drives the bipolar lamp.
    lights[1].setValue (audioProcessor.engines[0].lfoOutput.load (std::memory_order_relaxed));

    juce::String text;
    // noParameter, or any index out of range, leaves the text empty, which clears the label.
    if (hoveredParameterIndex >= 0 && hoveredParameterIndex < numParameters)
    {
        const int i = hoveredParameterIndex;
        text = juce::String (parameterNames[i]).toUpperCase() + ": "
             + audioProcessor.getParameterText (i, audioProcessor.getParameterNormalised (i));
    }

    // The label is only touched when the text changes, not on every one of the 60 ticks per
    // second.
    if (text != lastInfoText)
    {
        lastInfoText = text;
        infoLabel.setText (text, juce::sendNotificationAsync);
    }
}

void QuillmereAudioProcessorEditor::updatePresetLabel()
{
    presetLabel.setText (audioProcessor.getProgramName (0).toUpperCase(), juce::sendNotification);
}

void QuillmereAudioProcessorEditor::showAboutDialog()
{
    // Swaps the overlay's content back from the save dialog if that was shown last.
    modalOverlay.setContent (&aboutDialog);
    modalOverlay.setVisible (true);
}

// --- MIDI learn -------------------------------------------------------------------------------

juce::PopupMenu QuillmereAudioProcessorEditor::buildMidiLearnMenu (int parameterIndex)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&customLookAndFeel);
    menu.addItem (1, "Midi Learn", true, false);
    // -1 means the parameter has no CC mapping, so the remove item is offered only when a mapping
    // exists.
    if (audioProcessor.findMidiLearnCc (parameterIndex) != -1)
        menu.addItem (2, "Remove Midi Mapping", true, false);
    return menu;
}

void QuillmereAudioProcessorEditor::showMidiLearnMenu (juce::Component& control)
{
    const auto found = componentParameterMap.find (&control);
    if (found == componentParameterMap.end())
        return;

    const int index = found->second;
    // The index is captured now, so the result does not depend on the hover state when the menu
    // closes.
    auto midiLearnMenuCallback = [editor = juce::Component::SafePointer<QuillmereAudioProcessorEditor> (this), index] (int result)
    {
        if (editor != nullptr)
            editor->handleMidiLearnMenuResult (index, result);
    };
    buildMidiLearnMenu (index).showMenuAsync (juce::PopupMenu::Options().withDeletionCheck (*this),
                                              std::move (midiLearnMenuCallback));
}

void QuillmereAudioProcessorEditor::handleMidiLearnMenuResult (int parameterIndex, int result)
{
    // 1 arms learning for this parameter, 2 removes its mapping, and a dismissed menu (0) does
    // nothing.
    if (result == 1)
        audioProcessor.setMidiLearnPending (parameterIndex);
    else if (result == 2)
        audioProcessor.removeMidiLearn (parameterIndex);
}

// --- Presets ----------------------------------------------------------------------------------

void QuillmereAudioProcessorEditor::showPresetMenuForLabel()
{
    using Guard = juce::Component::SafePointer<QuillmereAudioProcessorEditor>;

    // Each callback is guarded, so a menu that outlives the editor calls nothing.
    auto presetLoadedCallback = [editor = Guard (this)] (juce::String category, juce::String name)
    {
        if (editor != nullptr)
            editor->presetLoaded (category, name);
    };
    auto savePresetRequestedCallback = [editor = Guard (this)] (juce::String category)
    {
        if (editor != nullptr)
            editor->showSavePresetDialog (category);
    };
    auto deletePresetCallback = [editor = Guard (this)]
    {
        if (editor != nullptr)
            editor->deleteCurrentPreset();
    };

    showPresetMenu (audioProcessor, &customLookAndFeel, std::move (presetLoadedCallback),
                    std::move (savePresetRequestedCallback), std::move (deletePresetCallback), this);
}

// The label is refreshed from the processor's program name, not from the name passed in.
void QuillmereAudioProcessorEditor::presetLoaded (juce::String category, juce::String)
{
    audioProcessor.currentPresetCategory = category;
    updatePresetLabel();
}

void QuillmereAudioProcessorEditor::deleteCurrentPreset()
{
    // The program name can come from a host project or a preset file; only a name that
    // stays inside the category folder may name a file to delete.
    const auto file = getPresetFile (audioProcessor.currentPresetCategory, audioProcessor.getProgramName (0));
    // An empty File marks a name that getPresetFile refused.
    if (file == juce::File())
        return;

    if (file.existsAsFile())
        file.deleteFile();
}

void QuillmereAudioProcessorEditor::loadNextPreset()
{
    const auto category = audioProcessor.currentPresetCategory;
    // Loads the name that comes after the current program name in this category.
    audioProcessor.loadPreset (category, getNextPresetName (category, audioProcessor.getProgramName (0)));
}

void QuillmereAudioProcessorEditor::loadPreviousPreset()
{
    const auto category = audioProcessor.currentPresetCategory;
    audioProcessor.loadPreset (category, getPreviousPresetName (category, audioProcessor.getProgramName (0)));
}

void QuillmereAudioProcessorEditor::showSavePresetDialog (juce::String category)
{
    auto savePresetDialogCallback = [editor = juce::Component::SafePointer<QuillmereAudioProcessorEditor> (this), category] (juce::String text, int buttonIndex)
    {
        if (editor != nullptr)
            editor->savePresetDialogResult (category, text, buttonIndex);
    };
    // Button 0 is Save and button 1 is Cancel, which is the index savePresetDialogResult checks.
    inputDialog.show ("Save Preset", { "Save", "Cancel" }, std::move (savePresetDialogCallback));

    saveMessageLabel.setText ({}, juce::dontSendNotification);
    // show() rebuilds only the buttons, so the message label is cleared and added again each time.
    inputDialog.addAndMakeVisible (saveMessageLabel);

    modalOverlay.setContent (&inputDialog);
    modalOverlay.setVisible (true);
}

void QuillmereAudioProcessorEditor::savePresetDialogResult (juce::String category, juce::String text, int buttonIndex)
{
    // Cancel, or any index other than 0, skips straight to hiding the overlay with nothing
    // changed.
    if (buttonIndex == 0)
    {
        // A refused name changes nothing, and the dialog stays open to correct it.
        if (text.isEmpty() || getPresetFile (category, text) == juce::File())
        {
            // Keeps the dialog open and names the problem.
            saveMessageLabel.setText (text.isEmpty() ? juce::String ("Please enter a name.") : describeRefusedPresetName(),
                                      juce::dontSendNotification);
            return;
        }

        // Kept so that a failed save can put everything back.
        const auto previousName = audioProcessor.getProgramName (0);
        const auto previousCategory = audioProcessor.currentPresetCategory;

        // The new name goes in first so that the saved state carries it.
        audioProcessor.changeProgramName (0, text);
        audioProcessor.currentPresetCategory = category;

        if (audioProcessor.savePreset (category, text) != PresetSaveResult::accepted)
        {
            // The file could not be written: name, category and label go back, and the dialog
            // stays open to try another name or try again.
            audioProcessor.changeProgramName (0, previousName);
            audioProcessor.currentPresetCategory = previousCategory;
            saveMessageLabel.setText ("Could not write the preset file.", juce::dontSendNotification);
            return;
        }

        // The label changes only after the file has been written.
        updatePresetLabel();
    }

    // Reached after a successful save or a cancel.
    modalOverlay.setVisible (false);
}
