#include "look/AnalyseurSpectre.h"

#include <algorithm>
#include <cmath>

AnalyseurSpectre::AnalyseurSpectre()
{
    for (int i = 0; i < taille; ++i)
        fenetre[i] = 0.5f - 0.5f * std::cos ((float) i * 2.0f * juce::MathConstants<float>::pi / (float) (taille - 1));
}

void AnalyseurSpectre::analyser (const TamponCirculaire& anneau, double taux, int colonnes,
                                 const std::function<float (float)>& hzDeColonne)
{
    colonnes = std::max (colonnes, 0);
    precedents = niveaux;

    if ((int) niveaux.size() != colonnes)
        niveaux.resize ((size_t) colonnes, -72.0f);

    // The 2048 samples before the published index, oldest first.
    const int32_t b = anneau.indicePublie.load (std::memory_order_relaxed);

    for (int i = 0; i < taille; ++i)
        tampon[i] = anneau.lire (b + taille + i) * fenetre[i];

    fft.performFrequencyOnlyForwardTransform (tampon, false);

    constexpr int dernier = taille / 2 - 1;

    for (size_t i = 0; i < niveaux.size(); ++i)
    {
        const float f = (float) ((double) hzDeColonne ((float) i) * taille / taux);
        const int j = juce::jlimit (1, dernier - 1, (int) f);
        const int e = (int) ((double) hzDeColonne ((float) (i + 1)) * taille / taux);
        float m;

        if (e < j || std::min (e, dernier) == j)
        {
            m = tampon[j] + (tampon[j + 1] - tampon[j]) * juce::jlimit (0.0f, 1.0f, f - (float) j);
        }
        else
        {
            m = 0.0f;
            for (int k = j; k <= std::min (e, dernier); ++k)
                m = std::max (m, tampon[k]);
        }

        // 4 / 2048 undoes the transform's gain (N / 2) and the window's 0.5.
        const float niveau = 20.0f * std::log10 (std::max (m * 4.0f / (float) taille, 1.0e-9f));
        niveaux[i] = std::max (niveaux[i] - 1.5f, niveau);
    }
}

void AnalyseurSpectre::zonesModifiees (juce::Rectangle<float> zone, const std::function<float (float)>& yDeDb,
                                       juce::RectangleList<int>& zones) const
{
    if (precedents.size() != niveaux.size())
    {
        if (! niveaux.empty())
            zones.add (zone.getSmallestIntegerContainer().expanded (3));
        return;
    }

    const float bas = zone.getBottom();
    const int n = (int) niveaux.size();
    const auto y = [&] (const std::vector<float>& v, int i) { return std::min (yDeDb (v[(size_t) i]), bas); };
    constexpr int bloc = 8;
    // The outline's stroke, its mitres and its antialiasing.
    constexpr float marge = 3.0f;
    // Every clip rectangle costs each drawing operation: neighbouring blocks
    // share one rectangle unless that would paint much more.
    juce::Rectangle<int> courante;

    for (int i0 = 0; i0 < n; i0 += bloc)
    {
        const int i1 = std::min (i0 + bloc, n);
        bool change = false;

        for (int i = i0; i < i1 && ! change; ++i)
            change = precedents[(size_t) i] != niveaux[(size_t) i] && y (precedents, i) != y (niveaux, i);

        if (! change)
            continue;

        // A column moves the segments on both of its sides.
        float haut = bas, plusBas = zone.getY();

        for (int i = std::max (i0 - 1, 0); i <= std::min (i1, n - 1); ++i)
        {
            for (const auto* v : { &precedents, &niveaux })
            {
                haut = std::min (haut, y (*v, i));
                plusBas = std::max (plusBas, y (*v, i));
            }
        }

        const float gauche = zone.getX() + (float) i0 - 1.0f - marge;
        const float droite = i1 == n ? zone.getRight() : zone.getX() + (float) i1;
        const auto r = juce::Rectangle<float>::leftTopRightBottom (gauche, haut - marge, droite + marge, plusBas + marge)
                           .getSmallestIntegerContainer();
        const auto reunion = courante.getUnion (r);
        const auto aire = [] (juce::Rectangle<int> a) { return (juce::int64) a.getWidth() * a.getHeight(); };

        if (courante.isEmpty() || aire (reunion) * 2 <= (aire (courante) + aire (r)) * 3)
        {
            courante = reunion;
        }
        else
        {
            zones.add (courante);
            courante = r;
        }
    }

    if (! courante.isEmpty())
        zones.add (courante);
}

juce::ColourGradient AnalyseurSpectre::degrade (juce::Rectangle<float> zone, juce::Colour couleur)
{
    return juce::ColourGradient (couleur.withAlpha ((juce::uint8) 0x47), 0.0f, zone.getY(),
                                 couleur.withAlpha ((juce::uint8) 0x05), 0.0f, zone.getBottom(), false);
}

void AnalyseurSpectre::peindre (juce::Graphics& g, juce::Rectangle<float> zone,
                                const std::function<float (float)>& yDeDb, juce::Colour couleur,
                                const std::function<void (juce::Graphics&, const juce::Path&)>& remplir) const
{
    if (niveaux.empty())
        return;

    const float bas = zone.getBottom();
    juce::Path p;
    p.preallocateSpace ((int) niveaux.size() * 3 + 12);
    p.startNewSubPath (zone.getX(), bas);

    for (size_t i = 0; i < niveaux.size(); ++i)
        p.lineTo (zone.getX() + (float) i, std::min (yDeDb (niveaux[i]), bas));

    p.lineTo (zone.getRight(), bas);
    p.closeSubPath();

    if (remplir)
    {
        remplir (g, p);
    }
    else
    {
        g.setGradientFill (degrade (zone, couleur));
        g.fillPath (p);
    }

    g.setColour (couleur.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (p, juce::PathStrokeType (1.0f));
}
