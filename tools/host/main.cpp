// quillmere_host: loads a VST3 bundle as a host would and prints what the host sees.
//   quillmere_host <bundle.vst3> [--render out.wav] [--note N] [--rate R]
#include "TestHost.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: quillmere_host <bundle.vst3> [--render out.wav] [--note N] [--rate R]\n";
        return 2;
    }

    juce::String bundle (argv[1]), wavPath;
    int note = 36;
    double rate = 48000.0;
    // Arguments are read as flag/value pairs: an unknown flag is skipped along with its value, and
    // a lone trailing argument is ignored.
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const juce::String flag (argv[i]), value (argv[i + 1]);
        if (flag == "--render") wavPath = value;
        else if (flag == "--note") note = value.getIntValue();
        else if (flag == "--rate") rate = value.getDoubleValue();
    }

    // The session must exist before load, so that JUCE's message manager is running on this
    // thread.
    testhost::Session session;
    // The bundle path is resolved against the working directory, and an absolute path passes
    // through unchanged.
    auto loaded = testhost::load (juce::File::getCurrentWorkingDirectory().getChildFile (bundle).getFullPathName(),
                                  rate, 512);
    if (! loaded)
    {
        std::cerr << "load failed: " << loaded.error << "\n";
        return 1;
    }

    const auto& d = loaded.description;
    std::cout << "name: " << d.name << "\nmanufacturer: " << d.manufacturerName
              << "\ncategory: " << d.category << "\nversion: " << d.version
              << "\ninstrument: " << (d.isInstrument ? "yes" : "no")
              << "\ninputs: " << d.numInputChannels << "\noutputs: " << d.numOutputChannels << "\n";

    auto& instance = *loaded.instance;
    int index = 0;
    // Each line is tab-separated: index, hashed ID, name, and the current value as text, with name
    // and value limited to 64 characters.
    for (auto* parameter : instance.getParameters())
        std::cout << index++ << "\t" << testhost::parameterId (*parameter) << "\t" << parameter->getName (64)
                  << "\t" << parameter->getText (parameter->getValue(), 64) << "\n";

    if (wavPath.isNotEmpty())
    {
        // The instance is prepared at the same rate and at 512, which matches both the load call
        // and render's default block size.
        instance.prepareToPlay (rate, 512);
        // This renders two seconds, with a note-on of velocity 100 on channel 1 at sample 0 and
        // its note-off one second later. At 48000 Hz that is 96000 samples. The empty options mean
        // 512-sample blocks and no play head.
        auto audio = testhost::render (instance, (int) rate * 2,
                                       { { 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) },
                                         { (int) rate, juce::MidiMessage::noteOff (1, note) } },
                                       {});
        instance.releaseResources();
        if (! testhost::writeWav (audio, rate, juce::File::getCurrentWorkingDirectory().getChildFile (wavPath)))
        {
            std::cerr << "could not write " << wavPath << "\n";
            return 1;
        }
        // The reported peak covers both channels of the whole render.
        std::cout << "rendered: " << wavPath << " peak " << audio.getMagnitude (0, audio.getNumSamples()) << "\n";
    }
    return 0;
}
