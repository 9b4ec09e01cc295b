// One note's tail, against another build's: the default sound, every factory
// sound, three sounds with the gains after the rumble and the distortion at
// their maximum, and random parameter sets, each rendered for 10 s at 44.1,
// 48, 96 and 192 kHz.
//   traines_moteur render <folder> [sets] [seed]       one <sound>-<rate>.f32 file each
//   traines_moteur compare <reference folder> [sets] [seed]
//   traines_moteur settings <sound> [sets] [seed]      its values, as tools/rendre_coup takes them
//   traines_moteur second                            a second hit against a fresh instance's first
// compare renders this build and checks every sample against the reference:
// |now - reference| <= 1e-7 + 0.01 |reference| (-140 dBFS, and room for a
// limiter that recovers to exactly 1); and where the reference falls below
// -160 dBFS for good before 9 s, this build's output is exactly 0 no more than
// 1 s later. It prints the worst bound ratio of each class of sounds and the
// time to 0 of the default and the factory sounds, and fails when a render
// breaks either rule. A random set gives every parameter a uniform normalised
// value (a switch or a choice the step nearest to it), from the seed and the
// set's number.
#include "engine/OvrantAudioProcessor.h"
#include "presets/PresetsUsine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double secondes = 10.0;
constexpr double taux[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
// Each render takes one of these block sizes, in turn.
constexpr int blocs[] = { 1, 13, 64, 128, 256, 441, 1024, 4096 };

constexpr double plancher = 1e-7;     // -140 dBFS
constexpr double relatif = 0.01;
constexpr double niveauFin = 1e-8;    // -160 dBFS
constexpr double delaiZero = 1.0;     // seconds after the reference falls below niveauFin
constexpr double finJugee = 9.0;

using Reglages = std::vector<std::pair<juce::String, float>>;

struct Son
{
    std::string nom, classe;
    Reglages reglages;   // in each parameter's own units
    int aleatoire = -1;  // the random set's number, or -1
};

std::vector<Son> sons (int nombreAleatoires)
{
    std::vector<Son> liste;
    liste.push_back ({ "defaut", "default", {} });

    for (const auto& p : presetsSonUsine())
    {
        std::string nom = "usine-";
        for (auto c : p.nom.toStdString())
            nom += std::isalnum ((unsigned char) c) ? c : '_';
        Reglages r;
        for (const auto& v : p.reglages)
            r.push_back ({ v.id, v.valeur });
        liste.push_back ({ nom, "factory", r });
    }

    const Reglages gainsMb { { "mbLowGain", 12 }, { "mbMidGain", 12 }, { "mbHighGain", 12 } };
    Reglages b { { "distDrive", 36 }, { "limDrive", 24 }, { "eq1Type", 1 }, { "eq1Gain", 24 } };
    Reglages c { { "rumOn", 0 }, { "eq1Gain", 24 }, { "eq1Q", 18 }, { "distDrive", 36 }, { "distOut", 6 }, { "limDrive", 24 } };
    b.insert (b.end(), gainsMb.begin(), gainsMb.end());
    c.insert (c.end(), gainsMb.begin(), gainsMb.end());
    liste.push_back ({ "A", "A", { { "distDrive", 36 }, { "distOut", 6 }, { "limDrive", 24 }, { "rumLevel", 6 } } });
    liste.push_back ({ "B", "B", b });
    liste.push_back ({ "C", "C", c });

    for (int k = 0; k < nombreAleatoires; ++k)
        liste.push_back ({ "aleatoire-" + std::to_string (k), "random", {}, k });
    return liste;
}

void regler (OvrantAudioProcessor& p, const Son& s, uint32_t graine)
{
    for (const auto& [id, v] : s.reglages)
        if (auto* r = p.parametres.getParameter (id))
            r->setValueNotifyingHost (r->convertTo0to1 (v));

    if (s.aleatoire < 0)
        return;

    // In the order of the ids, so that both builds draw the same values.
    std::vector<juce::RangedAudioParameter*> params;
    for (auto* q : p.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (q))
            params.push_back (r);
    std::sort (params.begin(), params.end(), [] (auto* a, auto* b) { return a->paramID < b->paramID; });

    std::seed_seq sequence { graine, (uint32_t) s.aleatoire };
    std::mt19937 alea (sequence);
    for (auto* r : params)
    {
        float u = (float) (alea() >> 8) * (1.0f / 16777216.0f);
        if (r->isDiscrete() && r->getNumSteps() > 1)
        {
            const int pas = r->getNumSteps() - 1;
            u = (float) std::min (pas, (int) (u * (float) (pas + 1))) / (float) pas;
        }
        r->setValueNotifyingHost (u);
    }
}

std::vector<float> rendre (const Son& s, size_t indexSon, size_t indexTaux, uint32_t graine)
{
    const double t = taux[indexTaux];
    const int bloc = blocs[(indexSon + indexTaux) % std::size (blocs)];
    OvrantAudioProcessor p;
    regler (p, s, graine);
    p.prepareToPlay (t, bloc);

    const int total = (int) (secondes * t);
    std::vector<float> sortie ((size_t) total);
    juce::AudioBuffer<float> tampon (1, bloc);
    juce::MidiBuffer midi;
    for (int debut = 0; debut < total; debut += bloc)
    {
        const int n = std::min (bloc, total - debut);
        tampon.setSize (1, n, false, false, true);
        midi.clear();
        if (debut == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        p.processBlock (tampon, midi);
        std::copy_n (tampon.getReadPointer (0), n, sortie.begin() + debut);
    }
    return sortie;
}

juce::String nomFichier (const Son& s, double t)
{
    return juce::String (s.nom) + "-" + juce::String ((int) t) + ".f32";
}

std::vector<float> lire (const juce::File& f)
{
    juce::MemoryBlock m;
    if (! f.loadFileAsData (m))
        return {};
    std::vector<float> v (m.getSize() / sizeof (float));
    std::memcpy (v.data(), m.getData(), v.size() * sizeof (float));
    return v;
}

struct Resultat
{
    double ratio = 0.0, tempsRatio = 0.0, ancienRatio = 0.0, nouveauRatio = 0.0;
    double finAncien = 0.0;  // where the reference falls below niveauFin for good
    double zero = 0.0;       // where this build's output is 0 from then on
    int trous = 0;           // runs of 16 or more exact zeros that sound again
    bool bon = true;
};

Resultat comparer (const std::vector<float>& v, const std::vector<float>& ref, double t)
{
    Resultat r;
    size_t finAncien = 0, dernierNonNul = 0, zeros = 0;
    bool commence = false;
    for (size_t i = 0; i < v.size(); ++i)
    {
        const double a = ref[i], n = v[i];
        const double q = std::abs (n - a) / (plancher + relatif * std::abs (a));
        if (! (q <= r.ratio))
        {
            r.ratio = std::isnan (q) ? INFINITY : q;
            r.tempsRatio = (double) i / t;
            r.ancienRatio = a;
            r.nouveauRatio = n;
        }
        if (std::abs (a) >= niveauFin)
            finAncien = i + 1;
        if (n != 0.0)
        {
            if (commence && zeros >= 16)
                ++r.trous;
            commence = true;
            zeros = 0;
            dernierNonNul = i + 1;
        }
        else
        {
            ++zeros;
        }
    }

    r.finAncien = (double) finAncien / t;
    r.zero = (double) dernierNonNul / t;
    r.bon = r.ratio <= 1.0 && (r.finAncien >= finJugee || r.zero <= r.finAncien + delaiZero);
    return r;
}

// The largest difference, in dBFS, between a hit 10 s after a first one and
// the same hit on a fresh instance: the default sound, and with the limiter's
// longest release; each also with a controller 123 50 ms into the first hit.
void secondCoup()
{
    const Son sons[] = { { "defaut", "default", {} },
                         { "relache-500", "default", { { "limRelease", 500.0f } } } };
    std::printf ("%-16s %s\n", "second hit", "largest difference from a fresh instance's, 44.1 / 48 / 96 / 192 kHz");
    for (const auto& son : sons)
        for (const bool coupe : { false, true })
        {
            std::string ligne;
            for (double t : taux)
            {
                auto jouer = [&] (bool deuxFois) {
                    OvrantAudioProcessor p;
                    regler (p, son, 0);
                    p.prepareToPlay (t, 256);
                    juce::AudioBuffer<float> tampon (1, 256);
                    std::vector<float> sortie;
                    const int attente = deuxFois ? (int) (10.0 * t) / 256 * 256 : 0;
                    for (int debut = 0; debut < attente + (int) (1.5 * t); debut += 256)
                    {
                        juce::MidiBuffer midi;
                        if (debut == 0 || debut == attente)
                            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
                        const int fondu = (int) (0.05 * t);
                        if (deuxFois && coupe && fondu >= debut && fondu < debut + 256)
                            midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), fondu - debut);
                        p.processBlock (tampon, midi);
                        if (debut >= attente)
                            sortie.insert (sortie.end(), tampon.getReadPointer (0), tampon.getReadPointer (0) + 256);
                    }
                    return sortie;
                };
                const auto seconde = jouer (true), premiere = jouer (false);
                double ecart = 0.0;
                for (size_t i = 0; i < seconde.size(); ++i)
                    ecart = std::max (ecart, std::abs ((double) seconde[i] - premiere[i]));
                char c[32];
                std::snprintf (c, sizeof (c), "%s%s", ligne.empty() ? "" : " / ",
                               ecart == 0.0 ? "identical" : juce::String (20.0 * std::log10 (ecart), 1).toRawUTF8());
                ligne += c;
            }
            std::printf ("%-16s %s\n", (son.nom + (coupe ? ", 123" : "")).c_str(), ligne.c_str());
        }
}

int entier (int argc, char** argv, int i, int defaut)
{
    return argc > i ? juce::String (argv[i]).getIntValue() : defaut;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc == 2 && juce::String (argv[1]) == "second")
    {
        secondCoup();
        return 0;
    }
    const juce::String action = argc > 2 ? argv[1] : "";
    const auto dossier = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 2 ? argv[2] : "");
    const int nombreAleatoires = entier (argc, argv, 3, 100);
    const auto graine = (uint32_t) entier (argc, argv, 4, 2127);
    const auto liste = sons (nombreAleatoires);

    if (action == "render")
    {
        if (! dossier.createDirectory())
            return 1;
        for (size_t s = 0; s < liste.size(); ++s)
            for (size_t k = 0; k < std::size (taux); ++k)
            {
                const auto v = rendre (liste[s], s, k, graine);
                if (! dossier.getChildFile (nomFichier (liste[s], taux[k])).replaceWithData (v.data(), v.size() * sizeof (float)))
                {
                    std::fprintf (stderr, "traines_moteur: cannot write into %s\n", dossier.getFullPathName().toRawUTF8());
                    return 1;
                }
            }
        return 0;
    }

    if (action == "settings")
    {
        for (const auto& s : liste)
            if (s.nom == argv[2])
            {
                OvrantAudioProcessor p;
                regler (p, s, graine);
                for (auto* q : p.getParameters())
                    if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (q))
                        std::printf ("%s=%g ", r->paramID.toRawUTF8(), (double) r->convertFrom0to1 (r->getValue()));
                std::printf ("\n");
                return 0;
            }
        std::fprintf (stderr, "traines_moteur: no sound %s\n", argv[2]);
        return 2;
    }

    if (action != "compare")
    {
        std::fprintf (stderr, "usage: traines_moteur render <folder> [sets] [seed] | compare <reference folder> [sets] [seed]"
                              " | settings <sound> [sets] [seed] | second\n");
        return 2;
    }

    std::printf ("%d random sets from seed %u; bound |now - ref| <= %g + %g |ref|; 0 within %g s of ref < %g for good\n",
                 nombreAleatoires, graine, plancher, relatif, delaiZero, niveauFin);

    struct Pire
    {
        std::string classe, ou;
        double ratio = 0.0;
        int rendus = 0, echecs = 0, trous = 0;
    };
    std::vector<Pire> classes;
    bool bon = true;

    std::printf ("\n%-22s %s\n", "time to 0 (s)", "44.1 / 48 / 96 / 192 kHz: now (ref below -160 dBFS)");
    for (size_t s = 0; s < liste.size(); ++s)
    {
        const auto& son = liste[s];
        auto c = std::find_if (classes.begin(), classes.end(), [&] (const Pire& p) { return p.classe == son.classe; });
        if (c == classes.end())
            c = classes.insert (classes.end(), Pire { son.classe, {} });

        std::string temps;
        for (size_t k = 0; k < std::size (taux); ++k)
        {
            const auto ref = lire (dossier.getChildFile (nomFichier (son, taux[k])));
            const auto v = rendre (son, s, k, graine);
            if (ref.size() != v.size())
            {
                std::printf ("%s at %g Hz: the reference is missing or of another length\n", son.nom.c_str(), taux[k]);
                bon = false;
                continue;
            }
            const auto r = comparer (v, ref, taux[k]);
            ++c->rendus;
            c->trous += r.trous;
            if (! r.bon)
            {
                ++c->echecs;
                bon = false;
                std::printf ("FAILS %s at %g Hz: ratio %.3g at %.4f s (ref %.3g, now %.3g); ref below -160 dBFS from %.3f s, "
                             "now 0 from %.3f s\n", son.nom.c_str(), taux[k], r.ratio, r.tempsRatio, r.ancienRatio,
                             r.nouveauRatio, r.finAncien, r.zero);
            }
            if (r.trous > 0)
                std::printf ("holes: %s at %g Hz, %d runs of exact zeros that sound again\n", son.nom.c_str(), taux[k], r.trous);
            if (r.ratio >= c->ratio)
            {
                c->ratio = r.ratio;
                char ou[160];
                std::snprintf (ou, sizeof (ou), "%s, %g Hz, %.3f s (ref %.3g)", son.nom.c_str(), taux[k], r.tempsRatio, r.ancienRatio);
                c->ou = ou;
            }
            char t[48];
            std::snprintf (t, sizeof (t), "%s%.2f (%.2f)", k > 0 ? " / " : "", r.zero, r.finAncien);
            temps += t;
        }
        if (son.aleatoire < 0)
            std::printf ("%-22s %s\n", son.nom.c_str(), temps.c_str());
    }

    std::printf ("\n%-10s %8s %8s %8s %12s  %s\n", "class", "renders", "fails", "holes", "worst ratio", "where");
    for (const auto& c : classes)
        std::printf ("%-10s %8d %8d %8d %12.3g  %s\n", c.classe.c_str(), c.rendus, c.echecs, c.trous, c.ratio, c.ou.c_str());
    return bon ? 0 : 1;
}
