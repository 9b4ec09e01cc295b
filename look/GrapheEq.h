#pragma once

#include "engine/Filtres.h"
#include "engine/Identifiants.h"
#include "look/ContenuMenu.h"
#include "look/AnalyseurSpectre.h"
#include "look/Oeil.h"
#include "look/TraceGraphe.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class OvrantAudioProcessor;

// The eight-band equaliser over the spectrum at its position: the summed
// response of the active bands and one numbered point per band. A point drags
// (frequency and gain, or Q for the cuts and the notch), the wheel sets the Q
// of a Bell or shelf, a double-click switches a band, a right-click picks its
// type.
class GrapheEq : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    static constexpr int nombreBandes = P::bandesEq;

    explicit GrapheEq (OvrantAudioProcessor& processeur);
    ~GrapheEq() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void timerCallback() override;

    BandeEq lireBande (int bande) const noexcept;
    // Bell and shelves: the types whose point sits at its gain.
    bool aUnGain (int bande) const noexcept;
    float yDuGain (float db) const noexcept;
    // The nearest point closer than 10 px (the current band on a tie), or -1.
    int bandeSous (juce::Point<float> position) const;

    // The type menu of one band. Its choice holds the parameter, not the
    // graph, so it outlives the editor.
    ContenuMenu contenuType (int bande) const;

    enum Couche { spectre, courbe, grille, etiquettes };
    // A band's parameters, as the first band's follow one another.
    enum Suffixe
    {
        on = P::eq1On - P::eq1On,
        type = P::eq1Type - P::eq1On,
        freq = P::eq1Freq - P::eq1On,
        gain = P::eq1Gain - P::eq1On,
        q = P::eq1Q - P::eq1On
    };

    std::function<void (int)> surBande;
    couches::Oeil oeil { { "Spectrum", "Curve", "Grid", "Labels" } };
    OvrantAudioProcessor& processeur;
    AnalyseurSpectre analyseur;
    int bandeCourante = 0;
    int bandeTiree = -1;
    float yAuClic = 0.0f;
    float qAuClic = 0.0f;
    bool tireGain = true;

    // What the last tick repainted, in this graph's coordinates.
    juce::RectangleList<int> zonesDuTic;

private:
    // What lies under the live layers: the fill, the frame, the grid and the labels.
    void peindreDessous (juce::Graphics&) const;
    // The plot: the spectrum between what lies under it and over it.
    void peindreTrace (juce::Graphics&);
    // The response curve and the points.
    void peindreDessus (juce::Graphics&) const;
    // A digest of everything the plot shows but the spectrum.
    juce::uint64 empreinte() const noexcept;
    float echelleGain() const noexcept;
    juce::Point<float> point (int bande) const noexcept;
    juce::RangedAudioParameter& parametreTire (int bande) const noexcept;
    void finirTirage();

    juce::RangedAudioParameter* parametres[nombreBandes][P::champsEq] {};
    std::atomic<float>* valeurs[nombreBandes][P::champsEq] {};
    std::atomic<float>* eqOn = nullptr;
    graphes::Trace trace { [this] (juce::Graphics& g) { peindreTrace (g); } };
    graphes::FondsGraphe fonds;
    juce::uint64 empreinteDemandee = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrapheEq)
};
