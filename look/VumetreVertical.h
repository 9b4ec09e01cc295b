#pragma once

#include "look/TraceGraphe.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OvrantAudioProcessor;

// The output meter: the output peak with a peak-hold mark, the limiter's gain
// reduction, a 0 to -48 dB scale between the two bars and the held peak as
// text. Every 33 ms it takes the peak and the deepest reduction since its
// previous tick (the first: since it was made) from the processor.
class VumetreVertical : public juce::Component, public juce::Timer
{
public:
    explicit VumetreVertical (OvrantAudioProcessor& processeur);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // The readout: the held peak with one decimal, "-inf" once the level is at
    // or below -96 dB.
    juce::String lecture() const;

    OvrantAudioProcessor& processeur;
    float crete = 0.0f;
    float reduction = 0.0f;
    float maintien = -100.0f;
    int compteur = 0;

    // What the last tick repainted.
    juce::RectangleList<int> zonesDuTic;

private:
    juce::Rectangle<int> zoneTrace() const;
    juce::Rectangle<float> zoneLecture() const;
    // The fill, the frame, the bars' backgrounds, the scale and the labels.
    void peindreDessous (juce::Graphics&) const;
    // The level, the hold mark, the reduction and the readout over that.
    void peindreTrace (juce::Graphics&);

    graphes::Trace trace { [this] (juce::Graphics& g) { peindreTrace (g); } };
    graphes::ImageFond fond;
    int teinteDemandee = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VumetreVertical)
};
