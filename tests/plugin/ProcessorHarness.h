#pragma once

// Drives a QuillmereAudioProcessor directly, as a host's audio callback would: prepared at a
// rate, fed blocks with MIDI and a play head. Shared by the processor, real-time, concurrency
// tests and the benchmark.

#include "processor/PluginProcessor.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace processor_harness
{
    // A play head with a tempo, a position without one, or no position at all.
    class TestPlayHead : public juce::AudioPlayHead
    {
    public:
        enum class Mode { withTempo, withoutTempo, noPosition };

        // Atomics: tests change the tempo from another thread while blocks are processed.
        std::atomic<Mode> mode { Mode::withTempo };
        std::atomic<double> bpm { 120.0 };

        juce::Optional<PositionInfo> getPosition() const override
        {
            const auto m = mode.load();

            if (m == Mode::noPosition)
                return {};

            PositionInfo info;
            if (m == Mode::withTempo)
                info.setBpm (bpm.load());
            return info;
        }
    };

    struct Event
    {
        int position;
        juce::MidiMessage message;
    };

    inline juce::MidiMessage noteOn (int note, int velocity = 100, int channel = 1)
    {
        return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
    }

    inline juce::MidiMessage noteOff (int note, int channel = 1)
    {
        return juce::MidiMessage::noteOff (channel, note);
    }

    inline juce::MidiMessage controller (int number, int value, int channel = 1)
    {
        return juce::MidiMessage::controllerEvent (channel, number, value);
    }

    inline int indexOf (const char* id)
    {
        for (int i = 0; i < numParameters; ++i)
            if (juce::String (parameterIds[i]) == id)
                return i;
        return -1;
    }

    class Harness
    {
    public:
        explicit Harness (double sampleRate = 48000.0, int maxBlock = 512)
            : processor (std::make_unique<QuillmereAudioProcessor>())
        {
            processor->setPlayHead (&playHead);
            processor->prepareToPlay (sampleRate, maxBlock);
            buffer.setSize (2, juce::jmax (1, maxBlock));
            midi.ensureSize (4096);
        }

        ~Harness()
        {
            processor->setPlayHead (nullptr);
        }

        QuillmereAudioProcessor& operator*() { return *processor; }
        QuillmereAudioProcessor* operator->() { return processor.get(); }

        juce::AudioProcessorParameter& parameter (const char* id)
        {
            return *processor->parameters.getParameter (id);
        }

        // As the editor or the host would change it.
        void set (const char* id, float value)
        {
            parameter (id).setValueNotifyingHost (value);
        }

        float get (const char* id) { return parameter (id).getValue(); }

        // Processes one block of numSamples with the given events; the output stays in buffer.
        void process (int numSamples, const std::vector<Event>& events = {})
        {
            if (buffer.getNumSamples() < numSamples)
                buffer.setSize (2, numSamples, false, false, true);

            buffer.setSize (2, numSamples, false, false, true);
            buffer.clear();
            midi.clear();

            for (const auto& e : events)
                midi.addEvent (e.message, e.position);

            processor->processBlock (buffer, midi);
        }

        float peak() const
        {
            return juce::jmax (buffer.getMagnitude (0, 0, buffer.getNumSamples()),
                               buffer.getMagnitude (1, 0, buffer.getNumSamples()));
        }

        bool allFinite() const
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        return false;
            return true;
        }

        TestPlayHead playHead;
        std::unique_ptr<QuillmereAudioProcessor> processor;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };
}
