/*
 * Makes one look-and-feel the default of the whole process, so that fonts, popups, alert boxes,
 * buttons and text editors without a look of their own are drawn by it. The constructor loads the
 * faces before it takes the default place, and the destructor gives that place back before it lets
 * them go. Callers share the object through policePartagee, and it stays the default while one of
 * them holds it. raccourcirAuMilieu stands apart: it shortens a text to a width by measuring
 * candidates in the caller's font.
 */
#include "look/Polices.h"
#include "look/FaceComposee.h"
#include "look/LookAndFeel.h"
#include "look/Partage.h"
#include "look/Peintres.h"
#include "look/Theme.h"

#if OVRANT_AVEC_POLICES
 #include "OvrantRessources.h"
#endif

namespace metal
{
    PoliceParDefaut::PoliceParDefaut()
    {
       #if OVRANT_AVEC_POLICES
        // What the embedded faces lack is drawn with installed faces, found
        // once for both.
        auto repli = std::make_shared<FacesDeRepli>();
        // The slot order is the one getTypefaceForFont relies on: 0 for regular, 1 for bold.
        // Without OVRANT_AVEC_POLICES both slots stay null and fonts come from the base class.
        polices[0] = new FaceComposee (RessourcesOvrant::ChakraPetchSemiBold_ttf,
                                       (size_t) RessourcesOvrant::ChakraPetchSemiBold_ttfSize, false, repli);
        polices[1] = new FaceComposee (RessourcesOvrant::ChakraPetchBold_ttf,
                                       (size_t) RessourcesOvrant::ChakraPetchBold_ttfSize, true, repli);
       #endif

        // The faces are in place by now, because from this call on a font lookup anywhere in the
        // process can reach getTypefaceForFont.
        juce::LookAndFeel::setDefaultLookAndFeel (this);
        // Fonts resolved before now would otherwise keep the system face.
        juce::Typeface::clearTypefaceCache();

        setColour (juce::PopupMenu::textColourId, argent);
        setColour (juce::PopupMenu::highlightedTextColourId, argent);
        setColour (juce::PopupMenu::headerTextColourId, argent.brighter (0.3f));
        appliquerCouleurs (*this);
    }

    PoliceParDefaut::~PoliceParDefaut()
    {
        // Open menus still draw with this look-and-feel: close them before it goes.
        juce::PopupMenu::dismissAllActiveMenus();

        // Another look-and-feel may have become the default since; only our own registration is
        // withdrawn.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

        // Cleared once the default has changed and before the faces are released, so that later
        // fonts do not find them in the cache.
        juce::Typeface::clearTypefaceCache();
        polices[1] = nullptr;
        polices[0] = nullptr;
    }

    juce::Typeface::Ptr PoliceParDefaut::getTypefaceForFont (const juce::Font& police)
    {
        // Only the bold flag chooses the face: the font's name and its other styles are ignored.
        if (auto& face = polices[police.isBold() ? 1 : 0])
            return face;

        return juce::LookAndFeel_V4::getTypefaceForFont (police);
    }

    void PoliceParDefaut::drawButtonBackground (juce::Graphics& g, juce::Button& bouton, const juce::Colour&,
                                                bool survole, bool enfonce)
    {
        // Inset by one pixel so the outline stays inside the button. The size is held at 0 for a
        // button under 2 pixels, which would otherwise get a negative one.
        const juce::Rectangle<float> r (1.0f, 1.0f, (float) juce::jmax (bouton.getWidth() - 2, 0),
                                        (float) juce::jmax (bouton.getHeight() - 2, 0));
        g.setColour (juce::Colour (0xCC060B10));
        g.fillRoundedRectangle (r, 5.0f);
        // Pressed wins over hovered: a button that is both gets 0.35.
        g.setColour (accent().withAlpha (enfonce ? 0.35f : survole ? 0.2f : 0.08f));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (accent().withAlpha (survole ? 0.9f : 0.55f));
        g.drawRoundedRectangle (r, 5.0f, 1.0f);
    }

    void PoliceParDefaut::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
    {
        g.setColour (juce::Colour (0xD9060B10));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);
    }

    void PoliceParDefaut::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editeur)
    {
        g.setColour (accent().withAlpha (editeur.hasKeyboardFocus (true) ? 0.9f : 0.45f));
        // The half-pixel inset lets the one-pixel stroke cover exactly the outermost row and
        // column.
        g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0),
                                4.0f, 1.0f);
    }

    void PoliceParDefaut::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alerte,
                                        const juce::Rectangle<int>& zoneTexte, juce::TextLayout& texte)
    {
        peindreFondMenu (g, alerte.getLocalBounds().toFloat());
        texte.draw (g, zoneTexte.toFloat());
    }

    juce::Font PoliceParDefaut::getAlertWindowTitleFont()   { return juce::Font (22.0f, juce::Font::bold); }
    juce::Font PoliceParDefaut::getAlertWindowMessageFont() { return juce::Font (18.0f); }
    juce::Font PoliceParDefaut::getAlertWindowFont()        { return juce::Font (17.0f); }
    juce::Font PoliceParDefaut::getPopupMenuFont()          { return juce::Font (19.0f); }

    void PoliceParDefaut::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                              const juce::PopupMenu::Options&)
    {
        peindreFondMenu (g, { 0.0f, 0.0f, (float) width, (float) height });
    }

    void PoliceParDefaut::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& zone,
                                                        bool survole, const juce::PopupMenu::Item& item,
                                                        const juce::PopupMenu::Options& options)
    {
        // The highlight follows the current accent at each repaint.
        setColour (juce::PopupMenu::highlightedBackgroundColourId, accent().withAlpha ((juce::uint8) 0x73));
        // The base class draws the row from the colour just set and the text colours set in the
        // constructor.
        juce::LookAndFeel_V4::drawPopupMenuItemWithOptions (g, zone, survole, item, options);
    }

    std::shared_ptr<PoliceParDefaut> policePartagee()
    {
        // The lambda runs under the spin lock of instancePartagee, which is not re-entrant: the
        // constructor must not ask for the shared instance itself.
        return instancePartagee<PoliceParDefaut> ([] { return std::make_shared<PoliceParDefaut>(); });
    }

    juce::Font policeGras()
    {
        return juce::Font (12.5f, juce::Font::bold);
    }

    juce::String raccourcirAuMilieu (const juce::String& texte, const juce::Font& police, float largeur, int auMoins)
    {
        // Shortened to auMoins and "...", it would be no shorter.
        if (texte.length() <= auMoins + 3 || police.getStringWidthFloat (texte) <= largeur)
            return texte;

        const auto forme = [&texte] (int gardes)
        {
            // An odd count gives its extra character to the start: 5 kept of "abcdefghij" make
            // "abc...ij", and 0 kept leave "..." alone.
            return texte.substring (0, (gardes + 1) / 2) + "..." + texte.substring (texte.length() - gardes / 2);
        };

        // The most characters kept that fit, by halves.
        int bas = auMoins, haut = texte.length() - 1;

        while (bas < haut)
        {
            // Rounded up so the loop ends: with bas 4 and haut 5 it tries 5, whereas rounding down
            // would try 4 for ever once 4 fits.
            const int milieu = (bas + haut + 1) / 2;

            if (police.getStringWidthFloat (forme (milieu)) <= largeur)
                bas = milieu;
            else
                haut = milieu - 1;
        }

        // The auMoins form is never measured, so when nothing longer fits the result may still be
        // wider than largeur.
        return forme (bas);
    }
}
