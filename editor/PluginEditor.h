#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "AboutDialog.h"
#include "ControlLayout.h"
#include "CornerHandleVw.h"
#include "CustomLookAndFeel.h"
#include "InputDialog.h"
#include "LightIndicator.h"
#include "ModalOverlay.h"
#include "ModeDial.h"
#include "RotaryKnobSmall.h"
#include "RotaryKnobVw.h"
#include "SliderQuillmere.h"
#include "ToggleBitmapSwitch.h"
#include "TriangleButton.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QuillmereAudioProcessor;

// The plug-in window: a bitmap skin on a 1530 x 1050 design canvas, scaled as a whole to the
// editor's width, with every parameter's control, two lamps, the hover read-out, the preset
// label with its menu and arrows, and the corner handle that resizes it.
//
// The members are public so that tests can look at the layout and state directly.
class QuillmereAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::Timer
{
public:
    // The two areas of the display that set the editor's size, in logical pixels.
    struct DisplayArea
    {
        juce::Rectangle<int> totalArea;
        juce::Rectangle<int> userArea;
    };

    // Finds the display for a logical desktop point; nothing when the system reports none.
    // The default asks juce::Desktop; tests pass their own.
    using DisplayLookup = std::function<std::optional<DisplayArea> (juce::Point<int>)>;

    struct Size
    {
        int width;
        int height;
    };

    explicit QuillmereAudioProcessorEditor (QuillmereAudioProcessor& processor,
                                            DisplayLookup displayLookup = {});
    ~QuillmereAudioProcessorEditor() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void setScaleFactor (float newScale) override;
    void timerCallback() override;

    // --- Controls
    void attachSlider (juce::Slider& slider, int parameterIndex);
    void attachButton (juce::Button& button, int parameterIndex);
    juce::Component& controlFor (const ControlPlacement& placement);
    float getUiScale() const;
    void applyUiScale (juce::Component& component);

    // --- Size
    int getDefaultWidth() const;
    void updateSizeLimits (float scale);
    Size fitWidthToLimits (int width) const;
    void applyScaleAsync (float scale);
    void showResetUiSizeMenu();
    void handleResetUiSizeMenuResult (int result);
    bool isInLogoArea (int x, int y) const;

    // --- Read-out, label, dialogs
    void updatePresetLabel();
    void showAboutDialog();

    // --- MIDI learn
    void showMidiLearnMenu (juce::Component& control);
    juce::PopupMenu buildMidiLearnMenu (int parameterIndex);
    void handleMidiLearnMenuResult (int parameterIndex, int result);

    // --- Presets
    void showPresetMenuForLabel();
    void presetLoaded (juce::String category, juce::String name);
    void deleteCurrentPreset();
    void loadNextPreset();
    void loadPreviousPreset();
    void showSavePresetDialog (juce::String category);
    void savePresetDialogResult (juce::String category, juce::String text, int buttonIndex);

    // --- Members, in construction order
    QuillmereAudioProcessor& audioProcessor;
    int hoveredParameterIndex = 51;
    juce::CriticalSection editorLock;
    CustomLookAndFeel customLookAndFeel;
    std::map<juce::Component*, int> componentParameterMap;
    bool isResizing = false;
    int resizeStartWidth = 0;
    int minWidth = 800;
    int maxWidth = 4000;
    int maxHeight = 3000;
    CornerHandleVw cornerHandle;
    ModeDial modeDial;
    std::array<SliderQuillmere, 8> faders;
    std::array<ToggleBitmapSwitch, 6> switches;
    std::array<LightIndicator, 2> lights;
    std::array<RotaryKnobVw, 11> knobs;
    std::array<RotaryKnobSmall, 21> smallKnobs;
    std::array<ToggleBitmapSwitch, 4> verticalSwitches;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 51> sliderAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 51> buttonAttachments;
    juce::Image backgroundImage;
    InputDialog inputDialog;
    juce::Label infoLabel;
    juce::Label presetLabel;
    ModalOverlay modalOverlay;
    AboutDialog aboutDialog;
    TriangleButton previousPresetButton;
    TriangleButton nextPresetButton;
    juce::String lastInfoText;

    // Why the save dialog refused a name; shown inside the dialog, below the text field.
    juce::Label saveMessageLabel;
    DisplayLookup displayLookup;

    static constexpr float aspectRatio = 1.4571428f;

private:
    std::optional<DisplayArea> findDisplay() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereAudioProcessorEditor)
};
