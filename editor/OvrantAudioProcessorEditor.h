#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/OvrantPanneau.h"
#include "look/LookAndFeel.h"
#include "look/Polices.h"

#include <memory>

class OvrantAudioProcessor;

// The plug-in window: the main panel drawn at a scale of 0.6 to 2.0 of its own
// size, resizable at the panel's aspect ratio, and a drop target for one audio
// file, which becomes the sample.
class OvrantAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::FileDragAndDropTarget
{
public:
    explicit OvrantAudioProcessorEditor (OvrantAudioProcessor&);
    ~OvrantAudioProcessorEditor() override;

    void resized() override;
    bool isInterestedInFileDrag (const juce::StringArray& fichiers) override;
    void filesDropped (const juce::StringArray& fichiers, int x, int y) override;

    void appliquerEchelle();

    // The "scale" setting's text as a scale: 1 when missing or not a finite
    // number, else clamped to 0.6 .. 2.0.
    static float echelleDepuis (const juce::String& texte);

    OvrantAudioProcessor& processeur;
    std::shared_ptr<metal::PoliceParDefaut> police;
    metal::LookAndFeel apparence;
    OvrantPanneau panneauPrincipal;
    float echelle = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvrantAudioProcessorEditor)
};
