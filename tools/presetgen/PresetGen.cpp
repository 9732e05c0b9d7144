// Writes the factory presets through the processor (so each file is exactly what the plug-in
// saves) and, with --report, renders each once and prints level, decay and brightness figures
// for tuning the table by ear and by number.

#include "FactoryPresets.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    // These are summary figures for one rendered note, all taken from the mono mix of the two
    // output channels.
    struct Figures
    {
        float peak = 0.0f;
        // This is the time of the first sample that reaches the peak, because later equal samples
        // do not replace it.
        double peakMs = 0.0;
        double fallMs = 0.0;          // until the 10 ms level stays 60 dB below the loudest
        // Counts sign changes per second, measured over the first 100 ms only.
        double crossingsPerSecond = 0.0;
        bool finite = true;
    };

    // Renders four seconds from a single note-on at full velocity, then measures the result. It
    // runs on a processor whose state has already been written, so the saved file is unaffected.
    Figures render (QuillmereAudioProcessor& processor, double rate)
    {
        const int block = 512;
        // At 48 kHz this is 192000 samples, exactly 375 blocks of 512; at a rate where the total
        // is not a multiple of 512, the last block runs past it.
        const int total = (int) (rate * 4.0);
        processor.prepareToPlay (rate, block);

        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        std::vector<float> mono;

        for (int done = 0; done < total; done += block)
        {
            midi.clear();
            if (done == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
            // The note-off goes out at the start of block 40, which is sample 20480, about 427 ms
            // at 48 kHz.
            if (done == block * 40)
                midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
            processor.processBlock (buffer, midi);
            for (int i = 0; i < block; ++i)
                mono.push_back (0.5f * (buffer.getSample (0, i) + buffer.getSample (1, i)));
        }

        Figures f;
        int crossings = 0;
        for (size_t i = 0; i < mono.size(); ++i)
        {
            const float a = std::abs (mono[i]);
            // Once any sample is NaN or infinite, finite stays false.
            f.finite = f.finite && std::isfinite (mono[i]);
            if (a > f.peak) { f.peak = a; f.peakMs = 1000.0 * (double) i / rate; }
            // Zero counts as positive here, so a signal resting at 0 adds no crossings.
            if (i > 0 && (mono[i - 1] < 0.0f) != (mono[i] < 0.0f) && i < (size_t) (rate * 0.1))
                ++crossings;
        }
        f.crossingsPerSecond = crossings / 0.1;

        // Steps through consecutive 10 ms windows (480 samples at 48 kHz) and drops a final
        // partial window. Each window whose peak is above 0.001 of the overall peak, that is
        // within 60 dB, moves fallMs to that window's end, so the last such window wins. If that
        // window starts at sample 4800, fallMs = 5280 / 48000 · 1000 = 110 ms.
        const int window = (int) (rate * 0.01);
        for (size_t start = 0; start + (size_t) window <= mono.size(); start += (size_t) window)
        {
            float windowPeak = 0.0f;
            for (int i = 0; i < window; ++i)
                windowPeak = std::max (windowPeak, std::abs (mono[start + (size_t) i]));
            if (windowPeak > f.peak * 0.001f)
                f.fallMs = 1000.0 * (double) (start + (size_t) window) / rate;
        }

        return f;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: quillmere_presetgen <output dir> [--report]\n");
        return 2;
    }

    // The processor reads and writes the user's settings and presets: keep those in a scratch
    // home so that generating never touches the real ones.
    // Created atomically under a name of its own, so that two runs never share it.
    auto scratchPath = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("quillmere-presetgen-XXXXXX").getFullPathName().toStdString();

    // mkdtemp replaces the six X characters inside the string's own buffer, so scratchPath
    // afterwards holds the real folder name.
    if (::mkdtemp (scratchPath.data()) == nullptr)
    {
        std::perror ("mkdtemp");
        return 1;
    }

    // Pointing HOME at this folder makes the locations that JUCE derives from HOME resolve inside
    // it.
    const juce::File scratch (scratchPath);
    ::setenv ("HOME", scratch.getFullPathName().toRawUTF8(), 1);

    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // Only the second argument is checked for --report, and any other extra argument is ignored.
    const bool report = argc > 2 && juce::String (argv[2]) == "--report";
    int failures = 0;

    {
        // This scope ends JUCE's lifetime before the scratch folder is removed below.
        juce::ScopedJuceInitialiser_GUI juceInit;

        for (const auto& preset : factoryPresets())
        {
            // A fresh processor for each preset means nothing set for one preset carries into the
            // next.
            QuillmereAudioProcessor processor;

            auto apply = [&] (const PresetSetting& s)
            {
                auto* parameter = processor.parameters.getParameter (s.id);
                // An unknown id is reported and counted, but the remaining settings are still
                // applied and the file is still written, so one bad id fails the run without
                // stopping it.
                if (parameter == nullptr)
                {
                    std::fprintf (stderr, "%s: unknown parameter %s\n", preset.name, s.id);
                    ++failures;
                    return;
                }
                parameter->setValueNotifyingHost ((float) s.value);
            };

            // The common settings go first, so the preset's own entries override any id they
            // share.
            for (const auto& s : commonPresetSettings())
                apply (s);
            for (const auto& s : preset.settings)
                apply (s);

            processor.changeProgramName (0, preset.name);

            juce::MemoryBlock blob;
            processor.getStateInformation (blob);
            const auto file = output.getChildFile (preset.category).getChildFile (juce::String (preset.name) + ".xml");
            file.getParentDirectory().createDirectory();
            // Writes the blob without its first 8 bytes and its last byte. This assumes the layout
            // of JUCE's copyXmlToBinary (a 4-byte magic number, a 4-byte size, the XML text, a
            // terminating zero), so that only the text reaches the file.
            if (! file.replaceWithData (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9))
            {
                std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                ++failures;
            }

            if (report)
            {
                // Rendering happens after the state is written, so the report never changes the
                // files.
                const auto f = render (processor, 48000.0);
                std::printf ("%-15s %-22s peak %6.3f (%5.1f dBFS) at %6.1f ms, -60 dB after %6.0f ms, %6.0f crossings/s%s\n",
                             preset.category, preset.name, f.peak, 20.0 * std::log10 (std::max (f.peak, 1.0e-9f)),
                             f.peakMs, f.fallMs, f.crossingsPerSecond, f.finite ? "" : "  NOT FINITE");
            }
        }
    }

    scratch.deleteRecursively();
    // Exit code 1 means an unknown parameter or a failed write; 2 is reserved for wrong usage.
    return failures == 0 ? 0 : 1;
}
