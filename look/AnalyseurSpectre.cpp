/*
 * Turns the newest samples of an analysis ring into a smoothed spectrum curve and finds which
 * parts of it need repainting. analyser windows and transforms the samples, reduces the bins to
 * one level per column and keeps the former levels aside. zonesModifiees compares the two sets, so
 * it belongs after analyser and needs the same zone and dB mapping as peindre. contour supplies
 * the path that peindre fills and strokes.
 */
#include "look/AnalyseurSpectre.h"

#include <algorithm>
#include <cmath>

AnalyseurSpectre::AnalyseurSpectre()
{
    // A Hann window: zero at both ends and near 1 in the middle, which limits the leakage caused
    // by cutting the signal.
    for (int i = 0; i < taille; ++i)
        fenetre[i] = 0.5f - 0.5f * std::cos ((float) i * 2.0f * juce::MathConstants<float>::pi / (float) (taille - 1));
}

void AnalyseurSpectre::analyser (const TamponCirculaire& anneau, double taux, int colonnes,
                                 const std::function<float (float)>& hzDeColonne)
{
    colonnes = std::max (colonnes, 0);
    // Copied before the resize, so that a change of column count shows up as a size difference in
    // zonesModifiees.
    precedents = niveaux;

    if ((int) niveaux.size() != colonnes)
        niveaux.resize ((size_t) colonnes, -72.0f);

    // The 2048 samples before the published index, oldest first.
    const int32_t b = anneau.indicePublie.load (std::memory_order_relaxed);

    // The ring holds 4096 samples, twice taille, so adding taille reaches the same slot as
    // subtracting it. For b = 100 the reads run from 2148 to 4195, which lire wraps to 99.
    for (int i = 0; i < taille; ++i)
        tampon[i] = anneau.lire (b + taille + i) * fenetre[i];

    // Works in place: magnitudes replace the samples, and the transform needs the buffer's second
    // half as working space.
    fft.performFrequencyOnlyForwardTransform (tampon, false);

    constexpr int dernier = taille / 2 - 1;

    for (size_t i = 0; i < niveaux.size(); ++i)
    {
        const float f = (float) ((double) hzDeColonne ((float) i) * taille / taux);
        // The upper limit keeps j + 1 within dernier, and the lower one leaves out the DC bin.
        // 1000 Hz at 48 kHz gives f = 42.67 and j = 42.
        const int j = juce::jlimit (1, dernier - 1, (int) f);
        const int e = (int) ((double) hzDeColonne ((float) (i + 1)) * taille / taux);
        float m;

        // The column is narrower than a bin, as at low frequencies, so its level is interpolated:
        // f = 42.67 lies two thirds of the way from bin 42 to 43.
        if (e < j || std::min (e, dernier) == j)
        {
            m = tampon[j] + (tampon[j + 1] - tampon[j]) * juce::jlimit (0.0f, 1.0f, f - (float) j);
        }
        else
        {
            // A column spanning several bins takes their peak, so a narrow tone is not lost
            // between columns.
            m = 0.0f;
            for (int k = j; k <= std::min (e, dernier); ++k)
                m = std::max (m, tampon[k]);
        }

        // 4 / 2048 undoes the transform's gain (N / 2) and the window's 0.5.
        const float niveau = 20.0f * std::log10 (std::max (m * 4.0f / (float) taille, 1.0e-9f));
        // A fall from -20 to -60 dB shows -21.5 after one frame.
        niveaux[i] = std::max (niveaux[i] - 1.5f, niveau);
    }
}

void AnalyseurSpectre::zonesModifiees (juce::Rectangle<float> zone, const std::function<float (float)>& yDeDb,
                                       juce::RectangleList<int>& zones) const
{
    // Columns of different counts cannot be paired, so the whole zone is added, widened for the
    // stroke.
    if (precedents.size() != niveaux.size())
    {
        if (! niveaux.empty())
            zones.add (zone.getSmallestIntegerContainer().expanded (3));
        return;
    }

    const float bas = zone.getBottom();
    const int n = (int) niveaux.size();
    // The outline's vertices: its corner at the bottom left (-1), the columns,
    // its corner at the bottom right (n).
    const auto x = [&] (int k) { return zone.getX() + (float) juce::jlimit (0, n, k); };
    const auto y = [&] (const std::vector<float>& v, int k)
    {
        // Clamped as in contour, so a level moving below the bottom edge counts as unchanged.
        return k < 0 || k >= n ? bas : std::min (yDeDb (v[(size_t) k]), bas);
    };
    const auto bouge = [&] (int k) { return k >= 0 && k < n && y (precedents, k) != y (niveaux, k); };
    // The stroke's half width and mitres (at most 3.5 px from their vertex),
    // and its antialiasing.
    constexpr float marge = 4.0f;
    // What one more clip rectangle costs, in pixels: each drawing operation
    // and each copy to the screen handles every rectangle.
    constexpr juce::int64 prixRectangle = 600;
    // Widened to 64 bits before the product, so that large areas do not overflow.
    const auto aire = [] (juce::Rectangle<int> a) { return (juce::int64) a.getWidth() * a.getHeight(); };
    juce::Rectangle<int> courante;

    // Each segment whose end moved, old and new, with its stroke; neighbouring
    // segments share a rectangle while that paints less than one more would cost.
    for (int k = -1; k < n; ++k)
    {
        if (! bouge (k) && ! bouge (k + 1))
            continue;

        // Spans the old and new outlines, to erase one and draw the other. The fill beneath both
        // stays the same, as its colour depends on height alone.
        const float haut = std::min ({ y (precedents, k), y (precedents, k + 1), y (niveaux, k), y (niveaux, k + 1) });
        const float plusBas = std::max ({ y (precedents, k), y (precedents, k + 1), y (niveaux, k), y (niveaux, k + 1) });
        const auto r = juce::Rectangle<float>::leftTopRightBottom (x (k) - marge, haut - marge, x (k + 1) + marge,
                                                                   plusBas + marge)
                           .getSmallestIntegerContainer();
        const auto reunion = courante.getUnion (r);

        // Two 10 by 20 rectangles 30 px apart merge: 1000 is not above 200 + 200 + 600. At 31 px
        // the union is 1020 and they stay separate.
        if (courante.isEmpty() || aire (reunion) <= aire (courante) + aire (r) + prixRectangle)
        {
            courante = reunion;
        }
        else
        {
            zones.add (courante);
            courante = r;
        }
    }

    // The loop only adds a rectangle when the next one starts, so the last is still pending.
    if (! courante.isEmpty())
        zones.add (courante);
}

juce::ColourGradient AnalyseurSpectre::degrade (juce::Rectangle<float> zone, juce::Colour couleur)
{
    return juce::ColourGradient (couleur.withAlpha ((juce::uint8) 0x47), 0.0f, zone.getY(),
                                 couleur.withAlpha ((juce::uint8) 0x05), 0.0f, zone.getBottom(), false);
}

juce::Path AnalyseurSpectre::contour (juce::Rectangle<float> zone, const std::function<float (float)>& yDeDb) const
{
    const float bas = zone.getBottom();
    juce::Path p;
    // A line takes three values, a marker and two coordinates; the 12 cover the corners and the
    // closing.
    p.preallocateSpace ((int) niveaux.size() * 3 + 12);
    p.startNewSubPath (zone.getX(), bas);

    for (size_t i = 0; i < niveaux.size(); ++i)
        p.lineTo (zone.getX() + (float) i, std::min (yDeDb (niveaux[i]), bas));

    p.lineTo (zone.getRight(), bas);
    p.closeSubPath();
    return p;
}

void AnalyseurSpectre::peindre (juce::Graphics& g, juce::Rectangle<float> zone,
                                const std::function<float (float)>& yDeDb, juce::Colour couleur) const
{
    if (niveaux.empty())
        return;

    const auto p = contour (zone, yDeDb);
    g.setGradientFill (degrade (zone, couleur));
    g.fillPath (p);
    g.setColour (couleur.withAlpha (alphaTrait));
    g.strokePath (p, juce::PathStrokeType (1.0f));
}
