// Engine benchmark: renders 60 s at 48 kHz in 128-sample blocks, with a note
// every 125 ms, and reports the real-time factor (audio seconds / wall seconds)
// and the worst block time against the block's budget: in wall time, which a
// busy machine inflates when it preempts the thread, in the thread's own CPU
// time, and as the 99.9th percentile of the wall times.
//   bench_moteur [case ...]      (no argument: every case)
#include "engine/OvrantAudioProcessor.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
constexpr double taux = 48000.0;
constexpr int bloc = 128;
constexpr double duree = 60.0;
constexpr int ecartNotes = 6000; // 125 ms

void regler (OvrantAudioProcessor& p, const juce::String& id, float valeur)
{
    auto* r = p.parametres.getParameter (id);
    r->setValueNotifyingHost (r->convertTo0to1 (valeur));
}

void huitBandes (OvrantAudioProcessor& p)
{
    const int types[8] = { 3, 1, 0, 0, 5, 0, 2, 4 };
    for (int n = 0; n < 8; ++n)
    {
        regler (p, idBandeEq (n, "Type"), (float) types[n]);
        regler (p, idBandeEq (n, "Gain"), n % 2 == 0 ? 4.0f : -3.0f);
    }
}

struct Cas
{
    const char* nom;
    bool notes;
    std::function<void (OvrantAudioProcessor&)> preparer;
};

const std::vector<Cas>& lesCas()
{
    static const std::vector<Cas> cas = {
        { "defaut", true, [] (OvrantAudioProcessor&) {} },
        { "tout-et-sub", true, [] (OvrantAudioProcessor& p) { regler (p, "subOn", 1.0f); } },
        { "sans-notes", false, [] (OvrantAudioProcessor&) {} },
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
    };
    return cas;
}

double tempsProcesseur()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

void mesurer (const Cas& c)
{
    OvrantAudioProcessor p;
    c.preparer (p);
    p.prepareToPlay (taux, bloc);

    juce::AudioBuffer<float> tampon (2, bloc);
    juce::MidiBuffer midi;
    const int total = (int) (duree * taux);
    double pire = 0.0, pireProcesseur = 0.0;
    float crete = 0.0f;
    std::vector<double> durees;
    durees.reserve ((size_t) (total / bloc + 1));

    using Horloge = std::chrono::steady_clock;
    const auto debut = Horloge::now();
    for (int position = 0; position < total; position += bloc)
    {
        midi.clear();
        const int prochaine = ((position + ecartNotes - 1) / ecartNotes) * ecartNotes;
        if (c.notes && prochaine < position + bloc)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (prochaine / ecartNotes) % 12, (juce::uint8) 110),
                           prochaine - position);

        const auto a = Horloge::now();
        const double cpu = tempsProcesseur();
        p.processBlock (tampon, midi);
        const double s = std::chrono::duration<double> (Horloge::now() - a).count();
        pireProcesseur = std::max (pireProcesseur, tempsProcesseur() - cpu);
        pire = std::max (pire, s);
        durees.push_back (s);
        crete = std::max (crete, tampon.getMagnitude (0, 0, bloc));
    }
    const double mur = std::chrono::duration<double> (Horloge::now() - debut).count();
    const double budget = bloc / taux;
    std::sort (durees.begin(), durees.end());
    const double centile = durees[(size_t) ((double) (durees.size() - 1) * 0.999)];

    std::printf ("%-12s  RTF %6.1f   worst block: wall %7.1f us (%5.1f %%), cpu %6.1f us (%4.1f %%), "
                 "99.9th %6.1f us (%4.1f %%) of %6.1f us   peak %.3f\n",
                 c.nom, duree / mur, pire * 1e6, 100.0 * pire / budget, pireProcesseur * 1e6,
                 100.0 * pireProcesseur / budget, centile * 1e6, 100.0 * centile / budget, budget * 1e6, crete);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::printf ("%.0f s at %.0f Hz in %d-sample blocks, a note every %d ms\n", duree, taux, bloc,
                 (int) (ecartNotes * 1000 / taux));
    for (const auto& c : lesCas())
    {
        bool choisi = argc < 2;
        for (int i = 1; i < argc; ++i)
            choisi = choisi || juce::String (argv[i]) == c.nom;
        if (choisi)
            mesurer (c);
    }
    return 0;
}
