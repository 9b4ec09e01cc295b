// The own popups without a display: folder rules, measures, layout, hover and
// what the shower is given.
#include "Outils.h"
#include "look/ContenuMenu.h"
#include "look/MenuTheme.h"
#include "look/Popups.h"
#include "look/Theme.h"

namespace
{
    // Sizes the component to the size it asks for itself. Changing the size makes JUCE call
    // resized, so the bounds and scroll positions read afterwards come from a real layout pass
    // without any popup window being opened.
    void taillerIdeal (juce::PopupMenu::CustomComponent& c)
    {
        int w = 0, h = 0;
        c.getIdealSize (w, h);
        c.setSize (w, h);
    }

    // Pixels of a text drawn in the colour c (alpha ignored) inside a zone.
    int pixelsDe (const juce::Image& image, juce::Colour c, juce::Rectangle<int> zone)
    {
        // Each colour channel may be off by 11 at most, and pixels at alpha 0x80 or below are
        // skipped. Faint fills such as the hover at 0x24 and the separators at 0x38 therefore do
        // not count as text, nor do the weakest edges of antialiased glyphs.
        int n = 0;

        for (int y = zone.getY(); y < zone.getBottom(); ++y)
            for (int x = zone.getX(); x < zone.getRight(); ++x)
                if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 0x80
                    && std::abs (p.getRed() - c.getRed()) < 12 && std::abs (p.getGreen() - c.getGreen()) < 12
                    && std::abs (p.getBlue() - c.getBlue()) < 12)
                    ++n;

        return n;
    }

    // Builds a list in which an empty text stays an entry of its own, which the folder rules
    // depend on. The parentheses of the call also keep the commas of the list from splitting the
    // arguments of a test macro.
    juce::StringArray lignes (std::initializer_list<const char*> textes)
    {
        juce::StringArray s;

        for (auto* t : textes)
            s.add (t);

        return s;
    }

    // Replaces the popup shower for the life of a test and keeps what it got.
    struct Montreur
    {
        // The installed function captures this, so the object has to stay where it was built, and
        // the destructor takes the function out again before its members are gone.
        Montreur()
        {
            metal::montreurPopup() = [this] (juce::PopupMenu& menu, const juce::PopupMenu::Options& o,
                                             std::function<void (int)> fin)
            {
                ++ouvertures;
                // Options are copied because the reference is good only during the call, while the
                // tests read them later.
                options = o;
                // The result function is noted as present or absent but is not called, so no
                // choice is ever simulated here.
                avecResultat = fin != nullptr;

                // The iterator stays on the top level of the menu. With several items contenu
                // would end up holding the component of the last one, and ids and titres keep
                // growing from one opening to the next, so a test normally wants a fresh object
                // per opening.
                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                {
                    ids.add (it.getItem().itemID);
                    titres.add (it.getItem().text);
                    sousMenu = sousMenu || it.getItem().subMenu != nullptr;
                    contenu = it.getItem().customComponent;
                }
            };
        }

        ~Montreur() { metal::montreurPopup() = nullptr; }

        int ouvertures = 0;
        bool avecResultat = false, sousMenu = false;
        juce::PopupMenu::Options options;
        juce::Array<int> ids;
        juce::StringArray titres;
        // Counted reference that keeps the custom component alive once the menu that carried it
        // has been destroyed, so a test can still inspect it.
        juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomComponent> contenu;
    };
}

//==============================================================================
TEST (PanneauMenu, DossiersEntreeCouranteEtNomsListes)
{
    // The fields up to choisi are the input, the ones after it the expected state. groupes runs
    // parallel to noms and gives each item its folder; an empty text there means no folder.
    struct Cas
    {
        const char* nom;
        juce::String libelle;
        juce::StringArray noms, groupes, dossiersDonnes;
        // Index into noms. A value outside the list, such as -1 or 7 with two items, means that no
        // item is current.
        int choisi;
        // Expected folder entries. Entry 0 is the label for all items, even when that label is
        // empty, so real folders start at 1.
        juce::StringArray dossiers;
        // The folder column is hidden when the label is empty and there is no folder at all. One
        // of the two is enough to show it.
        bool colonne;
        int entree;
        juce::StringArray listes;
        // Row inside listes and not an index into noms, or -1 when no row is current.
        int courant;
    };

    // Take "current item's folder opens": item 2 is Punch in Factory, Factory is entry 1, the
    // names shown are Deep and Punch, and Punch is row 1 there. Merging folders ignores case but
    // looking up the current item's folder does not, so an item in "kicks" finds no entry beside
    // "Kicks" and falls back to entry 0. A given spelling wins over a gathered one, hence "kick
    // 2", and natural order puts it before "Kick 10".
    const Cas cas[] = {
        { "All without folders", "All", lignes ({ "A", "B" }), {}, {}, -1,
          lignes ({ "All" }), true, 0, lignes ({ "A", "B" }), -1 },
        { "no label, no folder: the band type menu", "", lignes ({ "Bell", "Low Shelf", "High Cut" }), {}, {}, 2,
          lignes ({ "" }), false, 0, lignes ({ "Bell", "Low Shelf", "High Cut" }), 2 },
        { "no label but folders", "", lignes ({ "A", "B" }), lignes ({ "", "X" }), {}, -1,
          lignes ({ "", "X" }), true, 0, lignes ({ "A", "B" }), -1 },
        { "current item's folder opens", "All", lignes ({ "Init", "Deep", "Punch", "Boom" }),
          lignes ({ "", "Factory", "Factory", "Kicks" }), {}, 2,
          lignes ({ "All", "Factory", "Kicks" }), true, 1, lignes ({ "Deep", "Punch" }), 1 },
        { "current item without folder", "All", lignes ({ "Init", "Deep" }), lignes ({ "", "Factory" }), {}, 0,
          lignes ({ "All", "Factory" }), true, 0, lignes ({ "Init", "Deep" }), 0 },
        { "current -1", "All", lignes ({ "Init", "Deep" }), lignes ({ "", "Factory" }), {}, -1,
          lignes ({ "All", "Factory" }), true, 0, lignes ({ "Init", "Deep" }), -1 },
        { "current out of range", "All", lignes ({ "Init", "Deep" }), lignes ({ "", "Factory" }), {}, 7,
          lignes ({ "All", "Factory" }), true, 0, lignes ({ "Init", "Deep" }), -1 },
        { "folders differing in case merge into the first gathered", "All", lignes ({ "a", "b", "c" }),
          lignes ({ "Kicks", "kicks", "Kicks" }), {}, -1,
          lignes ({ "All", "Kicks" }), true, 0, lignes ({ "a", "b", "c" }), -1 },
        { "an item whose folder differs in case opens on All", "All", lignes ({ "a", "b" }),
          lignes ({ "Kicks", "kicks" }), {}, 1,
          lignes ({ "All", "Kicks" }), true, 0, lignes ({ "a", "b" }), 1 },
        { "given folders first, empty ones kept, natural order", "All", lignes ({ "a", "b", "c" }),
          lignes ({ "Kick 10", "Kick 2", "kick 2" }), lignes ({ "Empty", "kick 2", "Zz" }), -1,
          lignes ({ "All", "Empty", "kick 2", "Kick 10", "Zz" }), true, 0, lignes ({ "a", "b", "c" }), -1 },
        { "duplicates of the given folders stay", "All", lignes ({ "a" }), lignes ({ "X" }), lignes ({ "X", "X" }), 0,
          lignes ({ "All", "X", "X" }), true, 1, lignes ({ "a" }), 0 },
        { "fewer folders than items", "All", lignes ({ "a", "b", "c" }), lignes ({ "F" }), {}, 2,
          lignes ({ "All", "F" }), true, 0, lignes ({ "a", "b", "c" }), 2 },
        { "nested folder paths", "All", lignes ({ "a", "b" }), lignes ({ "Kicks/Deep", "Kicks" }), {}, 0,
          lignes ({ "All", "Kicks", "Kicks/Deep" }), true, 2, lignes ({ "a" }), 0 },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        ContenuMenu contenu;
        contenu.libelleTous = c.libelle;
        contenu.noms = c.noms;
        contenu.groupes = c.groupes;
        contenu.dossiers = c.dossiersDonnes;
        contenu.choisi = c.choisi;

        // The panel takes the contents over, so from here on they are read through
        // panneau.contenu.
        PanneauMenu panneau (std::move (contenu));
        taillerIdeal (panneau);

        EXPECT_EQ (panneau.dossiers, c.dossiers);
        EXPECT_EQ (panneau.listeDossiers.noms, c.dossiers);
        EXPECT_EQ (panneau.vueDossiers.isVisible(), c.colonne);
        EXPECT_EQ (panneau.dossierCourant, c.entree);
        EXPECT_EQ (panneau.listeDossiers.courant, c.entree);
        EXPECT_EQ (panneau.listeNoms.noms, c.listes);
        EXPECT_EQ (panneau.listeNoms.courant, c.courant);
        // Folders are filled up to the number of names, so each item has an entry: three names
        // with the single folder F give three. A longer list is not cut.
        EXPECT_EQ (panneau.contenu.groupes.size(), juce::jmax (c.noms.size(), c.groupes.size()));
    }
}

// Once a folder filters the names, a row is no longer an item index. indices translates a visible
// row back to its item, and both the current row and the marks have to be renumbered with it.
TEST (PanneauMenu, UnDossierFiltreExactementEtRenumeroteLesRangs)
{
    ContenuMenu contenu;
    contenu.noms = { "a", "b", "c", "d", "e" };
    contenu.groupes = { "Kicks", "kicks", "", "Kicks", "Kicks" };
    // Item 3 is "d" in "Kicks", so the panel opens on that folder.
    contenu.choisi = 3;
    contenu.marques = { 0, 2, 4 };
    PanneauMenu panneau (std::move (contenu));
    taillerIdeal (panneau);

    ASSERT_EQ (panneau.dossierCourant, 1);
    EXPECT_EQ (panneau.listeNoms.noms, lignes ({ "a", "d", "e" })) << "\"kicks\" only under All";
    // Row 1 stands for item 3, which is why the current row below is 1.
    EXPECT_EQ (panneau.indices, juce::Array<int> ({ 0, 3, 4 }));
    EXPECT_EQ (panneau.listeNoms.courant, 1);
    // Marked items 0 and 4 are now rows 0 and 2. Item 2 has no folder, so its mark drops out of
    // this view.
    EXPECT_EQ (panneau.listeNoms.marques, juce::Array<int> ({ 0, 2 }));

    // A folder click through the folder list, and indices out of range.
    panneau.listeDossiers.mouseUp (outils::souris (panneau.listeDossiers, { 500, 10 }, { 5, 200 }, true));
    // The first point, at y 10, falls in row 0 and decides the click. Its x far outside the list
    // and the second point at y 200 play no part.
    EXPECT_EQ (panneau.dossierCourant, 0);
    EXPECT_EQ (panneau.indices, juce::Array<int> ({ 0, 1, 2, 3, 4 }));
    EXPECT_EQ (panneau.listeNoms.courant, 3);
    EXPECT_EQ (panneau.listeNoms.marques, juce::Array<int> ({ 0, 2, 4 }));

    // "Kicks" and "kicks" share one row, so the folder list has two rows and ends at y 56. This
    // click lands at y 57.
    panneau.listeDossiers.mouseUp (outils::souris (panneau.listeDossiers, { 5, 2 * 28 + 1 }, { 5, 2 * 28 + 1 }, false));
    EXPECT_EQ (panneau.dossierCourant, 0) << "below the last folder row";

    // Entries out of range are clamped to the nearest one: -5 gives 0, and 9 gives 1, the last of
    // the two.
    for (const auto& [entree, attendue] : { std::pair { -5, 0 }, std::pair { 9, 1 } })
    {
        panneau.choisirDossier (entree);
        EXPECT_EQ (panneau.dossierCourant, attendue);
    }
}

// The width is the sum of the columns shown, each with a gap of 10 px to its neighbour. The height
// is that of the tallest column, and a title or a header is added on top.
TEST (PanneauMenu, TailleIdeale)
{
    // Inputs first, then the expected width and height in pixels.
    struct Cas
    {
        const char* nom;
        int items;
        juce::String libelle, titre, enTete;
        int boutons;
        bool avecDossierDonne;
        int largeur, hauteur;
    };

    // Short texts: every column keeps its minimum (names 120, folders 110,
    // buttons 108), and the margins take 3 px on either side.
    const Cas cas[] = {
        { "two items, All", 2, "All", {}, {}, 0, false, 6 + 110 + 10 + 120, 2 * 28 + 6 },
        { "no folder column", 2, {}, {}, {}, 0, false, 6 + 120, 2 * 28 + 6 },
        { "no item at all still has one row", 0, {}, {}, {}, 0, false, 6 + 120, 28 + 6 },
        { "13 items: 12 rows and a scroll bar", 13, "All", {}, {}, 0, false, 6 + 120 + 120 + 8, 12 * 28 + 6 },
        { "one button", 1, {}, {}, {}, 1, false, 6 + 120 + 118, 28 + 6 },
        { "a stack of four buttons", 1, {}, {}, {}, 4, false, 6 + 120 + 118, 31 * 4 - 3 + 6 },
        { "title and header", 3, {}, "T", "H", 2, false, 6 + 120 + 118, 3 * 28 + 26 + 28 },
        { "header only", 3, {}, {}, "H", 0, false, 6 + 120, 3 * 28 + 28 },
        { "an empty folder adds a folder row", 1, "All", {}, {}, 0, true, 6 + 120 + 120, 2 * 28 + 6 },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        ContenuMenu contenu;
        contenu.libelleTous = c.libelle;
        contenu.titre = c.titre;
        contenu.enTeteNoms = c.enTete;

        // Bare numbers as names are short enough to leave the column at its minimum width.
        for (int i = 0; i < c.items; ++i)
            contenu.noms.add (juce::String (i));

        for (int i = 0; i < c.boutons; ++i)
            contenu.boutons.push_back ({ "B", metal::argent, {}, true });

        // A folder without items still gets its row. With the label that makes two folder rows
        // against one name, so the folders set the height.
        if (c.avecDossierDonne)
            contenu.dossiers.add ("E");

        PanneauMenu panneau (std::move (contenu));
        int w = 0, h = 0;
        // The measure is asked for before the panel has any size, as a popup does, so it must not
        // depend on an earlier layout.
        panneau.getIdealSize (w, h);
        EXPECT_EQ (w, c.largeur);
        EXPECT_EQ (h, c.hauteur);
    }
}

TEST (PanneauMenu, LesLargeursSuiventLesTextesEtLeTitre)
{
    // The rows are measured at 17 and the buttons at 16. The tests use the same fonts as the
    // panel, since the expected widths come from real text measures and not from fixed numbers.
    const juce::Font police (17.0f), policeBouton (16.0f);
    const juce::String longNom ("A rather long preset name for a kick"), longBouton ("A long button text here");
    // Rounds up, because rounding down could leave a text a fraction of a pixel short and get it
    // shortened.
    const auto mesure = [] (const juce::Font& f, const juce::String& s)
    { return (int) std::ceil (f.getStringWidthFloat (s)); };

    // The widest text plus 18 px of padding, as soon as that exceeds the minimum passed in.
    EXPECT_EQ (PanneauMenu::largeurColonne ({ "a", longNom }, 120), mesure (police, longNom) + 18);
    EXPECT_EQ (PanneauMenu::largeurColonne ({}, 77), 77);

    ContenuMenu contenu;
    contenu.noms = { longNom };
    contenu.libelleTous = {};
    contenu.boutons.push_back ({ longBouton, metal::argent, {}, true });
    contenu.titre = juce::String::repeatedString ("Title ", 20);
    PanneauMenu panneau (std::move (contenu));
    EXPECT_EQ (panneau.largeurBoutons(), mesure (policeBouton, longBouton) + 24);

    int w = 0, h = 0;
    panneau.getIdealSize (w, h);
    // Title and columns compete for the width and the larger one wins. Here the 120 characters of
    // title outgrow the names and the single button.
    EXPECT_EQ (w, mesure (PanneauMenu::policeTitre(), panneau.contenu.titre) + 20) << "a title wider than the columns";
}

TEST (PanneauMenu, UnLongNomSeDessineRaccourciDansUnMenuQuiResteEtroit)
{
    // 250 bytes each: a preset, a folder, a bank path in the title.
    const auto nomLong = "Kick " + juce::String::repeatedString ("x", 245);
    const auto dossierLong = "Folder/" + juce::String::repeatedString ("y", 243);
    const auto titreLong = "Ovrant 0.1.5.1   -   Banks: /" + juce::String::repeatedString ("z", 221);

    ContenuMenu presets;
    presets.noms = { "909 + Sub", nomLong };
    presets.groupes = { "", dossierLong };

    for (const auto* b : { "Save", "Save As", "Reload", "Rename", "Delete", "Init" })
        presets.boutons.push_back ({ b, metal::argent, {}, true });

    // One empty function serves all three callbacks. Setting them matters because folder buttons
    // depend on their callbacks, and their texts take part in the width of the button column.
    presets.surNouveauDossier = presets.surSupprimerDossier = presets.surMontrerDossier = [] (const juce::String&) {};

    ContenuMenu principal;
    principal.titre = titreLong;
    principal.libelleTous = {};
    principal.noms = { "100 %  (922 x 430)" };
    principal.boutons.push_back ({ "Choose...", metal::argent, {}, true });

    // What a screen 1024 px wide leaves a menu.
    for (auto* contenu : { &presets, &principal })
    {
        // The loop runs over pointers so that the contents can be moved out; the elements of a
        // braced list are const and would have to be copied.
        PanneauMenu panneau (std::move (*contenu));
        taillerIdeal (panneau);
        EXPECT_LE (panneau.getWidth(), 1000);

        for (auto* liste : { &panneau.listeNoms, &panneau.listeDossiers })
        {
            // One string per row as it was really drawn, so a text shortened while painting shows
            // up here although liste.noms still holds it whole.
            const auto dessines = outils::rangsDessines (*liste);

            for (int i = 0; i < liste->noms.size(); ++i)
            {
                const auto& nom = liste->noms[i];
                // Works both ways: the names of 250 characters must end in dots, and the short
                // ones must not be shortened because of their long neighbour.
                EXPECT_EQ (dessines[i].endsWith ("..."), nom.length() > 200) << nom;
                // What stands before the dots has to be the true beginning of the name. Without
                // dots the whole drawn text is compared.
                EXPECT_TRUE (nom.startsWith (dessines[i].upToFirstOccurrenceOf ("...", false, false))) << dessines[i];
            }
        }
    }
}

// Guards the agreement between measuring and painting: at the ideal size no row may be shortened,
// whether the width comes from the names, the folders, the title or the buttons.
TEST (PanneauMenu, ChaqueTexteSeDessineEntierQuandLeMenuALaPlace)
{
    struct Cas
    {
        const char* nom;
        juce::StringArray noms, groupes;
        juce::String libelle, titre, enTete;
        juce::StringArray boutons;
    };

    const juce::StringArray tailles { "60 %  (553 x 258)", "75 %  (692 x 322)", "100 %  (922 x 430)",
                                      "125 %  (1152 x 538)", "150 %  (1383 x 645)", "200 %  (1844 x 860)" };
    juce::StringArray longue;

    // The longest name is number 17, below the 12 rows that show at first. The column must be
    // measured over all names, not just the visible ones.
    for (int i = 1; i <= 20; ++i)
        longue.add ("Kick number " + juce::String (i) + (i == 17 ? " with the longest name" : ""));

    const Cas cas[] = {
        { "sizes under a short title", tailles, {}, {}, "Ovrant 0.1.5.1   -   Banks: /b", "WINDOW SIZE",
          { "Choose...", "Use Default", "Show", "User Manual" } },
        { "presets in folders", { "909 + Sub", "Deep Boom With A Long Tail", "Hard" }, { "", "Factory", "Kicks/Hard Ones" },
          "All", {}, {}, { "Save", "Save As", "Reload", "Rename", "Delete", "Init" } },
        { "no folder column, no button", { "Low Cut", "Low Shelf", "Bell", "High Shelf", "High Cut" }, {}, {}, {}, "TYPE", {} },
        { "a list that scrolls", longue, {}, "All", {}, {}, { "Save" } },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        ContenuMenu contenu;
        contenu.noms = c.noms;
        contenu.groupes = c.groupes;
        contenu.libelleTous = c.libelle;
        contenu.titre = c.titre;
        contenu.enTeteNoms = c.enTete;

        for (const auto& b : c.boutons)
            contenu.boutons.push_back ({ b, metal::argent, {}, true });

        PanneauMenu panneau (std::move (contenu));
        taillerIdeal (panneau);

        // Joining the rows turns a mismatch into one readable line in the failure message.
        EXPECT_EQ (outils::rangsDessines (panneau.listeNoms).joinIntoString (" | "), c.noms.joinIntoString (" | "));

        if (panneau.vueDossiers.isVisible())
        {
            EXPECT_EQ (outils::rangsDessines (panneau.listeDossiers).joinIntoString (" | "),
                       panneau.dossiers.joinIntoString (" | "));
        }
    }
}

// From left to right: 3 px margin, folders 110, gap 10, names 120, gap 10, buttons 108, margin 3,
// which makes 364. The names therefore start at 123 and the buttons at 253.
TEST (PanneauMenu, DispositionDesColonnesEtDesBoutons)
{
    ContenuMenu contenu;
    contenu.noms = { "a", "b" };
    contenu.groupes = { "", "F" };
    contenu.boutons.push_back ({ "X", metal::argent, {}, true });
    contenu.boutons.push_back ({ "Y", metal::argent, {}, true });
    PanneauMenu panneau (std::move (contenu));
    taillerIdeal (panneau);

    ASSERT_EQ (panneau.getWidth(), 6 + 120 + 118 + 120);
    // Two buttons of 28 px with a gap of 3 make 59, more than the two rows of 28, so here the
    // buttons set the height.
    ASSERT_EQ (panneau.getHeight(), 59 + 6);
    EXPECT_EQ (panneau.vueDossiers.getBounds(), juce::Rectangle<int> (3, 3, 110, 59));
    EXPECT_EQ (panneau.zoneNoms, juce::Rectangle<int> (123, 3, 120, 59)) << "the names column whole";
    EXPECT_EQ (panneau.vueNoms.getBounds(), panneau.zoneNoms);
    // The list is as tall as its rows, 56 px, while the view around it fills the full 59.
    EXPECT_EQ (panneau.listeNoms.getBounds(), juce::Rectangle<int> (0, 0, 120, 56));
    EXPECT_EQ (panneau.boutons[0]->getBounds(), juce::Rectangle<int> (253, 3, 108, 28));
    EXPECT_EQ (panneau.boutons[1]->getBounds(), juce::Rectangle<int> (253, 34, 108, 28));

    // Wider than ideal: the names take the room; too short: the buttons
    // share what is left.
    panneau.setSize (500, 40);
    // Folders and buttons keep their widths, so the names get 500 - 6 - 120 - 118 = 256.
    EXPECT_EQ (panneau.zoneNoms, juce::Rectangle<int> (123, 3, 256, 34));
    EXPECT_EQ (panneau.boutons[0]->getBounds(), juce::Rectangle<int> (389, 3, 108, 28));
    // Of the 34 px inside the margins the first button and its gap use 31, which leaves 3 for the
    // second.
    EXPECT_EQ (panneau.boutons[1]->getBounds(), juce::Rectangle<int> (389, 34, 108, 3));

    // Smaller than the margins alone: widths have to stop at zero instead of going negative.
    panneau.setSize (5, 5);
    EXPECT_EQ (panneau.zoneNoms.getWidth(), 0);
    EXPECT_EQ (panneau.boutons[0]->getWidth(), 0);
}

TEST (PanneauMenu, TitreEtEnTetesDecalentLesColonnes)
{
    ContenuMenu contenu;
    contenu.noms = { "a" };
    contenu.libelleTous = {};
    contenu.titre = "Ovrant";
    contenu.enTeteNoms = "WINDOW SIZE";
    PanneauMenu panneau (std::move (contenu));
    taillerIdeal (panneau);

    // The columns start at 3 + 26 for the title + 22 for the header = 51.
    EXPECT_EQ (panneau.zoneNoms, juce::Rectangle<int> (3, 51, 120, 28));
    EXPECT_FALSE (panneau.vueDossiers.isVisible());
}

TEST (PanneauMenu, UneLongueListeDefileJusquALaLigneCourante)
{
    struct Cas
    {
        // A hauteur of 0 keeps the ideal height; position is the expected scroll offset in pixels.
        int items, choisi, hauteur, position;
    };

    // 28 × current row − 168, within the viewport's range.
    for (const auto& c : { Cas { 13, 12, 0, 28 }, Cas { 40, 20, 0, 28 * 20 - 168 }, Cas { 40, 3, 0, 0 },
                           Cas { 40, 39, 0, 40 * 28 - 336 }, Cas { 40, -1, 0, 0 }, Cas { 5, 4, 0, 0 },
                           Cas { 40, 20, 200, 28 * 20 - 168 } })
    {
        SCOPED_TRACE (juce::String (c.items) + " items, current " + juce::String (c.choisi));
        ContenuMenu contenu;

        for (int i = 0; i < c.items; ++i)
            contenu.noms.add (juce::String (i));

        contenu.choisi = c.choisi;
        PanneauMenu panneau (std::move (contenu));
        taillerIdeal (panneau);

        // Resizing lays the panel out a second time, and the current row must still be in place
        // after it.
        if (c.hauteur > 0)
            panneau.setSize (panneau.getWidth(), c.hauteur);

        const bool defile = c.items > 12;
        EXPECT_EQ (panneau.vueNoms.getViewPositionY(), c.position);
        // The list gives up the width of the bar. Were it as wide as the view, the bar would cover
        // its right edge and a horizontal one could appear.
        EXPECT_EQ (panneau.listeNoms.getWidth(), panneau.zoneNoms.getWidth() - (defile ? 8 : 0));
        EXPECT_EQ (panneau.listeNoms.getHeight(), 28 * c.items);
        EXPECT_EQ (panneau.vueNoms.getVerticalScrollBar().isVisible(), defile);
        EXPECT_EQ (panneau.vueNoms.getScrollBarThickness(), 8);
        EXPECT_FALSE (panneau.vueNoms.getHorizontalScrollBar().isVisible());
    }
}

// Each folder callback that is set adds a button after the caller's own. The order is fixed by the
// panel: New Folder comes before Show Folder although the callbacks are set the other way round
// here.
TEST (PanneauMenu, BoutonsDeDossierApresCeuxDeLAppelant)
{
    outils::Theme theme (4, 0);
    ContenuMenu contenu;
    contenu.noms = { "a" };
    contenu.boutons.push_back ({ "Save", juce::Colours::red, {}, false });
    contenu.surMontrerDossier = [] (const juce::String&) {};
    contenu.surNouveauDossier = [] (const juce::String&) {};
    PanneauMenu panneau (std::move (contenu));
    // The hue changes between building the panel and laying it out, to show that the folder
    // buttons keep the accent taken at construction.
    metal::teinteCourante = 9;
    taillerIdeal (panneau);

    // One button of the caller and two for the callbacks; the delete callback is not set and adds
    // none.
    ASSERT_EQ (panneau.boutons.size(), 3);
    EXPECT_EQ (panneau.boutons[0]->getButtonText(), "Save");
    EXPECT_EQ (panneau.boutons[1]->getButtonText(), "New Folder");
    EXPECT_EQ (panneau.boutons[2]->getButtonText(), "Show Folder");
    // The last field of a button is its enabled state.
    EXPECT_FALSE (panneau.boutons[0]->isEnabled());
    EXPECT_TRUE (panneau.boutons[1]->isEnabled());

    const auto accentALOuverture = juce::Colour (metal::teintes[4].argb);
    EXPECT_EQ (panneau.boutons[0]->findColour (juce::TextButton::textColourOffId), juce::Colours::red);
    // The fill is the text colour at alpha 0x33, so one colour per button defines both.
    EXPECT_EQ (panneau.boutons[0]->findColour (juce::TextButton::buttonColourId),
               juce::Colours::red.withAlpha ((juce::uint8) 0x33));
    EXPECT_EQ (panneau.boutons[2]->findColour (juce::TextButton::textColourOffId), accentALOuverture);
    EXPECT_EQ (panneau.boutons[2]->findColour (juce::TextButton::buttonColourId),
               accentALOuverture.withAlpha ((juce::uint8) 0x33));
}

// The list works without a panel around it. Three rows of 28 px fill its 84 px exactly, so y 83 is
// still row 2 and y 84 is already outside.
TEST (PanneauMenu, SurvolDesRangs)
{
    PanneauMenu::ListeNoms liste;
    liste.noms = { "a", "b", "c" };
    liste.setSize (100, 84);

    const auto bouger = [&] (float y)
    {
        liste.mouseMove (outils::souris (liste, { 50, y }, { 50, y }, false));
        return liste.survol;
    };

    EXPECT_EQ (bouger (0), 0);
    EXPECT_EQ (bouger (30), 1);
    EXPECT_EQ (bouger (83), 2);
    EXPECT_EQ (bouger (84), -1) << "below the last row";
    EXPECT_EQ (bouger (55), 1);
    // Dividing -1 by 28 as integers gives 0, so a position above the list needs its own check to
    // not count as row 0.
    EXPECT_EQ (bouger (-1), -1);
    // Puts the hover on row 0 first, so that leaving the list has something to clear.
    bouger (10);
    liste.mouseExit (outils::souris (liste, { 50, 90 }, { 50, 90 }, false));
    EXPECT_EQ (liste.survol, -1);

    std::vector<int> clics;
    liste.surClic = [&] (int r) { clics.push_back (r); };

    // y 1 is row 0 and y 57 is row 2; 84 and -3 hit no row and must not call. The x of 9999 shows
    // that the height alone picks the row.
    for (float y : { 1.0f, 57.0f, 84.0f, -3.0f })
        liste.mouseUp (outils::souris (liste, { 9999, y }, { 0, 0 }, true));

    EXPECT_EQ (clics, (std::vector<int> { 0, 2 }));
}

// Paints the list on its own with one row per state. Text is checked by a minimum number of
// pixels, since the exact count depends on the font at hand.
TEST (PanneauMenu, LaLigneCouranteEtLesMarquesSontALAccent)
{
    outils::Theme theme (0, 0);
    const auto accent = metal::accent();
    PanneauMenu::ListeNoms liste;
    liste.noms = { "Current", "Marked", "Plain", "Hovered" };
    liste.courant = 0;
    liste.marques = { 1 };
    liste.survol = 3;
    liste.setSize (160, 4 * 28);

    const auto image = outils::peindre (160, 4 * 28, [&] (juce::Graphics& g) { liste.paint (g); });
    const auto rang = [] (int i) { return juce::Rectangle<int> (0, 28 * i, 160, 28); };

    EXPECT_GT (pixelsDe (image, accent, rang (0)), 20);
    EXPECT_GT (pixelsDe (image, accent, rang (1)), 20);
    EXPECT_EQ (pixelsDe (image, accent, rang (2)), 0);
    EXPECT_GT (pixelsDe (image, metal::blanc, rang (2)), 20);
    // Read at x 150, right of the short text, so the value is the fill alone and shows that it
    // spans the row.
    EXPECT_EQ (image.getPixelAt (150, 28 * 3 + 2).getAlpha(), 0x24) << "hover fill across the row";
    EXPECT_EQ (image.getPixelAt (150, 28 * 2 + 2).getAlpha(), 0);
}

TEST (PanneauMenu, LesSeparateursSuiventLesColonnes)
{
    struct Cas
    {
        bool boutons, dossiers, titre;
    };

    for (const auto& c : { Cas { true, true, true }, Cas { false, false, false }, Cas { true, false, false },
                           Cas { false, true, true } })
    {
        SCOPED_TRACE (juce::String (c.boutons ? "buttons " : "") + (c.dossiers ? "folders " : "") + (c.titre ? "title" : ""));
        ContenuMenu contenu;
        contenu.noms = { "a", "b" };
        // With no folders given, an empty label is what removes the folder column.
        contenu.libelleTous = c.dossiers ? "All" : "";
        contenu.titre = c.titre ? "T" : "";

        if (c.boutons)
            contenu.boutons.push_back ({ "X", metal::argent, {}, true });

        PanneauMenu panneau (std::move (contenu));
        taillerIdeal (panneau);
        const int W = panneau.getWidth(), H = panneau.getHeight();
        // paint draws the panel's own surface without its children, so no row or button text can
        // lie over the pixels read below.
        const auto image = outils::peindre (W, H, [&] (juce::Graphics& g) { panneau.paint (g); });
        const int y = H - 5;

        // Both separators stand in the middle of a 10 px gap. The buttons start at W - 111, so
        // their line is at W - 116; the folders end at 113, so theirs is at 118. Comparing with
        // the flag checks that a line is there when its column is, and gone when it is not.
        EXPECT_EQ (image.getPixelAt (W - 108 - 8, y).getAlpha() == 0x38, c.boutons);
        EXPECT_EQ (image.getPixelAt (3 + 110 + 5, y).getAlpha() == 0x38, c.dossiers);
        EXPECT_EQ (image.getPixelAt (W / 2, 26).getAlpha() == 0x38, c.titre);
        EXPECT_EQ (image.getPixelAt (W - 3, y).getAlpha(), 0) << "nothing beyond the margin";
    }
}

TEST (MontrerMenu, UnSeulElementPersonnaliseAncreSurLaCible)
{
    // The popup is at least as wide as its target and not below 170: a target of 100 asks for 170,
    // one of 333 for 333.
    for (const auto& [largeur, minimum] : { std::pair { 100, 170 }, std::pair { 170, 170 }, std::pair { 333, 333 } })
    {
        Montreur montreur;
        juce::Component cible;
        cible.setSize (largeur, 24);
        ContenuMenu contenu;
        contenu.noms = { "a" };
        montrerMenu (cible, std::move (contenu));

        ASSERT_EQ (montreur.ouvertures, 1);
        EXPECT_EQ (montreur.ids, juce::Array<int> (900001));
        // The item has no text of its own; all that shows comes from its component.
        EXPECT_EQ (montreur.titres, juce::StringArray (""));
        EXPECT_FALSE (montreur.sousMenu);
        // Without a result function no item id comes back, so choices have to go through the
        // callbacks in the contents.
        EXPECT_FALSE (montreur.avecResultat);
        EXPECT_EQ (montreur.options.getTargetComponent(), &cible);
        EXPECT_EQ (montreur.options.getMinimumWidth(), minimum);

        auto* panneau = dynamic_cast<PanneauMenu*> (montreur.contenu.get());
        ASSERT_NE (panneau, nullptr);
        // A click inside the panel must not trigger the menu item by itself, or the popup would
        // close on clicks meant for the panel.
        EXPECT_FALSE (panneau->isTriggeredAutomatically());
        EXPECT_EQ (panneau->contenu.noms, juce::StringArray ("a"));
    }
}

//==============================================================================
namespace
{
    // With premierId left at 0 an id equals its row, which lets the tests below use row numbers as
    // current ids.
    juce::Array<NomEtId> entrees (int n, int premierId = 0)
    {
        juce::Array<NomEtId> e;

        for (int i = 0; i < n; ++i)
            e.add ({ "N" + juce::String (i), premierId + i });

        return e;
    }

    // Holds a theme menu already at its ideal size together with the choices it reports. It is
    // distinct from outils::Theme, which sets the colours.
    struct Theme
    {
        Theme (int fonds, int couleurs, int fond, int couleur)
            : menu (entrees (fonds), entrees (couleurs), fond, couleur,
                    [this] (int i) { choixFond.push_back (i); }, [this] (int i) { choixCouleur.push_back (i); })
        {
            taillerIdeal (menu);
        }

        // Declared before menu on purpose: members are built in this order and destroyed in
        // reverse, so the vectors outlive the menu whose callbacks write into them.
        std::vector<int> choixFond, choixCouleur;
        MenuTheme menu;
    };
}

// The taller column sets the height, up to 14 rows, and 32 px are added. With 23 and 15 entries
// both columns scroll: 14 * 28 + 32 = 424 high and 138 + 138 + 10 = 286 wide.
TEST (MenuTheme, TailleEtDisposition)
{
    struct Cas
    {
        int fonds, couleurs;
        int largeur, hauteur;
        int largeurColonne0, largeurColonne1;
    };

    // Short names: each column keeps its minimum of 130, plus 8 with a scroll bar.
    for (const auto& c : { Cas { 23, 15, 138 + 138 + 10, 424, 130, 124 }, Cas { 14, 3, 270, 14 * 28 + 32, 130, 124 },
                           Cas { 2, 3, 270, 3 * 28 + 32, 130, 124 }, Cas { 0, 0, 270, 32, 130, 124 } })
    {
        SCOPED_TRACE (juce::String (c.fonds) + " / " + juce::String (c.couleurs));
        Theme t (c.fonds, c.couleurs, 0, 0);
        EXPECT_EQ (t.menu.getWidth(), c.largeur);
        EXPECT_EQ (t.menu.getHeight(), c.hauteur);

        const int d = t.menu.colonnes[0].largeurIdeale();
        // The views start 26 px down, under the headers, and leave 3 px at the bottom.
        const int vh = c.hauteur - 29;
        EXPECT_EQ (t.menu.vues[0].getBounds(), juce::Rectangle<int> (3, 26, d, vh));
        EXPECT_EQ (t.menu.vues[1].getBounds(), juce::Rectangle<int> (3 + d + 10, 26, c.largeur - 6 - d - 10, vh))
            << "6 px narrower than its ideal width";
        EXPECT_EQ (t.menu.colonnes[0].getWidth(), c.largeurColonne0);
        // The 6 px of margins are not part of the ideal width, so the second column pays for them:
        // 286 - 6 - 138 - 10 = 132, less 8 for the bar, gives 124. Without bars 270 - 6 - 130 - 10
        // gives the same.
        EXPECT_EQ (t.menu.colonnes[1].getWidth(), c.largeurColonne1);
        // An empty column keeps the height of one row.
        EXPECT_EQ (t.menu.colonnes[0].getHeight(), 28 * juce::jmax (c.fonds, 1));
        // The number of entries decides about the bar: with none, the view is 3 px high over a
        // column of 28 and still shows no bar.
        EXPECT_EQ (t.menu.vues[0].getVerticalScrollBar().isVisible(), c.fonds > 14);
        EXPECT_FALSE (t.menu.vues[0].getHorizontalScrollBar().isVisible());
    }

    juce::Array<NomEtId> longs;
    longs.add ({ "A background with a rather long name", 0 });
    MenuTheme::Colonne colonne;
    colonne.entrees = longs;
    // The text plus 26 px of padding, once that is above the minimum.
    EXPECT_EQ (colonne.largeurIdeale(), (int) std::ceil (juce::Font (17.0f).getStringWidthFloat (longs[0].nom)) + 26);
}

TEST (MenuTheme, OuvreDefileSurLEntreeCourante)
{
    // courant is an entry's id, which equals its row here. A hauteur of 0 keeps the ideal height.
    struct Cas
    {
        const char* nom;
        int entrees, courant, hauteur, position;
    };

    // The offset is 28 * row - 196, which leaves seven rows above the current one. Row 12 gives
    // 336 - 196 = 140. At the ideal height the view is 395 px, so 15 rows can scroll by 420 - 395
    // = 25 at most and the 140 is cut to that. Row 7 gives exactly 0, row 8 gives 28.
    const Cas cas[] = {
        { "Gold, row 12 of 15, in a popup short enough", 15, 12, 229, 140 },
        { "Gold at the ideal height: as far as the list goes", 15, 12, 0, 15 * 28 - 395 },
        { "a row among the first eight", 15, 7, 229, 0 },
        { "row 8 is the first that scrolls", 23, 8, 0, 28 },
        { "TR Grey, row 21 of 23", 23, 21, 0, 23 * 28 - 395 },
        { "no entry matches", 23, 99, 0, 0 },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        Theme t (c.entrees, c.entrees, c.courant, c.courant);

        if (c.hauteur > 0)
            t.menu.setSize (t.menu.getWidth(), c.hauteur);

        EXPECT_EQ (t.menu.vues[0].getViewPositionY(), c.position);
        EXPECT_EQ (t.menu.vues[1].getViewPositionY(), c.position);
    }
}

// The ids differ from the rows on purpose, so passing a row to the callback instead of an id would
// show.
TEST (MenuTheme, LesClicsAppellentAvecLIdEtSuiventLaColonne)
{
    juce::Array<NomEtId> fonds;
    fonds.add ({ "Black", 1 });
    fonds.add ({ "Camo Desert", 4 });
    fonds.add ({ "TR Grey", 0 });
    std::vector<int> choix;
    MenuTheme menu (fonds, entrees (15), 0, 3, [&] (int i) { choix.push_back (i); }, {});
    taillerIdeal (menu);
    auto& colonne = menu.colonnes[0];

    // y 30 is row 1 with id 4, y 80 is row 2 with id 0; 84 is just past the three rows and -1
    // above them.
    for (float y : { 30.0f, 30.0f, 80.0f, 84.0f, -1.0f })
        colonne.mouseUp (outils::souris (colonne, { 20, y }, { 20, y }, false));

    EXPECT_EQ (choix, (std::vector<int> { 4, 4, 0 })) << "the current entry again calls again; outside rows nothing";
    // courant holds the id of the last row clicked, here TR Grey, and not its row 2.
    EXPECT_EQ (colonne.courant, 0);
    EXPECT_EQ (menu.colonnes[1].courant, 3) << "each column follows its own clicks";

    // A column without a callback still follows the click.
    auto& couleurs = menu.colonnes[1];
    // y 143 lies in row 5, whose id is also 5. The empty callback must be tested before the call,
    // as calling an empty std::function throws.
    couleurs.mouseUp (outils::souris (couleurs, { 20, 5 * 28 + 3 }, { 20, 5 * 28 + 3 }, false));
    EXPECT_EQ (couleurs.courant, 5);
}

TEST (MenuTheme, SurvolEtMarqueCourante)
{
    outils::Theme theme (2, 0);
    // Background id 99 matches no entry, while colour id 1 marks row 1 of the other column.
    Theme t (3, 15, 99, 1);
    auto& colonne = t.menu.colonnes[0];

    const auto bouger = [&] (float y)
    {
        colonne.mouseMove (outils::souris (colonne, { 20, y }, { 20, y }, false));
        return colonne.survol;
    };

    EXPECT_EQ (colonne.survol, -1);
    EXPECT_EQ (bouger (57), 2);
    EXPECT_EQ (bouger (84), -1) << "below the last row";
    EXPECT_EQ (bouger (1), 0);
    colonne.mouseExit (outils::souris (colonne, { 20, 200 }, { 20, 200 }, false));
    EXPECT_EQ (colonne.survol, -1);

    const auto accent = metal::accent();
    auto& couleurs = t.menu.colonnes[1];
    // Hover is set directly on a row that is not current, so fill and accent text can be told
    // apart.
    couleurs.survol = 0;
    const auto image = outils::peindre (couleurs.getWidth(), couleurs.getHeight(),
                                        [&] (juce::Graphics& g) { couleurs.paint (g); });
    const auto rang = [&] (int i) { return juce::Rectangle<int> (0, 28 * i, couleurs.getWidth(), 28); };
    EXPECT_GT (pixelsDe (image, accent, rang (1)), 20);
    EXPECT_EQ (pixelsDe (image, accent, rang (2)), 0);
    // Two pixels from the right edge, clear of the text: the fill reaches across the column.
    EXPECT_EQ (image.getPixelAt (couleurs.getWidth() - 2, 2).getAlpha(), 0x24);

    const auto sansMarque = outils::peindre (colonne.getWidth(), colonne.getHeight(),
                                             [&] (juce::Graphics& g) { colonne.paint (g); });
    EXPECT_EQ (pixelsDe (sansMarque, accent, colonne.getLocalBounds()), 0) << "no id matches: nothing marked";
}

TEST (MenuTheme, EnTetesEtSeparateur)
{
    Theme t (23, 15, 0, 0);
    const int W = t.menu.getWidth(), H = t.menu.getHeight();
    const auto image = outils::peindre (W, H, [&] (juce::Graphics& g) { t.menu.paint (g); });
    // Middle of the 10 px gap between the two views.
    const int x = t.menu.vues[0].getRight() + 5;

    EXPECT_EQ (image.getPixelAt (x, 4).getAlpha(), 0x38);
    EXPECT_EQ (image.getPixelAt (x, H - 5).getAlpha(), 0x38);
    // The separator runs from y 4 to H - 5 inclusive, so the next pixel down is empty again.
    EXPECT_EQ (image.getPixelAt (x, H - 4).getAlpha(), 0);
    EXPECT_GT (pixelsDe (image, metal::argentSombre, { 0, 4, x, 18 }), 10);
    // The second zone starts one pixel past the separator, so each header is counted on its own
    // side.
    EXPECT_GT (pixelsDe (image, metal::argentSombre, { x + 1, 4, W - x - 1, 18 }), 10);
}

TEST (MontrerMenuTheme, LeMenuPrendLeChoixSansLargeurMinimale)
{
    Montreur montreur;
    juce::Component cible;
    cible.setSize (300, 24);
    auto contenu = std::make_unique<MenuTheme> (entrees (2), entrees (2), 0, 0, nullptr, nullptr);
    // Kept to compare identities after the pointer has been moved away. It stays valid because
    // montreur.contenu holds a reference to the same component.
    auto* brut = contenu.get();
    montrerMenuTheme (cible, std::move (contenu));

    ASSERT_EQ (montreur.ouvertures, 1);
    EXPECT_EQ (montreur.ids, juce::Array<int> (900002));
    EXPECT_EQ (montreur.contenu.get(), brut);
    EXPECT_FALSE (brut->isTriggeredAutomatically());
    EXPECT_FALSE (montreur.sousMenu);
    EXPECT_FALSE (montreur.avecResultat);
    EXPECT_EQ (montreur.options.getTargetComponent(), &cible);
    // The target is 300 px wide, yet no minimum is passed on, unlike with montrerMenu.
    EXPECT_EQ (montreur.options.getMinimumWidth(), 0);

    // A null menu is ignored before the shower is reached, so the count stays at the one opening
    // from above.
    montrerMenuTheme (cible, nullptr);
    EXPECT_EQ (montreur.ouvertures, 1) << "nothing to show";
}
