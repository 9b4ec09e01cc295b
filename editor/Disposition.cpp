#include "editor/OvrantPanneau.h"

#include "presets/Dossiers.h"

#if OVRANT_AVEC_POLICES
 #include "OvrantRessources.h"
#endif

#include <cstdlib>

namespace
{
    // The embedded bold face at 14 px, whatever the default look-and-feel.
    juce::Font policeTitre()
    {
       #if OVRANT_AVEC_POLICES
        if (auto face = juce::Typeface::createSystemTypefaceFor (RessourcesOvrant::ChakraPetchBold_ttf,
                                                                 (size_t) RessourcesOvrant::ChakraPetchBold_ttfSize))
            return juce::Font (face).withHeight (14.0f);
       #endif

        // Also the fallback when the embedded face can't be created.
        return juce::Font (14.0f, juce::Font::bold);
    }

    void placerSection (OvrantPanneau::Section& s, int x, int y)
    {
        s.bouton->setBounds (x, y, largeurTitre (*s.bouton), 22);

        if (s.boutonSolo != nullptr)
            s.boutonSolo->setBounds (s.bouton->getRight() + 4, y, 22, 22);
    }

    template <typename Liste>
    void placerGrille (const Liste& composants, int x0, int y0, int colonnes, int w, int ecart, int pas)
    {
        // Fills the rows from left to right. In the distortion grid, item 4 of 3 columns lands in
        // column 1 of row 1: x = 20 + 117 = 137, y = 338 + 26 = 364. A null entry still uses up
        // its slot, so the others keep their places.
        int i = 0;

        for (auto* c : composants)
        {
            if (c != nullptr)
                c->setBounds (x0 + (w + ecart) * (i % colonnes), y0 + pas * (i / colonnes), juce::jmax (w, 0), 22);

            ++i;
        }
    }
}

int largeurTitre (const juce::Button& bouton)
{
    // The text width is rounded, then 16 px are added as a margin.
    return juce::roundToInt (policeTitre().getStringWidthFloat (bouton.getButtonText())) + 16;
}

void OvrantPanneau::placerParDefaut()
{
    const auto composant = [this] (const char* id) -> juce::Component*
    {
        const auto* e = trouver (id);
        return e != nullptr ? e->composant : nullptr;
    };

    const auto poser = [&] (const char* id, int x, int y, int w, int h)
    {
        if (auto* c = composant (id))
            c->setBounds (x, y, w, h);
    };

    const auto grille = [&] (std::initializer_list<const char*> ids, int x0, int y0, int colonnes, int w, int ecart, int pas)
    {
        std::vector<juce::Component*> liste;

        for (auto* id : ids)
            liste.push_back (composant (id));

        placerGrille (liste, x0, y0, colonnes, w, ecart, pas);
    };

    const auto cellules = [] (const Section& s, size_t debut, size_t fin)
    {
        std::vector<juce::Component*> liste;

        // Stops at the end of the section's cells, so fin may exceed their number.
        for (size_t i = debut; i < fin && i < s.cases.size(); ++i)
            liste.push_back (s.cases[i]);

        return liste;
    };

    poser ("titre", 4, 0, 72, 40);
    poser ("presets", 80, 3, 210, 32);
    poser ("tabSources", 298, 4, 64, 30);
    poser ("tabFx", 368, 4, 72, 30);
    poser ("themeMenu", 450, 4, 80, 30);
    poser ("hintButton", 550, 4, 32, 30);
    poser ("mainMenu", 732, 4, 72, 30);

    // The kick cells are 86 px wide at 20, 106, 192 and 278, so they touch, and the last ends at
    // 364, level with kickKey.
    placerSection (*sectionKick, 20, 52);
    poser ("kickKey", 260, 52, 104, 22);
    poser ("kickLevel", 20, 78, 86, 104);
    poser ("kickStart", 106, 78, 86, 104);
    poser ("kickEnd", 192, 78, 86, 104);
    poser ("kickSweep", 278, 78, 86, 104);
    poser ("kickHold", 20, 182, 86, 104);
    poser ("kickDecay", 106, 182, 86, 104);
    poser ("kickSat", 192, 182, 86, 104);
    poser ("kickCurve", 278, 182, 86, 104);

    placerSection (*sectionDist, 20, 310);
    grille ({ "distType", "distPos", "distDrive", "distDyn", "distTone", "distMix", "distOut", "distChar", "distVoicing" },
            20, 338, 3, 110, 7, 26);

    placerSection (*sectionClic, 390, 52);
    placerGrille (sectionClic->cases, 390, 80, 1, 154, 0, 26);

    placerSection (*sectionEch, 390, 204);
    placerGrille (sectionEch->cases, 390, 232, 1, 154, 0, 28);
    poser ("charger", 390, 384, 64, 26);
    poser ("nomFichier", 458, 384, 86, 26);

    placerSection (*sectionRum, 570, 52);
    placerGrille (sectionRum->cases, 570, 80, 1, 154, 0, 26);

    placerSection (*sectionSub, 570, 256);
    // subOct follows the last button of the title row, whose right edge depends on the width of
    // the title text.
    const int finSolo = sectionSub->boutonSolo != nullptr ? sectionSub->boutonSolo->getRight() : sectionSub->bouton->getRight();
    poser ("subOct", finSolo + 8, 256, 56, 22);
    placerGrille (cellules (*sectionSub, 0, 5), 570, 284, 1, 154, 0, 26);

    // Starts at the same point as the kick section, which works only if the two groups are never
    // shown in the same mode.
    placerSection (*sectionEq, 20, 52);
    poser ("eqPresets", 234, 52, 160, 22);
    poser ("grapheEq", 20, 80, 374, 252);
    placerGrille (sectionEq->cases, 20, 338, 2, 184, 6, 26);

    // Must follow the grid, which gives eqBandOn its full width. Taking off 28 px makes room for a
    // 6 px gap and the 22 px listen button: 156 + 6 + 22 is again the 184 px of the column.
    if (auto* on = composant ("eqBandOn"))
    {
        on->setSize (juce::jmax (on->getWidth() - 28, 0), on->getHeight());
        poser ("eqBandListen", on->getRight() + 6, on->getY(), 22, 22);
    }

    placerSection (*sectionMb, 420, 52);
    poser ("graphe", 420, 80, 304, 252);
    placerGrille (sectionMb->cases, 420, 338, 2, 149, 6, 26);

    placerSection (*sectionLim, 750, 52);
    placerGrille (sectionLim->cases, 750, 80, 1, 154, 0, 26);

    poser ("vumetre", 742, 196, 170, 166);
    poser ("trigger", 742, 370, 170, 50);
}

void OvrantPanneau::appliquerLayout()
{
    const auto controles = lireControles (fichierLayout());
    const auto integrees = bornesElements();

    if (! placer (controles))
    {
        ajuster();
        return;
    }

    // Older files had a small square toggle left of each title.
    for (auto& s : sections)
    {
        const auto b = s->bouton->getBounds();

        if (b.getWidth() > 24 || b.getHeight() > 24)
            continue;

        const int L = largeurTitre (*s->bouton);
        s->bouton->setBounds (b.getX() - L + 4, b.getY() + b.getHeight() / 2 - 11, L, 22);

        if (s->boutonSolo != nullptr && std::abs (s->boutonSolo->getX() - b.getRight()) < 10)
            s->boutonSolo->setTopLeftPosition (b.getX() + 8, s->boutonSolo->getY());
    }

    // Older files named the theme button's place after a background list.
    const auto* objet = controles.getDynamicObject();

    if (objet != nullptr && ! objet->hasProperty ("themeMenu") && objet->hasProperty ("backgroundSelect"))
    {
        const auto ancien = objet->getProperty ("backgroundSelect");
        int x = 0, y = 0, h = 0;

        if (ancien.isObject() && lireCoordonnee (ancien, "x", x) && lireCoordonnee (ancien, "y", y)
            && lireCoordonnee (ancien, "h", h))
            boutonTheme.setBounds (x, y, 80, h);
    }

    // The fix-ups may move a control out of reach too.
    if (! dispositionAdmise())
        reposer (integrees);

    ajuster();
}
