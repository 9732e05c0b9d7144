#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

// A minimal VST3 host: loads a built bundle through JUCE's own VST3 hosting, as a DAW does,
// and drives it block by block. Shared by the host tests and the quillmere_host tool.
namespace testhost
{
    // Keeps JUCE's message manager alive on the calling thread, which then acts as the
    // host's message thread.
    class Session
    {
    public:
        Session();
        ~Session();

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    };

    struct Loaded
    {
        juce::PluginDescription description;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::String error;

        explicit operator bool() const { return instance != nullptr; }
    };

    // Scans the bundle and instantiates its first class at the given rate and block size.
    Loaded load (const juce::String& bundlePath, double sampleRate, int blockSize);

    // A play head that reports a fixed tempo, or a position without tempo, or nothing at all.
    class PlayHead : public juce::AudioPlayHead
    {
    public:
        enum class Mode { withTempo, withoutTempo, noPosition };

        Mode mode = Mode::noPosition;
        double bpm = 120.0;
        juce::int64 samplePosition = 0;

        juce::Optional<PositionInfo> getPosition() const override;
    };

    struct TimedMidi
    {
        int samplePosition;
        juce::MidiMessage message;
    };

    struct RenderOptions
    {
        int blockSize = 512;
        PlayHead* playHead = nullptr;
    };

    // Renders numSamples of stereo output in host blocks, delivering each event in the block
    // that contains its position. The instance must already be prepared. Each block reaches
    // the plug-in filled with NaN, so output samples it leaves unwritten cannot pass as silence.
    juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, int numSamples,
                                     std::vector<TimedMidi> events, const RenderOptions& options);

    // The identifier a VST3 host sees for a parameter's string ID.
    juce::String vst3ParameterId (const juce::String& id);

    // Finds a parameter by its string ID.
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id);

    juce::String parameterId (juce::AudioProcessorParameter& parameter);

    // Writes a stereo buffer as 24-bit WAV (for listening to what a test rendered).
    bool writeWav (const juce::AudioBuffer<float>& buffer, double sampleRate, const juce::File& file);
}
