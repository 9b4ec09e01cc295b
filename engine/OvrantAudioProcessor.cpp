#include "engine/OvrantAudioProcessor.h"

OvrantAudioProcessor::OvrantAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

OvrantAudioProcessor::~OvrantAudioProcessor() = default;

juce::AudioProcessorEditor* OvrantAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool OvrantAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto sortie = layout.getMainOutputChannelSet();
    return sortie == juce::AudioChannelSet::mono() || sortie == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OvrantAudioProcessor();
}
