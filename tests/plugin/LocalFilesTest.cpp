// What stands in the preset folder or as the settings file is whatever the user's disk holds:
// pipes, links to devices, names in another encoding. None of it may stall or crash an instance,
// and every listed preset must load.

#include <gtest/gtest.h>

#include "TestHome.h"
#include "processor/GlobalSettings.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    // Opening a pipe to read waits for a writer. If the test is still running when time is up,
    // this plays the writer for every pipe, so a reader stuck in open comes free and the test
    // fails instead of hanging the whole program.
    class PipeWatchdog
    {
    public:
        explicit PipeWatchdog (std::vector<std::string> pipesToRelease)
            : pipes (std::move (pipesToRelease)), thread ([this] { run(); }) {}

        ~PipeWatchdog()
        {
            {
                const std::lock_guard lock (mutex);
                finished = true;
            }
            wake.notify_all();
            thread.join();
        }

        bool fired() const { return timedOut; }

    private:
        void run()
        {
            std::unique_lock lock (mutex);

            if (wake.wait_for (lock, std::chrono::seconds (10), [this] { return finished; }))
                return;

            timedOut = true;

            while (! wake.wait_for (lock, std::chrono::milliseconds (20), [this] { return finished; }))
                for (const auto& pipe : pipes)
                    if (const int fd = ::open (pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
                        ::close (fd);
        }

        const std::vector<std::string> pipes;
        std::mutex mutex;
        std::condition_variable wake;
        bool finished = false;
        std::atomic<bool> timedOut { false };
        std::thread thread;
    };

    struct LocalFilesFixture : ::testing::Test
    {
        ScopedTestHome home;
        juce::ScopedJuceInitialiser_GUI juceInit;
        int savedWidth = globalSettings.pluginWidth;

        LocalFilesFixture() { ensureDataFolders(); }
        ~LocalFilesFixture() override { globalSettings.pluginWidth = savedWidth; }

        std::string presetPath (const std::string& category, const std::string& fileName) const
        {
            const auto folder = home.presetFolder().getFullPathName().toStdString() + "/" + category;
            ::mkdir (folder.c_str(), 0755);
            return folder + "/" + fileName;
        }

        // A preset file as the plug-in writes it; the path is raw bytes, whatever they are.
        static void writePreset (const std::string& path, const std::string& storedName)
        {
            const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quillmere><PARAM id=\"Tune\" value=\"0.625\"/>"
                              "<PresetName>" + storedName + "</PresetName></Quillmere>";
            const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE (fd, 0) << path;
            ASSERT_EQ (::write (fd, text.data(), text.size()), (ssize_t) text.size());
            ::close (fd);
        }

        static std::string makePipe (const std::string& path)
        {
            EXPECT_EQ (::mkfifo (path.c_str(), 0644), 0) << path;
            return path;
        }

        std::string settingsPath() const { return home.productFolder().getFullPathName().toStdString() + "/Settings.json"; }

        // Every preset the menu would offer loads, and takes the name stored in its file.
        static void expectEveryListedPresetLoads (QuillmereAudioProcessor& processor)
        {
            for (const auto& category : getPresetCategories())
            {
                for (const auto& name : getPresetNames (category))
                {
                    processor.changeProgramName (0, "Before");
                    EXPECT_TRUE (processor.loadPreset (category, name)) << category << "/" << name;
                    EXPECT_EQ (processor.getProgramName (0), "Stored " + name) << category << "/" << name;
                }
            }
        }
    };
}

TEST_F (LocalFilesFixture, PipesAreNeitherListedNorOpened)
{
    writePreset (presetPath ("Kicks - Hard", "Another.xml"), "Stored Another");
    const std::vector<std::string> pipes {
        makePipe (settingsPath()),
        makePipe (presetPath ("Kicks - Hard", "Berlin Club Kick.xml")),
        makePipe (presetPath ("Kicks - Hard", "Pipe.xml")),
    };
    const PipeWatchdog watchdog (pipes);

    // The constructor reads the settings and loads the default preset: neither is a file, so
    // the width stays and the first real preset of the first category loads instead.
    globalSettings.pluginWidth = 1111;
    QuillmereAudioProcessor processor;
    EXPECT_EQ (globalSettings.pluginWidth, 1111);
    EXPECT_EQ (processor.getProgramName (0), "Stored Another");

    EXPECT_EQ (getPresetNames ("Kicks - Hard").joinIntoString ("|"), "Another");
    EXPECT_EQ (getNextPresetName ("Kicks - Hard", "Another"), "Another");
    EXPECT_FALSE (processor.loadPreset ("Kicks - Hard", "Pipe"));
    EXPECT_FALSE (processor.loadPreset ("Kicks - Hard", "Berlin Club Kick"));
    EXPECT_EQ (processor.getProgramName (0), "Stored Another");

    struct stat info {};
    ASSERT_EQ (::lstat (settingsPath().c_str(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode)) << "loading the settings leaves whatever stands there";

    EXPECT_FALSE (watchdog.fired()) << "a pipe was opened and waited on";
}

TEST_F (LocalFilesFixture, LinksCountAsWhatTheyLeadTo)
{
    const auto elsewhere = home.getHome().getFullPathName().toStdString() + "/Elsewhere.xml";
    writePreset (elsewhere, "Stored Linked");
    ::mkdir ((home.getHome().getFullPathName().toStdString() + "/Folder.xml").c_str(), 0755);
    writePreset (presetPath ("Kicks", "Real.xml"), "Stored Real");

    ASSERT_EQ (::symlink (elsewhere.c_str(), presetPath ("Kicks", "Linked.xml").c_str()), 0);
    ASSERT_EQ (::symlink ("/dev/zero", presetPath ("Kicks", "Zero.xml").c_str()), 0);
    ASSERT_EQ (::symlink ((home.getHome().getFullPathName().toStdString() + "/Folder.xml").c_str(), presetPath ("Kicks", "Folder.xml").c_str()), 0);
    ASSERT_EQ (::symlink ("Nowhere.xml", presetPath ("Kicks", "Dangling.xml").c_str()), 0);
    ASSERT_EQ (::symlink ("Kicks", presetPath ("", "Linked Kicks").c_str()), 0);
    ASSERT_EQ (::symlink ("/dev/zero", settingsPath().c_str()), 0);

    globalSettings.pluginWidth = 1111;
    QuillmereAudioProcessor processor;
    EXPECT_EQ (globalSettings.pluginWidth, 1111) << "a device is not a settings file";
    EXPECT_TRUE (juce::File (settingsPath()).isSymbolicLink()) << "and loading does not replace it";

    EXPECT_EQ (getPresetCategories().joinIntoString ("|"), "Kicks|Linked Kicks");
    EXPECT_EQ (getPresetNames ("Kicks").joinIntoString ("|"), "Linked|Real");
    EXPECT_EQ (getPresetNames ("Linked Kicks").joinIntoString ("|"), "Linked|Real");

    processor.changeProgramName (0, "Mine");
    EXPECT_FALSE (processor.loadPreset ("Kicks", "Zero"));
    EXPECT_FALSE (processor.loadPreset ("Kicks", "Folder"));
    EXPECT_FALSE (processor.loadPreset ("Kicks", "Dangling"));
    EXPECT_EQ (processor.getProgramName (0), "Mine");

    expectEveryListedPresetLoads (processor);
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.625f);
}

TEST_F (LocalFilesFixture, NamesThatAreNotUtf8AreNotListed)
{
    // From archives made elsewhere: Latin-1 "Café", a name cut inside a character, and a
    // category folder in Latin-1. No string names them, so none of them can be offered.
    writePreset (presetPath ("Kicks", "Caf\xE9.xml"), "Stored Latin-1");
    writePreset (presetPath ("Kicks", "Cut \xE2\x82.xml"), "Stored cut");
    writePreset (presetPath ("Kicks", "Lead \xF0.xml"), "Stored lead");
    writePreset (presetPath ("Kicks", "Caf\xC3\xA9.xml"), "Stored Caf\xC3\xA9");
    writePreset (presetPath ("Caf\xE9s", "Inside.xml"), "Stored Inside");
    writePreset (presetPath ("Kicks \xF0", "Inside.xml"), "Stored Inside");

    QuillmereAudioProcessor processor;
    EXPECT_EQ (getPresetCategories().joinIntoString ("|"), "Kicks");
    EXPECT_EQ (getPresetNames ("Kicks").joinIntoString ("|"), juce::String::fromUTF8 ("Caf\xC3\xA9"));
    expectEveryListedPresetLoads (processor);
}
