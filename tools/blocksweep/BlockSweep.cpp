// Sweeps block sizes at one host rate: every render of the steady tone must equal the exact
// output for that rate, bit for bit.

#include "tests/plugin/ProgramWideTestHome.h"
#include "tests/plugin/SteadyTone.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace
{
    // Returns true when the render matches; otherwise prints what differs.
    bool compare (const std::vector<float>& expected, const std::vector<float>& test, const std::string& label)
    {
        // first holds the index of the first mismatch and stays −1 until one is found. zeros
        // counts mismatches whose rendered value is exactly 0.0, and worst is the largest absolute
        // difference.
        int first = -1, count = 0, zeros = 0;
        float worst = 0.0f;

        // Indexing follows expected's length, so test must hold at least as many samples.
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // Plain float equality gives the bit-for-bit check: any NaN never compares equal, so
            // it always counts as a difference.
            if (test[i] == expected[i])
                continue;
            if (first < 0)
                first = (int) i;
            ++count;
            zeros += test[i] == 0.0f ? 1 : 0;
            worst = std::max (worst, std::abs (test[i] - expected[i]));
        }

        if (count == 0)
            return true;

        std::printf ("%s: %d samples differ (first at %d, %d of them silent), largest difference %g\n",
                     label.c_str(), count, first, zeros, (double) worst);
        return false;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <rate> [first last] [--seconds S] [--varying N]\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;

    // Text that does not parse gives a rate of 0, so total is 0, nothing is compared and every run
    // reports a match.
    const double rate = std::atof (argv[1]);
    int first = 1, last = 2048, varying = 0;
    double seconds = 2.0;

    // Arguments that are not one of the two flags are read in pairs as the first and last block
    // size, and a lone trailing argument is ignored. For example, "48000 64 128 --seconds 1"
    // sweeps sizes 64 to 128 over one second.
    for (int a = 2; a < argc; ++a)
    {
        if (std::strcmp (argv[a], "--seconds") == 0 && a + 1 < argc)
            seconds = std::atof (argv[++a]);
        else if (std::strcmp (argv[a], "--varying") == 0 && a + 1 < argc)
            varying = std::atoi (argv[++a]);
        else if (a + 1 < argc)
        {
            first = std::atoi (argv[a]);
            last = std::atoi (argv[++a]);
        }
    }

    // The fraction is truncated: 2 s at 44100 Hz gives 88200 samples.
    const int total = (int) (seconds * rate);
    const auto expected = steady_tone::expected (rate, total);
    int failed = 0, tried = 0;

    // When --varying is given, any first/last range on the command line is ignored.
    if (varying > 0)
    {
        // Block sizes that change from call to call, one run per seed.
        for (int seed = 1; seed <= varying; ++seed, ++tried)
        {
            // Seeding with the run number makes each run's sequence of sizes reproducible, so a
            // failing seed can be rerun on its own.
            std::mt19937 random ((unsigned) seed);
            std::uniform_int_distribution<int> size (1, 2048);
            // The callback's int argument is ignored here, and each call draws a fresh block size
            // from 1 to 2048.
            const auto test = steady_tone::render (rate, total, [&] (int) { return size (random); });
            failed += compare (expected, test, "seed " + std::to_string (seed)) ? 0 : 1;
        }
    }
    else
    {
        for (int n = first; n <= last; ++n, ++tried)
        {
            const auto test = steady_tone::render (rate, total, [n] (int) { return n; });
            failed += compare (expected, test, "block " + std::to_string (n)) ? 0 : 1;
        }
    }

    std::printf ("%g Hz, %g s: %d of %d runs differ from the exact output\n", rate, seconds, failed, tried);
    // The exit status is 0 only when every run matched and 1 otherwise; a usage error returns 2.
    return failed == 0 ? 0 : 1;
}
