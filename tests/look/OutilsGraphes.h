#pragma once

// Helpers of the graph and meter tests: a prepared processor whose gestures
// are counted, synthetic mouse gestures on a component and a ring fed by hand.
#include "Outils.h"
#include "engine/OvrantAudioProcessor.h"

#include <cmath>
#include <functional>
#include <vector>

namespace graphes_tests
{
    // Counts the change gestures of every parameter of a processor.
    struct Gestes : juce::AudioProcessorListener
    {
        explicit Gestes (juce::AudioProcessor& p) : processeur (p) { p.addListener (this); }
        ~Gestes() override { processeur.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changements; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++debuts; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++fins; }

        juce::AudioProcessor& processeur;
        int debuts = 0, fins = 0, changements = 0;
    };

    struct Processeur
    {
        Processeur (double taux = 48000.0)
        {
            p.setRateAndBufferSizeDetails (taux, 512);
            p.prepareToPlay (taux, 512);
        }

        void regler (const juce::String& id, float valeur)
        {
            auto* r = p.parametres.getParameter (id);
            ASSERT_NE (r, nullptr) << id;
            r->setValueNotifyingHost (r->convertTo0to1 (valeur));
        }

        float lire (const juce::String& id) { return p.parametres.getRawParameterValue (id)->load(); }

        float normalise (const juce::String& id) { return p.parametres.getParameter (id)->getValue(); }

        // Every parameter holds a finite value.
        bool toutFini()
        {
            for (auto* r : p.getParameters())
                if (! std::isfinite (r->getValue()))
                    return false;
            return true;
        }

        OvrantAudioProcessor p;
    };

    // A graph of type G at its built-in size on a prepared processor; the
    // bands it reports in choix. Every gesture it begins must end.
    template <typename G>
    struct AvecGraphe : ::testing::Test
    {
        AvecGraphe (int largeur, int hauteur)
        {
            graphe.setSize (largeur, hauteur);
            graphe.surBande = [this] (int b) { choix.push_back (b); };
        }

        ~AvecGraphe() override
        {
            EXPECT_EQ (gestes.debuts, gestes.fins) << "every gesture begun is ended";
            EXPECT_TRUE (proc.toutFini());
        }

        // x of a frequency on the plot.
        float x (float f) const
        {
            return std::log (f / 20.0f) * (float) (graphe.getWidth() - 8) / std::log (1000.0f) + 4.0f;
        }

        Processeur proc;
        Gestes gestes { proc.p };
        G graphe { proc.p };
        std::vector<int> choix;
    };

    // One press, moves and release of the left button (or of the given buttons).
    inline void glisser (juce::Component& c, juce::Point<float> depart, std::initializer_list<juce::Point<float>> vers = {},
                         juce::ModifierKeys boutons = juce::ModifierKeys::leftButtonModifier)
    {
        c.mouseDown (outils::souris (c, depart, depart, false, boutons));
        auto dernier = depart;

        for (auto p : vers)
        {
            c.mouseDrag (outils::souris (c, p, depart, true, boutons));
            dernier = p;
        }

        c.mouseUp (outils::souris (c, dernier, depart, dernier != depart));
    }

    inline void cliquer (juce::Component& c, juce::Point<float> p) { glisser (c, p); }

    inline void doubleCliquer (juce::Component& c, juce::Point<float> p)
    {
        cliquer (c, p);
        cliquer (c, p);
        c.mouseDoubleClick (outils::souris (c, p, p, false));
    }

    inline void molette (juce::Component& c, juce::Point<float> p, float dy)
    {
        juce::MouseWheelDetails d {};
        d.deltaY = dy;
        c.mouseWheelMove (outils::souris (c, p, p, false), d);
    }

    // The whole component painted at scale 1.
    inline juce::Image peindreEntier (juce::Component& c)
    {
        return outils::peindre (std::max (c.getWidth(), 1), std::max (c.getHeight(), 1),
                                [&c] (juce::Graphics& g) { c.paintEntireComponent (g, false); });
    }

    // At a size that a layout file may give: the tick, the paint and, at each
    // point, a drag that comes back to its press point, the wheel and a
    // double-click leave every parameter finite and every gesture ended.
    template <typename G>
    void essayerTaille (juce::Point<int> taille, const std::function<std::vector<juce::Point<float>> (G&)>& points)
    {
        SCOPED_TRACE (taille.toString());
        Processeur proc;
        Gestes gestes (proc.p);
        G graphe (proc.p);
        graphe.setSize (taille.x, taille.y);
        graphe.timerCallback();
        peindreEntier (graphe);

        for (const auto p : points (graphe))
        {
            glisser (graphe, p, { p.translated (30, -20), p.translated (-3, 50), p });
            molette (graphe, p, 0.7f);
            doubleCliquer (graphe, p);
            graphe.mouseMove (outils::souris (graphe, p, p, false));
        }

        graphe.timerCallback();
        peindreEntier (graphe);
        EXPECT_TRUE (proc.toutFini());
        EXPECT_EQ (gestes.debuts, gestes.fins);

        for (const float v : graphe.analyseur.niveaux)
            ASSERT_TRUE (std::isfinite (v));
    }

    // A sine of the given amplitude at an exact multiple of the bin width.
    inline void remplirSinus (TamponCirculaire& anneau, double bin, float amplitude, int n = 4096)
    {
        for (int i = 0; i < n; ++i)
            anneau.ecrire (amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * bin * i / 2048.0));
        anneau.publier();
    }
}
