#pragma once

#include "engine/Identifiants.h"
#include "look/AnalyseurSpectre.h"
#include "look/Oeil.h"
#include "look/TraceGraphe.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class OvrantAudioProcessor;

// The three-band compressor over the spectrum entering it: both crossovers,
// each band's threshold with the range above it tinted, its gain reduction as
// an amber bar and its name, ratio and gain. Crossovers and thresholds drag,
// the wheel sets a ratio, a double-click resets a threshold.
class GrapheMultibande : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    explicit GrapheMultibande (OvrantAudioProcessor& processeur);
    ~GrapheMultibande() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void timerCallback() override;

    // The crossover within 5 px of x (0 low, 1 high, the low one first), or -1.
    int coupureSous (float x) const;
    // The band whose frequencies hold x: 0 Low, 1 Mid, 2 High.
    int bandeSous (float x) const;

    // A crossover's value box: 3000 gives 3k, 2500 2.5k, 1250 1.25k, 120 120.
    static juce::String texteCoupure (float frequence);

    enum Couche { spectre, grille, etiquettes, reductionCouche };

    std::function<void (int)> surBande;
    couches::Oeil oeil { { "Spectrum", "Grid", "Labels", "Reduction" } };
    OvrantAudioProcessor& processeur;
    AnalyseurSpectre analyseur;
    float reductions[3] {};
    int bandeCourante = 0;
    int coupureSurvolee = -1;
    int modeTirage = 0;
    juce::RangedAudioParameter* parametreTire = nullptr;

    // What the last tick repainted, in this graph's coordinates.
    juce::RectangleList<int> zonesDuTic;

private:
    // One band's edges, width, threshold line and text boxes.
    struct BandeTracee
    {
        float l, r, b, seuil, ts;
        juce::Rectangle<float> titre, reglages;
    };

    BandeTracee bandeTracee (int bande, const graphes::Geometrie&) const;
    // The amber bar hanging from the threshold, as long as the reduction.
    static juce::Rectangle<float> barre (const BandeTracee&, const graphes::Geometrie&, float reduction);
    // A digest of everything the plot shows but the spectrum and the reductions.
    juce::uint64 empreinte() const noexcept;
    // What lies under the live layers: the fill, the frame, the grid and the labels.
    void peindreDessous (juce::Graphics&) const;
    // The plot: the spectrum between what lies under it and over it.
    void peindreTrace (juce::Graphics&);
    // The bands and the crossovers.
    void peindreDessus (juce::Graphics&) const;
    float brut (int bande, int suffixe) const noexcept;
    float coupure (int j) const noexcept;

    // Per band: threshold, ratio, gain.
    juce::RangedAudioParameter* parametresBandes[P::bandesMb][P::champsMb] {};
    std::atomic<float>* valeursBandes[P::bandesMb][P::champsMb] {};
    juce::RangedAudioParameter* parametresCoupures[2] {};
    std::atomic<float>* valeursCoupures[2] {};
    graphes::Trace trace { [this] (juce::Graphics& g) { peindreTrace (g); } };
    graphes::FondsGraphe fonds;
    juce::uint64 empreinteDemandee = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrapheMultibande)
};
