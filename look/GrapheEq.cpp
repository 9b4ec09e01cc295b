/*
 * Shows an equaliser as a response curve with one point per band, and turns mouse input on those
 * points into parameter changes. Handlers write to the parameters, while drawing reads the raw
 * atomic values back, so a drag and a change from elsewhere reach the screen the same way. A timer
 * feeds the spectrum analyser, then compares a digest of everything else drawn: a new digest
 * repaints the whole plot, an unchanged one only the areas the spectrum touches. The child trace
 * calls back into peindreTrace, which stacks a background layer, the spectrum and a foreground
 * layer. Each drag holds two open gestures that finirTirage must close.
 */
#include "look/GrapheEq.h"
#include "engine/OvrantAudioProcessor.h"
#include "look/Peintres.h"
#include "look/Theme.h"
#include "look/TraceGraphe.h"

#include <complex>

namespace
{
    // 20 log10 |H(z)| of one biquad on the unit circle.
    double reponse (const CoefficientsBiquad& c, std::complex<double> z1, std::complex<double> z2) noexcept
    {
        // z1 and z2 stand for the delays of one and two samples; the leading 1.0 in the
        // denominator means the coefficients are already divided by a0.
        const auto h = (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
        // The floor of 1e-9 caps the result at -180 dB: at the exact centre of a notch the
        // magnitude can be 0, whose logarithm is minus infinity.
        return 20.0 * std::log10 (std::max (std::abs (h), 1.0e-9));
    }
}

GrapheEq::GrapheEq (OvrantAudioProcessor& p) : processeur (p)
{
    for (int b = 0; b < nombreBandes; ++b)
    {
        for (int s = 0; s < P::champsEq; ++s)
        {
            // The first band's identifier plus s names the field, and bandeEq carries it over to
            // band b, so s here is the same offset as the Suffixe values used to index both
            // tables.
            const auto id = P::texte (P::bandeEq (b, (P::Id) (P::eq1On + s)));
            parametres[b][s] = &graphes::parametre (p.parametres, id);
            valeurs[b][s] = p.parametres.getRawParameterValue (id);
        }
    }

    eqOn = p.parametres.getRawParameterValue ("eqOn");

    setTooltip (juce::StringArray ("Drag a point: sideways = frequency, up / down = gain (Q for High Pass, Low Pass and Notch).",
                                   "Wheel on a Bell or shelf: its Q. Double-click: band on / off. Right-click: its type.",
                                   "Behind the curve: the spectrum at the output of the EQ.")
                    .joinIntoString ("\n"));
    oeil.surChangement = [this] { trace.repaint(); };
    addAndMakeVisible (trace);
    addAndMakeVisible (oeil);
    startTimer (33);
}

GrapheEq::~GrapheEq()
{
    // A drag cut short by the editor closing still ends its gestures.
    finirTirage();
}

BandeEq GrapheEq::lireBande (int b) const noexcept
{
    // Each field is loaded on its own without ordering, so one reading can mix values from before
    // and after a change; the next tick's digest then differs and the plot is drawn again.
    const auto v = [this, b] (int s) { return valeurs[b][s]->load (std::memory_order_relaxed); };
    BandeEq bande;
    bande.actif = v (on) > 0.5f;
    bande.type = (int32_t) v (type);
    bande.frequence = v (freq);
    bande.gain = v (gain);
    bande.q = v (q);
    return bande;
}

bool GrapheEq::aUnGain (int b) const noexcept
{
    // Rests on the order of the type choices: indexes 0 to 2 must remain the ones that have a
    // gain.
    return (int) valeurs[b][type]->load (std::memory_order_relaxed) < 3;
}

float GrapheEq::echelleGain() const noexcept
{
    // The 16 px leave 8 px between the plot's edges and the points at +24 and -24 dB. The result
    // is 0 on a very low plot, so whoever divides by it must test it first.
    return std::max (graphes::Geometrie (*this).h - 16.0f, 0.0f) / 2.0f;
}

float GrapheEq::yDuGain (float db) const noexcept
{
    const float G = echelleGain();
    // With G = 100, 0 dB falls at y = 112, +24 dB at 12 and -24 dB at 212. The limit of 1.2 lets a
    // summed curve run on to 28.8 dB, here y = -8, so it leaves the plot instead of flattening at
    // its edge.
    return G + 12.0f - G * juce::jlimit (-1.2f, 1.2f, db / 24.0f);
}

juce::Point<float> GrapheEq::point (int b) const noexcept
{
    const auto bande = lireBande (b);
    return { graphes::Geometrie (*this).xDeFrequence (bande.frequence), yDuGain (aUnGain (b) ? bande.gain : 0.0f) };
}

int GrapheEq::bandeSous (juce::Point<float> position) const
{
    int meilleure = -1;
    float borne = 10.0f;

    for (int b = 0; b < nombreBandes; ++b)
    {
        const float d = position.getDistanceFrom (point (b));

        // The bound shrinks to the best distance so far. When two points coincide, the lower index
        // is found first and a later one replaces it only if it is the current band, so a selected
        // point stays reachable under a stack.
        if (d < borne || (d == borne && b == bandeCourante))
        {
            meilleure = b;
            borne = d;
        }
    }

    return meilleure;
}

void GrapheEq::paint (juce::Graphics& g)
{
    // The plot is the trace's: here only the fill and the frame around it.
    graphes::peindreFond (g, (float) getWidth(), (float) getHeight());
}

void GrapheEq::peindreDessous (juce::Graphics& g) const
{
    graphes::peindreDessous (g, *this, ! oeil.cachee (grille), ! oeil.cachee (etiquettes),
                             [this] (juce::Graphics& gd, const graphes::Geometrie& t)
    {
        for (const int d : { -18, -12, -6, 0, 6, 12, 18 })
        {
            const float y = yDuGain ((float) d);

            if (! oeil.cachee (grille) && t.w > 0.0f)
            {
                gd.setColour (juce::Colour (d == 0 ? 0x40ffffffu : 0x18ffffffu));
                gd.fillRect (4.0f, (float) juce::roundToInt (y), t.w, 1.0f);
            }

            if (! oeil.cachee (etiquettes))
            {
                gd.setColour (juce::Colour (0x66aab4bd));
                gd.drawText (d > 0 ? "+" + juce::String (d) : juce::String (d),
                             juce::Rectangle<float> (t.w + 4.0f - 26.0f, y - 11.0f, 24.0f, 10.0f),
                             juce::Justification::centredRight, true);
            }
        }
    });
}

void GrapheEq::peindreTrace (juce::Graphics& g)
{
    // The background key takes only the grid and label bits of the mask, so hiding the curve does
    // not invalidate that layer. The spectrum's scale puts 0 dB at the top and -72 dB at the
    // bottom; timerCallback must pass the same scale, or the repainted areas would miss what is
    // drawn.
    const graphes::Geometrie t (*this);
    const float h = t.h;
    // The curve and the points change only with the parameters.
    fonds.dessiner (g, t, graphes::cleFond (t, oeil.masque & (1 << grille | 1 << etiquettes)),
                    [this] (juce::Graphics& gi) { peindreDessous (gi); }, (juce::int64) empreinte(),
                    [this] (juce::Graphics& gi) { peindreDessus (gi); }, oeil.cachee (spectre) ? nullptr : &analyseur,
                    [h] (float d) { return 4.0f - d / 72.0f * h; }, juce::Colour (0xffaab4bd));
}

void GrapheEq::peindreDessus (juce::Graphics& g) const
{
    const graphes::Geometrie t (*this);
    const float w = t.w;
    const auto accent = metal::accent();
    const auto cache = [this] (int couche) { return oeil.cachee (couche); };

    const bool actif = eqOn->load (std::memory_order_relaxed) > 0.5f;

    // With no width there is no column to evaluate the response at.
    if (w > 0.0f && ! cache (courbe))
    {
        const double taux = graphes::taux (processeur);
        CoefficientsBiquad gardees[nombreBandes];
        int nombre = 0;

        // With the equaliser off no band is kept, the sum stays 0 and the curve becomes a flat
        // line at 0 dB, drawn in grey below.
        for (int b = 0; actif && b < nombreBandes; ++b)
        {
            const auto bande = lireBande (b);

            if (Egaliseur::estActive (bande))
                gardees[nombre++] = coefficientsBande (bande, taux);
        }

        juce::Path chemin;
        const int colonnes = (int) w;
        chemin.preallocateSpace (3 * colonnes + 12);

        for (int j = 0; j <= colonnes; ++j)
        {
            const double f = graphes::hzDeColonne ((float) j, w);
            // A point on the unit circle at minus the angular frequency. At 48 kHz, f = 12 kHz
            // gives a quarter turn: z1 = -i and z2 = -1.
            const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / taux);
            const auto z2 = z1 * z1;
            double somme = 0.0;

            // Filters in series multiply their magnitudes, so their decibels add: +6 and -6 dB at
            // one frequency give 0.
            for (int k = 0; k < nombre; ++k)
                somme += reponse (gardees[k], z1, z2);

            const juce::Point<float> p ((float) j + 4.0f, yDuGain ((float) somme));

            if (j == 0)
                chemin.startNewSubPath (p);
            else
                chemin.lineTo (p);
        }

        // The copy is closed along the 0 dB line to fill the area between it and the curve; the
        // original stays open so that its outline has no closing edge.
        auto forme = chemin;
        forme.lineTo (w + 4.0f, yDuGain (0.0f));
        forme.lineTo (4.0f, yDuGain (0.0f));
        forme.closeSubPath();
        g.setColour (accent.withAlpha ((juce::uint8) (actif ? 26 : 10)));
        g.fillPath (forme);

        if (actif)
        {
            metal::lueur (g, chemin, 0.7f, 0.8f);
        }
        else
        {
            g.setColour (juce::Colour (0x66aab4bd));
            g.strokePath (chemin, juce::PathStrokeType (1.2f));
        }
    }

    const int ecoute = processeur.bandeEcoute.load (std::memory_order_relaxed);
    g.setFont (juce::Font (10.5f, juce::Font::bold));

    for (int b = 0; b < nombreBandes; ++b)
    {
        const auto c = point (b);
        const juce::Rectangle<float> boite (c.x - 7.0f, c.y - 7.0f, 14.0f, 14.0f);
        juce::Colour chiffre (0xff1e2226);

        // The current band is tested first, so it is drawn filled even when it is switched off.
        if (b == bandeCourante)
        {
            juce::Path cercle;
            cercle.addEllipse (boite);
            metal::lueur (g, cercle, 0.6f, 0.9f);
            g.setColour (accent);
            g.fillEllipse (boite);
        }
        else if (valeurs[b][on]->load (std::memory_order_relaxed) > 0.5f)
        {
            g.setColour (juce::Colour (0xffdfe5ea));
            g.fillEllipse (boite);
        }
        else
        {
            chiffre = juce::Colour (0xff8a9099);
            g.setColour (chiffre);
            g.drawEllipse (c.x - 6.5f, c.y - 6.5f, 13.0f, 13.0f, 1.2f);
        }

        g.setColour (chiffre);
        g.drawText (juce::String (b + 1), boite, juce::Justification::centred, true);

        if (b == ecoute)
        {
            g.setColour (metal::jaune);
            g.drawEllipse (c.x - 9.5f, c.y - 9.5f, 19.0f, 19.0f, 2.0f);
        }
    }
}

void GrapheEq::resized()
{
    trace.setBounds (graphes::Geometrie (*this).zone().toNearestInt());
    oeil.setBounds (getWidth() - 44, 8, 36, 24);
}

juce::RangedAudioParameter& GrapheEq::parametreTire (int b) const noexcept
{
    // Goes by the choice stored at the press, not by the band's present type: if the type changed
    // during a drag, the end of the gesture would otherwise go to a parameter that never began
    // one.
    return *parametres[b][tireGain ? gain : q];
}

void GrapheEq::finirTirage()
{
    // Makes the call harmless when nothing is dragged, as the press, the release and the
    // destructor all make it.
    if (bandeTiree < 0)
        return;

    parametres[bandeTiree][freq]->endChangeGesture();
    parametreTire (bandeTiree).endChangeGesture();
    bandeTiree = -1;
}

void GrapheEq::mouseDown (const juce::MouseEvent& e)
{
    finirTirage();
    const int b = bandeSous (e.position);

    if (b < 0)
        return;

    if (b != bandeCourante)
    {
        bandeCourante = b;
        if (surBande)
            surBande (b);
        trace.repaint();
    }

    // Returns before bandeTiree is set, so moving the mouse after a right-click drags nothing.
    if (e.mods.isRightButtonDown())
    {
        montrerMenu (*this, contenuType (b));
        return;
    }

    bandeTiree = b;
    yAuClic = e.position.y;
    qAuClic = parametres[b][q]->getValue();
    // Must be set before parametreTire is called below, which reads it.
    tireGain = aUnGain (b);
    parametres[b][freq]->beginChangeGesture();
    parametreTire (b).beginChangeGesture();
}

ContenuMenu GrapheEq::contenuType (int b) const
{
    auto* choix = dynamic_cast<juce::AudioParameterChoice*> (parametres[b][type]);
    jassert (choix != nullptr);

    ContenuMenu menu;
    menu.libelleTous = {};
    menu.enTeteNoms = choix->getName (32).toUpperCase();
    menu.noms = choix->choices;
    menu.choisi = choix->getIndex();
    menu.surChoix = [choix] (int i)
    {
        choix->beginChangeGesture();
        // The gesture brackets the choice even when it is unchanged, but the host is sent a value
        // only for a different one. The index is normalised first: 3 among 7 choices becomes 0.5.
        if (i != choix->getIndex())
            choix->setValueNotifyingHost (choix->convertTo0to1 ((float) i));
        choix->endChangeGesture();
    };
    return menu;
}

void GrapheEq::mouseDrag (const juce::MouseEvent& e)
{
    if (bandeTiree < 0)
        return;

    const graphes::Geometrie t (*this);
    const float G = echelleGain();

    // A degenerate plot has no scale to read a value from.
    if (t.w > 0.0f && G > 0.0f)
    {
        graphes::poserValeur (*parametres[bandeTiree][freq], t.frequenceEn (e.position.x));

        // The gain is the inverse of yDuGain: with G = 100, y = 62 gives 12 dB. Q moves relative
        // to the press instead, since its point does not follow it: 50 px upwards add 0.25 to the
        // normalised value.
        if (tireGain)
            graphes::poserValeur (*parametres[bandeTiree][gain],
                                  juce::jlimit (-24.0f, 24.0f, (G + 12.0f - e.position.y) / G * 24.0f));
        else
            parametres[bandeTiree][q]->setValueNotifyingHost (
                juce::jlimit (0.0f, 1.0f, qAuClic + (yAuClic - e.position.y) / 200.0f));
    }

    trace.repaint();
}

void GrapheEq::mouseUp (const juce::MouseEvent&)
{
    finirTirage();
}

void GrapheEq::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int b = bandeSous (e.position);

    if (b < 0)
        return;

    auto& marche = *parametres[b][on];
    graphes::changer (marche, marche.getValue() > 0.5f ? 0.0f : 1.0f);
}

void GrapheEq::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& molette)
{
    const int b = bandeSous (e.position);

    // Bands without a gain ignore the wheel; their Q is set by the vertical drag.
    if (b < 0 || ! aUnGain (b))
        return;

    auto& facteur = *parametres[b][q];
    graphes::changer (facteur, juce::jlimit (0.0f, 1.0f, facteur.getValue() + molette.deltaY * 0.2f));
}

juce::uint64 GrapheEq::empreinte() const noexcept
{
    // Whatever peindreDessus reads has to be hashed here, or a change to it would neither trigger
    // a repaint nor renew the foreground layer. The sample rate counts because the filters'
    // response depends on it.
    graphes::Empreinte e;

    for (const auto& bande : valeurs)
        for (const auto* v : bande)
            e << v->load (std::memory_order_relaxed);

    return (e << eqOn->load (std::memory_order_relaxed) << bandeCourante
              << processeur.bandeEcoute.load (std::memory_order_relaxed) << oeil.masque << metal::teinteCourante
              << getWidth() << getHeight() << (float) graphes::taux (processeur))
        .valeur;
}

void GrapheEq::timerCallback()
{
    const graphes::Geometrie t (*this);
    const float w = t.w, h = t.h;
    analyseur.analyser (processeur.tamponEq, graphes::taux (processeur), (int) w,
                        [w] (float c) { return graphes::hzDeColonne (c, w); });

    // Only the spectrum moved: only what it covered and covers now.
    zonesDuTic.clear();
    const auto e = empreinte();

    // With the same digest and the spectrum hidden, the list stays empty.
    if (e != empreinteDemandee)
        zonesDuTic.add (trace.getBounds());
    else if (! oeil.cachee (spectre))
        analyseur.zonesModifiees (t.zone(), [h] (float d) { return 4.0f - d / 72.0f * h; }, zonesDuTic);

    empreinteDemandee = e;
    trace.repeindre (zonesDuTic);
}
