#include "PluginProcessor.h"
#include "editor/PluginEditor.h"

QuillmereAudioProcessor::QuillmereAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("Quillmere"), createParameterLayout (this))
{
}

QuillmereAudioProcessor::~QuillmereAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout
    QuillmereAudioProcessor::createParameterLayout (juce::AudioProcessorParameter::Listener* listener)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < numParameters; ++i)
    {
        auto parameter = std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { parameterIds[i], 1 },
            parameterNames[i],
            juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f, 1.0f, false),
            parameterDefaults[i],
            juce::String(),
            juce::AudioProcessorParameter::genericParameter,
            parameterTextFunction (i),
            nullptr);

        parameter->addListener (listener);
        layout.add (std::move (parameter));
    }

    return layout;
}

float QuillmereAudioProcessor::getParameterNormalised (int index) const
{
    return parameters.getParameter (parameterIds[index])->getValue();
}

const juce::String QuillmereAudioProcessor::getName() const { return "Quillmere"; }
double QuillmereAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuillmereAudioProcessor::acceptsMidi() const { return true; }
bool QuillmereAudioProcessor::producesMidi() const { return false; }
bool QuillmereAudioProcessor::isMidiEffect() const { return false; }
bool QuillmereAudioProcessor::hasEditor() const { return true; }
void QuillmereAudioProcessor::releaseResources() {}
void QuillmereAudioProcessor::parameterGestureChanged (int, bool) {}

bool QuillmereAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannels() == 0 && layouts.getMainOutputChannels() == 2;
}

juce::AudioProcessorEditor* QuillmereAudioProcessor::createEditor()
{
    return new QuillmereAudioProcessorEditor (*this);
}

// --- In progress: engines, block processing and state arrive with the audio work. -------------

void QuillmereAudioProcessor::prepareToPlay (double, int) {}
void QuillmereAudioProcessor::reset() {}

void QuillmereAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
}

void QuillmereAudioProcessor::parameterValueChanged (int, float) {}

int QuillmereAudioProcessor::getNumPrograms() { return 1; }
int QuillmereAudioProcessor::getCurrentProgram() { return 0; }
void QuillmereAudioProcessor::setCurrentProgram (int) {}
const juce::String QuillmereAudioProcessor::getProgramName (int) { return currentPresetName; }
void QuillmereAudioProcessor::changeProgramName (int, const juce::String& newName) { currentPresetName = newName; }
void QuillmereAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void QuillmereAudioProcessor::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillmereAudioProcessor();
}
