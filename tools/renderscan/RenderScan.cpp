/*
 * Renders the processor through a test harness and prints one line per case: a hash over the bits
 * of every output sample, the peak level and the count of non-finite samples, so runs can be
 * compared line by line. The presets mode copies a folder of preset files into the user preset
 * folder and renders each preset at three rates, three block sizes and two notes. The random mode
 * builds count cases from a seeded generator, with every parameter at an end, near an end or at a
 * random value. Both modes go through render, which turns timed notes into per-block events and
 * feeds each processed block to Figures::add.
 */
#include "tests/plugin/ProcessorHarness.h"
#include "tests/plugin/ProgramWideTestHome.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

using namespace processor_harness;

namespace
{
    struct Figures
    {
        std::uint64_t hash = 1469598103934665603ull; // FNV-1a over the bits of every sample
        float peak = 0.0f;
        long nonFinite = 0;

        // For each sample in turn, channel 0 is hashed before channel 1, and each float's four
        // bytes go from lowest to highest, so any change to that order changes every hash.
        // Non-finite samples still enter the hash but are left out of the peak.
        void add (const juce::AudioBuffer<float>& buffer)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                for (int c = 0; c < 2; ++c)
                {
                    const float x = buffer.getSample (c, i);
                    std::uint32_t bits;
                    std::memcpy (&bits, &x, sizeof bits);
                    for (int b = 0; b < 4; ++b)
                        hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
                    if (std::isfinite (x))
                        peak = std::max (peak, std::abs (x));
                    else
                        ++nonFinite;
                }
        }

        void print (const std::string& label) const
        {
            // The value −999 stands for a peak of exactly zero, which is also what output made
            // only of non-finite samples leaves.
            const double dB = peak > 0.0f ? 20.0 * std::log10 ((double) peak) : -999.0;
            std::printf ("%s\t%016" PRIx64 "\t%.2f dBFS\t%ld non-finite\n", label.c_str(), hash, dB, nonFinite);
            // Flushing after each line keeps finished lines even if a later case ends the process.
            std::fflush (stdout);
        }
    };

    // Times and lengths are in samples.
    struct Note { int atSample; int note; int velocity; int lengthSamples; };

    // Renders seconds of audio in blocks of blockSize, starting and ending the notes in the
    // blocks that contain their times.
    Figures render (Harness& h, double rate, int blockSize, double seconds, const std::vector<Note>& notes)
    {
        Figures figures;
        const int total = (int) (rate * seconds);

        // Whole blocks are always processed, so the rendered length rounds up to a multiple of
        // blockSize. For example, 2 s at 44100 Hz with 1024-sample blocks is 88200 samples, run as
        // 87 blocks, or 89088 samples.
        for (int done = 0; done < total; done += blockSize)
        {
            std::vector<Event> events;
            for (const auto& n : notes)
            {
                // A note starts in the one block whose range holds its sample; a note-on and its
                // note-off can share a block, with the on listed first.
                if (n.atSample >= done && n.atSample < done + blockSize)
                    events.push_back ({ n.atSample - done, noteOn (n.note, n.velocity) });
                // A note-off later than the last rendered block is never sent.
                const int off = n.atSample + n.lengthSamples;
                if (off >= done && off < done + blockSize)
                    events.push_back ({ off - done, noteOff (n.note) });
            }
            h.process (blockSize, events);
            figures.add (h.buffer);
        }

        return figures;
    }

    int scanPresets (const juce::File& presets)
    {
        // The processors look for presets in the (scratch) user folder.
        const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                .getChildFile ("Velmont Works/Quillmere/Presets");
        // Clearing the folder first keeps files from an earlier scan out of this one.
        folder.deleteRecursively();
        if (! presets.copyDirectoryTo (folder))
        {
            std::fprintf (stderr, "could not copy %s\n", presets.getFullPathName().toRawUTF8());
            return 1;
        }

        // Searches only one level of category folders holding .xml files, matching the
        // category/name.xml layout the preset generator writes. Each file gets 3 rates × 3 block
        // sizes × 2 notes = 18 renders, each with a new harness.
        for (const auto& category : folder.findChildFiles (juce::File::findDirectories, false))
            for (const auto& file : category.findChildFiles (juce::File::findFiles, false, "*.xml"))
                for (double rate : { 44100.0, 48000.0, 96000.0 })
                    for (int block : { 256, 512, 1024 })
                        for (int note : { 36, 60 })
                        {
                            Harness h (rate, block);
                            h->loadPreset (category.getFileName(), file.getFileNameWithoutExtension());
                            // Plays one note at velocity 100, held for one second (rate samples),
                            // inside a two-second render.
                            const auto figures = render (h, rate, block, 2.0, { { 0, note, 100, (int) rate } });
                            figures.print ((category.getFileName() + "/" + file.getFileNameWithoutExtension()).toStdString()
                                           + " " + std::to_string ((int) rate) + " " + std::to_string (block) + " "
                                           + std::to_string (note));
                        }

        return 0;
    }

    int scanRandom (int count, unsigned seed)
    {
        std::mt19937 random (seed);
        // Each call constructs a new distribution on the shared engine, so the order of calls
        // alone decides every value. The same seed repeats the same cases with the same standard
        // library.
        const auto uniform = [&] { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); };
        const auto pick = [&] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); };

        for (int c = 0; c < count; ++c)
        {
            const double rate = std::vector<double> { 44100.0, 48000.0, 96000.0 }[(size_t) pick (3)];
            const int block = std::vector<int> { 64, 256, 512, 441, 1024 }[(size_t) pick (5)];
            Harness h (rate, block);

            // Every parameter at an end, next to an end, or anywhere; then mono or poly and the
            // arpeggiator on or off, half and half.
            for (int i = 0; i < numParameters; ++i)
            {
                // uniform() is drawn for every parameter even when another entry is picked, so
                // each parameter always consumes one real and one integer draw.
                const float values[] = { 0.0f, 1.0f, 0.0001f, 0.9999f, uniform() };
                h.set (parameterIds[i], values[pick (5)]);
            }
            // These overwrite the random values. Bit 0 of c alternates mono and poly, and bit 1
            // switches the arpeggiator every two cases, so cases 0 to 3 cover all four
            // combinations and then repeat.
            h.set ("PolyMode", (float) (c & 1));
            h.set ("ArpActive", (float) ((c >> 1) & 1));

            std::vector<Note> notes;
            // Six notes start 0.5 s apart, from 0 to 2.5 s, each with note 0..127, velocity 1..127
            // and a length of 0.1 to 0.9 s. The last note-off therefore falls by 3.4 s, inside the
            // 3.5 s render. The braced list evaluates its draws left to right.
            for (int n = 0; n < 6; ++n)
                notes.push_back ({ (int) (rate * 0.5 * n), pick (128), 1 + pick (127), (int) (rate * (0.1 + 0.8 * uniform())) });

            const std::string label = "case " + std::to_string (c) + " " + std::to_string ((int) rate) + " " + std::to_string (block);
            const auto figures = render (h, rate, block, 3.5, notes);
            figures.print (label);
        }

        return 0;
    }
}

int main (int argc, char** argv)
{
    // Exit code 2 covers both a missing argument and an unknown mode.
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s presets <dir> | random <count> [seed]\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;

    if (std::strcmp (argv[1], "presets") == 0)
        return scanPresets (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    if (std::strcmp (argv[1], "random") == 0)
        return scanRandom (std::atoi (argv[2]), argc > 3 ? (unsigned) std::atoi (argv[3]) : 1u);

    std::fprintf (stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
