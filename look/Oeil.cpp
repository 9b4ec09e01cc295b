/*
 * Draws the eye button of a graph and the popup that hides or shows the graph's layers. Hidden
 * layers are bits in one mask, where bit i stands for the name at index i. A click opens a panel
 * whose rows call back into montrerCouche(), which updates the mask, saves it, repaints and
 * notifies, in that order. The panel points weakly to the eye, so it can outlast it.
 */
#include "look/Oeil.h"
#include "look/Popups.h"
#include "look/Theme.h"
#include "presets/Reglages.h"

#include <cmath>

namespace couches
{
    // The pupil's arc ends at 12.01 and not 12, because an SVG arc whose two ends coincide draws
    // nothing.
    const char* const oeilOuvert = "M2 12 Q12 2.5 22 12 Q12 21.5 2 12 Z|M12 9 A3 3 0 1 0 12.01 9 Z";
    // The slash sits before the "|", so it is stroked with the outline and not filled.
    const char* const oeilBarre = "M2 12 Q12 2.5 22 12 Q12 21.5 2 12 Z M3.5 20.5 L20.5 3.5|M12 9 A3 3 0 1 0 12.01 9 Z";

    namespace
    {
        constexpr int hauteurLigne = 28;

        juce::String cle (const juce::String& nomGraphe) { return "layers_" + nomGraphe; }
    }

    void peindreIcone (juce::Graphics& g, const juce::String& chemins, juce::Rectangle<float> boite,
                       juce::Colour couleur)
    {
        const float d = std::min (boite.getWidth(), boite.getHeight());

        // Written as a negation so that a NaN size is refused along with zero and negative ones.
        if (! (d > 0.0f))
            return;

        // Scale first, then move: a 30 x 20 box gives d = 20, a scale of 20/24 and an offset of 10
        // left of and above the centre.
        const auto transformation = juce::AffineTransform::scale (d / 24.0f)
                                        .translated (boite.getCentreX() - d / 2.0f, boite.getCentreY() - d / 2.0f);
        // Without a "|" the whole string is taken as outline and nothing is filled.
        const int barre = chemins.indexOfChar ('|');
        auto contour = juce::Drawable::parseSVGPath (barre < 0 ? chemins : chemins.substring (0, barre));
        contour.applyTransform (transformation);

        if (barre >= 0)
        {
            auto plein = juce::Drawable::parseSVGPath (chemins.substring (barre + 1));
            plein.applyTransform (transformation);
            g.setColour (couleur);
            g.fillPath (plein);
        }

        g.setColour (couleur);
        // The path is already in target pixels, so the width is too: about 1.5 for a 20-pixel
        // icon, and never under 1.
        g.strokePath (contour, juce::PathStrokeType (std::max (d / 13.0f, 1.0f), juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
    }

    // The order of the names fixes their bits. The mask is an int, so keep the list to 31 layers
    // at most.
    Oeil::Oeil (juce::StringArray nomsCouches) : noms (std::move (nomsCouches))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        setTooltip ("Layers: show or hide what this graph draws (remembered for this graph).");
    }

    void Oeil::nommer (const juce::String& nom)
    {
        nomGraphe = nom;
        // Cleared before reading, so the previous graph's hidden layers don't carry over. Without
        // a reader, everything is visible.
        masque = 0;

        if (lectureReglage)
        {
            juce::StringArray jetons;
            jetons.addTokens (lectureReglage (cle (nom)), ",", "");

            for (const auto& jeton : jetons)
            {
                // A stored name that is no longer a layer is ignored. With layers Grid, Curve and
                // Peaks, the text "Curve, Peaks" sets bits 1 and 2, so the mask is 6. A layer name
                // can't contain a comma, the separator.
                const int i = noms.indexOf (jeton.trim());

                if (i >= 0)
                    masque |= 1 << i;
            }
        }

        repaint();
    }

    void Oeil::montrerCouche (int couche, bool visible)
    {
        // Must come before the shifts below, which are undefined for a negative index.
        if (couche < 0 || couche >= noms.size())
            return;

        if (visible)
            masque &= ~(1 << couche);
        else
            masque |= 1 << couche;

        // Names are saved instead of the mask, so stored choices still match if the layers are
        // reordered. Before nommer() has given a name there is no graph to save under.
        if (ecritureReglage && nomGraphe.isNotEmpty())
        {
            juce::StringArray cachees;

            for (int i = 0; i < noms.size(); ++i)
                if (cachee (i))
                    cachees.add (noms[i]);

            ecritureReglage (cle (nomGraphe), cachees.joinIntoString (","));
        }

        repaint();

        // Called last, so the listener finds the mask up to date and already saved. It is called
        // even if the layer was already in the requested state.
        if (surChangement)
            surChangement();
    }

    void Oeil::paint (juce::Graphics& g)
    {
        const float W = (float) getWidth(), H = (float) getHeight();
        const float w1 = std::max (W - 1.0f, 0.0f), h1 = std::max (H - 1.0f, 0.0f);
        const bool survole = isMouseOver();
        // The button stays lit while a layer is hidden, even without the mouse over it.
        const bool allume = masque != 0 || survole;
        const juce::Rectangle<float> fond (0.5f, 0.5f, w1, h1);

        g.setColour (juce::Colour (0xd9060b10));
        g.fillRoundedRectangle (fond, 3.0f);
        g.setColour (metal::accent().withAlpha ((juce::uint8) (allume ? 89 : 31)));
        g.fillRoundedRectangle (fond, 3.0f);
        g.setColour (metal::accent().withAlpha ((juce::uint8) (allume ? 255 : 178)));
        g.drawRoundedRectangle ({ 1.0f, 1.0f, std::max (W - 2.0f, 0.0f), std::max (H - 2.0f, 0.0f) }, 3.0f, 1.0f);

        // The icon's side comes from the height: a 20 x 20 button gives h1 = 19, a side of 17 and
        // a box starting at 1.5.
        const float s = h1 - 2.0f;
        peindreIcone (g, masque != 0 ? oeilBarre : oeilOuvert, { (w1 - s) / 2.0f + 0.5f, (h1 - s) / 2.0f + 0.5f, s, s },
                      survole ? metal::blanc : juce::Colour (0xffdfe8ec));
    }

    // paint() reads the hover state directly, so entering and leaving just have to trigger a
    // repaint.
    void Oeil::mouseEnter (const juce::MouseEvent&) { repaint(); }

    void Oeil::mouseExit (const juce::MouseEvent&) { repaint(); }

    void Oeil::mouseUp (const juce::MouseEvent& e)
    {
        const auto p = e.getPosition();

        // Releasing outside the button cancels the click.
        if (p.x < 0 || p.x >= getWidth() || p.y < 0 || p.y >= getHeight())
            return;

        juce::PopupMenu menu;
        menu.addCustomItem (900002, std::make_unique<Panneau> (*this), nullptr, {});
        metal::montrerPopup (menu, juce::PopupMenu::Options().withTargetComponent (this));
    }

    // The names are copied so that row counts and hit tests still work once the eye is gone. False
    // keeps a click from triggering the item and closing the menu.
    Oeil::Panneau::Panneau (Oeil& o) : juce::PopupMenu::CustomComponent (false), oeil (&o), noms (o.noms) {}

    void Oeil::Panneau::getIdealSize (int& largeur, int& hauteur)
    {
        const juce::Font police (17.0f);
        largeur = 150;

        // Names start at x = 39 and stop 3 pixels before the edge, which takes 42 of these 60; the
        // other 18 are slack.
        for (const auto& nom : noms)
            largeur = std::max (largeur, (int) std::ceil (police.getStringWidthFloat (nom)) + 60);

        // The 34 is the "Show all" row of 28 plus margins of 3 above and below: two layers give
        // 90.
        hauteur = hauteurLigne * noms.size() + 34;
    }

    void Oeil::Panneau::paint (juce::Graphics& g)
    {
        if (oeil == nullptr)
            return;

        const int W = getWidth(), H = getHeight(), n = noms.size();
        const int r = std::max (W - 6, 0);
        g.setFont (juce::Font (17.0f));

        // Runs to n inclusive: row n is "Show all".
        for (int i = 0; i <= n; ++i)
        {
            const int y = 3 + hauteurLigne * i;
            // A row is cut to the height left inside the margins, down to zero, if the popup is
            // shorter than asked.
            const int hl = std::min (hauteurLigne, std::max (H - 6 - hauteurLigne * i, 0));

            if (i == survol)
            {
                g.setColour (metal::accent().withAlpha ((juce::uint8) 0x24));
                g.fillRect (3, y, r, hl);
            }

            if (i < n)
            {
                const bool visible = ! oeil->cachee (i);
                const int iw = std::min (r, 32);
                peindreIcone (g, visible ? oeilOuvert : oeilBarre,
                              { (float) (iw - 20) / 2.0f + 3.0f, (float) y + (float) (hl - 20) / 2.0f, 20.0f, 20.0f },
                              visible ? metal::accent() : metal::argentSombre.withAlpha ((juce::uint8) 0x99));
                g.setColour (visible ? metal::blanc.withAlpha ((juce::uint8) 0xe6)
                                     : metal::argentSombre.withAlpha ((juce::uint8) 0xa6));
                g.drawText (noms[i], iw + 7, y, r - iw >= 5 ? r - iw - 4 : 0, hl, juce::Justification::centredLeft, true);
            }
            else
            {
                if (W > 14)
                {
                    g.setColour (metal::blanc.withAlpha ((juce::uint8) 0x38));
                    g.fillRect (7, y, W - 14, 1);
                }

                g.setColour (oeil->masque != 0 ? metal::accent() : metal::argentSombre.withAlpha ((juce::uint8) 0x99));
                g.drawText ("Show all", 39, y, std::max (W - 42, 0), hl, juce::Justification::centredLeft, true);
            }
        }
    }

    int Oeil::Panneau::ligneEn (int y) const noexcept
    {
        // Tested before dividing, since (1 - 3) / 28 rounds to 0 and the top margin would count as
        // the first row.
        if (y < 3)
            return -1;

        const int ligne = (y - 3) / hauteurLigne;
        return ligne <= noms.size() ? ligne : -1;
    }

    void Oeil::Panneau::mouseMove (const juce::MouseEvent& e)
    {
        const int ligne = ligneEn (e.getPosition().y);

        if (ligne != survol)
        {
            survol = ligne;
            repaint();
        }
    }

    void Oeil::Panneau::mouseExit (const juce::MouseEvent&)
    {
        survol = -1;
        repaint();
    }

    void Oeil::Panneau::mouseUp (const juce::MouseEvent& e)
    {
        const int ligne = ligneEn (e.getPosition().y);

        if (ligne < 0 || oeil == nullptr)
            return;

        if (ligne == noms.size())
        {
            // Clears every bit at once, then goes through montrerCouche() for a single save,
            // repaint and notification. Layer 0 is already visible by then, so that call changes
            // nothing else.
            oeil->masque = 0;
            oeil->montrerCouche (0, true);
        }
        else
        {
            // The hidden state is passed as the wanted visibility, which toggles the layer.
            oeil->montrerCouche (ligne, oeil->cachee (ligne));
        }

        repaint();
    }
}
