#pragma once

// The engine's cases, shared by the benchmark and the render comparison: the
// settings of each case, what changes before each block, the rate and block
// size it runs at, and what it renders before it is measured.
#include "engine/OvrantAudioProcessor.h"

#include <cmath>
#include <functional>
#include <vector>

namespace cas
{
inline void regler (OvrantAudioProcessor& p, const juce::String& id, float valeur)
{
    auto* r = p.parametres.getParameter (id);
    r->setValueNotifyingHost (r->convertTo0to1 (valeur));
}

inline void huitBandes (OvrantAudioProcessor& p)
{
    const int types[8] = { 3, 1, 0, 0, 5, 0, 2, 4 };
    for (int n = 0; n < 8; ++n)
    {
        regler (p, "eq" + juce::String (n + 1) + "Type", (float) types[n]);
        regler (p, "eq" + juce::String (n + 1) + "Gain", n % 2 == 0 ? 4.0f : -3.0f);
    }
}

struct Cas
{
    const char* nom;
    bool notes = true;
    std::function<void (OvrantAudioProcessor&)> preparer = {};
    // Before each block: its first sample and its MIDI buffer, which already
    // holds the block's note when there is one.
    std::function<void (OvrantAudioProcessor&, int, juce::MidiBuffer&)> avantBloc = {};
    double taux = 48000.0;
    int bloc = 128;
    // Seconds rendered before the measured part, from position 0.
    double prelude = 0.0;
};

// distChar sweeping between 0.1 and 0.9 every two seconds, moved before every block.
inline void caractereAutomatise (OvrantAudioProcessor& p, int position, juce::MidiBuffer&)
{
    const double t = position / 48000.0;
    p.parametres.getParameter ("distChar")->setValueNotifyingHost ((float) (0.5 + 0.4 * std::sin (juce::MathConstants<double>::pi * t)));
}

// Controller 123 every 250 ms, 60 ms after a note: every other kick is faded out.
inline std::function<void (OvrantAudioProcessor&, int, juce::MidiBuffer&)> toutesNotesCoupees (double taux, int bloc)
{
    return [taux, bloc] (OvrantAudioProcessor&, int position, juce::MidiBuffer& midi) {
        const int ecart = (int) (0.25 * taux), decalage = (int) (0.06 * taux);
        const int q = std::max (0, (position - decalage + ecart - 1) / ecart) * ecart + decalage;
        if (q >= position && q < position + bloc)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), q - position);
    };
}

inline const std::vector<Cas>& benchmark()
{
    static const std::vector<Cas> liste = {
        { "defaut" },
        { "tout-et-sub", true, [] (OvrantAudioProcessor& p) { regler (p, "subOn", 1.0f); } },
        { "sans-notes", false },
        // One note, its tail rendered first, then silence.
        { "apres-une-note", false, {}, [] (OvrantAudioProcessor&, int position, juce::MidiBuffer& midi) {
              if (position == 0)
                  midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 0);
          }, 48000.0, 128, 4.0 },
        { "dist-soft", true, [] (OvrantAudioProcessor& p) { regler (p, "distType", 0.0f); } },
        { "dist-tube", true, [] (OvrantAudioProcessor& p) { regler (p, "distType", 1.0f); } },
        { "dist-tape", true, [] (OvrantAudioProcessor& p) { regler (p, "distType", 2.0f); } },
        { "dist-hard", true, [] (OvrantAudioProcessor& p) { regler (p, "distType", 3.0f); } },
        { "dist-fold", true, [] (OvrantAudioProcessor& p) { regler (p, "distType", 4.0f); } },
        { "eq-8-bandes", true, huitBandes },
        { "pire", true, [] (OvrantAudioProcessor& p) {
              regler (p, "distType", 2.0f);
              regler (p, "subOn", 1.0f);
              regler (p, "kickKey", 1.0f);
              huitBandes (p);
              p.bandeEcoute.store (3);
          } },
        { "dist-char", true, {}, caractereAutomatise },
        { "dist-char-tape", true, [] (OvrantAudioProcessor& p) { regler (p, "distType", 2.0f); }, caractereAutomatise },
        { "cc-123", true, {}, toutesNotesCoupees (48000.0, 128) },
        { "192k-32", true, {}, {}, 192000.0, 32 },
    };
    return liste;
}
} // namespace cas
