/*
 * Implements the test host declared in TestHost.h. A Session must exist on the calling thread
 * before anything is loaded. load scans a VST3 bundle and instantiates the first class it finds.
 * The caller prepares the instance, then render drives it block by block, feeding it timed MIDI
 * and an optional PlayHead and collecting the first two output channels. parameterId,
 * vst3ParameterId and findParameter map a parameter's string ID to the hashed ID a VST3 host sees,
 * and writeWav saves a rendered buffer to disk.
 */
#include "TestHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <limits>

namespace testhost
{
    // Creating the initialiser starts JUCE's message manager on this thread, and it stays alive
    // exactly as long as the Session.
    Session::Session() : juce (std::make_unique<juce::ScopedJuceInitialiser_GUI>()) {}
    Session::~Session() = default;

    Loaded load (const juce::String& bundlePath, double sampleRate, int blockSize)
    {
        Loaded result;
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundlePath);

        // On failure the result keeps a null instance, so its operator bool is false and error
        // says why.
        if (found.isEmpty())
        {
            result.error = "no plug-in found in " + bundlePath;
            return result;
        }

        // Only the first class found in the bundle is used, even if the bundle has several.
        result.description = *found.getFirst();
        // On failure this returns null and writes the reason into result.error, which is then
        // returned as it is.
        result.instance = format.createInstanceFromDescription (result.description, sampleRate,
                                                                 blockSize, result.error);
        return result;
    }

    juce::Optional<juce::AudioPlayHead::PositionInfo> PlayHead::getPosition() const
    {
        // An empty optional means the plug-in gets no host position at all.
        if (mode == Mode::noPosition)
            return {};

        PositionInfo info;
        info.setTimeInSamples (samplePosition);
        info.setIsPlaying (true);
        // In withoutTempo mode the position and playing state are set but the bpm is left unset.
        if (mode == Mode::withTempo)
            info.setBpm (bpm);
        return info;
    }

    juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, int numSamples,
                                     std::vector<TimedMidi> events, const RenderOptions& options)
    {
        // The sort is stable, so events at the same sample keep the order the caller gave them,
        // for example a note-off placed before a note-on at one position.
        std::stable_sort (events.begin(), events.end(),
                          [] (const TimedMidi& a, const TimedMidi& b) { return a.samplePosition < b.samplePosition; });

        // The block has at least two channels and as many as the larger of inputs and outputs,
        // because processBlock uses one buffer for both.
        const int channels = std::max (2, std::max (instance.getTotalNumInputChannels(),
                                                    instance.getTotalNumOutputChannels()));
        // The result is always stereo: only channels 0 and 1 of each block are copied out.
        juce::AudioBuffer<float> out (2, numSamples);
        out.clear();
        juce::AudioBuffer<float> block (channels, options.blockSize);
        juce::MidiBuffer midi;
        instance.setPlayHead (options.playHead);

        size_t next = 0;
        // For example, 1000 samples at block size 512 give one block of 512 and a last block of
        // 488.
        for (int start = 0; start < numSamples; start += options.blockSize)
        {
            const int length = std::min (options.blockSize, numSamples - start);
            // avoidReallocating is true, so shrinking the last block keeps the existing memory.
            block.setSize (channels, length, false, false, true);
            // Poison through the write pointers (AudioBuffer::clear() skips buffers it believes
            // are already clear): an instrument must write every output sample, and any it
            // leaves shows up as NaN instead of passing as silence.
            for (int ch = 0; ch < channels; ++ch)
                std::fill_n (block.getWritePointer (ch), length, std::numeric_limits<float>::quiet_NaN());
            midi.clear();

            // Events before sample 0 are clamped to offset 0 of the first block. Events at or
            // beyond numSamples are never delivered.
            while (next < events.size() && events[next].samplePosition < start + length)
            {
                midi.addEvent (events[next].message, std::max (0, events[next].samplePosition - start));
                ++next;
            }

            // The play head reports the start of the block that is about to be processed.
            if (options.playHead != nullptr)
                options.playHead->samplePosition = start;

            instance.processBlock (block, midi);

            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, block, ch, 0, length);
        }

        // The play head is detached so the instance keeps no pointer to the caller's object after
        // this returns.
        instance.setPlayHead (nullptr);
        return out;
    }

    juce::String parameterId (juce::AudioProcessorParameter& parameter)
    {
        // Returns an empty string for parameters that are not hosted parameters.
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
            return withId->getParameterID();
        return {};
    }

    juce::String vst3ParameterId (const juce::String& id)
    {
        // JUCE's VST3 client publishes the 31-bit hash of a parameter's string ID.
        return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id)
    {
        // The lookup compares hashed IDs, so the caller passes the plug-in's own string ID. The
        // result is nullptr when nothing matches.
        const auto hashed = vst3ParameterId (id);
        for (auto* parameter : instance.getParameters())
            if (parameterId (*parameter) == hashed)
                return parameter;
        return nullptr;
    }

    bool writeWav (const juce::AudioBuffer<float>& buffer, double sampleRate, const juce::File& file)
    {
        // The file is deleted first, because a JUCE output stream appends to a file that already
        // exists.
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 24, {}, 0));
        if (writer == nullptr)
            return false;

        stream.release(); // the writer owns it now
        // Returns false if writing the samples fails.
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
}
