/*
 * Builds and runs a popup with two lists side by side, each a column inside its own viewport. The
 * menu asks for the ideal size, then resized() places the viewports, sizes the columns and scrolls
 * each to its current entry. A click in a column stores the new id, calls that column's callback
 * and repaints the whole popup, since the callback may change the colours it is drawn with.
 */
#include "look/MenuTheme.h"
#include "look/Popups.h"
#include "look/Theme.h"

#include <cmath>

namespace
{
    // Painting, hit testing and sizing all divide or multiply by this height, so a row is found
    // where it was drawn.
    constexpr int hauteurRang = 28;
    // Past this count a column scrolls and gives up the bar's width. Fourteen rows need 392 pixels
    // and get a 395-pixel view, so they fit without a bar.
    constexpr int rangsVisibles = 14;
    constexpr int epaisseurBarre = 8;
}

//==============================================================================
int MenuTheme::Colonne::largeurIdeale() const
{
    const juce::Font police (17.0f);
    int largeur = 130;

    // Rounded up so a fraction of a pixel can't cut the name. Of the 26 pixels added, paint() uses
    // 16 as side margins and 10 are spare.
    for (const auto& entree : entrees)
        largeur = juce::jmax (largeur, (int) std::ceil (police.getStringWidthFloat (entree.nom)) + 26);

    return largeur + (entrees.size() > rangsVisibles ? epaisseurBarre : 0);
}

void MenuTheme::Colonne::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const auto a = metal::accent();
    const auto clip = g.getClipBounds();
    // Rows outside the clip are skipped: a clip from y = 56 to 84 gives rows 2 and 3, the last
    // being one row of margin.
    const int premier = juce::jmax (0, clip.getY() / hauteurRang);
    const int dernier = juce::jmin (entrees.size(), clip.getBottom() / hauteurRang + 1);

    g.setFont (juce::Font (17.0f));

    for (int i = premier; i < dernier; ++i)
    {
        const int y = hauteurRang * i;

        if (i == survol)
        {
            g.setColour (a.withAlpha ((juce::uint8) 0x24));
            g.fillRect (0, y, w, hauteurRang);
        }

        g.setColour (entrees.getReference (i).id == courant ? a : metal::blanc.withAlpha ((juce::uint8) 0xD9));
        g.drawText (entrees.getReference (i).nom, juce::Rectangle<int> (8, y, juce::jmax (w - 16, 0), hauteurRang),
                    juce::Justification::centredLeft, true);
    }
}

void MenuTheme::Colonne::mouseMove (const juce::MouseEvent& e)
{
    const int y = e.getPosition().y;
    // The sign is tested first because integer division rounds toward zero: y = -5 would otherwise
    // land on row 0.
    int rang = y >= 0 ? y / hauteurRang : -1;

    if (rang >= entrees.size())
        rang = -1;

    if (rang != survol)
    {
        survol = rang;
        repaint();
    }
}

void MenuTheme::Colonne::mouseExit (const juce::MouseEvent&)
{
    if (survol != -1)
    {
        survol = -1;
        repaint();
    }
}

void MenuTheme::Colonne::mouseUp (const juce::MouseEvent& e)
{
    const int y = e.getPosition().y;

    // JUCE sends the release to the component that was pressed, even when the pointer has left it,
    // so y can lie outside the rows.
    if (y < 0 || y / hauteurRang >= entrees.size())
        return;

    courant = entrees.getReference (y / hauteurRang).id;
    // The callback may close the popup and delete this column. The safe pointer tells whether it
    // survived, and calling a copy of the callback keeps the function alive while it runs.
    juce::Component::SafePointer<Colonne> vivante (this);

    if (auto rappel = surChoix)
        rappel (courant);

    // The background and the accent of the whole popup may have changed.
    if (vivante != nullptr)
        getTopLevelComponent()->repaint();
}

//==============================================================================
MenuTheme::MenuTheme (juce::Array<NomEtId> fonds, juce::Array<NomEtId> couleurs, int fondCourant,
                      int couleurCourante, std::function<void (int)> surFond, std::function<void (int)> surCouleur)
    : juce::PopupMenu::CustomComponent (false)
{
    colonnes[0].entrees = std::move (fonds);
    colonnes[0].courant = fondCourant;
    colonnes[0].surChoix = std::move (surFond);
    colonnes[1].entrees = std::move (couleurs);
    colonnes[1].courant = couleurCourante;
    colonnes[1].surChoix = std::move (surCouleur);

    for (int i = 0; i < 2; ++i)
    {
        // False leaves ownership here: the columns are members, and being declared before the
        // viewports they are destroyed after them.
        vues[i].setViewedComponent (&colonnes[i], false);
        vues[i].setScrollBarsShown (true, false);
        vues[i].setScrollBarThickness (epaisseurBarre);
        // A click in the popup leaves the keyboard focus where it was.
        vues[i].setWantsKeyboardFocus (false);
        addAndMakeVisible (vues[i]);
    }
}

void MenuTheme::getIdealSize (int& width, int& height)
{
    // With two columns of 130 this gives 270. The margins then take 6 from the second column,
    // leaving it 124, which its spare 10 pixels absorb.
    width = colonnes[0].largeurIdeale() + colonnes[1].largeurIdeale() + 10;
    height = juce::jmin (juce::jmax (colonnes[0].entrees.size(), colonnes[1].entrees.size()), rangsVisibles)
                 * hauteurRang
             + 32;
}

void MenuTheme::resized()
{
    const int w = getWidth(), h = getHeight();
    const int disponible = w >= 7 ? w - 6 : 0;
    const int vh = juce::jmax (h - 29, 0);

    // The first column is served first, then the gap, then the second column. Each takes at most
    // what is left, so a narrow popup gives zero widths, not negative ones.
    const int d = juce::jmin (colonnes[0].largeurIdeale(), disponible);
    vues[0].setBounds (3, 26, d, vh);
    const int ecart = juce::jmin (disponible - d, 10);
    vues[1].setBounds (3 + d + ecart, 26, disponible - d - ecart, vh);

    for (int i = 0; i < 2; ++i)
    {
        auto& colonne = colonnes[i];
        const int n = colonne.entrees.size();
        // A viewport doesn't size its content, so it is done here, and before scrolling, because
        // the view position is limited by the content's size.
        colonne.setSize (juce::jmax (0, vues[i].getWidth() - (n > rangsVisibles ? epaisseurBarre : 0)),
                         juce::jmax (n, 1) * hauteurRang);

        int rang = -1;

        for (int r = 0; r < n && rang < 0; ++r)
            if (colonne.entrees.getReference (r).id == colonne.courant)
                rang = r;

        // 196 is seven rows, so the current entry shows with seven rows above it: row 20 scrolls
        // to 560 - 196 = 364. Rows up to 7, or no match, stay at the top.
        vues[i].setViewPosition (0, rang >= 0 ? juce::jmax (0, hauteurRang * rang - 196) : 0);
    }
}

void MenuTheme::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.setColour (metal::argentSombre);

    const char* const titres[2] = { "BACKGROUND", "COLOUR" };

    for (int i = 0; i < 2; ++i)
        g.drawText (titres[i], juce::Rectangle<int> (vues[i].getX() + 7, 4, vues[i].getWidth(), 18),
                    juce::Justification::centredLeft, true);

    g.setColour (metal::blanc.withAlpha ((juce::uint8) 0x38));

    // Five pixels past the first view is the middle of the ten-pixel gap.
    if (getHeight() > 8)
        g.fillRect (vues[0].getRight() + 5, 4, 1, getHeight() - 8);
}

//==============================================================================
void montrerMenuTheme (juce::Component& cible, std::unique_ptr<MenuTheme> contenu)
{
    if (contenu == nullptr)
        return;

    juce::PopupMenu menu;
    // The popup's background is the one of the button's look-and-feel.
    menu.setLookAndFeel (&cible.getLookAndFeel());
    // JUCE reserves item id 0 for a dismissed menu, so a custom item needs a nonzero one. The menu
    // takes ownership of the content.
    menu.addCustomItem (900002, std::move (contenu), nullptr, {});
    metal::montrerPopup (menu, juce::PopupMenu::Options().withTargetComponent (&cible));
}
