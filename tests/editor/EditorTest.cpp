// The editor window: construction, control layout, size rules, mouse routing, read-out, MIDI-learn
// menu and preset menu. Popup menus that really open need a display (the tests run under Xvfb);
// those tests skip without one.
#include "WidgetTestHelpers.h"
#include "XlibSetup.h"
#include "plugin/TestHome.h"

#include "editor/Palette.h"
#include "editor/PluginEditor.h"
#include "editor/PresetMenu.h"
#include "processor/GlobalSettings.h"
#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

namespace juce
{
// JUCE's own message pump step (Linux); lets the tests deliver posted messages.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using Editor = QuillmereAudioProcessorEditor;

// Before main, so before JUCE's first X call in any test of this program.
const bool xlibPrepared = xlibsetup::prepare();

// Delivers pending JUCE messages until the system queue is empty, capped at 1000 dispatches so a
// message that keeps posting itself cannot hang a test. Tests call it after actions whose effects
// arrive as posted messages, such as a reapplied window size or the callback of a dismissed menu.
void pumpMessages()
{
    // With true as the argument, the dispatch returns false once nothing is pending, which ends
    // the loop before the cap.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Both checks are needed. An unset DISPLAY means there is no X server at all. Even with one set,
// popup menus and windows only open when JUCE reports a primary display.
bool haveDisplay()
{
    return std::getenv ("DISPLAY") != nullptr && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// Returns a display lookup that ignores the point it is asked about and always reports one display
// at the origin. The total area and the smaller user area are given separately: the default width
// follows the total width, while the size limits come from the user area.
Editor::DisplayLookup fakeDisplay (int totalWidth, int totalHeight, int userWidth, int userHeight)
{
    return [=] (juce::Point<int>) -> std::optional<Editor::DisplayArea>
    {
        return Editor::DisplayArea { { 0, 0, totalWidth, totalHeight }, { 0, 0, userWidth, userHeight } };
    };
}

// A lookup that never finds a display. The editor then keeps the fallback limits 800, 4000 and
// 3000 and the fallback default width 1100, as the size tests below check.
Editor::DisplayLookup noDisplay()
{
    return [] (juce::Point<int>) -> std::optional<Editor::DisplayArea> { return std::nullopt; };
}

// Builds a synthetic event from the main mouse source, with the target as both the event component
// and the originator. Position and downPosition are therefore in the target's own coordinates. The
// event has pressure 1, a click count of 1 and no drag flag.
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                             juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                             juce::Point<float> downPosition = {})
{
    // The event and its press share one timestamp, so these synthetic events carry no time gap
    // between press and event.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &target, &target, now, downPosition, now, 1, false);
}

// Each test gets a scratch home folder for settings and presets, and a fresh processor. The global
// stored width is reset around the test, so no test inherits a window width stored by another.
struct EditorFixture : widgettest::GuiFixture
{
    // Declared before the processor, so it is destroyed after it and the scratch folders still
    // exist while the processor is torn down.
    ScopedTestHome home;
    std::unique_ptr<QuillmereAudioProcessor> processor;

    void SetUp() override
    {
        // -1 is the "no width stored" value, which the size tests read back unchanged.
        globalSettings.pluginWidth = -1;
        processor = std::make_unique<QuillmereAudioProcessor>();
        // Reset again after construction, so each test starts from -1 whatever the processor's
        // constructor leaves in the global.
        globalSettings.pluginWidth = -1;
    }

    void TearDown() override
    {
        // Open menus are closed and their queued callbacks are delivered while the processor still
        // exists. Without this, a callback left over from a test could run after the processor is
        // gone.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages();
        processor.reset();
        globalSettings.pluginWidth = -1;
    }

    // Constructs the editor directly rather than through the processor, so the processor does not
    // know it as its active editor. The lookup replaces the real screen query, which keeps the
    // size results independent of the machine running the tests.
    std::unique_ptr<Editor> makeEditor (Editor::DisplayLookup display = noDisplay())
    {
        return std::make_unique<Editor> (*processor, std::move (display));
    }

    // As a host opens it: the processor then knows it as its active editor.
    std::unique_ptr<Editor> openEditor()
    {
        // createEditorIfNeeded hands back a new editor that the caller must delete, hence the
        // unique_ptr returned below.
        auto* editor = dynamic_cast<Editor*> (processor->createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);
        EXPECT_EQ (processor->getActiveEditor(), editor);
        return std::unique_ptr<Editor> (editor);
    }

    // The file the editor writes the stored width into. The size tests delete it and then check
    // whether it reappears.
    juce::File settingsFile() const { return home.productFolder().getChildFile ("Settings.json"); }

    juce::RangedAudioParameter& parameter (int index)
    {
        // Looks the parameter up by its id from parameterIds. An index therefore means the
        // processor's parameter order, the same numbering componentParameterMap and controlLayout
        // use.
        return *processor->parameters.getParameter (parameterIds[index]);
    }
};

// --- Construction --------------------------------------------------------------------------------

TEST_F (EditorFixture, ConstructionBindsEveryParameterOnceAndStartsIdle)
{
    // Set before opening, so the test checks that the preset label takes the program name, in
    // capitals, at construction.
    processor->changeProgramName (0, "Berlin Club Kick");
    auto editor = openEditor();

    // Collecting the mapped indices into a set proves that the 51 map entries are 51 distinct
    // parameters covering 0 through 50. So each parameter has exactly one control.
    std::set<int> values;
    for (const auto& [component, index] : editor->componentParameterMap)
        values.insert (index);
    EXPECT_EQ (editor->componentParameterMap.size(), 51u);
    EXPECT_EQ (values.size(), 51u);
    EXPECT_EQ (*values.begin(), 0);
    EXPECT_EQ (*values.rbegin(), 50);

    // Parameters driven by switches get a button attachment and every other parameter a slider
    // attachment. For each index exactly one of the two pointers is set.
    const std::set<int> buttonBound { 6, 9, 10, 28, 34, 35, 47, 48, 49, 50 };
    for (int i = 0; i < numParameters; ++i)
    {
        const bool isButton = buttonBound.count (i) > 0;
        EXPECT_EQ (editor->sliderAttachments[(size_t) i] != nullptr, ! isButton) << i;
        EXPECT_EQ (editor->buttonAttachments[(size_t) i] != nullptr, isButton) << i;
    }

    // 51 is one past the last parameter index 50; it is the value meaning that nothing is hovered.
    EXPECT_EQ (editor->hoveredParameterIndex, 51);
    EXPECT_FALSE (editor->modalOverlay.isVisible());
    // The overlay is built holding the About dialog. The input dialog has no parent until a save
    // dialog is shown.
    EXPECT_EQ (editor->modalOverlay.content, &editor->aboutDialog);
    EXPECT_EQ (editor->aboutDialog.getParentComponent(), &editor->modalOverlay);
    EXPECT_EQ (editor->inputDialog.getParentComponent(), nullptr);
    EXPECT_EQ (editor->presetLabel.getText(), "BERLIN CLUB KICK");
    // A single space, not an empty string: this blank stays until a first read-out has been shown.
    EXPECT_EQ (editor->infoLabel.getText(), " ");
    EXPECT_EQ (editor->lights[0].level, 0.0f);
    EXPECT_FALSE (editor->lights[0].isBipolar);
    EXPECT_TRUE (editor->lights[1].isBipolar);
    // Faders differ in drag sensitivity: fader 0 needs 800 pixels for its full range and fader 1
    // needs 250.
    EXPECT_EQ (editor->faders[0].getMouseDragSensitivity(), 800);
    EXPECT_EQ (editor->faders[1].getMouseDragSensitivity(), 250);
    EXPECT_EQ (editor->modeDial.getMouseDragSensitivity(), 200);
    for (auto& s : editor->verticalSwitches)
        EXPECT_TRUE (s.isVertical);
    for (auto& s : editor->switches)
        EXPECT_FALSE (s.isVertical);
    // A 16 ms timer drives the read-out and the lamps. The tests below call timerCallback directly
    // instead of waiting for it.
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 16);
    EXPECT_EQ (&editor->getLookAndFeel(), &editor->customLookAndFeel);
    EXPECT_TRUE (editor->isOpaque());
}

TEST_F (EditorFixture, ChildrenLieInTheirOrderBottomToTop)
{
    auto editor = makeEditor();

    // In JUCE the child order is the z-order: index 0 is painted first, so the modal overlay,
    // added last, lies over every control.
    std::vector<juce::Component*> expected;
    for (auto& c : editor->faders) expected.push_back (&c);
    for (auto& c : editor->switches) expected.push_back (&c);
    for (auto& c : editor->lights) expected.push_back (&c);
    for (auto& c : editor->knobs) expected.push_back (&c);
    for (auto& c : editor->smallKnobs) expected.push_back (&c);
    for (auto& c : editor->verticalSwitches) expected.push_back (&c);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &editor->infoLabel, &editor->presetLabel, &editor->previousPresetButton, &editor->nextPresetButton,
             &editor->modeDial, &editor->cornerHandle, &editor->modalOverlay })
        expected.push_back (c);

    ASSERT_EQ ((size_t) editor->getNumChildComponents(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (editor->getChildComponent ((int) i), expected[i]) << i;

    // The last entry, the modal overlay, is left out of the loop because it starts hidden.
    for (size_t i = 0; i + 1 < expected.size(); ++i)
        EXPECT_TRUE (expected[i]->isVisible()) << i;
}

TEST_F (EditorFixture, LabelsArrowsHandleAndDialogsGetTheirSetUp)
{
    processor->changeProgramName (0, "Deep Tom");
    auto editor = makeEditor();

    // The editor resizes itself through cornerHandle, so JUCE's own resizable corner must stay
    // absent.
    EXPECT_FALSE (editor->isResizable());
    EXPECT_EQ (editor->resizableCorner, nullptr);

    struct LabelCase { juce::Label* label; juce::Rectangle<int> bounds; juce::Justification justification; juce::String text; };
    // Both labels share font, height and colour, and differ in bounds, justification and text. The
    // preset label starts with the capitalised program name, the info label with the single-space
    // blank.
    for (const auto& c : { LabelCase { &editor->infoLabel, { 1080, 994, 400, 40 }, juce::Justification::centredRight, " " },
                           LabelCase { &editor->presetLabel, { 525, 994, 480, 40 }, juce::Justification::centred, "DEEP TOM" } })
    {
        EXPECT_EQ (c.label->getBounds(), c.bounds);
        EXPECT_EQ (c.label->getJustificationType(), c.justification);
        EXPECT_EQ (c.label->getText(), c.text);
        EXPECT_EQ (c.label->getFont().getHeight(), 36.0f);
        EXPECT_EQ (c.label->getFont().getTypefacePtr()->getName(), "Open Sans");
        EXPECT_EQ (c.label->findColour (juce::Label::textColourId), Palette::translucentWhite);
    }
    // A minimum horizontal scale of 1 means the label never squeezes its text to fit its width.
    EXPECT_EQ (editor->presetLabel.getMinimumHorizontalScale(), 1.0f);

    const juce::MouseCursor hand (juce::MouseCursor::PointingHandCursor);
    EXPECT_TRUE (editor->presetLabel.getMouseCursor() == hand);
    EXPECT_TRUE (editor->previousPresetButton.getMouseCursor() == hand);
    EXPECT_TRUE (editor->nextPresetButton.getMouseCursor() == hand);
    EXPECT_TRUE (editor->cornerHandle.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor));

    // The arrows lie in design coordinates at the left of the bottom strip, on the same line as
    // the labels.
    EXPECT_EQ (editor->previousPresetButton.getBounds(), juce::Rectangle<int> (25, 1005, 18, 20));
    EXPECT_EQ (editor->nextPresetButton.getBounds(), juce::Rectangle<int> (55, 1005, 18, 20));
    EXPECT_TRUE (editor->previousPresetButton.pointsLeft);
    EXPECT_FALSE (editor->nextPresetButton.pointsLeft);

    EXPECT_EQ (editor->aboutDialog.getWidth(), 550);
    EXPECT_EQ (editor->aboutDialog.getHeight(), 180);
    // Both dialogs are drawn at 1.5 times their own size; the About dialog is 550 by 180 before
    // that scale.
    EXPECT_EQ (editor->aboutDialog.getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (editor->inputDialog.getTransform(), juce::AffineTransform::scale (1.5f));
    // closeOnClick lets a click on the overlay hide it.
    EXPECT_TRUE (editor->modalOverlay.closeOnClick);
}

// The layout table against the independent by-index list of which control drives which parameter.
TEST_F (EditorFixture, EveryParameterHasTheControlOfTheLookupList)
{
    using K = ControlKind;
    // Hand-written list of the parameters whose control kind or element does not follow a run. The
    // three loops below add the runs, and the total of 51 keys confirms that every parameter is
    // covered exactly once.
    const std::vector<std::tuple<int, K, int>> byIndex {
        { 0, K::modeDial, 0 }, { 1, K::fader, 0 }, { 2, K::fader, 1 }, { 3, K::fader, 2 }, { 4, K::fader, 3 },
        { 5, K::fader, 4 }, { 6, K::horizontalSwitch, 2 }, { 7, K::fader, 5 }, { 8, K::fader, 6 },
        { 9, K::horizontalSwitch, 3 }, { 10, K::horizontalSwitch, 4 }, { 11, K::fader, 7 },
        { 28, K::verticalSwitch, 0 }, { 29, K::smallKnob, 5 }, { 30, K::smallKnob, 6 }, { 31, K::smallKnob, 8 },
        { 32, K::smallKnob, 9 }, { 33, K::smallKnob, 7 }, { 34, K::verticalSwitch, 1 },
        { 35, K::verticalSwitch, 2 }, { 47, K::verticalSwitch, 3 }, { 48, K::horizontalSwitch, 5 },
        { 49, K::horizontalSwitch, 1 }, { 50, K::horizontalSwitch, 0 },
    };
    std::map<int, std::pair<K, int>> expected;
    for (const auto& [index, kind, element] : byIndex)
        expected[index] = { kind, element };
    // Parameters 12 to 22 take knobs 0 to 10 in order; for example, parameter 15 is knobs[3].
    for (int i = 12; i <= 22; ++i) expected[i] = { K::knob, i - 12 };
    for (int i = 23; i <= 27; ++i) expected[i] = { K::smallKnob, i - 23 };
    // Parameters 36 to 46 continue the small knobs after the five at 23 to 27 and the five listed
    // for 29 to 33. So parameter 36 maps to element 36 - 26 = 10.
    for (int i = 36; i <= 46; ++i) expected[i] = { K::smallKnob, i - 26 };
    ASSERT_EQ (expected.size(), 51u);

    auto editor = makeEditor();
    // Walks the layout table. controlFor resolves a placement's kind and element to the editor's
    // widget of that kind.
    for (const auto& placement : controlLayout)
    {
        auto& control = editor->controlFor (placement);
        // Lights only show levels, so they must not appear in the parameter map at all.
        if (placement.kind == K::light)
        {
            EXPECT_EQ (editor->componentParameterMap.count (&control), 0u);
            continue;
        }
        // at throws if the layout names a parameter index that is not in the list, and that fails
        // the test.
        const auto& [kind, element] = expected.at (placement.parameterIndex);
        EXPECT_EQ (placement.kind, kind) << placement.parameterIndex;
        EXPECT_EQ (placement.element, element) << placement.parameterIndex;
        EXPECT_EQ (editor->componentParameterMap.at (&control), placement.parameterIndex);
    }

    // None of the non-parameter children may be in the map either, or hovering them would change
    // the read-out.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &editor->infoLabel, &editor->presetLabel, &editor->previousPresetButton, &editor->nextPresetButton,
             &editor->cornerHandle, &editor->modalOverlay })
        EXPECT_EQ (editor->componentParameterMap.count (c), 0u);
}

TEST_F (EditorFixture, ControlsCoverTheirDesignBoundsScaledByTheWidth)
{
    // At the design width 1530 the scale is 1. Each control's bounds in the parent must then equal
    // its design placement exactly.
    globalSettings.pluginWidth = 1530;
    auto editor = makeEditor();
    ASSERT_EQ (editor->getWidth(), 1530);

    const std::map<ControlKind, std::pair<int, int>> sizes {
        { ControlKind::modeDial, { 141, 141 } }, { ControlKind::fader, { 80, 289 } },
        { ControlKind::horizontalSwitch, { 84, 50 } }, { ControlKind::light, { 24, 24 } },
        { ControlKind::knob, { 68, 80 } }, { ControlKind::smallKnob, { 48, 48 } },
        { ControlKind::verticalSwitch, { 50, 60 } },
    };

    for (const auto& placement : controlLayout)
    {
        auto& control = editor->controlFor (placement);
        // Each control kind has a single design size, and every placement of that kind is checked
        // against it.
        EXPECT_EQ (sizes.at (placement.kind), std::make_pair (placement.width, placement.height));
        EXPECT_EQ (control.getBoundsInParent(), juce::Rectangle<int> (placement.x, placement.y, placement.width, placement.height));
    }

    // At half the design width, controls keep their design bounds and carry a scaling transform.
    // Fader 7's design rectangle (1339, 242, 80, 289) halves to (669.5, 121, 40, 144.5) on screen.
    editor->setSize (765, 525);
    const auto output = editor->faders[7].getBounds().toFloat().transformedBy (editor->faders[7].getTransform());
    EXPECT_EQ (output, juce::Rectangle<float> (669.5f, 121.0f, 40.0f, 144.5f));
    EXPECT_EQ (editor->faders[7].getBounds(), juce::Rectangle<int> (1339, 242, 80, 289));

    // The overlay is transformed as well, and still covers exactly the scaled 765 by 525 window.
    const auto overlay = editor->modalOverlay.getBounds().toFloat().transformedBy (editor->modalOverlay.getTransform());
    EXPECT_EQ (overlay, juce::Rectangle<float> (0.0f, 0.0f, 765.0f, 525.0f));
}

TEST_F (EditorFixture, AttachmentsBindBothWays)
{
    auto editor = makeEditor();
    // switches[5] drives parameter 48, as the layout list above shows.
    auto& polySwitch = editor->switches[5];

    // Host to widget: a normalised value of 0.7 turns the switch on.
    parameter (48).setValueNotifyingHost (0.7f);
    EXPECT_TRUE (polySwitch.getToggleState());

    // Widget to host: clicking the switch off writes 0 to the parameter.
    widgettest::click (polySwitch);
    EXPECT_FALSE (polySwitch.getToggleState());
    EXPECT_EQ (parameter (48).getValue(), 0.0f);

    // Fader 1 drives parameter 2 and shows the normalised value directly.
    parameter (2).setValueNotifyingHost (0.25f);
    EXPECT_NEAR (editor->faders[1].getValue(), 0.25, 1e-6);
}

// --- Size ----------------------------------------------------------------------------------------

TEST_F (EditorFixture, DefaultWidthFollowsTheDisplayWidth)
{
    struct Case { std::optional<int> displayWidth; int width, height; };
    // Heights are width times 1050 / 1530, truncated. For example, 900 gives 617.6, shown as 617,
    // and 1100 gives 754.9, shown as 754. The user area of 2400 in height keeps the height limit
    // from cutting any default.
    for (const auto& c : { Case { 1920, 900, 617 }, Case { 2560, 1024, 702 }, Case { 2800, 1530, 1050 },
                           Case { 3840, 1536, 1054 }, Case { std::nullopt, 1100, 754 } })
    {
        // Total and user width are equal here; the missing case uses noDisplay to reach the
        // fallback default 1100.
        auto editor = makeEditor (c.displayWidth ? fakeDisplay (*c.displayWidth, 2400, *c.displayWidth, 2400) : noDisplay());
        EXPECT_EQ (editor->getDefaultWidth(), c.width);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
    }

    // Without a display the limits stay those of a new editor.
    auto editor = makeEditor (noDisplay());
    EXPECT_EQ (std::make_tuple (editor->minWidth, editor->maxWidth, editor->maxHeight), std::make_tuple (800, 4000, 3000));
}

TEST_F (EditorFixture, LimitsComeFromNinetyPercentOfTheUserAreaOverTheScale)
{
    // 90 % of the 1040-high user area gives maxHeight 936. The width whose height fits that, 936 *
    // 1530 / 1050 = 1363.9, becomes maxWidth 1363, which is below 90 % of the 1920 width.
    auto editor = makeEditor (fakeDisplay (1920, 1080, 1920, 1040));
    EXPECT_EQ (std::make_tuple (editor->minWidth, editor->maxWidth, editor->maxHeight), std::make_tuple (600, 1363, 936));

    // At a host scale of 2, every limit is divided by 2 in editor units: 468 high, 468 * 1530 /
    // 1050 = 681.9 so 681 wide, and a minimum of 300.
    editor->updateSizeLimits (2.0f);
    EXPECT_EQ (std::make_tuple (editor->minWidth, editor->maxWidth, editor->maxHeight), std::make_tuple (300, 681, 468));

    // A 2800-wide display raises the minimum.
    auto wide = makeEditor (fakeDisplay (2800, 1600, 2800, 1560));
    EXPECT_EQ (wide->minWidth, 800);

    // A scale that is no positive number leaves the limits alone.
    editor->updateSizeLimits (std::numeric_limits<float>::quiet_NaN());
    editor->updateSizeLimits (-1.0f);
    EXPECT_EQ (std::make_tuple (editor->minWidth, editor->maxWidth, editor->maxHeight), std::make_tuple (300, 681, 468));
}

TEST_F (EditorFixture, FittingAppliesTheMaximaThenTheMinimum)
{
    auto editor = makeEditor (fakeDisplay (1920, 1080, 1920, 1040));
    struct Case { int wanted, width, height; };
    // With limits 600, 1363 and 936: 5000 is cut to 1363 (height 935), while 500, 0 and -7 are
    // raised to 600 (height 411). Widths already inside the limits pass unchanged.
    for (const auto& c : { Case { 5000, 1363, 935 }, Case { 500, 600, 411 }, Case { 1363, 1363, 935 },
                           Case { 1000, 1000, 686 }, Case { 0, 600, 411 }, Case { -7, 600, 411 } })
    {
        const auto size = editor->fitWidthToLimits (c.wanted);
        EXPECT_EQ (std::make_pair (size.width, size.height), std::make_pair (c.width, c.height)) << c.wanted;
    }

    // Contradicting limits: the minimum wins.
    editor->minWidth = 2000;
    EXPECT_EQ (editor->fitWidthToLimits (1000).width, 2000);
    EXPECT_EQ (editor->fitWidthToLimits (1000).height, 1372);
}

TEST_F (EditorFixture, StoredWidthIsFittedWhenTheEditorOpens)
{
    struct Case { int stored, width, height; };
    // Without a display the limits are the fallback 800 and 4000. So 5000 becomes 4000 (height
    // 2745, under the 3000 maximum), 500 and 0 become 800, and 1530 stays.
    for (const auto& c : { Case { 5000, 4000, 2745 }, Case { 500, 800, 549 }, Case { 0, 800, 549 }, Case { 1530, 1530, 1050 } })
    {
        globalSettings.pluginWidth = c.stored;
        auto editor = makeEditor (noDisplay());
        EXPECT_EQ (std::make_pair (editor->getWidth(), editor->getHeight()), std::make_pair (c.width, c.height)) << c.stored;
    }
    // Opening stores nothing.
    EXPECT_FALSE (settingsFile().loadFileAsString().contains ("1530"));
}

TEST_F (EditorFixture, CornerHandleGrowsWithTheScale)
{
    auto editor = makeEditor();
    // The handle's side is 34 at both 900 and 1530, and scales with the width above that. 2295 is
    // 1.5 times the design width, giving 51; 3060 is twice it, giving 68.
    for (const auto& [width, side] : std::vector<std::pair<int, int>> { { 900, 34 }, { 1530, 34 }, { 2295, 51 }, { 3060, 68 } })
    {
        editor->setSize (width, width * 1050 / 1530);
        EXPECT_EQ (editor->cornerHandle.getBounds(),
                   juce::Rectangle<int> (editor->getWidth() - side, editor->getHeight() - side, side, side)) << width;
        // The handle is placed by its bounds in window pixels, not by a transform as the controls
        // are.
        EXPECT_TRUE (editor->cornerHandle.getTransform().isIdentity());
    }
}

TEST_F (EditorFixture, CornerDragResizesByTheLargerMovementAndStoresOnRelease)
{
    globalSettings.pluginWidth = 900;
    auto editor = makeEditor (noDisplay());
    ASSERT_EQ (editor->getWidth(), 900);
    auto& handle = editor->cornerHandle;
    // Deleted so the test can tell whether the release writes it again.
    settingsFile().deleteFile();

    // A left press on the handle starts resizing and records the width at the press, 900.
    editor->mouseDown (mouseEvent (handle, { 10, 10 }));
    EXPECT_TRUE (editor->isResizing);
    EXPECT_EQ (editor->resizeStartWidth, 900);

    // The drag moved +120 across and -40 down from the press at (10, 10). The larger of the two,
    // 120, is added to the start width: 900 + 120 = 1020, with height 1020 * 1050 / 1530 = 700.
    editor->mouseDrag (mouseEvent (handle, { 130, -30 }, juce::ModifierKeys::leftButtonModifier, { 10, 10 }));
    EXPECT_EQ (editor->getWidth(), 1020);
    EXPECT_EQ (editor->getHeight(), 700);

    // Here the movement is -30 across and -10 down. The larger signed value, -10, wins, so the
    // width is 900 - 10 = 890. Movement is measured against the width at the press, not the
    // previous drag.
    editor->mouseDrag (mouseEvent (handle, { -20, 0 }, juce::ModifierKeys::leftButtonModifier, { 10, 10 }));
    EXPECT_EQ (editor->getWidth(), 890);

    // Release ends the resize, clears the start width, and stores the final width both in
    // globalSettings and in the settings file.
    editor->mouseUp (mouseEvent (handle, { -20, 0 }));
    EXPECT_FALSE (editor->isResizing);
    EXPECT_EQ (editor->resizeStartWidth, 0);
    EXPECT_EQ (globalSettings.pluginWidth, 890);
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("890"));

    // Later drags and releases without a press on the handle change and store nothing.
    settingsFile().deleteFile();
    // These events come from the editor itself, with no press on the handle before them. They must
    // leave both the size and the settings untouched.
    editor->mouseDrag (mouseEvent (*editor, { 300, 300 }, juce::ModifierKeys::leftButtonModifier, { 10, 10 }));
    editor->mouseUp (mouseEvent (*editor, { 300, 300 }));
    EXPECT_EQ (editor->getWidth(), 890);
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_EQ (globalSettings.pluginWidth, 890);
}

TEST_F (EditorFixture, PopupPressOnTheHandleStartsNoResize)
{
    auto editor = makeEditor();
    // The right button and ctrl with the left button both count as popup presses here.
    for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
    {
        editor->mouseDown (mouseEvent (editor->cornerHandle, { 5, 5 }, mods));
        EXPECT_FALSE (editor->isResizing);
        if (haveDisplay())
        {
            // false means no menu was open to dismiss, so the handle offers no menu.
            EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
        }
    }
}

TEST_F (EditorFixture, VisibilityChangeReappliesWithoutWritingSettings)
{
    auto editor = makeEditor (fakeDisplay (1920, 1080, 1920, 1040));
    settingsFile().deleteFile();
    // setSize stores nothing. Only the default is reapplied when the window becomes visible again.
    editor->setSize (1200, 823);

    editor->setVisible (false);
    editor->setVisible (true);
    // The reapply arrives as a posted message, so it needs the pump.
    pumpMessages();

    EXPECT_FALSE (settingsFile().exists());
    EXPECT_EQ (globalSettings.pluginWidth, -1);
    // No width is stored (-1), so the reapply restores the default 900 for a 1920-wide display,
    // replacing 1200.
    EXPECT_EQ (editor->getWidth(), 900); // the default width again
}

TEST_F (EditorFixture, HostScaleStoresThePreviousWidthThenAppliesTheDefault)
{
    auto editor = makeEditor (fakeDisplay (1920, 1080, 1920, 1040));
    ASSERT_EQ (editor->getWidth(), 900);
    settingsFile().deleteFile();

    // The new scale changes the limits and the transform at once; the width change is posted.
    editor->setScaleFactor (2.0f);
    EXPECT_EQ (std::make_tuple (editor->minWidth, editor->maxWidth, editor->maxHeight), std::make_tuple (300, 681, 468));
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (2.0f));
    pumpMessages();

    // After the pump, the width in use before the scale, 900, is stored. The default is then
    // fitted to the new limits: 681 wide and 681 * 1050 / 1530 = 467 high.
    EXPECT_EQ (globalSettings.pluginWidth, 900);
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("900"));
    EXPECT_EQ (std::make_pair (editor->getWidth(), editor->getHeight()), std::make_pair (681, 467));

    // With a width stored, a new scale only refits it.
    editor->setScaleFactor (1.0f);
    pumpMessages();
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (globalSettings.pluginWidth, 900);
}

TEST_F (EditorFixture, PostedReapplyNeverReachesADestroyedEditor)
{
    auto editor = makeEditor (fakeDisplay (1920, 1080, 1920, 1040));
    settingsFile().deleteFile();
    // The scale change and the visibility change each post a reapply. Destroying the editor before
    // the pump must make both do nothing, so no width is stored or written.
    editor->setScaleFactor (1.5f);
    editor->setVisible (false);
    editor.reset();
    pumpMessages();

    EXPECT_EQ (globalSettings.pluginWidth, -1);
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (EditorFixture, ResetUiSizeAppliesAndStoresTheUnfittedDefault)
{
    // A 3840-wide display gives a default of 1536, while the small user area keeps maxWidth below
    // it.
    auto editor = makeEditor (fakeDisplay (3840, 2160, 1200, 700));
    ASSERT_LT (editor->maxWidth, 1536);
    editor->setSize (800, 549);

    // Result 0 is a dismissed menu, which changes nothing.
    editor->handleResetUiSizeMenuResult (0);
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (globalSettings.pluginWidth, -1);

    // Result 1 applies the default 1536 without fitting it to maxWidth, and stores it.
    editor->handleResetUiSizeMenuResult (1);
    EXPECT_EQ (std::make_pair (editor->getWidth(), editor->getHeight()), std::make_pair (1536, 1054));
    EXPECT_EQ (globalSettings.pluginWidth, 1536);
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("1536"));
}

TEST_F (EditorFixture, BackgroundFillsTheCanvasAndTheFillShowsBelowIt)
{
    globalSettings.pluginWidth = 1530;
    auto editor = makeEditor();
    ASSERT_TRUE (editor->backgroundImage.isValid());
    // The art is drawn at twice the design width, 3060 pixels.
    EXPECT_EQ (editor->backgroundImage.getWidth(), 3060);

    // Taller than the art: the strip below the picture shows the fill colour.
    editor->setSize (765, 600);
    juce::Image image (juce::Image::ARGB, 765, 600, true);
    {
        juce::Graphics g (image);
        editor->paint (g);
    }
    // Near the bottom of the strip the pixel must be exactly the fill colour.
    EXPECT_COLOUR_NEAR (image.getPixelAt (10, 590), juce::Colour ((juce::uint8) 36, 34, 33), 0);
    // Above the strip, the editor's pixel matches the art at four times the coordinates, since the
    // art is 3060 wide against a 765-wide canvas. The tolerance of 12 allows for resampling.
    EXPECT_COLOUR_NEAR (image.getPixelAt (380, 20), editor->backgroundImage.getPixelAt (760, 40), 12);
}

// --- Mouse and read-out ---------------------------------------------------------------------------

TEST_F (EditorFixture, LogoAreasOpenTheAboutDialogAndShowThePointingHand)
{
    auto editor = makeEditor();
    struct Case { int width; int x, y; bool inside; };
    // The cases probe each logo's edges at half, full and double the design width. At 1530 the
    // left logo reaches x 449 and y 140, and the right one covers x 1150 to 1489 down to y 115.
    // The limits halve or double with the width.
    const std::vector<Case> cases {
        { 1530, 449, 140, true }, { 1530, 450, 0, false }, { 1530, 1490, 0, false }, { 1530, 1489, 116, false },
        { 1530, 1150, 115, true }, { 1530, 1149, 10, false }, { 1530, 0, 141, false },
        { 765, 224, 70, true }, { 765, 225, 0, false }, { 765, 224, 71, false }, { 765, 575, 57, true },
        { 765, 574, 0, false }, { 765, 745, 0, false }, { 765, 744, 58, false },
        { 3060, 899, 280, true }, { 3060, 900, 0, false }, { 3060, 0, 281, false }, { 3060, 2300, 230, true },
        { 3060, 2299, 0, false }, { 3060, 2980, 0, false }, { 3060, 2979, 231, false },
    };

    for (const auto& c : cases)
    {
        // Each width keeps the design ratio, so the logo areas scale in both directions.
        editor->setSize (c.width, c.width * 1050 / 1530);
        // Hidden before each case, so a miss cannot be confused with a hit left over from an
        // earlier case.
        editor->modalOverlay.setVisible (false);

        editor->mouseMove (mouseEvent (*editor, { (float) c.x, (float) c.y }));
        const auto expectedCursor = c.inside ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
        EXPECT_TRUE (editor->getMouseCursor() == juce::MouseCursor (expectedCursor)) << c.width << " " << c.x << "," << c.y;

        // A left press inside a logo shows the About overlay; a press outside leaves it hidden.
        editor->mouseDown (mouseEvent (*editor, { (float) c.x, (float) c.y }));
        EXPECT_EQ (editor->modalOverlay.isVisible(), c.inside) << c.width << " " << c.x << "," << c.y;
    }

    // A popup press inside a logo is the size menu's, not the About dialog's.
    if (haveDisplay())
    {
        editor->setSize (1530, 1050);
        editor->modalOverlay.setVisible (false);
        // (100, 100) lies inside the left logo at 1530. The right button must still open the size
        // menu instead of the dialog.
        editor->mouseDown (mouseEvent (*editor, { 100, 100 }, juce::ModifierKeys::rightButtonModifier));
        EXPECT_FALSE (editor->modalOverlay.isVisible());
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    }

    // Moves over a watched widget leave the cursor alone.
    editor->mouseMove (mouseEvent (*editor, { 0, 0 }));
    editor->mouseMove (mouseEvent (editor->knobs[0], { 1, 1 }));
    EXPECT_TRUE (editor->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (EditorFixture, PopupPressesOpenTheSizeMenuTheMidiLearnMenuOrNothing)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display for popup menus";

    auto editor = makeEditor();
    // Both the right button and ctrl with the left button count as popup presses for the editor.
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    struct Case { juce::Component* target; juce::ModifierKeys mods; bool opensMenu; };
    // Popup presses open the size menu on the background and the MIDI-learn menu on parameter
    // widgets. A plain left press opens a menu only on the preset label.
    const std::vector<Case> cases {
        { editor.get(), right, true },                 // Reset UI Size
        { editor.get(), ctrlLeft, true },
        { &editor->knobs[3], ctrlLeft, true },        // MIDI learn
        { &editor->switches[0], right, true },
        { &editor->modeDial, right, true },
        { &editor->presetLabel, right, false },
        { &editor->cornerHandle, right, false },
        { &editor->infoLabel, right, false },
        { &editor->lights[0], right, false },
        { &editor->presetLabel, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), true }, // preset menu
        { &editor->knobs[3], juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), false },
    };

    for (const auto& c : cases)
    {
        // Each press lands at (2, 2) in the target's coordinates. Any menu is dismissed and its
        // callback delivered before the next case.
        editor->mouseDown (mouseEvent (*c.target, { 2, 2 }, c.mods));
        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), c.opensMenu) << c.target->getName() << " " << &c - cases.data();
        pumpMessages();
        // No case may show the overlay or start a resize, including the presses on the handle and
        // on the preset label.
        EXPECT_FALSE (editor->modalOverlay.isVisible());
        EXPECT_FALSE (editor->isResizing);
    }
}

// Through a real window, as a peer delivers them: the editor hears the widgets, the preset label
// and the corner handle only because it listens to them.
TEST_F (EditorFixture, WatchedComponentsReportTheirMouseEventsToTheEditor)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display for a window";

    // At 1530 the editor's coordinates equal the design coordinates, so centreOf points at the
    // controls' design centres.
    globalSettings.pluginWidth = 1530;
    auto editor = makeEditor();
    editor->setVisible (true);
    // A desktop window gives the editor a real peer, so events go through JUCE's normal routing to
    // the component under the mouse.
    editor->addToDesktop (0);
    pumpMessages();
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_EQ (editor->getWidth(), 1530);

    // Each event advances the clock by 500 ms, which keeps successive presses from being joined
    // into one multi-click.
    auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::Point<int> p, juce::ModifierKeys mods = {})
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time += 500);
    };
    // The centre of a child in editor coordinates, which are the coordinates the peer expects.
    const auto centreOf = [&] (juce::Component& c) { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    // A point that lies on no control and outside both logos.
    const juce::Point<int> background { 20, 300 };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    // Starting on the background makes the next move an entry into the knob.
    send (background);
    send (centreOf (editor->knobs[3]));
    // knobs[3] is parameter 12 + 3 = 15.
    EXPECT_EQ (editor->hoveredParameterIndex, 15);
    send (centreOf (editor->switches[4]));
    EXPECT_EQ (editor->hoveredParameterIndex, 10);
    send (centreOf (editor->modeDial));
    EXPECT_EQ (editor->hoveredParameterIndex, 0);
    send (background);
    EXPECT_EQ (editor->hoveredParameterIndex, 51);

    send (centreOf (editor->presetLabel));
    // Hovering brightens the preset label: its text alpha becomes 202 while the mouse is over it.
    EXPECT_EQ (editor->presetLabel.findColour (juce::Label::textColourId).getAlpha(), 202);
    send (background);
    EXPECT_EQ (editor->presetLabel.findColour (juce::Label::textColourId), Palette::translucentWhite);

    // A popup press on a widget: the MIDI-learn menu; a left click on the label: the preset menu.
    for (auto* target : { (juce::Component*) &editor->smallKnobs[2], (juce::Component*) &editor->presetLabel })
    {
        // For each target: move there, press with the button under test, check that a menu opened,
        // then release and pump so the menu's dismissal is finished before the next target.
        const auto at = centreOf (*target);
        send (at);
        send (at, target == &editor->presetLabel ? left : right);
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        send (at);
        pumpMessages();
    }

    // The corner handle: press, drag 100 to the right, release.
    const auto corner = centreOf (editor->cornerHandle);
    send (corner);
    send (corner, left);
    EXPECT_TRUE (editor->isResizing);
    send (corner + juce::Point<int> (100, 20), left);
    EXPECT_EQ (editor->getWidth(), 1630);
    send (corner + juce::Point<int> (100, 20));
    EXPECT_FALSE (editor->isResizing);
    EXPECT_EQ (globalSettings.pluginWidth, 1630);

    // A left press on a logo, on the editor's own background: the About dialog.
    send ({ 100, 60 });
    send ({ 100, 60 }, left);
    send ({ 100, 60 });
    EXPECT_TRUE (editor->modalOverlay.isVisible());
}

TEST_F (EditorFixture, OpenMenusNeverReachADestroyedEditor)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display for popup menus";

    // One pass for each menu: the size menu on the background, the MIDI-learn menu on a knob, and
    // the preset menu on the label.
    for (int which = 0; which < 3; ++which)
    {
        auto editor = makeEditor();
        const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
        if (which == 0) editor->mouseDown (mouseEvent (*editor, { 600, 600 }, right));
        if (which == 1) editor->mouseDown (mouseEvent (editor->knobs[0], { 2, 2 }, right));
        if (which == 2) editor->mouseDown (mouseEvent (editor->presetLabel, { 2, 2 }));

        // The editor is destroyed while its menu is still open. The later dismissal callback must
        // not touch it, and no MIDI-learn request may be left pending (-1).
        editor.reset();
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        pumpMessages();
        EXPECT_EQ (processor->pendingMidiLearnParameter.load(), -1);
    }
}

TEST_F (EditorFixture, HoverFollowsTheLastEnteredWidgetWhateverTheExitOrder)
{
    auto editor = makeEditor();
    auto& a = editor->knobs[0]; // parameter 12
    auto& b = editor->knobs[1]; // parameter 13

    // Entering b before leaving a: the exit from a, no longer the hovered widget, must not clear
    // b.
    editor->mouseEnter (mouseEvent (a, {}));
    EXPECT_EQ (editor->hoveredParameterIndex, 12);
    editor->mouseEnter (mouseEvent (b, {}));
    editor->mouseExit (mouseEvent (a, {}));
    EXPECT_EQ (editor->hoveredParameterIndex, 13);

    // Leaving the hovered widget resets the hover to 51, meaning none.
    editor->mouseExit (mouseEvent (b, {}));
    EXPECT_EQ (editor->hoveredParameterIndex, 51);

    // Enter and exit of a before b is entered; the hover ends on b as well.
    editor->mouseEnter (mouseEvent (a, {}));
    editor->mouseExit (mouseEvent (a, {}));
    editor->mouseEnter (mouseEvent (b, {}));
    EXPECT_EQ (editor->hoveredParameterIndex, 13);

    // Components that are no parameter widget never change the hover.
    editor->mouseEnter (mouseEvent (editor->lights[0], {}));
    editor->mouseExit (mouseEvent (*editor, {}));
    EXPECT_EQ (editor->hoveredParameterIndex, 13);

    // The preset label brightens while the mouse is over it.
    editor->mouseEnter (mouseEvent (editor->presetLabel, {}));
    // While over the label, its text alpha becomes 202; on exit the colour goes back to the
    // palette value.
    EXPECT_EQ (editor->presetLabel.findColour (juce::Label::textColourId).getAlpha(), 202);
    editor->mouseExit (mouseEvent (editor->presetLabel, {}));
    EXPECT_EQ (editor->presetLabel.findColour (juce::Label::textColourId), Palette::translucentWhite);
}

TEST_F (EditorFixture, ReadOutShowsTheHoveredParameterAndFollowsItsValueWithinOneTick)
{
    auto editor = makeEditor();
    // Parameter 10 drives switches[4]. It is set to on before anything is hovered.
    parameter (10).setValueNotifyingHost (1.0f);

    // Nothing hovered yet: the text stays the initial blank until a read-out has been shown.
    editor->timerCallback();
    EXPECT_EQ (editor->infoLabel.getText(), " ");

    editor->mouseEnter (mouseEvent (editor->switches[4], {})); // "Sample & Hold"
    editor->timerCallback();
    // The read-out is the parameter name in capitals, a colon, and the value text. lastInfoText
    // keeps what was last shown.
    EXPECT_EQ (editor->infoLabel.getText(), "SAMPLE & HOLD: On");
    EXPECT_EQ (editor->lastInfoText, "SAMPLE & HOLD: On");

    // Only the value changes, not the hover, and the next tick still picks it up.
    parameter (10).setValueNotifyingHost (0.0f); // as host automation would
    editor->timerCallback();
    EXPECT_EQ (editor->infoLabel.getText(), "SAMPLE & HOLD: Off");

    editor->mouseEnter (mouseEvent (editor->faders[3], {})); // "Sweep Speed"
    editor->timerCallback();
    EXPECT_TRUE (editor->infoLabel.getText().startsWith ("SWEEP SPEED: "));
    // The value text comes from the processor's own formatting for the current normalised value,
    // so the check does not depend on that format.
    EXPECT_EQ (editor->infoLabel.getText(),
               "SWEEP SPEED: " + processor->getParameterText (4, processor->getParameterNormalised (4)));

    // After leaving the widget the text is empty, not the initial single-space blank.
    editor->mouseExit (mouseEvent (editor->faders[3], {}));
    editor->timerCallback();
    EXPECT_EQ (editor->infoLabel.getText(), "");
}

TEST_F (EditorFixture, LampsShowTheLargestNoteActivityAndTheFirstLfo)
{
    auto editor = makeEditor();
    // Before any engine activity both lamps read 0.
    editor->timerCallback();
    EXPECT_EQ (editor->lights[0].level, 0.0f);

    // The note lamp takes the largest meterLevel over all engines, 0.7 from engines[3]. The LFO
    // lamp reads only engines[0], so it shows -0.5 and ignores 0.9 from engines[2].
    processor->engines[1].meterLevel = 0.3f;
    processor->engines[3].meterLevel = 0.7f;
    processor->engines[0].lfoOutput = -0.5f;
    processor->engines[2].lfoOutput = 0.9f;
    editor->timerCallback();
    EXPECT_EQ (editor->lights[0].level, 0.7f);
    EXPECT_EQ (editor->lights[1].level, -0.5f);

    // The note lamp never goes below 0; the LFO value passes as it is, beyond -1..1 too.
    for (auto& engine : processor->engines)
        engine.meterLevel = -0.25f;
    processor->engines[0].lfoOutput = 1.5f;
    editor->timerCallback();
    EXPECT_EQ (editor->lights[0].level, 0.0f);
    EXPECT_EQ (editor->lights[1].level, 1.5f);
}

TEST_F (EditorFixture, PresetLabelFollowsTheProgramNameInCapitals)
{
    // The editor is opened as a host would open it, and no timer tick runs, so the rename reaches
    // the label directly. Punctuation is kept as typed and only letters change case.
    auto editor = openEditor();
    processor->changeProgramName (0, "Snare Deep <1> & co");
    EXPECT_EQ (editor->presetLabel.getText(), "SNARE DEEP <1> & CO");
}

// --- MIDI learn ----------------------------------------------------------------------------------

std::vector<std::pair<int, juce::String>> itemsOf (const juce::PopupMenu& menu)
{
    // Flattens a menu's top level into (id, text) pairs. Separators are recorded as -1; submenu
    // entries keep their own itemID.
    std::vector<std::pair<int, juce::String>> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.emplace_back (item.isSeparator ? -1 : item.itemID, item.text);
    }
    return items;
}

TEST_F (EditorFixture, MidiLearnMenuOffersRemovalOnlyForABoundParameter)
{
    auto editor = makeEditor();
    using Items = std::vector<std::pair<int, juce::String>>;

    // A parameter with no CC bound offers only "Midi Learn", id 1.
    EXPECT_EQ (itemsOf (editor->buildMidiLearnMenu (5)), (Items { { 1, "Midi Learn" } }));

    // Result 1 marks parameter 5 as waiting to learn. The next CC assigned then binds to it.
    editor->handleMidiLearnMenuResult (5, 1);
    EXPECT_EQ (processor->pendingMidiLearnParameter.load(), 5);
    processor->assignMidiLearnCc (7);
    ASSERT_EQ (processor->findMidiLearnCc (5), 7);

    EXPECT_EQ (itemsOf (editor->buildMidiLearnMenu (5)), (Items { { 1, "Midi Learn" }, { 2, "Remove Midi Mapping" } }));

    // Dismissing the menu clears a pending learn but keeps the existing binding.
    editor->handleMidiLearnMenuResult (5, 0); // dismissed
    EXPECT_EQ (processor->findMidiLearnCc (5), 7);
    EXPECT_EQ (processor->pendingMidiLearnParameter.load(), -1);

    // Result 2 removes the binding, after which the menu offers only learning again.
    editor->handleMidiLearnMenuResult (5, 2);
    EXPECT_EQ (processor->findMidiLearnCc (5), -1);
    EXPECT_EQ (itemsOf (editor->buildMidiLearnMenu (5)), (Items { { 1, "Midi Learn" } }));

    // A binding that vanished meanwhile: removing again is harmless.
    editor->handleMidiLearnMenuResult (5, 2);
    EXPECT_EQ (processor->findMidiLearnCc (5), -1);
}

// --- Preset menu ---------------------------------------------------------------------------------

struct PresetFixture : EditorFixture
{
    // The scratch home's preset folder; each category is a subfolder and each preset an .xml file
    // in it.
    juce::File presets() const { return home.presetFolder(); }

    // Saves the processor's current sound as category/name, with the program name as stored name.
    void savePreset (const juce::String& category, const juce::String& name, const juce::String& storedName = {})
    {
        // The program name is set to the stored name first, so the saved file carries that name
        // inside it.
        processor->changeProgramName (0, storedName.isEmpty() ? name : storedName);
        processor->savePreset (category, storedName.isEmpty() ? name : storedName);
        // Renaming the file afterwards makes its file name differ from the name stored inside it.
        // One test uses this to tell which of the two the label shows.
        if (storedName.isNotEmpty())
            presets().getChildFile (category).getChildFile (storedName + ".xml")
                .moveFileTo (presets().getChildFile (category).getChildFile (name + ".xml"));
    }

    void SetUp() override
    {
        EditorFixture::SetUp();
        // Each preset test starts from an empty preset folder, whatever earlier tests or the
        // processor left there.
        presets().deleteRecursively();
        presets().createDirectory();
    }
};

TEST_F (PresetFixture, MenuListsCategoriesWithTheirPresetsAndSaveItems)
{
    savePreset ("A", "x");
    savePreset ("A", "y");
    // A category folder with no preset files in it.
    presets().getChildFile ("B").createDirectory();
    savePreset ("C", "k1");
    savePreset ("C", "k2");
    savePreset ("C", "k3");

    presetmenu::State state;
    const auto menu = presetmenu::build (state);
    EXPECT_EQ (state.categories, juce::StringArray ({ "A", "B", "C" }));

    using Items = std::vector<std::pair<int, juce::String>>;
    // The top level is "Delete Preset" (id 1), a separator, and one submenu per category, each
    // with itemID 0.
    EXPECT_EQ (itemsOf (menu), (Items { { 1, "Delete Preset" }, { -1, "" }, { 0, "A" }, { 0, "B" }, { 0, "C" } }));

    std::vector<Items> subMenus;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr)
            subMenus.push_back (itemsOf (*it.getItem().subMenu));

    ASSERT_EQ (subMenus.size(), 3u);
    // Ids are 100000 + 1000 × category position + preset position, and "Save Preset" is the
    // category's base + 999. For example, C is the third category, so k1 is 102000 and its save
    // item is 102999.
    EXPECT_EQ (subMenus[0], (Items { { 100000, "x" }, { 100001, "y" }, { -1, "" }, { 100999, "Save Preset" } }));
    // An empty category still offers saving into it.
    EXPECT_EQ (subMenus[1], (Items { { 101999, "Save Preset" } }));
    EXPECT_EQ (subMenus[2], (Items { { 102000, "k1" }, { 102001, "k2" }, { 102002, "k3" }, { -1, "" }, { 102999, "Save Preset" } }));

    // No folder at all: only "Delete Preset" and its separator.
    presets().deleteRecursively();
    presetmenu::State empty;
    // With the preset folder gone, no categories are listed at all.
    EXPECT_EQ (itemsOf (presetmenu::build (empty)), (Items { { 1, "Delete Preset" }, { -1, "" } }));
}

struct Calls
{
    // Records each callback the preset menu fires, so tests can check what a result id asked for.
    std::vector<std::pair<juce::String, juce::String>> loaded;
    std::vector<juce::String> saveRequested;
    int deleted = 0;
};

presetmenu::State stateWithCallbacks (Calls& calls, QuillmereAudioProcessor& processor)
{
    presetmenu::State state;
    state.processor = &processor;
    // Each callback only records its call; the processor pointer lets the menu load presets
    // itself.
    state.loaded = [&calls] (juce::String c, juce::String n) { calls.loaded.emplace_back (c, n); };
    state.saveRequested = [&calls] (juce::String c) { calls.saveRequested.push_back (c); };
    state.deleteRequested = [&calls] { ++calls.deleted; };
    return state;
}

TEST_F (PresetFixture, ResultIdsSelectSaveDeleteLoadOrNothing)
{
    savePreset ("A", "x");
    savePreset ("B", "k1");
    savePreset ("B", "k2");
    savePreset ("B", "k3");
    // A known program name, used to see whether a result id loaded anything.
    processor->changeProgramName (0, "start");

    Calls calls;
    auto state = stateWithCallbacks (calls, *processor);
    // build fills the state's listing, which the result handler then reads.
    presetmenu::build (state);

    // 0, 5 and 998 match neither delete, nor any category's save item, nor any preset, and are
    // ignored.
    for (const int id : { 0, 5, 998 })
        presetmenu::handlePresetMenuResult (state, id);
    EXPECT_TRUE (calls.loaded.empty() && calls.saveRequested.empty() && calls.deleted == 0);

    // 101999 is the save item of the second category, B. It only requests a save and leaves the
    // program as it was.
    presetmenu::handlePresetMenuResult (state, 101999);
    EXPECT_EQ (calls.saveRequested, std::vector<juce::String> { "B" });
    EXPECT_EQ (processor->getProgramName (0), "start");

    presetmenu::handlePresetMenuResult (state, 1);
    EXPECT_EQ (calls.deleted, 1);

    // 101002 is category 1 (B), preset 2 (k3). The preset loads into the processor and the
    // callback reports it.
    presetmenu::handlePresetMenuResult (state, 100000 + 1000 * 1 + 2); // third preset of the second category
    ASSERT_EQ (calls.loaded.size(), 1u);
    EXPECT_EQ (calls.loaded[0], std::make_pair (juce::String ("B"), juce::String ("k3")));
    EXPECT_EQ (processor->getProgramName (0), "k3");

    // A position the fresh listing no longer has: an empty name is asked for and nothing loads.
    presets().getChildFile ("B").getChildFile ("k3.xml").deleteFile();
    // The callback still fires, with the category and an empty name, and the processor keeps k3.
    presetmenu::handlePresetMenuResult (state, 101002);
    EXPECT_EQ (calls.loaded.back(), std::make_pair (juce::String ("B"), juce::String()));
    EXPECT_EQ (processor->getProgramName (0), "k3");
}

TEST_F (PresetFixture, MoreThan999PresetsStayReachableWithoutMovingTheFirstIds)
{
    const auto big = presets().getChildFile ("Big");
    big.createDirectory();
    // 1002 empty files, padded to four digits so their names order as their numbers.
    for (int i = 0; i < 1002; ++i)
        big.getChildFile ("p" + juce::String (i).paddedLeft ('0', 4) + ".xml").create();
    savePreset ("Small", "s");

    Calls calls;
    auto state = stateWithCallbacks (calls, *processor);
    const auto menu = presetmenu::build (state);

    std::vector<std::pair<int, juce::String>> bigItems, smallItems;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (it.getItem().text == "Big") bigItems = itemsOf (*it.getItem().subMenu);
        if (it.getItem().text == "Small") smallItems = itemsOf (*it.getItem().subMenu);
    }

    // Two extra items after the presets: a separator and "Save Preset".
    ASSERT_EQ (bigItems.size(), 1002u + 2u);
    std::set<int> ids;
    for (int j = 0; j < 1002; ++j)
    {
        EXPECT_EQ (bigItems[(size_t) j].second, "p" + juce::String (j).paddedLeft ('0', 4));
        // Only the first 999 presets keep the 100000 + j form. The ids beyond them are only
        // required to be distinct.
        if (j < 999)
        {
            EXPECT_EQ (bigItems[(size_t) j].first, 100000 + j);
        }
        ids.insert (bigItems[(size_t) j].first);
    }
    // The save item and the next category's first preset keep their usual ids, so a large category
    // does not shift the ids of others.
    EXPECT_EQ (bigItems.back(), std::make_pair (100999, juce::String ("Save Preset")));
    EXPECT_EQ (smallItems.front(), std::make_pair (101000, juce::String ("s")));
    ids.insert (100999);
    ids.insert (101000);
    ids.insert (101999);
    // The three fixed ids are added to the preset ids, so any collision would shrink the set below
    // 1005.
    EXPECT_EQ (ids.size(), 1002u + 3u) << "every item has its own id";

    // The three presets beyond 999 still load the right files through whatever ids they got.
    for (const int j : { 999, 1000, 1001 })
    {
        presetmenu::handlePresetMenuResult (state, bigItems[(size_t) j].first);
        EXPECT_EQ (calls.loaded.back(), std::make_pair (juce::String ("Big"), "p" + juce::String (j).paddedLeft ('0', 4)));
    }
    EXPECT_TRUE (calls.saveRequested.empty());
}

TEST_F (PresetFixture, LoadingFromTheMenuSetsCategoryAndLabelFromTheStoredName)
{
    // The file is Kicks/Kick.xml, while the name stored inside it is Other.
    savePreset ("Kicks", "Kick", "Other");
    auto editor = openEditor();
    // A fresh processor has an empty category until something is loaded or saved.
    ASSERT_EQ (processor->currentPresetCategory, "");

    presetmenu::State state;
    state.processor = processor.get();
    // The callback forwards to the editor's presetLoaded, as the editor's own menu does.
    state.loaded = [e = editor.get()] (juce::String c, juce::String n) { e->presetLoaded (c, n); };
    presetmenu::build (state);
    // A placeholder name, replaced only if the load works.
    processor->changeProgramName (0, "-----");

    // 100000 is the first preset of the first category, Kicks/Kick.
    presetmenu::handlePresetMenuResult (state, 100000);
    EXPECT_EQ (processor->currentPresetCategory, "Kicks");
    EXPECT_EQ (processor->getProgramName (0), "Other");
    // Category, program name and label follow the name stored in the file, not the file name.
    EXPECT_EQ (editor->presetLabel.getText(), "OTHER");
}

TEST_F (PresetFixture, DeleteRemovesOnlyTheCurrentPresetsFile)
{
    savePreset ("A", "x");
    savePreset ("A", "y");
    savePreset ("B", "y");
    auto editor = openEditor();
    // A snapshot of the whole preset tree, compared after the attempts that must delete nothing.
    const auto before = describeTree (presets());

    // Fresh instance: empty category, initial name: nothing to delete.
    processor->changeProgramName (0, "-----");
    editor->deleteCurrentPreset();
    // A name that would climb out of the category folder deletes nothing either.
    processor->currentPresetCategory = "B";
    // The current name is a relative path climbing into category A; the file it points at must
    // survive.
    processor->changeProgramName (0, "../A/y");
    editor->deleteCurrentPreset();
    processor->changeProgramName (0, "missing");
    editor->deleteCurrentPreset();
    EXPECT_EQ (describeTree (presets()), before);

    // Category A with name x points at an existing file, so this call deletes it.
    processor->currentPresetCategory = "A";
    processor->changeProgramName (0, "x");
    editor->deleteCurrentPreset();
    EXPECT_FALSE (presets().getChildFile ("A/x.xml").exists());
    EXPECT_TRUE (presets().getChildFile ("A/y.xml").exists());
    // Deleting leaves the program name, the category and the label as they were.
    EXPECT_EQ (processor->getProgramName (0), "x");
    EXPECT_EQ (processor->currentPresetCategory, "A");
    EXPECT_EQ (editor->presetLabel.getText(), "X");

    // The deleted name is no longer listed: the right arrow falls back to the first preset.
    editor->loadNextPreset();
    EXPECT_EQ (processor->getProgramName (0), "y");
}

// Before anything was loaded from the menu or saved, the category is empty: the arrows and
// "Delete Preset" work on the files lying directly in "Presets".
TEST_F (PresetFixture, AnEmptyCategoryNamesThePresetsFolderItself)
{
    savePreset ("Kicks", "k");
    // An empty category saves directly into the preset folder.
    savePreset ("", "r1");
    savePreset ("", "r2");
    auto editor = openEditor();
    ASSERT_EQ (processor->currentPresetCategory, "");
    ASSERT_TRUE (presets().getChildFile ("r1.xml").existsAsFile());

    // Stepping goes r1 to r2, then wraps back to r1; going back from r1 wraps to r2.
    processor->changeProgramName (0, "r1");
    editor->loadNextPreset();
    EXPECT_EQ (processor->getProgramName (0), "r2");
    editor->loadNextPreset();
    EXPECT_EQ (processor->getProgramName (0), "r1");
    editor->loadPreviousPreset();
    EXPECT_EQ (processor->getProgramName (0), "r2");

    // Deletes r2, the current preset; the other root file and the subfolder's preset remain.
    editor->deleteCurrentPreset();
    EXPECT_FALSE (presets().getChildFile ("r2.xml").exists());
    EXPECT_TRUE (presets().getChildFile ("r1.xml").existsAsFile());
    EXPECT_TRUE (presets().getChildFile ("Kicks").getChildFile ("k.xml").existsAsFile());
    EXPECT_EQ (processor->currentPresetCategory, "");
}

TEST_F (PresetFixture, ArrowsStepThroughTheCategoryAndWrap)
{
    for (const auto* name : { "a", "b", "c" })
        savePreset ("Snares", name);
    auto editor = openEditor();
    processor->currentPresetCategory = "Snares";

    struct Step { const char* from; bool next; const char* to; };
    // Both directions wrap. A current name not in the listing falls back to the first preset in
    // either direction, including "B", which does not match "b".
    for (const auto& s : { Step { "c", true, "a" }, Step { "a", false, "c" }, Step { "a", true, "b" },
                           Step { "b", false, "a" }, Step { "B", true, "a" }, Step { "zz", false, "a" } })
    {
        processor->changeProgramName (0, s.from);
        if (s.next)
            editor->nextPresetButton.onClick();
        else
            editor->previousPresetButton.onClick();
        EXPECT_EQ (processor->getProgramName (0), s.to) << s.from << (s.next ? " next" : " previous");
        EXPECT_EQ (editor->presetLabel.getText(), juce::String (s.to).toUpperCase());
        EXPECT_EQ (processor->currentPresetCategory, "Snares");
    }

    // A category without presets: nothing loads.
    presets().getChildFile ("Empty").createDirectory();
    processor->currentPresetCategory = "Empty";
    processor->changeProgramName (0, "a");
    editor->loadNextPreset();
    editor->loadPreviousPreset();
    EXPECT_EQ (processor->getProgramName (0), "a");
}

TEST_F (PresetFixture, SaveDialogSavesIntoTheCapturedCategoryUnderTheTypedName)
{
    savePreset ("Hats", "Open");
    auto editor = openEditor();
    // A different current category, so the test shows that the save uses the category given to the
    // dialog.
    processor->currentPresetCategory = "Other";

    // Showing the save dialog swaps the input dialog into the overlay and takes the About dialog
    // out.
    editor->showSavePresetDialog ("Hats");
    EXPECT_TRUE (editor->modalOverlay.isVisible());
    EXPECT_EQ (editor->modalOverlay.content, &editor->inputDialog);
    EXPECT_EQ (editor->aboutDialog.getParentComponent(), nullptr);
    ASSERT_EQ (editor->inputDialog.buttons.size(), 2u);
    EXPECT_EQ (editor->inputDialog.buttons[0]->getButtonText(), "Save");
    EXPECT_EQ (editor->inputDialog.buttons[1]->getButtonText(), "Cancel");
    EXPECT_EQ (editor->inputDialog.title, "Save Preset");

    // The name is not trimmed: the spaces end up in the program name, the file name and the label.
    editor->inputDialog.textEditor.setText (" Snare 1 ");
    editor->inputDialog.buttons[0]->onClick();

    EXPECT_FALSE (editor->modalOverlay.isVisible());
    EXPECT_EQ (processor->getProgramName (0), " Snare 1 ");
    EXPECT_EQ (processor->currentPresetCategory, "Hats");
    EXPECT_EQ (editor->presetLabel.getText(), " SNARE 1 ");
    const auto file = presets().getChildFile ("Hats").getChildFile (" Snare 1 .xml");
    ASSERT_TRUE (file.existsAsFile());
    // The name is written inside the file as the PresetName element.
    EXPECT_TRUE (file.loadFileAsString().contains ("<PresetName> Snare 1 </PresetName>"));

    // The same name again replaces the file without a question.
    parameter (1).setValueNotifyingHost (0.125f);
    editor->showSavePresetDialog ("Hats");
    editor->inputDialog.textEditor.setText (" Snare 1 ");
    editor->inputDialog.buttons[0]->onClick();
    EXPECT_TRUE (file.loadFileAsString().contains ("value=\"0.125\""));
    EXPECT_FALSE (editor->modalOverlay.isVisible());

    // Cancel changes nothing but hides the dialog.
    const auto before = describeTree (presets());
    editor->showSavePresetDialog ("Open");
    editor->inputDialog.textEditor.setText ("Never");
    editor->inputDialog.buttons[1]->onClick();
    EXPECT_FALSE (editor->modalOverlay.isVisible());
    EXPECT_EQ (describeTree (presets()), before);
    EXPECT_EQ (processor->getProgramName (0), " Snare 1 ");
    EXPECT_EQ (processor->currentPresetCategory, "Hats");

    // The About dialog replaces the save dialog in the overlay.
    editor->showAboutDialog();
    EXPECT_EQ (editor->modalOverlay.getNumChildComponents(), 1);
    EXPECT_EQ (editor->modalOverlay.getChildComponent (0), &editor->aboutDialog);
}

TEST_F (PresetFixture, RefusedNamesKeepTheDialogOpenAndChangeNothing)
{
    savePreset ("Kicks", "Hard");
    auto editor = openEditor();
    processor->changeProgramName (0, "Hard");
    processor->currentPresetCategory = "Kicks";
    const auto appData = home.appData();
    const auto before = describeTree (appData);

    // The empty name and every name containing "/" are refused, whatever else they contain.
    for (const auto* name : { "", "a/b", "../Escape", "../../../Escape", "/tmp/Escape", "Kicks/..", "x/", "/" })
    {
        editor->showSavePresetDialog ("Claps");
        editor->inputDialog.textEditor.setText (name);
        editor->inputDialog.buttons[0]->onClick();

        EXPECT_TRUE (editor->modalOverlay.isVisible()) << name;
        EXPECT_EQ (editor->modalOverlay.content, &editor->inputDialog) << name;
        EXPECT_TRUE (editor->saveMessageLabel.isVisible()) << name;
        EXPECT_EQ (editor->saveMessageLabel.getParentComponent(), &editor->inputDialog) << name;
        // The empty name gets its own message; every other refused name gets the "/" message.
        EXPECT_EQ (editor->saveMessageLabel.getText(), *name == 0 ? "Please enter a name." : "A preset name cannot contain \"/\".") << name;
        EXPECT_EQ (processor->getProgramName (0), "Hard") << name;
        EXPECT_EQ (processor->currentPresetCategory, "Kicks") << name;
        EXPECT_EQ (editor->presetLabel.getText(), "HARD") << name;
        // Nothing anywhere under the app data folder may change.
        EXPECT_EQ (describeTree (appData), before) << name;
        // The absolute name must not have written outside the preset folder either.
        EXPECT_FALSE (juce::File ("/tmp/Escape.xml").exists());

        // Correcting the name then saves normally; a fresh showing starts without the message.
        editor->showSavePresetDialog ("Claps");
        EXPECT_TRUE (editor->saveMessageLabel.getText().isEmpty());
        editor->inputDialog.buttons[1]->onClick();
    }

    // A refused name and then an accepted one in the same dialog. ".." inside a name without "/"
    // is accepted.
    editor->showSavePresetDialog ("Claps");
    editor->inputDialog.textEditor.setText ("../Clap");
    editor->inputDialog.buttons[0]->onClick();
    editor->inputDialog.textEditor.setText ("Clap ..1");
    editor->inputDialog.buttons[0]->onClick();
    EXPECT_FALSE (editor->modalOverlay.isVisible());
    EXPECT_TRUE (presets().getChildFile ("Claps").getChildFile ("Clap ..1.xml").existsAsFile());
    EXPECT_EQ (processor->currentPresetCategory, "Claps");
}

TEST_F (PresetFixture, AFailedWriteKeepsTheDialogOpenAndChangesNothing)
{
    savePreset ("Kicks", "Hard");
    auto editor = openEditor();
    processor->changeProgramName (0, "Hard");
    processor->currentPresetCategory = "Kicks";
    // A plain file standing where a category folder would have to be, so writing into it must
    // fail.
    presets().getChildFile ("Plain File").replaceWithText ("a file where a category folder would be");
    const auto before = describeTree (home.appData());

    struct Case { const char* category; juce::String name; const char* what; };
    const Case cases[] = {
        { "Claps", juce::String::repeatedString ("n", 300), "a name too long for the file system" },
        { "Plain File", "Snare", "a category that is a file" },
    };

    for (const auto& c : cases)
    {
        editor->showSavePresetDialog (c.category);
        editor->inputDialog.textEditor.setText (c.name);
        editor->inputDialog.buttons[0]->onClick();

        EXPECT_TRUE (editor->modalOverlay.isVisible()) << c.what;
        EXPECT_EQ (editor->modalOverlay.content, &editor->inputDialog) << c.what;
        // A write failure has its own message, distinct from the refused-name messages.
        EXPECT_EQ (editor->saveMessageLabel.getText(), "Could not write the preset file.") << c.what;
        EXPECT_EQ (processor->getProgramName (0), "Hard") << c.what;
        EXPECT_EQ (processor->currentPresetCategory, "Kicks") << c.what;
        EXPECT_EQ (editor->presetLabel.getText(), "HARD") << c.what;
        // The failed write must leave nothing behind.
        EXPECT_EQ (describeTree (home.appData()), before) << c.what;

        editor->inputDialog.buttons[1]->onClick();
        EXPECT_FALSE (editor->modalOverlay.isVisible()) << c.what;
    }

    // In a category that can be written, a shorter name then saves.
    editor->showSavePresetDialog ("Claps");
    editor->inputDialog.textEditor.setText (juce::String::repeatedString ("n", 300));
    editor->inputDialog.buttons[0]->onClick();
    editor->inputDialog.textEditor.setText ("Short");
    editor->inputDialog.buttons[0]->onClick();
    EXPECT_FALSE (editor->modalOverlay.isVisible());
    EXPECT_EQ (processor->getProgramName (0), "Short");
    EXPECT_TRUE (presets().getChildFile ("Claps").getChildFile ("Short.xml").existsAsFile());
}

TEST_F (PresetFixture, ArrowsAndMenuReachPresetsNamedWithDotsAndBackslashes)
{
    // Backslashes and dots are valid name characters; only "/" separates path parts on Linux.
    for (const auto* name : { "a\\b", "..", ".", "Plain" })
        savePreset ("Odd", name);
    auto editor = openEditor();
    processor->currentPresetCategory = "Odd";
    processor->changeProgramName (0, "Plain");

    // Right arrow from "Plain" wraps to the start: every listed preset loads in turn.
    for (const auto* expected : { ".", "..", "a\\b", "Plain", "." })
    {
        editor->nextPresetButton.onClick();
        EXPECT_EQ (processor->getProgramName (0), expected);
    }

    for (const auto* expected : { "Plain", "a\\b", "..", "." })
    {
        editor->previousPresetButton.onClick();
        EXPECT_EQ (processor->getProgramName (0), expected);
    }

    Calls calls;
    auto state = stateWithCallbacks (calls, *processor);
    presetmenu::build (state);
    // The listing the menu uses; its order gives the ids below.
    const auto names = getPresetNames ("Odd");
    ASSERT_EQ (names.size(), 4);

    for (int j = 0; j < names.size(); ++j)
    {
        processor->changeProgramName (0, "-----");
        // Odd is the only category, so preset j has id 100000 + j.
        presetmenu::handlePresetMenuResult (state, 100000 + j);
        EXPECT_EQ (processor->getProgramName (0), names[j]);
    }
}
} // namespace

namespace
{
// The whole editor at the design size with varied values: every control draws over the art in
// its own rectangle. Set QUILLMERE_SCREENSHOT_DIR to keep the picture for a look.
TEST_F (EditorFixture, FullSizeRenderDrawsEveryControlOverItsPlaceInTheArt)
{
    globalSettings.pluginWidth = 1530;
    for (int i = 0; i < numParameters; ++i)
        parameter (i).setValueNotifyingHost ((float) ((i * 37) % 101) / 100.0f);
    // Overrides the 0 the loop gave parameter 0.
    parameter (0).setValueNotifyingHost (0.45f);
    processor->changeProgramName (0, "Berlin Club Kick");

    auto editor = makeEditor (noDisplay());
    ASSERT_EQ (editor->getWidth(), 1530);
    ASSERT_EQ (editor->getHeight(), 1050);
    // Lamps are lit and a knob is hovered, then one tick updates them and the read-out before the
    // snapshot.
    processor->engines[0].meterLevel = 0.8f;
    processor->engines[0].lfoOutput = 0.6f;
    editor->mouseEnter (mouseEvent (editor->knobs[3], {}));
    editor->timerCallback();

    // The snapshot includes all children, while the image below gets only the editor's own paint,
    // the art.
    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (shot.getWidth(), 1530);
    ASSERT_EQ (shot.getHeight(), 1050);

    juce::Image art (juce::Image::ARGB, 1530, 1050, true);
    {
        juce::Graphics g (art);
        editor->paint (g);
    }

    // At width 1530 the placements are in pixel coordinates. More than 50 pixels differing by more
    // than 24 inside a placement means its control drew there; lights are checked too.
    for (const auto& placement : controlLayout)
    {
        int changed = 0;
        for (int y = placement.y; y < placement.y + placement.height; ++y)
            for (int x = placement.x; x < placement.x + placement.width; ++x)
                if (! widgettest::near (shot.getPixelAt (x, y), art.getPixelAt (x, y), 24))
                    ++changed;
        EXPECT_GT (changed, 50) << "control of parameter " << placement.parameterIndex;
    }

    if (const char* dir = std::getenv ("QUILLMERE_SCREENSHOT_DIR"))
    {
        const auto write = [dir] (const juce::Image& image, const char* name)
        {
            const auto file = juce::File (dir).getChildFile (name);
            // Deleted first, because JUCE's FileOutputStream appends to an existing file.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        };
        write (shot, "editor-1530.png");
        // Quarters at full resolution, for a close look at the alignment.
        write (shot.getClippedImage ({ 0, 140, 765, 460 }), "editor-upper-left.png");
        write (shot.getClippedImage ({ 765, 140, 765, 460 }), "editor-upper-right.png");
        write (shot.getClippedImage ({ 0, 580, 765, 470 }), "editor-lower-left.png");
        write (shot.getClippedImage ({ 765, 580, 765, 470 }), "editor-lower-right.png");
    }
}
} // namespace
