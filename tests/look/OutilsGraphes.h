#pragma once

// Helpers of the graph and meter tests: a prepared processor whose gestures
// are counted, synthetic mouse gestures on a component and a ring fed by hand.
#include "Outils.h"
#include "engine/OvrantAudioProcessor.h"

#include <cmath>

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

    // A sine of the given amplitude at an exact multiple of the bin width.
    inline void remplirSinus (TamponCirculaire& anneau, double bin, float amplitude, int n = 4096)
    {
        for (int i = 0; i < n; ++i)
            anneau.ecrire (amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * bin * i / 2048.0));
        anneau.publier();
    }
}
