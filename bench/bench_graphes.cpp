// Editor paint benchmark: paints one frame of each graph and of the meter, as
// their 33-ms timers do while a kick plays, at scale 1 and 2 into an image,
// headless, and prints the time per frame (the median and the worst of the
// runs) with the analysis of the rings beside it. A timer frame repaints only
// what moved; the frame of a whole plot (a parameter moving at every tick, as
// under automation or a drag) is measured beside it.
//   bench_graphes [frames]      (default 300)
#include "engine/OvrantAudioProcessor.h"
#include "look/GrapheEq.h"
#include "look/GrapheMultibande.h"
#include "look/LookAndFeel.h"
#include "look/Polices.h"
#include "look/Theme.h"
#include "look/VumetreVertical.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
    void regler (OvrantAudioProcessor& p, const juce::String& id, float valeur)
    {
        auto* r = p.parametres.getParameter (id);
        r->setValueNotifyingHost (r->convertTo0to1 (valeur));
    }

    // Eight shaped bands, a listened band and a kick every 500 ms.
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
        }

        // 33 ms of audio, then the timers' work.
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

        OvrantAudioProcessor processeur;
    };

    // The thread's CPU time: a busy machine that preempts the thread does not
    // inflate it.
    struct Horloge
    {
        static double now()
        {
            timespec t {};
            clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
            return 1e3 * (double) t.tv_sec + 1e-6 * (double) t.tv_nsec;
        }
    };

    double ms (double d) { return d; }

    struct Mesure
    {
        std::vector<double> temps;

        double mediane() { std::sort (temps.begin(), temps.end()); return temps[temps.size() / 2]; }
        double pire() { return *std::max_element (temps.begin(), temps.end()); }
    };

    void imprimer (const char* quoi, Mesure& m)
    {
        std::printf ("  %-34s %8.3f ms  (worst %.3f ms)\n", quoi, m.mediane(), m.pire());
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int trames = argc > 1 ? std::max (juce::String (argv[1]).getIntValue(), 1) : 300;
    auto police = metal::policePartagee();
    metal::LookAndFeel apparence;

    Scene scene;
    GrapheEq grapheEq (scene.processeur);
    GrapheMultibande grapheMb (scene.processeur);
    VumetreVertical vumetre (scene.processeur);
    grapheEq.setBounds (20, 80, 374, 252);
    grapheMb.setBounds (420, 80, 304, 252);
    vumetre.setBounds (742, 196, 170, 166);

    juce::Component* composants[3] = { &grapheEq, &grapheMb, &vumetre };
    juce::Timer* minuteries[3] = { &grapheEq, &grapheMb, &vumetre };
    const juce::RectangleList<int>* zones[3] = { &grapheEq.zonesDuTic, &grapheMb.zonesDuTic, &vumetre.zonesDuTic };
    const char* noms[3] = { "EQ graph", "multiband graph", "meter" };

    for (auto* c : composants)
        c->setLookAndFeel (&apparence);
    for (auto* t : minuteries)
        t->stopTimer();

    std::printf ("%d frames while a kick plays every 500 ms\n", trames);

    for (const float echelle : { 1.0f, 2.0f })
    {
        std::printf ("scale %g\n", echelle);
        Mesure analyse, peintures[3], ensemble, entieres[3], ensembleEntier;
        double aires[3] {};

        for (int k = 0; k < trames; ++k)
        {
            scene.avancer (k);
            auto t0 = Horloge::now();
            for (auto* t : minuteries)
                t->timerCallback();
            analyse.temps.push_back (ms (Horloge::now() - t0));

            double total = 0.0, totalEntier = 0.0;
            for (int i = 0; i < 3; ++i)
            {
                auto& c = *composants[i];
                juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * echelle),
                                   juce::roundToInt ((float) c.getHeight() * echelle), true, juce::SoftwareImageType());

                for (const bool entiere : { false, true })
                {
                    juce::Graphics g (image);
                    g.addTransform (juce::AffineTransform::scale (echelle));
                    // What the tick asked to repaint, or the whole live plot.
                    auto clip = entiere ? juce::RectangleList<int> (c.getChildComponent (0)->getBounds()) : *zones[i];
                    if (! entiere)
                        aires[i] += (double) clip.getBounds().getWidth() > 0 ? [&] { double a = 0; for (auto r : clip) a += r.getWidth() * r.getHeight(); return a / (c.getChildComponent (0)->getWidth() * c.getChildComponent (0)->getHeight()); }() : 0.0;
                    t0 = Horloge::now();
                    if (g.reduceClipRegion (clip))
                        c.paintEntireComponent (g, false);
                    const double t = ms (Horloge::now() - t0);
                    (entiere ? entieres : peintures)[i].temps.push_back (t);
                    (entiere ? totalEntier : total) += t;
                }
            }
            ensemble.temps.push_back (total + analyse.temps.back());
            ensembleEntier.temps.push_back (totalEntier + analyse.temps.back());
        }

        imprimer ("analysis of both rings (timers)", analyse);
        for (int i = 0; i < 3; ++i)
            imprimer (noms[i], peintures[i]);
        imprimer ("one frame of all three", ensemble);
        std::printf ("  areas %.2f %.2f %.2f\n", aires[0] / trames, aires[1] / trames, aires[2] / trames);
        for (int i = 0; i < 3; ++i)
            imprimer ((juce::String (noms[i]) + ", whole plot").toRawUTF8(), entieres[i]);
        imprimer ("one frame of all three, whole plots", ensembleEntier);
    }

    for (auto* c : composants)
        c->setLookAndFeel (nullptr);
    return 0;
}
