#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/OvrantPanneau.h"
#include "look/LookAndFeel.h"
#include "look/Polices.h"
#include "presets/Reglages.h"

#include <functional>
#include <memory>

class OvrantAudioProcessor;

// The plug-in window: the main panel drawn at a scale of 0.6 to 2.0 of its own
// size, resizable at the panel's aspect ratio, and a drop target for one audio
// file, which becomes the sample. The scale is written when a resize ends and
// when the window closes; a setting that cannot be written is said once, until
// a write succeeds again.
class OvrantAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::FileDragAndDropTarget,
                                   private juce::Timer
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

    // A resize has ended when no size change came for this long and no mouse
    // drags (the corner's drag ends with the button).
    static constexpr int finRedimensionnementMs = 400;

    // The warning that the settings could not be written, with the cause.
    static juce::String texteEchecReglages (int erreur);

    // Says once, with the cause, that a setting could not be written, until a
    // write succeeds again. Made before the panel, whose opening writes.
    struct SignalementReglages : EcouteurReglages
    {
        SignalementReglages();
        ~SignalementReglages() override;
        void reglageEcrit (const juce::String& cle, int erreur) override;
        void taire();

        bool ecoute = true, signale = false;
    };

    OvrantAudioProcessor& processeur;
    std::shared_ptr<metal::PoliceParDefaut> police;
    metal::LookAndFeel apparence;
    SignalementReglages signalement;
    OvrantPanneau panneauPrincipal;
    float echelle = 1.0f;

private:
    void timerCallback() override;
    juce::String texteEchelle() const;

    // The "scale" text last read or written.
    juce::String echelleEcrite;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvrantAudioProcessorEditor)
};
