// MIDI notes through the built VST3: where a hit starts, its pitch and
// envelope, and clean output over a sweep of rates and block sizes.
#include <gtest/gtest.h>

#include "hote/OutilsHote.h"

#include <random>

using namespace hote;

namespace
{
// Plays notes into the built plug-in and measures the rendered samples. reglerHote converts a
// plain value to the host's normalised one through the parameter table, then sets the parameter
// that parametreNomme finds. The first test strips the sound to the bare kick, so that its start,
// pitch and envelope can be compared with exact figures. The second sweeps rates and block sizes
// with random notes and parameter changes, where only the latency and finite output can be
// predicted.
juce::AudioProcessorParameter* parametreNomme (juce::AudioPluginInstance& instance, const char* id)
{
    const auto params = parametresPropres (instance);
    for (int i = 0; i < nombreLignesParametres; ++i)
        if (juce::String (tableParametres[i].id) == id)
            return params[i];
    return nullptr;
}

// Sets a parameter to a plain value through the host's normalised value.
void reglerHote (juce::AudioPluginInstance& instance, const char* id, float valeur)
{
    for (int i = 0; i < nombreLignesParametres; ++i)
    {
        const auto& l = tableParametres[i];
        if (juce::String (l.id) != id)
            continue;
        float normalise = (valeur - l.minimum) / (l.maximum - l.minimum);
        if (l.genre == 'R' && l.centre > l.minimum && l.centre < l.maximum)
        {
            // Maps the centre to 0.5: with a range of 0 to 100 and a centre of 25 the skew is 0.5,
            // and 0.25 to that power is 0.5.
            const float skew = std::log (0.5f) / std::log ((l.centre - l.minimum) / (l.maximum - l.minimum));
            normalise = std::pow (normalise, skew);
        }
        parametreNomme (instance, id)->setValueNotifyingHost (normalise);
    }
}
} // namespace

TEST (HoteNotes, LeCoupCommenceALaLatence)
{
    auto instance = creerInstance();
    ASSERT_NE (instance, nullptr);
    // Each of these would add to or reshape the kick, and the sample-exact checks below need it
    // alone.
    for (auto* id : { "distOn", "rumOn", "mbOn", "eqOn", "limOn", "clicOn", "echOn" })
        reglerHote (*instance, id, 0.0f);
    reglerHote (*instance, "kickSat", 0.0f);
    EXPECT_EQ (parametreNomme (*instance, "kickSat")->getCurrentValueAsText(), "0.00");

    instance->prepareToPlay (48000.0, 480);
    const int L = 72;
    const auto r = rendre (*instance, 100, 480, [] (int bloc, juce::MidiBuffer& midi) {
        if (bloc == 0)
            midi.addEvent (juce::MidiMessage::noteOn (3, 36, (juce::uint8) 127), 0);
    });
    const float* v = r.sortie.getReadPointer (0);

    for (int i = 0; i < L; ++i)
        ASSERT_EQ (v[i], 0.0f) << i;
    // The sine starts at phase zero, so the hit's own first sample is zero as well and sound
    // appears one sample later.
    EXPECT_EQ (v[L], 0.0f);
    // First phase step at the start pitch, 260 Hz.
    EXPECT_NEAR (v[L + 1], std::sin (2.0 * juce::MathConstants<double>::pi * 260.0 / 48000.0), 1e-6);

    // After the sweep: 50 Hz, counted over 200 ms.
    int passages = 0;
    double premier = -1.0, dernier = 0.0;
    for (int i = L + 9600; i < L + 19200; ++i)
        if (v[i - 1] < 0.0f && v[i] >= 0.0f)
        {
            // Interpolates the crossing between two samples: -0.1 followed by 0.3 puts it a
            // quarter of a sample after i - 1.
            const double t = (double) (i - 1) + v[i - 1] / (double) (v[i - 1] - v[i]);
            if (premier < 0.0) premier = t; else ++passages;
            dernier = t;
        }
    // passages counts the intervals between crossings, not the crossings: 9 intervals over 8640
    // samples give 50 Hz.
    EXPECT_NEAR (48000.0 * passages / (dernier - premier), 50.0, 0.2);

    // Envelope: full level in the 15 ms hold, -60 dB 450 ms after it.
    auto creteEntre = [&] (double a, double b) {
        return r.sortie.getMagnitude (0, L + (int) (a * 48.0), (int) ((b - a) * 48.0));
    };
    EXPECT_GT (creteEntre (0.0, 15.0), 0.99f);
    // -60 dB is 0.001 of full level, due at 15 + 450 = 465 ms. The 25 ms window around it holds a
    // whole 20 ms cycle at 50 Hz, so it contains a true peak.
    const float apres = creteEntre (455.0, 480.0);
    EXPECT_GT (apres, 0.0005f);
    EXPECT_LT (apres, 0.0015f);
    EXPECT_TRUE (r.tousFinis);
    instance->releaseResources();
}

TEST (HoteNotes, BalayageDesTauxEtDesBlocs)
{
    std::mt19937 alea (99);
    for (double taux : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (int bloc : { 1, 64, 512, 4096 })
        {
            SCOPED_TRACE (juce::String (taux) + " Hz, " + juce::String (bloc));
            auto instance = creerInstance (taux, bloc);
            ASSERT_NE (instance, nullptr);
            for (auto* id : { "subOn", "kickKey", "subOct" })
                reglerHote (*instance, id, 1.0f);
            instance->prepareToPlay (taux, bloc);
            // Prepared twice with no release between, as a host may do; the latency must come out
            // the same.
            instance->prepareToPlay (taux, bloc);
            // 1.5 ms at the rate, taken as at least 48 kHz and rounded up: 72 samples at 44100 Hz,
            // 288 at 192000 Hz.
            const int attendue = (int) std::ceil (std::max (taux, 48000.0) * 0.0015);
            EXPECT_EQ (latenceApresMessages (*instance, attendue), attendue);

            const auto params = parametresPropres (*instance);
            // The added block covers the remainder: at 44100 Hz, 8820 samples in blocks of 4096
            // make 2 + 1.
            const int blocs = (int) (taux * 0.2) / bloc + 1;
            const auto r = rendre (*instance, blocs, bloc, [&] (int b, juce::MidiBuffer& midi) {
                // Large blocks outlast the 50 ms spacing: 2205 / 4096 is 0, and the modulo needs
                // at least 1.
                if (b % std::max (1, (int) (taux * 0.05) / bloc) == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1 + (int) (alea() % 16), 20 + (int) (alea() % 80),
                                                              (juce::uint8) (1 + alea() % 127)),
                                   (int) (alea() % (unsigned) bloc));
                // Changes come between notes at random, about one block in seven, and may silence
                // the sound, so no level is checked.
                if (alea() % 7 == 0)
                    params[(int) (alea() % (unsigned) params.size())]->setValueNotifyingHost ((float) (alea() % 1001) / 1000.0f);
            });
            EXPECT_TRUE (r.tousFinis);
            instance->releaseResources();
        }
    }
}
