/*
 * Builds and runs a popup menu panel with an optional folder column, a list of names and a column
 * of buttons. The constructor gathers folders and buttons from the content, choisirDossier fills
 * the name list for one folder, and getIdealSize and resized lay the columns out with constants
 * that must agree. A click on a name or a button copies its callback, closes the menu and then
 * runs the copy. Panels register in a shared array, through which fermerMenus finds those of a
 * control.
 */
#include "look/ContenuMenu.h"
#include "look/Polices.h"
#include "look/Popups.h"
#include "look/Theme.h"

#include <cmath>

namespace
{
    constexpr int hauteurRang = 28;
    constexpr int rangsVisibles = 12;
    constexpr int epaisseurBarre = 8;

    // A column, or the title, never asks for more: a longer text is drawn
    // shortened, and the menu stays on a small screen.
    constexpr int colonneMaximale = 400;
    constexpr int titreMaximal = 2 * colonneMaximale;

    int largeurTexte (const juce::Font& police, const juce::String& texte)
    {
        return (int) std::ceil (police.getStringWidthFloat (texte));
    }

    // Every panel that exists, to find the menus open on a target.
    juce::Array<PanneauMenu*>& panneaux()
    {
        // Holds plain pointers and owns nothing: the constructor adds a panel and the destructor
        // takes it out.
        static juce::Array<PanneauMenu*> tous;
        return tous;
    }

    void preparerVue (juce::Viewport& vue, juce::Component& liste)
    {
        vue.setViewedComponent (&liste, false);
        vue.setScrollBarsShown (true, false);
        vue.setScrollBarThickness (epaisseurBarre);
        // A click in the popup leaves the keyboard focus where it was.
        vue.setWantsKeyboardFocus (false);
    }
}

//==============================================================================
int PanneauMenu::ListeNoms::rangSous (int y) const
{
    // The sign is tested first because -5 / 28 rounds to 0 and would pass for the first row. y =
    // 60 gives row 2; below the last name the result is -1.
    return y >= 0 && y / hauteurRang < noms.size() ? y / hauteurRang : -1;
}

void PanneauMenu::ListeNoms::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto clip = g.getClipBounds();
    const int premier = juce::jmax (0, clip.getY() / hauteurRang);
    const int dernier = juce::jmin (noms.size(), clip.getBottom() / hauteurRang + 1);
    const auto a = metal::accent();

    g.setFont (juce::Font (17.0f));

    for (int i = premier; i < dernier; ++i)
    {
        const int y = hauteurRang * i;

        if (y >= h)
            break;

        const int hr = juce::jmin (hauteurRang, h - y);

        if (i == survol)
        {
            g.setColour (a.withAlpha ((juce::uint8) 0x24));
            g.fillRect (0, y, w, hr);
        }

        g.setColour (i == courant || marques.contains (i) ? a : metal::blanc.withAlpha ((juce::uint8) 0xD9));
        g.drawText (noms[i], juce::Rectangle<int> (7, y, juce::jmax (w - 14, 0), hr),
                    juce::Justification::centredLeft, true);
    }
}

void PanneauMenu::ListeNoms::mouseMove (const juce::MouseEvent& e)
{
    const int rang = rangSous (e.getPosition().y);

    if (rang != survol)
    {
        survol = rang;
        repaint();
    }
}

void PanneauMenu::ListeNoms::mouseExit (const juce::MouseEvent&)
{
    if (survol != -1)
    {
        survol = -1;
        repaint();
    }
}

void PanneauMenu::ListeNoms::mouseUp (const juce::MouseEvent& e)
{
    const int rang = rangSous (e.getPosition().y);

    // The callback may close the menu and delete this list with its panel, so a copy is called.
    if (rang >= 0)
        if (auto rappel = surClic)
            rappel (rang);
}

//==============================================================================
PanneauMenu::PanneauMenu (ContenuMenu c)
    : juce::PopupMenu::CustomComponent (false), contenu (std::move (c))
{
    // CustomComponent (false) leaves closing to the panel's own calls of triggerMenuItem, so a
    // click on a folder keeps the menu open. Names without a group get an empty one, which keeps
    // groupes[k] in range in the loops over noms.
    while (contenu.groupes.size() < contenu.noms.size())
        contenu.groupes.add ({});

    // Entry 0 stands for all the names, even with an empty label, so real folders start at 1. They
    // are sorted before being appended, which keeps this entry first.
    dossiers.add (contenu.libelleTous);

    auto reunis = contenu.dossiers;

    for (int k = 0; k < contenu.noms.size(); ++k)
        if (const auto& groupe = contenu.groupes[k]; groupe.isNotEmpty() && ! reunis.contains (groupe, true))
            reunis.add (groupe);

    reunis.sortNatural();
    dossiers.addArray (reunis);

    int entree = 0;

    if (juce::isPositiveAndBelow (contenu.choisi, contenu.groupes.size()))
        if (const auto& groupe = contenu.groupes[contenu.choisi]; groupe.isNotEmpty())
            entree = dossiers.indexOf (groupe);

    listeDossiers.noms = dossiers;
    listeDossiers.surClic = [this] (int rang) { choisirDossier (rang); };
    preparerVue (vueDossiers, listeDossiers);
    addChildComponent (vueDossiers);
    vueDossiers.setVisible (colonneDossiers());

    listeNoms.surClic = [this] (int rang) { clicNom (rang); };
    preparerVue (vueNoms, listeNoms);
    addAndMakeVisible (vueNoms);

    // The action holds its own copy of the dossierChoisi pointer and not this, because clicBouton
    // runs it after closing the menu.
    const auto ajouterBoutonDossier = [this] (const char* texte, const std::function<void (const juce::String&)>& rappel)
    {
        if (rappel)
            contenu.boutons.push_back ({ texte, metal::accent(),
                                         [rappel, choisi = dossierChoisi] { rappel (*choisi); }, true });
    };

    ajouterBoutonDossier ("New Folder", contenu.surNouveauDossier);

    // Taken before the push, the count is the index that Del Folder will get: after one button
    // from the content and New Folder, it is 2.
    if (contenu.surSupprimerDossier)
        boutonSupprimerDossier = (int) contenu.boutons.size();

    ajouterBoutonDossier ("Del Folder", contenu.surSupprimerDossier);
    ajouterBoutonDossier ("Show Folder", contenu.surMontrerDossier);

    for (size_t i = 0; i < contenu.boutons.size(); ++i)
    {
        const auto& description = contenu.boutons[i];
        auto* bouton = boutons.add (new juce::TextButton (description.texte));
        bouton->setColour (juce::TextButton::buttonColourId, description.couleur.withAlpha ((juce::uint8) 0x33));
        bouton->setColour (juce::TextButton::textColourOffId, description.couleur);
        bouton->setEnabled (description.actif);
        bouton->setWantsKeyboardFocus (false);
        bouton->onClick = [this, i] { clicBouton ((int) i); };
        addAndMakeVisible (bouton);
    }

    // Comes after the buttons because it sets the state of Del Folder. zoneNoms is still empty
    // here, so placerNoms returns at once and resized places the names later.
    choisirDossier (entree >= 1 ? entree : 0);
    panneaux().add (this);
}

PanneauMenu::~PanneauMenu()
{
    panneaux().removeFirstMatchingValue (this);
}

bool PanneauMenu::colonneDossiers() const
{
    return contenu.libelleTous.isNotEmpty() || dossiers.size() > 1;
}

void PanneauMenu::choisirDossier (int entree)
{
    entree = juce::jlimit (0, dossiers.size() - 1, entree);

    dossierCourant = entree;
    listeDossiers.courant = entree;
    listeDossiers.repaint();

    // An index outside the array gives null, and the test then skips this step. Entry 0 is passed
    // on as an empty string.
    if (auto* supprimer = boutons[boutonSupprimerDossier]; supprimer != nullptr && contenu.dossierSupprimable)
        supprimer->setEnabled (contenu.dossierSupprimable (entree > 0 ? dossiers[entree] : juce::String()));

    indices.clearQuick();
    listeNoms.noms.clearQuick();
    listeNoms.marques.clearQuick();
    listeNoms.courant = -1;

    // indices maps a row of the filtered list back to the content. With groups A, B, A and folder
    // A chosen it holds 0 and 2, so a click on row 1 picks name 2. The current row and the marks
    // are converted to rows as well.
    for (int k = 0; k < contenu.noms.size(); ++k)
    {
        if (entree != 0 && dossiers[entree] != contenu.groupes[k])
            continue;

        const int rang = indices.size();

        if (k == contenu.choisi)
            listeNoms.courant = rang;

        if (contenu.marques.contains (k))
            listeNoms.marques.add (rang);

        indices.add (k);
        listeNoms.noms.add (contenu.noms[k]);
    }

    placerNoms();
}

void PanneauMenu::placerNoms()
{
    if (zoneNoms.isEmpty())
        return;

    vueNoms.setBounds (zoneNoms);
    const int rangs = listeNoms.noms.size();
    listeNoms.setSize (juce::jmax (0, zoneNoms.getWidth() - (rangs > rangsVisibles ? epaisseurBarre : 0)),
                       hauteurRang * juce::jmax (rangs, 1));
    listeNoms.survol = -1;
    listeNoms.repaint();
    // 168 is half of 12 rows of 28 px, which puts the current row near the middle of a full list:
    // row 20 scrolls to 392. The viewport brings a negative or too large position back into its
    // range.
    vueNoms.setViewPosition (0, listeNoms.courant >= 0 ? hauteurRang * listeNoms.courant - 168 : 0);
}

void PanneauMenu::clicNom (int rang)
{
    if (! juce::isPositiveAndBelow (rang, listeNoms.noms.size()))
        return;

    // Closing the menu deletes this panel: copy what runs afterwards.
    auto rappel = contenu.surChoix;
    const int choix = indices[rang];
    triggerMenuItem();

    if (rappel)
        rappel (choix);
}

// The folder is stored first, since the action reads it through its pointer once the panel may be
// gone.
void PanneauMenu::clicBouton (int bouton)
{
    *dossierChoisi = dossierCourant > 0 ? dossiers[dossierCourant] : juce::String();
    auto action = contenu.boutons[(size_t) bouton].action;
    triggerMenuItem();

    if (action)
        action();
}

//==============================================================================
juce::Font PanneauMenu::policeTitre()
{
    return juce::Font (13.0f, juce::Font::bold);
}

juce::String PanneauMenu::titreRaccourci (int largeur) const
{
    return metal::raccourcirAuMilieu (contenu.titre, policeTitre(), (float) largeur);
}

int PanneauMenu::largeurColonne (const juce::StringArray& liste, int minimum)
{
    // The font height must match ListeNoms::paint. The 18 px cover its 7 px margins and 4 px to
    // spare: a 150 px text asks for 168, and a 500 px one is held to 400.
    const juce::Font police (17.0f);
    int largeur = minimum;

    for (const auto& texte : liste)
        largeur = juce::jmax (largeur, largeurTexte (police, texte) + 18);

    return juce::jmax (minimum, juce::jmin (largeur, colonneMaximale));
}

int PanneauMenu::largeurBoutons() const
{
    const juce::Font police (16.0f);
    int largeur = 108;

    for (const auto& bouton : contenu.boutons)
        largeur = juce::jmax (largeur, largeurTexte (police, bouton.texte) + 24);

    return largeur;
}

void PanneauMenu::getIdealSize (int& width, int& height)
{
    const int n = (int) contenu.boutons.size();
    const int partieDossiers = colonneDossiers() ? largeurColonne (dossiers, 110) + (dossiers.size() <= rangsVisibles ? 10 : 18)
                                                 : 0;
    const int partieBoutons = n > 0 ? largeurBoutons() + 10 : 0;

    // The columns, and the 3-px margin on either side of them.
    width = 6 + partieDossiers + partieBoutons + largeurColonne (contenu.noms, 120)
          + (contenu.noms.size() > rangsVisibles ? epaisseurBarre : 0);

    if (contenu.titre.isNotEmpty())
        width = juce::jmax (width, juce::jmin (largeurTexte (policeTitre(), contenu.titre) + 20, titreMaximal));

    // Counts all the names and not those of the chosen folder, so the menu's size does not depend
    // on the folder shown.
    const int rangs = juce::jlimit (1, rangsVisibles, juce::jmax (contenu.noms.size(), dossiers.size()));
    // Buttons are 28 px high with 3 px between them: three take 31 x 3 - 3 = 90.
    const int pile = n >= 2 ? 31 * n - 3 : 28 * n;
    const bool enTetes = contenu.enTeteNoms.isNotEmpty() || contenu.enTeteBoutons.isNotEmpty();

    // The added heights mirror haut in resized. With a title and no headings, 12 rows give 336 +
    // 26 + 6 = 368; resized then finds haut = 29 and e = 362 - 29 + 3 = 336.
    height = juce::jmax (hauteurRang * rangs, pile) + (contenu.titre.isNotEmpty() ? 26 : 0) + (enTetes ? 28 : 6);
}

void PanneauMenu::resized()
{
    const int W = getWidth(), H = getHeight();
    const bool avecBoutons = ! contenu.boutons.empty();
    const bool enTetes = contenu.enTeteNoms.isNotEmpty() || contenu.enTeteBoutons.isNotEmpty();

    const int haut = (enTetes ? 22 : 0) + (contenu.titre.isNotEmpty() ? 29 : 3);
    const int e = juce::jmax ((H >= 7 ? H - 6 : 0) - haut + 3, 0);
    const int interieur = W >= 7 ? W - 6 : 0;

    // Width goes to the buttons first, then to the folders, and the names take the rest. At W =
    // 400 with 108 px buttons and no folders, the names get 394 - 108 - 10 = 276 px from x = 3,
    // and the buttons start at 289.
    const int b = avecBoutons ? juce::jmin (interieur, largeurBoutons()) : 0;
    const int xBoutons = (W >= 7 ? W - 3 : 3) - b;

    int reste = interieur - b - juce::jmin (interieur - b, avecBoutons ? 10 : 0);
    int x = 3;

    if (colonneDossiers())
    {
        const bool defile = dossiers.size() > rangsVisibles;
        const int f = juce::jmin (reste, largeurColonne (dossiers, 110) + (defile ? epaisseurBarre : 0));
        vueDossiers.setBounds (3, haut, f, e);
        listeDossiers.setSize (juce::jmax (0, f - (defile ? epaisseurBarre : 0)),
                               hauteurRang * juce::jmax (dossiers.size(), 1));
        const int ecart = juce::jmin (reste - f, 10);
        reste -= f + ecart;
        x = f + ecart + 3;
    }

    zoneNoms = { x, haut, reste, e };
    placerNoms();

    // r is the height still free; once it runs out, the remaining buttons get height 0 instead of
    // a place below the panel.
    int y = haut, r = e;

    for (auto* bouton : boutons)
    {
        const int h = juce::jmin (r, 28);
        bouton->setBounds (xBoutons, y, b, h);
        const int g = juce::jmin (r - h, 3);
        r -= h + g;
        y += h + g;
    }
}

void PanneauMenu::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const bool avecTitre = contenu.titre.isNotEmpty();
    const bool avecBoutons = ! contenu.boutons.empty();
    const int lb = avecBoutons ? largeurBoutons() : 0;

    g.setFont (policeTitre());
    g.setColour (metal::argentSombre);

    if (avecTitre)
        g.drawText (titreRaccourci (W - 20), juce::Rectangle<int> (10, 4, W - 20, 18), juce::Justification::centredLeft,
                    true);

    const int yEnTete = avecTitre ? 30 : 4;

    if (contenu.enTeteNoms.isNotEmpty() || contenu.enTeteBoutons.isNotEmpty())
    {
        g.drawText (contenu.enTeteNoms, juce::Rectangle<int> (zoneNoms.getX() + 7, yEnTete, zoneNoms.getWidth(), 18),
                    juce::Justification::centredLeft, true);

        if (avecBoutons)
            g.drawText (contenu.enTeteBoutons, juce::Rectangle<int> (W - lb - 3, yEnTete, lb, 18),
                        juce::Justification::centred, true);
    }

    g.setColour (metal::blanc.withAlpha ((juce::uint8) 0x38));

    if (avecTitre && W - 6 > 6)
        g.fillRect (6, 26, W - 12, 1);

    const int haut = avecTitre ? 29 : 3;
    const int bas = H - 3;

    if (bas > haut)
    {
        // The buttons start at W - lb - 3, so this line runs 5 px to their left, midway in the 10
        // px gap. The line after the folders does likewise.
        if (avecBoutons)
            g.fillRect (W - lb - 8, haut, 1, bas - haut);

        if (colonneDossiers())
            g.fillRect (vueDossiers.getRight() + 5, haut, 1, bas - haut);
    }
}

//==============================================================================
void montrerMenu (juce::Component& cible, ContenuMenu contenu)
{
    juce::PopupMenu menu;
    // The popup draws with the look of the control it opens from.
    menu.setLookAndFeel (&cible.getLookAndFeel());
    auto panneau = std::make_unique<PanneauMenu> (std::move (contenu));
    // Set before the panel moves into the menu, since fermerMenus compares it to find this panel.
    panneau->cible = &cible;
    menu.addCustomItem (900001, std::move (panneau), nullptr, {});

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&cible)
                             .withMinimumWidth (juce::jmax (cible.getWidth(), 170));
    metal::montrerPopup (menu, options);
}

void fermerMenus (const juce::Component& cible)
{
    // Triggering an item can delete its panel, which then leaves the shared array, so the loop
    // walks a copy. A panel that sits in no menu window has no parent and is skipped. Neither
    // surChoix nor a button's action runs on this path.
    for (auto* panneau : juce::Array<PanneauMenu*> (panneaux()))
        if (panneau->cible.getComponent() == &cible && panneau->getParentComponent() != nullptr)
            panneau->triggerMenuItem();
}
