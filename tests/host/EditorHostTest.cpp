// The editor as a host shows it: the built bundle loaded through JUCE's VST3 hosting, its view
// embedded in a top-level window on the X server (Xvfb in the test run) and read back from there.
#include <gtest/gtest.h>

#include "LoadedBundleSuite.h"
#include "TestHost.h"
#include "XScreen.h"
#include "editor/XlibSetup.h"
#include "plugin/ProgramWideTestHome.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace juce
{
// JUCE's own message pump step (Linux): the test's thread is the host's message thread.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
// Before main: Xlib made thread-safe before JUCE's first X call. The program's scratch home
// (ProgramWideTestHome.h) keeps the plug-in's settings and presets out of the user's folders.
const bool xlibPrepared = xlibsetup::prepare();

void pumpFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

long residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf (_SC_PAGESIZE);
}

// A top-level window that holds the host's view of the plug-in's editor and follows its size.
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::AudioProcessorEditor* hostedEditor) : editor (hostedEditor)
    {
        addAndMakeVisible (*editor);
        setSize (juce::jmax (1, editor->getWidth()), juce::jmax (1, editor->getHeight()));
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    ~HostWindow() override
    {
        removeFromDesktop();
        editor.reset();
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            setSize (juce::jmax (1, child->getWidth()), juce::jmax (1, child->getHeight()));
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::magenta); }

    unsigned long nativeWindow() const
    {
        auto* peer = getPeer();
        return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Opens the plug-in's view in a window and waits until its size has settled.
std::unique_ptr<HostWindow> openEditorWindow (juce::AudioPluginInstance& instance)
{
    auto* editor = instance.createEditorIfNeeded();
    if (editor == nullptr)
        return {};

    auto window = std::make_unique<HostWindow> (editor);
    juce::Rectangle<int> last;
    for (int stable = 0, i = 0; stable < 10 && i < 200; ++i)
    {
        pumpFor (20);
        stable = window->getBounds() == last ? stable + 1 : 0;
        last = window->getBounds();
    }
    pumpFor (100);
    return window;
}

// The editor's opening width on a display with this work area and no width stored, fitted
// to 90 % of it at the design aspect ratio.
std::pair<int, int> expectedEditorSize (int screenWidth, int screenHeight)
{
    const float aspect = 1.4571428f;
    const int minWidth = screenWidth >= 2800 ? 800 : 600;
    int maxWidth = (int) (screenWidth * 0.9), maxHeight = (int) (screenHeight * 0.9);
    if ((int) (maxWidth / aspect) > maxHeight)
        maxWidth = (int) ((float) maxHeight * aspect);
    else
        maxHeight = (int) ((float) maxWidth / aspect);

    int width = std::max ((int) (0.4 * screenWidth), screenWidth >= 2800 ? 1530 : 900);
    width = std::max (minWidth, std::min (width, maxWidth));
    return { width, (int) ((float) width / aspect) };
}

struct EditorHostFixture : LoadedBundleSuite
{
    void SetUp() override
    {
        ASSERT_TRUE (plugin) << plugin.error;
        int w = 0, h = 0;
        if (std::getenv ("DISPLAY") == nullptr || ! xscreen::screenSize (w, h))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
};

bool near (std::uint32_t rgb, int r, int g, int b, int tolerance)
{
    return std::abs ((int) ((rgb >> 16) & 0xff) - r) <= tolerance && std::abs ((int) ((rgb >> 8) & 0xff) - g) <= tolerance
        && std::abs ((int) (rgb & 0xff) - b) <= tolerance;
}

TEST_F (EditorHostFixture, EditorOpensInAHostWindowAtItsSizeAndShowsTheSkin)
{
    ASSERT_TRUE (plugin.instance->hasEditor());
    auto window = openEditorWindow (*plugin.instance);
    ASSERT_NE (window, nullptr);

    int screenWidth = 0, screenHeight = 0;
    ASSERT_TRUE (xscreen::screenSize (screenWidth, screenHeight));
    const auto [width, height] = expectedEditorSize (screenWidth, screenHeight);
    EXPECT_EQ (window->getWidth(), width);
    EXPECT_EQ (window->getHeight(), height);

    const auto shot = xscreen::captureWindow (window->nativeWindow());
    ASSERT_EQ (shot.width, width);
    ASSERT_EQ (shot.height, height);

    // The skin, not the window's own magenta: the header band between the logos, the main
    // panel beside the S/H switch, and the footer below the preset label.
    const float s = (float) width / 1530.0f;
    const auto sample = [&] (int x, int y) { return shot.at ((int) ((float) x * s), (int) ((float) y * s)); };
    EXPECT_TRUE (near (sample (765, 60), 49, 49, 49, 8)) << std::hex << sample (765, 60);
    EXPECT_TRUE (near (sample (1200, 460), 35, 33, 32, 12)) << std::hex << sample (1200, 460);
    EXPECT_TRUE (near (sample (300, 1040), 49, 49, 49, 8)) << std::hex << sample (300, 1040);

    int magenta = 0;
    for (auto pixel : shot.rgb)
        magenta += pixel == 0xff00ffu ? 1 : 0;
    EXPECT_LT (magenta, width * height / 100) << "the plug-in's view does not cover the window";

    if (const char* dir = std::getenv ("QUILLMERE_SCREENSHOT_DIR"))
    {
        juce::Image image (juce::Image::RGB, shot.width, shot.height, false);
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) (0xff000000u | shot.at (x, y))));
        const auto file = juce::File (dir).getChildFile ("host-editor.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    window.reset();
    pumpFor (100);
    EXPECT_EQ (plugin.instance->getActiveEditor(), nullptr);
}

TEST_F (EditorHostFixture, OpeningAndClosingTwentyTimesLeaksNothing)
{
    // Warm up: fonts, images and the wrappers' first-use state.
    for (int i = 0; i < 2; ++i)
    {
        auto window = openEditorWindow (*plugin.instance);
        ASSERT_NE (window, nullptr);
        window.reset();
        pumpFor (100);
    }
    const auto windowsBefore = xscreen::countWindows();
    const auto memoryBefore = residentBytes();

    for (int i = 0; i < 20; ++i)
    {
        auto window = openEditorWindow (*plugin.instance);
        ASSERT_NE (window, nullptr) << i;
        EXPECT_GT (window->getWidth(), 100) << i;
        window.reset();
        pumpFor (50);
        EXPECT_EQ (plugin.instance->getActiveEditor(), nullptr) << i;
    }
    pumpFor (200);

    EXPECT_EQ (xscreen::countWindows(), windowsBefore);
    std::cout << "[ memory   ] " << (residentBytes() - memoryBefore) / 1024 << " KiB more after twenty editors, " << windowsBefore << " windows\n";
    // Every editor holds a 3060 x 2100 background (about 25 MB decoded): one kept editor would show.
    EXPECT_LT (residentBytes() - memoryBefore, 20L * 1024 * 1024)
        << (residentBytes() - memoryBefore) / 1024 << " KiB more after twenty editors";

    // The instance still plays after all this.
    plugin.instance->prepareToPlay (48000.0, 512);
    const auto audio = testhost::render (*plugin.instance, 4800, { { 0, juce::MidiMessage::noteOn (1, 36, 1.0f) } }, {});
    EXPECT_GT (audio.getMagnitude (0, 0, 4800), 0.0f);
}
} // namespace
