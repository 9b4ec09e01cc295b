// Engine benchmark: renders 60 s of each case (48 kHz in 128-sample blocks
// unless the case says otherwise), with a note every 125 ms unless the case
// plays its own (after a prelude that it renders first, unmeasured), and
// reports the real-time factor (audio seconds / wall seconds) and the worst
// block against the block's budget: the worst in wall time, which a busy
// machine inflates when it preempts the thread, the worst in the thread's own
// CPU time, and the 99.9th percentile of both. After each case, a fixed
// arithmetic workload as long as the case's median block, timed the same way
// as many times, shows how much of that percentile the machine itself adds
// (interrupts, other work, a virtual machine's exits).
//   bench_moteur [case ...]      (no argument: every case)
#include "Cas.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <vector>

namespace
{
constexpr double duree = 60.0;
constexpr double ecartNotes = 0.125;

double tempsProcesseur()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

double centile (std::vector<double>& v)
{
    std::sort (v.begin(), v.end());
    return v[(size_t) ((double) (v.size() - 1) * 0.999)];
}

// The same dependent chain of n multiply-adds every time.
volatile double puits = 1.0;

void travailFixe (long n)
{
    double x = puits;
    for (long i = 0; i < n; ++i)
        x = x * 0.9999999 + 1e-9;
    puits = x;
}

double mediane (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

// The thread CPU time of a fixed workload whose median is `cible`, timed
// `fois` times: its 99.9th percentile.
double plancher (double cible, size_t fois)
{
    const auto chronometrer = [] (long n, size_t k)
    {
        std::vector<double> temps;
        temps.reserve (k);
        for (size_t i = 0; i < k; ++i)
        {
            const double a = tempsProcesseur();
            travailFixe (n);
            temps.push_back (tempsProcesseur() - a);
        }
        return temps;
    };

    // The length, from the median of a few hundred runs, three times over.
    long n = 1000;
    for (int etape = 0; etape < 3; ++etape)
        n = std::max (1L, (long) ((double) n * cible / std::max (mediane (chronometrer (n, 300)), 1e-9)));

    auto temps = chronometrer (n, fois);
    return centile (temps);
}

void mesurer (const cas::Cas& c)
{
    OvrantAudioProcessor p;
    if (c.preparer)
        c.preparer (p);
    p.prepareToPlay (c.taux, c.bloc);

    juce::AudioBuffer<float> tampon (2, c.bloc);
    juce::MidiBuffer midi;
    const int debutMesure = (int) (c.prelude * c.taux) / c.bloc * c.bloc;
    const int total = debutMesure + (int) (duree * c.taux);
    const int ecart = (int) (ecartNotes * c.taux);
    float crete = 0.0f;
    std::vector<double> murs, processeurs;
    murs.reserve ((size_t) (total / c.bloc + 1));
    processeurs.reserve (murs.capacity());

    using Horloge = std::chrono::steady_clock;
    double mur = 0.0;
    for (int position = 0; position < total; position += c.bloc)
    {
        midi.clear();
        const int prochaine = ((position + ecart - 1) / ecart) * ecart;
        if (c.notes && prochaine < position + c.bloc)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (prochaine / ecart) % 12, (juce::uint8) 110),
                           prochaine - position);
        if (c.avantBloc)
            c.avantBloc (p, position, midi);

        const auto a = Horloge::now();
        const double cpu = tempsProcesseur();
        p.processBlock (tampon, midi);
        const double t = tempsProcesseur() - cpu;
        const double s = std::chrono::duration<double> (Horloge::now() - a).count();
        if (position < debutMesure)
            continue;
        mur += s;
        murs.push_back (s);
        processeurs.push_back (t);
        crete = std::max (crete, tampon.getMagnitude (0, 0, c.bloc));
    }

    const double budget = c.bloc / c.taux;
    const double pireMur = *std::max_element (murs.begin(), murs.end());
    const double pireProcesseur = *std::max_element (processeurs.begin(), processeurs.end());
    const double centileMur = centile (murs), centileProcesseur = centile (processeurs);
    auto pc = [budget] (double s) { return 100.0 * s / budget; };

    std::printf ("%-14s RTF %6.1f   worst block: wall %7.1f us (%5.1f %%), cpu %6.1f us (%4.1f %%); "
                 "99.9th: cpu %6.1f us (%4.2f %%), wall %6.1f us (%4.2f %%) of %6.1f us   peak %.3f\n",
                 c.nom, duree / mur, pireMur * 1e6, pc (pireMur), pireProcesseur * 1e6, pc (pireProcesseur),
                 centileProcesseur * 1e6, pc (centileProcesseur), centileMur * 1e6, pc (centileMur), budget * 1e6, crete);

    const double medianeProcesseur = mediane (processeurs);
    const double fixe = plancher (medianeProcesseur, processeurs.size());
    std::printf ("%-14s machine: a fixed workload of the median block's cpu %6.1f us reaches %6.1f us (%4.2f %%) "
                 "at its 99.9th\n", "", medianeProcesseur * 1e6, fixe * 1e6, pc (fixe));
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::printf ("%.0f s a case, a note every %.0f ms; RTF counts the time inside processBlock\n", duree,
                 ecartNotes * 1000.0);
    for (const auto& c : cas::benchmark())
    {
        bool choisi = argc < 2;
        for (int i = 1; i < argc; ++i)
            choisi = choisi || juce::String (argv[i]) == c.nom;
        if (choisi)
            mesurer (c);
    }
    return 0;
}
