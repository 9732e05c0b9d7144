// Host state, the single program and the factory default preset.

#include "PluginProcessor.h"
#include "PresetStore.h"
#include "StateReader.h"
#include "editor/PluginEditor.h"

int QuillmereAudioProcessor::getNumPrograms() { return 1; }
int QuillmereAudioProcessor::getCurrentProgram() { return 0; }
void QuillmereAudioProcessor::setCurrentProgram (int) {}

const juce::String QuillmereAudioProcessor::getProgramName (int)
{
    return currentPresetName;
}

void QuillmereAudioProcessor::changeProgramName (int, const juce::String& newName)
{
    currentPresetName = newName;

    if (auto* editor = dynamic_cast<QuillmereAudioProcessorEditor*> (getActiveEditor()))
        editor->updatePresetLabel();
}

void QuillmereAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    auto xml = state.createXml();

    if (xml == nullptr)
        return;

    auto* presetName = new juce::XmlElement (presetNameTag);
    presetName->addTextElement (getProgramName (0));
    xml->addChildElement (presetName);

    copyXmlToBinary (*xml, destData);
}

void QuillmereAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (readStateBlob (data, sizeInBytes));
}

void QuillmereAudioProcessor::restoreState (const StateContent& content)
{
    // Everything the restore changes reaches the audio thread in one step at the end, so no
    // chunk renders from a mix of old and new values or before the engines' reset.
    struct StagedRestore
    {
        QuillmereAudioProcessor& p;
        explicit StagedRestore (QuillmereAudioProcessor& o) : p (o) { p.beginStagedChanges(); }
        ~StagedRestore() { p.endStagedChanges(); }
    } staged (*this);

    // A refused text counts as one that does not parse.
    if (content.outcome == StateContent::Outcome::read)
    {
        if (content.programName.has_value())
            changeProgramName (0, *content.programName);

        if (content.rootMatches)
        {
            // Only what the state format uses goes into the tree: one entry per parameter the
            // text names, with its ID and a value that is a finite number. A parameter without
            // a readable value takes its default.
            static const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");
            juce::ValueTree tree (parameters.state.getType());

            for (const auto& stored : content.parameters)
            {
                juce::ValueTree child (paramType);
                child.setProperty (idProperty, juce::String (parameterIds[stored.index]), nullptr);

                if (stored.value.has_value())
                    child.setProperty (valueProperty, *stored.value, nullptr);

                tree.appendChild (child, nullptr);
            }

            parameters.replaceState (tree);
        }
    }

    // Every value goes to the engines again, changed or not, then the engines start from
    // silence. Both travel through the audio thread's hand-over (published together when
    // `staged` ends): nothing here writes engine state that a block may be rendering with, and
    // nothing waits for the audio thread.
    pushAllParameters();
    requestEngineReset();
}

void QuillmereAudioProcessor::loadFactoryDefaultPreset()
{
    if (loadPreset ("Kicks - Hard", "Berlin Club Kick"))
        return;

    const auto category = getPresetCategories()[0];
    const auto name = getPresetNames (category)[0];
    loadPreset (category, name);
}
