// Editor paint benchmark, headless: paints the whole editor, and one frame of
// each graph and of the meter as their 33-ms timers ask for it while a kick
// plays, at scale 1 and 2 into an image, and prints the time per frame in the
// thread's CPU time (the median and the worst of the runs). A timer frame
// repaints only what moved; the frame of a whole plot (a parameter moving at
// every tick, as under automation or a drag) is measured beside it.
//   bench_graphes [frames]      (default 300)
#include "editor/OvrantAudioProcessorEditor.h"
#include "engine/OvrantAudioProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
    void regler (OvrantAudioProcessor& p, const juce::String& id, float valeur)
    {
        auto* r = p.parametres.getParameter (id);
        r->setValueNotifyingHost (r->convertTo0to1 (valeur));
    }

    // The thread's CPU time: a busy machine that preempts the thread does not
    // inflate it.
    double maintenant()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return 1e3 * (double) t.tv_sec + 1e-6 * (double) t.tv_nsec;
    }

    struct Mesure
    {
        std::vector<double> temps;

        void imprimer (const char* quoi)
        {
            std::sort (temps.begin(), temps.end());
            std::printf ("  %-40s %7.3f ms  (worst %.3f ms)\n", quoi, temps[temps.size() / 2], temps.back());
        }
    };

    // The editor on the SCULPT tab with eight shaped bands, a listened band
    // and a kick every 500 ms.
    struct Scene
    {
        Scene()
        {
            processeur.setRateAndBufferSizeDetails (48000.0, 512);
            processeur.prepareToPlay (48000.0, 512);
            const int types[8] = { 3, 1, 0, 0, 5, 0, 2, 4 };
            for (int n = 0; n < 8; ++n)
            {
                regler (processeur, idBandeEq (n, "Type"), (float) types[n]);
                regler (processeur, idBandeEq (n, "Gain"), n % 2 == 0 ? 4.0f : -3.0f);
            }
            processeur.bandeEcoute = 3;
            regler (processeur, "mbMidThr", -30.0f);

            fenetre.reset (processeur.createEditor());
            editeur().panneauPrincipal.choisirOnglet (1);
            for (auto* t : minuteries())
                t->stopTimer();
        }

        OvrantAudioProcessorEditor& editeur() { return dynamic_cast<OvrantAudioProcessorEditor&> (*fenetre); }

        std::vector<juce::Timer*> minuteries()
        {
            auto& p = editeur().panneauPrincipal;
            return { &p.grapheEq, &p.grapheMultibande, &p.vumetre };
        }

        // 33 ms of audio.
        void avancer (int tic)
        {
            juce::AudioBuffer<float> tampon (2, 528);
            for (int n = 0; n < 3; ++n)
            {
                juce::MidiBuffer midi;
                if (tic % 15 == 0 && n == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
                tampon.clear();
                processeur.processBlock (tampon, midi);
            }
        }

        // Paints the editor where clip (in the component's coordinates) lies.
        double peindre (juce::Image& image, juce::Component& c, const juce::RectangleList<int>& clip)
        {
            auto& e = editeur();
            juce::RectangleList<int> zone;
            for (const auto& r : clip)
                zone.add (e.getLocalArea (&c, r.toFloat()).getSmallestIntegerContainer());

            juce::Graphics g (image);
            const double t0 = maintenant();
            if (g.reduceClipRegion (zone))
                e.paintEntireComponent (g, false);
            return maintenant() - t0;
        }

        OvrantAudioProcessor processeur;
        std::unique_ptr<juce::AudioProcessorEditor> fenetre;
    };
}

int main (int argc, char** argv)
{
    // The editor reads and writes its settings: in a HOME of its own.
    const auto maison = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("ovrant-bench", {}, false);
    maison.createDirectory();
    ::setenv ("HOME", maison.getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        const int trames = argc > 1 ? std::max (juce::String (argv[1]).getIntValue(), 1) : 300;
        Scene scene;
        auto& panneau = scene.editeur().panneauPrincipal;
        juce::Component* composants[3] = { &panneau.grapheEq, &panneau.grapheMultibande, &panneau.vumetre };
        const juce::RectangleList<int>* zones[3] = { &panneau.grapheEq.zonesDuTic, &panneau.grapheMultibande.zonesDuTic,
                                                     &panneau.vumetre.zonesDuTic };
        const char* noms[3] = { "EQ graph", "multiband graph", "meter" };

        std::printf ("%d frames while a kick plays every 500 ms, SCULPT tab\n", trames);

        for (const float echelle : { 1.0f, 2.0f })
        {
            auto& e = scene.editeur();
            e.setSize (juce::roundToInt (922.0f * echelle), juce::roundToInt (430.0f * echelle));
            juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
            std::printf ("scale %g\n", echelle);

            Mesure editeur, analyse, trames3[3], ensemble, entieres[3], ensembleEntier;

            for (int k = 0; k < std::max (trames / 10, 3); ++k)
                editeur.temps.push_back (scene.peindre (image, e, { e.getLocalBounds() }));

            for (int k = 0; k < trames; ++k)
            {
                scene.avancer (k);
                const double t0 = maintenant();
                for (auto* t : scene.minuteries())
                    t->timerCallback();
                analyse.temps.push_back (maintenant() - t0);

                double total = analyse.temps.back(), totalEntier = analyse.temps.back();

                for (int i = 0; i < 3; ++i)
                {
                    auto& c = *composants[i];
                    const double t = scene.peindre (image, c, *zones[i]);
                    trames3[i].temps.push_back (t);
                    total += t;

                    const auto trace = c.getChildComponent (0)->getBounds();
                    const double te = scene.peindre (image, c, juce::RectangleList<int> (trace));
                    entieres[i].temps.push_back (te);
                    totalEntier += te;
                }

                ensemble.temps.push_back (total);
                ensembleEntier.temps.push_back (totalEntier);
            }

            editeur.imprimer ("whole editor");
            analyse.imprimer ("analysis of both rings (timers)");
            for (int i = 0; i < 3; ++i)
                trames3[i].imprimer (noms[i]);
            ensemble.imprimer ("one frame of all three");
            for (int i = 0; i < 3; ++i)
                entieres[i].imprimer ((juce::String (noms[i]) + ", whole plot").toRawUTF8());
            ensembleEntier.imprimer ("one frame of all three, whole plots");
        }
    }

    maison.deleteRecursively();
    return 0;
}
