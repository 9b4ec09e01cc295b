/*
 * Shows a three-band compressor over a spectrum, with draggable crossovers and thresholds and a
 * bar for each band's gain reduction. The mouse handlers share one open gesture, held by
 * parametreTire, with modeTirage saying what is being dragged. A timer reads the reductions and
 * compares a digest of the other state: a new digest repaints the whole plot, otherwise only the
 * spectrum's areas and the bars and titles that moved. Drawing and this partial repaint both take
 * their rectangles from bandeTracee and barre, so the two cannot drift apart.
 */
#include "look/GrapheMultibande.h"
#include "engine/OvrantAudioProcessor.h"
#include "look/Peintres.h"
#include "look/Theme.h"
#include "look/TraceGraphe.h"

namespace
{
    // The titles, the edge arrays and the loops below are written for three bands, so another
    // count has to stop the build here.
    static_assert (P::bandesMb == 3);
    const char* const titresBandes[3] = { "LOW", "MID", "HIGH" };
    // Crossover j separates band j from band j + 1.
    const P::Id idsCoupures[2] = { P::mbLowX, P::mbHighX };

    // A band's threshold, ratio and gain, as the first band's follow one another.
    constexpr int champSeuil = P::mbLowThr - P::mbLowThr;
    constexpr int champRatio = P::mbLowRatio - P::mbLowThr;
    constexpr int champGain = P::mbLowGain - P::mbLowThr;

    float yDuNiveau (const graphes::Geometrie& t, float d) noexcept
    {
        // 0 dB lies at the top of the plot and -60 dB at the bottom, with levels outside held at
        // the edges. With a height of 300, -20 dB gives 4 + 100 = 104.
        return 4.0f + -juce::jlimit (-60.0f, 0.0f, d) / 60.0f * t.h;
    }
}

juce::String GrapheMultibande::texteCoupure (float f)
{
    if (f < 1000.0f)
        return juce::String (juce::roundToInt (f));

    auto texte = juce::String ((double) f / 1000.0, 2);

    // Strips trailing zeros, then the point itself. The test for a point ends the loop there and
    // protects the whole part: 10000 Hz goes from "10.00" to "10", not "1", and 2500 Hz gives
    // "2.5k".
    while (texte.containsChar ('.') && (texte.endsWithChar ('0') || texte.endsWithChar ('.')))
        texte = texte.dropLastCharacters (1);

    return texte + "k";
}

GrapheMultibande::GrapheMultibande (OvrantAudioProcessor& p) : processeur (p)
{
    for (int b = 0; b < 3; ++b)
    {
        for (int s = 0; s < P::champsMb; ++s)
        {
            // The field's offset from the first band's threshold also indexes both tables, which
            // is what lets champSeuil, champRatio and champGain address them.
            const auto id = P::texte (P::bandeMb (b, (P::Id) (P::mbLowThr + s)));
            parametresBandes[b][s] = &graphes::parametre (p.parametres, id);
            valeursBandes[b][s] = p.parametres.getRawParameterValue (id);
        }
    }

    for (int j = 0; j < 2; ++j)
    {
        parametresCoupures[j] = &graphes::parametre (p.parametres, P::texte (idsCoupures[j]));
        valeursCoupures[j] = p.parametres.getRawParameterValue (P::texte (idsCoupures[j]));
    }

    setTooltip (juce::StringArray ("Drag a vertical line: the crossover. Drag up / down in a band: its threshold.",
                                   "Wheel in a band: its ratio. Double-click: threshold back to default. The amber bar: the gain reduction.",
                                   "Behind: the spectrum at the input of the Multiband.")
                    .joinIntoString ("\n"));
    oeil.surChangement = [this] { trace.repaint(); };
    addAndMakeVisible (trace);
    addAndMakeVisible (oeil);
    startTimer (33);
}

GrapheMultibande::~GrapheMultibande()
{
    // A drag cut short by the editor closing still ends its gesture.
    if (parametreTire != nullptr)
        parametreTire->endChangeGesture();
}

float GrapheMultibande::brut (int bande, int suffixe) const noexcept
{
    return valeursBandes[bande][suffixe]->load (std::memory_order_relaxed);
}

float GrapheMultibande::coupure (int j) const noexcept
{
    return valeursCoupures[j]->load (std::memory_order_relaxed);
}

int GrapheMultibande::coupureSous (float x) const
{
    const graphes::Geometrie t (*this);

    // The lower crossover is tested first, so it wins when both lie within 5 px of the mouse.
    for (int j = 0; j < 2; ++j)
        if (std::abs (t.xDeFrequence (coupure (j)) - x) < 5.0f)
            return j;

    return -1;
}

int GrapheMultibande::bandeSous (float x) const
{
    const float f = graphes::Geometrie (*this).frequenceEn (x);

    // A frequency equal to a crossover belongs to the band above it. Should the crossovers be
    // reversed, the middle band is simply never returned: with 500 and 300 Hz, 400 Hz gives band 0
    // and 600 Hz band 2.
    if (f < coupure (0))
        return 0;

    return f < coupure (1) ? 1 : 2;
}

void GrapheMultibande::paint (juce::Graphics& g)
{
    // The plot is the trace's: here only the fill and the frame around it.
    graphes::peindreFond (g, (float) getWidth(), (float) getHeight());
}

void GrapheMultibande::peindreDessous (juce::Graphics& g) const
{
    graphes::peindreDessous (g, *this, ! oeil.cachee (grille), ! oeil.cachee (etiquettes),
                             [this] (juce::Graphics& gd, const graphes::Geometrie& t)
    {
        for (const int d : { -12, -24, -36, -48 })
        {
            const float y = yDuNiveau (t, (float) d);

            if (! oeil.cachee (grille) && t.w > 0.0f)
            {
                gd.setColour (juce::Colour (0x18ffffff));
                gd.fillRect (4.0f, (float) juce::roundToInt (y), t.w, 1.0f);
            }

            if (! oeil.cachee (etiquettes))
            {
                gd.setColour (juce::Colour (0x66aab4bd));
                gd.drawText (juce::String (d), juce::Rectangle<float> (t.w + 4.0f - 26.0f, y - 11.0f, 24.0f, 10.0f),
                             juce::Justification::centredRight, true);
            }
        }
    });
}

void GrapheMultibande::peindreTrace (juce::Graphics& g)
{
    // The level scale given to the spectrum here must match the one in timerCallback, which works
    // out from it the areas to repaint.
    const graphes::Geometrie t (*this);
    // What lies over the spectrum changes with the parameters, and with the
    // reductions only where those draw (see timerCallback).
    fonds.dessiner (g, t, graphes::cleFond (t, oeil.masque & (1 << grille | 1 << etiquettes)),
                    [this] (juce::Graphics& gi) { peindreDessous (gi); }, (juce::int64) empreinte(),
                    [this] (juce::Graphics& gi) { peindreDessus (gi); }, oeil.cachee (spectre) ? nullptr : &analyseur,
                    [&t] (float d) { return yDuNiveau (t, d); }, metal::accent());
}

void GrapheMultibande::peindreDessus (juce::Graphics& g) const
{
    const graphes::Geometrie t (*this);
    const float w = t.w, h = t.h;
    const auto accent = metal::accent();
    const auto cache = [this] (int couche) { return oeil.cachee (couche); };
    const juce::Font plain (10.5f), gras (11.0f, juce::Font::bold);

    for (int F = 0; F < 3; ++F)
    {
        const auto bande = bandeTracee (F, t);
        const float l = bande.l, r = bande.r, b = bande.b, ts = bande.ts;
        const bool courante = F == bandeCourante;
        const float gr = reductions[F];

        if (courante)
        {
            g.setColour (juce::Colour (0x0effffff));
            g.fillRect (l, 4.0f, b, h);
        }

        g.setColour (accent.withAlpha ((juce::uint8) (courante ? 26 : 13)));
        // Tints the band from the top of the plot down to its threshold, that is, the levels above
        // it.
        g.fillRect (l, std::min (ts, 4.0f), b, std::max (ts - 4.0f, 0.0f));

        juce::Path ligne;
        ligne.startNewSubPath (l + 3.0f, ts);
        ligne.lineTo (r - 3.0f, ts);

        if (courante)
        {
            metal::lueur (g, ligne, 0.8f, 0.9f);
        }
        else
        {
            g.setColour (accent.withAlpha ((juce::uint8) 153));
            g.strokePath (ligne, juce::PathStrokeType (1.0f));
        }

        // Reductions are negative decibels. The limit matches the one decimal shown in the title:
        // -0.06 reads "-0.1", while anything nearer zero would show a bar or a figure for nothing.
        if (gr < -0.05f && ! cache (reductionCouche))
        {
            g.setColour (juce::Colour (0xffff9f43).withAlpha ((juce::uint8) 217));
            g.fillRect (barre (bande, t, gr));
        }

        if (! cache (etiquettes))
        {
            g.setColour (courante ? accent : juce::Colour (0xffaab4bd));
            auto titre = juce::String (titresBandes[F]);

            if (gr < -0.05f)
                titre << "  " << juce::String (gr, 1);

            g.setFont (gras);
            g.drawText (titre, bande.titre, juce::Justification::centredLeft, true);
            g.setFont (plain);
            g.drawText (juce::String (brut (F, champRatio), 1) + ":1  " + juce::String (brut (F, champGain), 1) + " dB",
                        bande.reglages, juce::Justification::centredLeft, true);
        }
    }

    g.setFont (gras);

    for (int j = 0; j < 2; ++j)
    {
        const float f = coupure (j);
        const float x = t.xDeFrequence (f);
        // modeTirage is 0 at rest, 1 or 2 for crossover 0 or 1, and 3 for a threshold, hence the j
        // + 1.
        const bool allume = modeTirage == j + 1 || coupureSurvolee == j;

        juce::Path ligne;
        ligne.startNewSubPath (x, 4.0f);
        ligne.lineTo (x, h + 4.0f);

        if (allume)
        {
            metal::lueur (g, ligne, 0.7f, 0.9f);
        }
        else
        {
            g.setColour (juce::Colour (0xccdfe5ea));
            g.strokePath (ligne, juce::PathStrokeType (1.2f));
        }

        g.setColour (juce::Colour (0xffdfe5ea));
        g.fillEllipse (x - 3.5f, h + 4.0f - 20.0f - 3.5f, 7.0f, 7.0f);

        // Keeps the 40 px label inside the plot when the line nears an edge. With w = 400 its
        // centre stays between 24 and 384, so the box spans at most 4 to 404.
        const float c = x < 24.0f ? 24.0f : std::min (x, w + 4.0f - 20.0f);
        const juce::Rectangle<float> boite (c - 20.0f, h - 39.0f, 40.0f, 14.0f);
        g.setColour (juce::Colour (0xcc0b0d0f));
        g.fillRoundedRectangle (boite, 3.0f);
        g.setColour (allume ? accent : juce::Colour (0xffdfe5ea));
        g.drawText (texteCoupure (f), boite, juce::Justification::centred, false);
    }
}

GrapheMultibande::BandeTracee GrapheMultibande::bandeTracee (int F, const graphes::Geometrie& t) const
{
    const float xBas = t.xDeFrequence (coupure (0));
    const float xHaut = t.xDeFrequence (coupure (1));
    const float gauches[3] = { 4.0f, xBas, xHaut }, droites[3] = { xBas, xHaut, t.w + 4.0f };

    BandeTracee bande;
    bande.l = gauches[F];
    bande.r = droites[F];
    // Reversed crossovers would give the middle band a negative width; it collapses to 0 instead.
    bande.b = std::max (bande.r - bande.l, 0.0f);
    bande.seuil = brut (F, champSeuil);
    bande.ts = yDuNiveau (t, bande.seuil);

    // Two text lines from the top; HIGH's start below the eye.
    float o = std::max (t.h - 6.0f, 0.0f), haut = 7.0f;

    if (F == 2)
    {
        // Moves the text below the eye button, whose bottom is at 32 once resized has placed it: k
        // = 25 and the text starts at y = 32. On a low plot k stops at the height left.
        const float k = std::min (o, (float) oeil.getBottom() - 7.0f);
        o -= k;
        haut = k + 7.0f;
    }

    // Each line takes up to 12 px from what remains, so a low plot squeezes the second line first:
    // 14 px left give heights of 12 and 2.
    const float l1 = std::min (o, 12.0f);
    o -= l1;
    const float largeur = std::max (bande.b - 10.0f, 0.0f);
    bande.titre = { bande.l + 5.0f, haut, largeur, l1 };
    bande.reglages = { bande.l + 5.0f, haut + l1, largeur, std::min (o, 12.0f) };
    return bande;
}

juce::Rectangle<float> GrapheMultibande::barre (const BandeTracee& bande, const graphes::Geometrie& t, float reduction)
{
    // Hangs from the threshold line, 10 px wide and centred in the band. With a height of 300, a
    // threshold of -20 dB and a reduction of -6 dB, it runs from 104 to 134. The scale's limit
    // stops it at the bottom of the plot.
    return { bande.l + bande.b / 2.0f - 5.0f, bande.ts, 10.0f, yDuNiveau (t, bande.seuil + reduction) - bande.ts };
}

juce::uint64 GrapheMultibande::empreinte() const noexcept
{
    // The reductions are left out on purpose of this digest: they can move at every tick and would
    // force a full repaint each time, so timerCallback handles them separately.
    graphes::Empreinte e;

    for (const auto& bande : valeursBandes)
        for (const auto* v : bande)
            e << v->load (std::memory_order_relaxed);

    for (const auto* v : valeursCoupures)
        e << v->load (std::memory_order_relaxed);

    return (e << bandeCourante << coupureSurvolee << modeTirage << oeil.masque << metal::teinteCourante << getWidth()
              << getHeight())
        .valeur;
}

void GrapheMultibande::resized()
{
    trace.setBounds (graphes::Geometrie (*this).zone().toNearestInt());
    oeil.setBounds (getWidth() - 44, 8, 36, 24);
}

void GrapheMultibande::mouseMove (const juce::MouseEvent& e)
{
    const int c = coupureSous (e.position.x);
    setMouseCursor (c >= 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor);

    if (c != coupureSurvolee)
    {
        coupureSurvolee = c;
        trace.repaint();
    }
}

void GrapheMultibande::mouseExit (const juce::MouseEvent&)
{
    coupureSurvolee = -1;
    trace.repaint();
}

void GrapheMultibande::mouseDown (const juce::MouseEvent& e)
{
    // Closes a gesture still open from an earlier press, so that every begin gets its end before
    // parametreTire is replaced.
    if (parametreTire != nullptr)
        mouseUp (e);

    const int c = coupureSous (e.position.x);

    if (c < 0)
    {
        const int b = bandeSous (e.position.x);

        if (b != bandeCourante)
        {
            bandeCourante = b;
            if (surBande)
                surBande (b);
        }

        // Away from the crossovers, a press anywhere in a band grabs its threshold, whatever the
        // height of the click.
        modeTirage = 3;
        parametreTire = parametresBandes[bandeCourante][champSeuil];
    }
    else
    {
        modeTirage = c + 1;
        parametreTire = parametresCoupures[c];
    }

    parametreTire->beginChangeGesture();
    // Applies the press at once, so the threshold or the crossover jumps to the mouse without
    // waiting for a move. The gesture has to be open by then.
    mouseDrag (e);
}

void GrapheMultibande::mouseDrag (const juce::MouseEvent& e)
{
    if (parametreTire == nullptr)
        return;

    const graphes::Geometrie t (*this);

    // A degenerate plot has no scale to read a value from.
    if (t.w > 0.0f && t.h > 0.0f)
    {
        // The threshold is the inverse of yDuNiveau: with a height of 300, y = 154 gives -30 dB. A
        // crossover reads only the horizontal position.
        const float valeur = modeTirage == 3 ? -60.0f * juce::jlimit (0.0f, 1.0f, (e.position.y - 4.0f) / t.h)
                                             : t.frequenceEn (e.position.x);
        graphes::poserValeur (*parametreTire, valeur);
    }

    trace.repaint();
}

void GrapheMultibande::mouseUp (const juce::MouseEvent&)
{
    if (parametreTire != nullptr)
        parametreTire->endChangeGesture();

    // A null pointer is what makes mouseDrag do nothing until the next press; clearing the mode
    // also returns a dragged crossover to its unlit look.
    parametreTire = nullptr;
    modeTirage = 0;
    trace.repaint();
}

void GrapheMultibande::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (coupureSous (e.position.x) >= 0)
        return;

    auto& seuil = *parametresBandes[bandeSous (e.position.x)][champSeuil];
    // The default is a normalised value, as graphes::changer receives elsewhere, unlike the
    // decibels and hertz given to poserValeur.
    graphes::changer (seuil, seuil.getDefaultValue());
}

void GrapheMultibande::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& molette)
{
    const int b = bandeSous (e.position.x);

    // The wheel also selects the band under the mouse, and surBande is told only when that changes
    // the selection.
    if (b != bandeCourante)
    {
        bandeCourante = b;
        if (surBande)
            surBande (b);
    }

    auto& ratio = *parametresBandes[b][champRatio];
    // Works on the normalised ratio, held between 0 and 1: a wheel delta of 0.5 adds 0.1.
    graphes::changer (ratio, juce::jlimit (0.0f, 1.0f, ratio.getValue() + molette.deltaY * 0.2f));
    trace.repaint();
}

void GrapheMultibande::timerCallback()
{
    const graphes::Geometrie t (*this);
    const float w = t.w;
    analyseur.analyser (processeur.tamponMultibande, graphes::taux (processeur), (int) w,
                        [w] (float c) { return graphes::hzDeColonne (c, w); });

    // The previous readings are kept because a bar that shrinks must also be erased where it used
    // to be.
    float avant[3];

    for (int b = 0; b < 3; ++b)
    {
        avant[b] = reductions[b];
        reductions[b] = processeur.reductionBandes[b].load (std::memory_order_relaxed);
    }

    // Only the spectrum and the reductions moved: only what they covered and cover now.
    zonesDuTic.clear();
    const auto e = empreinte();

    if (e != empreinteDemandee)
    {
        zonesDuTic.add (trace.getBounds());
    }
    else
    {
        if (! oeil.cachee (spectre))
            analyseur.zonesModifiees (t.zone(), [&t] (float d) { return yDuNiveau (t, d); }, zonesDuTic);

        for (int F = 0; F < 3; ++F)
        {
            if (avant[F] == reductions[F])
                continue;

            // The layout does not depend on the reduction, so one call serves both the old and the
            // new bar.
            const auto bande = bandeTracee (F, t);

            // The title is included because it carries the reduction as a figure.
            for (const auto zone : { barre (bande, t, avant[F]).getUnion (barre (bande, t, reductions[F])),
                                     bande.titre })
            {
                // Rounded outwards with one more pixel, so that softened edges are covered as
                // well.
                const auto pixels = zone.getSmallestIntegerContainer().expanded (1);
                // The foreground layer is keyed by the digest, which ignores the reductions:
                // without this call the repaint would show the old bar again.
                fonds.perimerDessus (pixels);
                zonesDuTic.add (pixels);
            }
        }
    }

    empreinteDemandee = e;
    trace.repeindre (zonesDuTic);
}
