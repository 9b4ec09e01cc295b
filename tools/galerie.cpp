// Writes PNG sheets of the metal look for review by eye: every background with
// a frame, a panel of every control in each accent, the own popups, the whole
// editor on both tabs and the SCULPT tab while a kick plays, at scale 1 and 2.
//   galerie [output folder]   (default: ./galerie)
#include "editor/OvrantAudioProcessorEditor.h"
#include "engine/OvrantAudioProcessor.h"
#include "look/ContenuMenu.h"
#include "look/Controles.h"
#include "look/LookAndFeel.h"
#include "look/MenuTheme.h"
#include "look/Peintres.h"
#include "look/Polices.h"
#include "look/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // Reports the path on stdout, or an error on stderr with a false result. It does not stop the
    // program, so main can go on to the next sheet.
    bool ecrire (const juce::Image& image, const juce::File& fichier)
    {
        // A FileOutputStream on an existing file starts at its end: without the delete, a second
        // run would append its PNG behind the old one.
        fichier.deleteFile();
        juce::FileOutputStream flux (fichier);
        juce::PNGImageFormat png;

        // openedOk comes first, so nothing is written to a stream that failed to open.
        if (! flux.openedOk() || ! png.writeImageToStream (image, flux))
        {
            std::cerr << "cannot write " << fichier.getFullPathName() << "\n";
            return false;
        }

        std::cout << fichier.getFullPathName() << "\n";
        return true;
    }

    // largeur and hauteur are in unscaled units, and so is everything peindre draws. A sheet of
    // 1330 units at scale 2 gives an image 2660 pixels wide.
    juce::Image planche (int largeur, int hauteur, float echelle, const std::function<void (juce::Graphics&)>& peindre)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) largeur * echelle),
                           juce::roundToInt ((float) hauteur * echelle), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // Set before peindre runs, so text and shapes are drawn at the final resolution instead of
        // being enlarged afterwards.
        g.addTransform (juce::AffineTransform::scale (echelle));
        peindre (g);
        return image;
    }

    // The dark copy, one unit lower, goes first and acts as a shadow that keeps the light text
    // readable on a bright texture.
    void legende (juce::Graphics& g, const juce::String& texte, juce::Rectangle<float> zone)
    {
        g.setFont (metal::policeGras());
        g.setColour (metal::noir.withAlpha (0.7f));
        g.drawText (texte, zone.translated (0, 1), juce::Justification::centredLeft);
        g.setColour (metal::argent);
        g.drawText (texte, zone, juce::Justification::centredLeft);
    }

    // Leaves metal::fondCourant and metal::teinteCourante at the values of the last cell. The
    // other sheets that depend on them set their own before painting.
    juce::Image fonds (float echelle)
    {
        constexpr int colonnes = 4, tl = 360, th = 200, marge = 8;
        // Integer division rounded up, so an incomplete last row still counts: 9 backgrounds give
        // (9 + 3) / 4 = 3 rows, 8 give 11 / 4 = 2.
        const int lignes = (metal::nombreFonds + colonnes - 1) / colonnes;

        return planche (colonnes * (tl + marge) + marge, lignes * (th + marge) + marge, echelle, [&] (juce::Graphics& g)
        {
            g.fillAll (juce::Colour (0xFF050607));

            for (int i = 0; i < metal::nombreFonds; ++i)
            {
                // Column from the remainder, row from the quotient: cell 5 is column 1, row 1, so
                // x = 8 + 368 = 376 and y = 8 + 208 = 216.
                const juce::Rectangle<float> r ((float) (marge + (i % colonnes) * (tl + marge)),
                                                (float) (marge + (i / colonnes) * (th + marge)), (float) tl, (float) th);
                // The painters below receive no index: background and accent reach them through
                // these two globals, which must be set first.
                metal::fondCourant = i;
                metal::teinteCourante = i % metal::nombreTeintes;
                // Restores the clip at the end of each turn. Clips only ever shrink, so without it
                // the second cell would intersect the first and nothing more would show.
                juce::Graphics::ScopedSaveState etat (g);
                g.reduceClipRegion (r.toNearestInt());
                metal::peindreFond (g, r);
                // The negative trim lengthens the frame downwards: 360 x 200 becomes 312 x 88,
                // then 312 x 112, leaving 56 units above for the caption and 32 below.
                metal::peindreCadre (g, r.reduced (24, 56).withTrimmedBottom (-24));
                legende (g, juce::String (i) + "  " + metal::nomsFonds[i] + "  /  " + metal::teintes[metal::teinteCourante].nom,
                         { r.getX() + 12, r.getY() + 10, r.getWidth() - 24, 24 });
            }
        });
    }

    // One panel of every control, drawn by the panel's look-and-feel, plus the
    // widgets that the shared default look-and-feel draws.
    struct Panneau : juce::Component
    {
        Panneau()
        {
            // Both ends of the travel and a point between them.
            for (float p : { 0.0f, 0.35f, 1.0f })
            {
                auto* b = boutons.add (new juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox));
                b->setRange (0, 1);
                b->setValue (p);
                addAndMakeVisible (b);
            }

            // Range before value, here and below: a slider clamps a new value to the range it has
            // at that moment.
            barre.setRange (0, 100, 0.1);
            barre.setValue (62);
            barre.getProperties().set ("nom", "Drive");
            bipolaire.setRange (-12, 12);
            bipolaire.setValue (-4.5);
            bipolaire.getProperties().set ("nom", "Pan");
            bipolaire.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB"; };

            for (auto* s : { &barre, &bipolaire })
            {
                s->setSliderStyle (juce::Slider::LinearBar);
                s->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
                addAndMakeVisible (s);
            }

            actif.setToggleState (true, juce::dontSendNotification);
            for (auto* t : { &actif, &inactif })
                addAndMakeVisible (t);

            for (auto* l : { &liste, &deuxAxes })
            {
                // Item ids start at 1 because a ComboBox keeps 0 for "nothing selected". Id 2
                // below is therefore "Tube".
                l->addItemList ({ "Soft", "Tube", "Tape", "Hard", "Fold" }, 1);
                l->setSelectedId (2, juce::dontSendNotification);
                addAndMakeVisible (l);
            }

            deuxAxes.getProperties().set ("nom", "Curve");
            soloAllume.setToggleState (true, juce::dontSendNotification);
            // The list type is spelled out because the three pointers have different types, from
            // which a bare braced list could not deduce one.
            for (auto* c : std::initializer_list<juce::Component*> { &bouton, &soloAllume, &soloEteint })
                addAndMakeVisible (c);

            // The children end at x = 800. The rest of the width is for paintOverChildren, whose
            // last block ends at 1130 + 190 = 1320.
            setSize (1330, 110);
            placer();
        }

        // A plain method and not resized(), so it must be called by hand: once by the constructor,
        // then by controles after each look-and-feel change.
        void placer()
        {
            for (int i = 0; i < boutons.size(); ++i)
                boutons[i]->setBounds (14 + i * 72, 20, 68, 68);

            barre.setBounds (240, 22, 170, 24);
            bipolaire.setBounds (240, 62, 170, 24);
            actif.setBounds (424, 22, 80, 24);
            inactif.setBounds (424, 62, 80, 24);
            liste.setBounds (518, 22, 130, 24);
            deuxAxes.setBounds (518, 62, 170, 24);
            bouton.setBounds (700, 22, 100, 30);
            soloAllume.setBounds (700, 62, 24, 24);
            soloEteint.setBounds (732, 62, 24, 24);
        }

        // Takes background, accent and caption from the globals, so one panel can be painted again
        // in another accent without being rebuilt.
        void paint (juce::Graphics& g) override
        {
            metal::peindreFond (g, getLocalBounds().toFloat());
            metal::peindreCadre (g, getLocalBounds().toFloat().reduced (4));
            legende (g, metal::teintes[metal::teinteCourante].nom, { 14, 2, 200, 18 });
        }

        // Runs after the children are painted. No popup or alert box is opened: the drawing
        // methods are called directly, each block with its own saved state so that its origin
        // counts from the panel's corner.
        void paintOverChildren (juce::Graphics& g) override
        {
            // What the shared default look-and-feel draws: popup, plain button,
            // text editor, alert box.
            auto& defaut = juce::LookAndFeel::getDefaultLookAndFeel();
            const juce::PopupMenu::Options options;
            {
                juce::Graphics::ScopedSaveState etat (g);
                g.setOrigin (820, 10);
                g.reduceClipRegion (0, 0, 190, 92);
                defaut.drawPopupMenuBackgroundWithOptions (g, 190, 92, options);
                // One item serves for all three rows, so the tick set for the second has to be
                // taken off again before the third.
                juce::PopupMenu::Item item;
                item.text = "Factory";
                defaut.drawPopupMenuItemWithOptions (g, { 4, 4, 182, 26 }, false, item, options);
                item.text = "Kicks";
                item.isTicked = true;
                // The only row drawn as highlighted, and also the only ticked one.
                defaut.drawPopupMenuItemWithOptions (g, { 4, 32, 182, 26 }, true, item, options);
                item.text = "Sub-heavy";
                item.isTicked = false;
                defaut.drawPopupMenuItemWithOptions (g, { 4, 60, 182, 26 }, false, item, options);
            }
            {
                juce::Graphics::ScopedSaveState etat (g);
                g.setOrigin (1020, 14);
                for (const bool survole : { false, true })
                {
                    // The call carries no size, so the button's own bounds count; controles sets
                    // them to 100 x 30.
                    defaut.drawButtonBackground (g, boutonDefaut, {}, survole, false);
                    g.setColour (defaut.findColour (juce::TextButton::textColourOffId));
                    g.setFont (juce::Font (15.0f));
                    g.drawText (survole ? "Cancel" : "OK", 0, 0, 100, 30, juce::Justification::centred);
                    // Origins add up: the first button is drawn at y = 14, the second at 54.
                    g.setOrigin (0, 40);
                }
            }
            {
                juce::Graphics::ScopedSaveState etat (g);
                g.setOrigin (1130, 14);
                defaut.fillTextEditorBackground (g, 190, 26, editeur);
                defaut.drawTextEditorOutline (g, 190, 26, editeur);
                g.setColour (defaut.findColour (juce::TextEditor::textColourId));
                g.setFont (juce::Font (14.0f));
                g.drawText ("Heavy Kick 03", 6, 0, 180, 26, juce::Justification::centredLeft);
                g.setOrigin (0, 36);
                g.setFont (defaut.getAlertWindowTitleFont());
                g.setColour (defaut.findColour (juce::AlertWindow::textColourId));
                g.drawText ("Alert title", 0, 0, 190, 26, juce::Justification::centredLeft);
                g.setFont (defaut.getAlertWindowMessageFont());
                g.drawText ("\"Kick 7\" already exists.", 0, 24, 190, 22, juce::Justification::centredLeft);
            }
        }

        juce::OwnedArray<juce::Slider> boutons;
        juce::Slider barre, bipolaire;
        juce::ToggleButton actif { "Rumble" }, inactif { "Sub" };
        metal::ListeGlissante liste, deuxAxes;
        juce::TextButton bouton { "TRIGGER" };
        metal::BoutonSolo soloAllume, soloEteint;
        // This button and the text editor are never added as children. They serve only as
        // arguments to the drawing calls in paintOverChildren.
        juce::TextButton boutonDefaut { "OK" };
        juce::TextEditor editeur;
    };

    // A single panel is painted once per accent, each time into its own strip of the sheet.
    juce::Image controles (float echelle)
    {
        auto police = metal::policePartagee();
        // Declared before the panel, so that it is destroyed after the component that points to
        // it.
        metal::LookAndFeel apparence;
        Panneau panneau;
        panneau.setLookAndFeel (&apparence);
        panneau.boutonDefaut.setSize (100, 30);
        const int h = panneau.getHeight();

        auto image = planche (panneau.getWidth(), h * metal::nombreTeintes, echelle, [&] (juce::Graphics& g)
        {
            for (int k = 0; k < metal::nombreTeintes; ++k)
            {
                // The accent goes first: the two calls below are told which look to colour, but
                // not in which accent.
                metal::teinteCourante = k;
                metal::fondCourant = (k * 5) % metal::nombreFonds;
                metal::appliquerAccent (apparence);
                metal::appliquerCouleurs (*police);
                // Lets the controls pick up the new colours. Sliders and combo boxes rebuild their
                // inner parts on this notice, hence the new layout right after it.
                panneau.sendLookAndFeelChange();
                panneau.placer();

                juce::Graphics::ScopedSaveState etat (g);
                g.setOrigin (0, k * h);
                // Textures are not clipped to their rectangle: the clip is.
                g.reduceClipRegion (panneau.getLocalBounds());
                // Paints the panel, its children and then paintOverChildren, with no window
                // needed.
                panneau.paintEntireComponent (g, false);
            }
        });

        panneau.setLookAndFeel (nullptr);
        return image;
    }

    // The list menu (a preset bar's and the main menu's) and the theme chooser,
    // each on the popup background, in three accents.
    juce::Image popups (float echelle)
    {
        auto police = metal::policePartagee();
        metal::LookAndFeel apparence;

        // Names in scripts that the embedded faces lack, and more of them than
        // the list shows at once, so that it scrolls.
        const auto utf8 = [] (const char* texte) { return juce::String::fromUTF8 (texte); };
        ContenuMenu presets;
        presets.noms = { "Init", "808 Long", "Deep Sub", "Punchy", "Tight", "Boom 2", "Boom 10", "Distorted",
                         utf8 ("日本のキック"), utf8 ("Бочка 808"), utf8 ("Κρουστά"), "Clicky", "Round", "Sub Drop" };
        // One group per name, in the same order: "Distorted", the eighth name, goes with
        // "Kicks/Dirty". A name added above needs its group at the same place here.
        presets.groupes = { "", "Factory", "Factory", "Factory", "Factory", "Kicks", "Kicks", "Kicks/Dirty",
                            utf8 ("日本"), "Kicks", "Kicks", "Kicks", "Kicks", "Kicks" };
        // A folder that none of the groups above mentions.
        presets.dossiers = { "Empty" };
        presets.choisi = 0;
        presets.marques = { 4, 8 };
        // The last field is false for "Reload" alone, so the sheet shows a button in each state.
        for (auto* texte : { "Save", "Save As...", "Reload", "Rename...", "Delete", "Init" })
            presets.boutons.push_back ({ texte, metal::argent, {}, juce::String (texte) != "Reload" });
        // Nothing is clicked on a sheet, so the handlers do nothing; but a std::function that is
        // set tests true, where an empty one tests false.
        presets.surNouveauDossier = presets.surSupprimerDossier = presets.surMontrerDossier = [] (const juce::String&) {};

        ContenuMenu principal;
        // A bank path too long for the menu, shortened in its middle.
        principal.titre = "Ovrant 0.1.5.1   -   Banks: /home/user/Documents/Music production/Sample libraries"
                          + utf8 ("/Drum machines and kicks of every kind/Kick banks of 2024/Picked by hand/日本のバンク");
        principal.enTeteNoms = "WINDOW SIZE";
        principal.enTeteBoutons = "BANK FOLDER  -  HELP";
        principal.libelleTous = {};
        principal.noms = { "60 %", "80 %", "100 %", "125 %", "150 %", "200 %" };
        principal.choisi = 2;
        for (auto* texte : { "Choose...", "Use Default", "Show", "User Manual" })
            principal.boutons.push_back ({ texte, metal::argent, {}, true });

        juce::Array<NomEtId> nomsFonds, couleurs;
        for (int k = 0; k < metal::nombreFonds; ++k)
            nomsFonds.add ({ metal::nomsFonds[k], k });
        // Sorting moves the names away from their indices, which is why each entry carries its
        // own. Natural order compares numbers by value: 2 comes before 10.
        std::sort (nomsFonds.begin(), nomsFonds.end(),
                   [] (const NomEtId& a, const NomEtId& b) { return a.nom.compareNatural (b.nom) < 0; });
        for (int j = 0; j < metal::nombreTeintes; ++j)
            couleurs.add ({ metal::teintes[j].nom, j });

        // Each value indexes metal::teintes, so it must stay below metal::nombreTeintes.
        const int teintes[] = { 0, 12, 9 };
        constexpr int marge = 12;
        juce::OwnedArray<juce::Component> lignes;
        int largeur = 0, hauteur = marge;

        // The views are built, measured and placed first, because the sheet's size must be known
        // before its image exists. The painting follows in a second pass.
        for (const int teinte : teintes)
        {
            metal::teinteCourante = teinte;
            // Each view gets its own copy of the contents, since the next accents need them again.
            // Three views per accent is a count that the painting pass relies on.
            juce::Component* vues[] = { new PanneauMenu (ContenuMenu (presets)), new PanneauMenu (ContenuMenu (principal)),
                                        new MenuTheme (nomsFonds, couleurs, teinte * 2, teinte, {}, {}) };
            int x = marge, h = 0;

            for (auto* vue : vues)
            {
                int w = 0, hv = 0;
                static_cast<juce::PopupMenu::CustomComponent*> (vue)->getIdealSize (w, hv);
                vue->setBounds (x, hauteur, w, hv);
                vue->setLookAndFeel (&apparence);
                // From here lignes owns the view and deletes it. It is a flat list, row after row.
                lignes.add (vue);
                x += w + marge;
                h = juce::jmax (h, hv);
            }

            // x already includes the right margin: widths of 200, 300 and 250 give 12 + 212 + 312
            // + 262 = 798.
            largeur = juce::jmax (largeur, x);
            hauteur += h + marge;
        }

        auto image = planche (largeur, hauteur, echelle, [&] (juce::Graphics& g)
        {
            g.fillAll (juce::Colour (0xFF050607));

            for (int i = 0; i < lignes.size(); ++i)
            {
                auto* vue = lignes[i];
                // Back from the flat index to the accent's row: view 4 gives 4 / 3 = 1, hence
                // accent 12.
                metal::teinteCourante = teintes[i / 3];
                metal::appliquerAccent (apparence);
                metal::fondCourant = (i * 7) % metal::nombreFonds;
                juce::Graphics::ScopedSaveState etat (g);
                // The views have no parent to place them, so the origin is moved to the position
                // stored in the first pass.
                g.setOrigin (vue->getPosition());
                g.reduceClipRegion (vue->getLocalBounds());
                metal::peindreFondMenu (g, vue->getLocalBounds().toFloat());
                vue->paintEntireComponent (g, false);
            }
        });

        // The views must not keep a pointer to apparence, a local of this function.
        for (auto* vue : lignes)
            vue->setLookAndFeel (nullptr);

        return image;
    }
}

namespace
{
    // The editor as a first opening shows it: built-in layout, default settings.
    juce::Image editeur (int onglet, float echelle)
    {
        // Declared before the editor, so destroyed after it: an editor refers to its processor
        // until its end.
        OvrantAudioProcessor processeur;
        std::unique_ptr<juce::AudioProcessorEditor> fenetre (processeur.createEditor());
        auto& e = dynamic_cast<OvrantAudioProcessorEditor&> (*fenetre);
        e.panneauPrincipal.choisirOnglet (onglet);
        // The scale goes into the editor's size, and the snapshot stays at 1.0: at scale 2 the
        // editor lays itself out at 1844 x 860.
        e.setSize (juce::roundToInt (922.0f * echelle), juce::roundToInt (430.0f * echelle));
        return e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
    }

    // valeur is in the parameter's own unit, such as 32 for a frequency, and is converted to the 0
    // to 1 that hosts use. id must be one of the processor's parameters, since getParameter
    // returns null for others.
    void regler (OvrantAudioProcessor& p, const juce::String& id, float valeur)
    {
        auto* r = p.parametres.getParameter (id);
        r->setValueNotifyingHost (r->convertTo0to1 (valeur));
    }

    // The SCULPT tab 120 ms into a kick: a shaped EQ with a listened band, a
    // mid band compressing, and the meter holding the peak.
    juce::Image editeurAvecUnCoup (float echelle)
    {
        OvrantAudioProcessor processeur;
        // prepareToPlay alone does not update what getSampleRate and getBlockSize return; this
        // call does, as a host would.
        processeur.setRateAndBufferSizeDetails (48000.0, 512);
        processeur.prepareToPlay (48000.0, 512);
        regler (processeur, "eq1Type", 3.0f);
        regler (processeur, "eq1Freq", 32.0f);
        regler (processeur, "eq3Gain", 4.5f);
        regler (processeur, "eq5Gain", -6.0f);
        regler (processeur, "eq5Q", 2.5f);
        regler (processeur, "eq7Type", 2.0f);
        regler (processeur, "eq7Gain", 3.0f);
        regler (processeur, "eq8On", 0.0f);
        regler (processeur, "mbMidThr", -24.0f);
        processeur.bandeEcoute = 4;

        std::unique_ptr<juce::AudioProcessorEditor> fenetre (processeur.createEditor());
        auto& e = dynamic_cast<OvrantAudioProcessorEditor&> (*fenetre);
        auto& panneau = e.panneauPrincipal;
        panneau.choisirOnglet (1);
        e.setSize (juce::roundToInt (922.0f * echelle), juce::roundToInt (430.0f * echelle));
        // Held as juce::Timer pointers, through which the callbacks can be called whatever their
        // access in the derived classes.
        juce::Timer* minuteries[] = { &panneau.grapheEq, &panneau.grapheMultibande, &panneau.vumetre };

        // From here on only the loop below makes the displays advance, so the picture depends on
        // the number of ticks and not on the speed of the machine.
        for (auto* t : minuteries)
            t->stopTimer();

        juce::AudioBuffer<float> tampon (2, 528);

        // 33 ms of audio per timer tick; the kick starts at tick 36.
        for (int tic = 0; tic < 40; ++tic)
        {
            for (int n = 0; n < 3; ++n)
            {
                // A new buffer for each block, so the note is sent once and events left by the
                // processor are not fed back to it.
                juce::MidiBuffer midi;
                // The 36 ticks before it are silent, 36 x 33 = 1188 ms, which lets the displays
                // settle. Ticks 36 to 39 then carry the kick.
                if (tic == 36 && n == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
                // processBlock leaves its output in this same buffer; uncleared, it would come
                // back as input to the next block.
                tampon.clear();
                processeur.processBlock (tampon, midi);
            }

            // After the audio of the tick, so that each display reads what those three blocks have
            // just produced.
            for (auto* t : minuteries)
                t->timerCallback();
        }

        return e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
    }
}

int main (int argc, char** argv)
{
    // The editor reads and writes its settings: in a HOME of its own, never
    // the user's.
    const auto maison = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("ovrant-galerie", {}, false);
    maison.createDirectory();
    const auto dossierCourant = juce::File::getCurrentWorkingDirectory();
    ::setenv ("HOME", maison.getFullPathName().toRawUTF8(), 1);

    // Must outlive every component, font and timer used below, so it is created before them and
    // destroyed after them. HOME is already changed when it starts.
    juce::ScopedJuceInitialiser_GUI juce;
    // getChildFile takes an absolute argument as it is and resolves a relative one against the
    // folder the program was started from.
    const auto dossier = dossierCourant.getChildFile (argc > 1 ? argv[1] : "galerie");

    // A folder that already exists counts as success, so a new run can replace the sheets of the
    // last.
    if (! dossier.createDirectory())
    {
        std::cerr << "cannot create " << dossier.getFullPathName() << "\n";
        return 1;
    }

    // Held across all the sheets: fonds takes no reference of its own, though its captions use the
    // fonts of metal.
    auto police = metal::policePartagee();
    bool ok = true;

    for (const float echelle : { 1.0f, 2.0f })
    {
        const juce::String suffixe = echelle == 1.0f ? "x1" : "x2";
        // ecrire stands to the left of && so that it runs even when an earlier sheet failed. With
        // ok first, one failure would skip all the sheets after it.
        ok = ecrire (fonds (echelle), dossier.getChildFile ("fonds-" + suffixe + ".png")) && ok;
        ok = ecrire (controles (echelle), dossier.getChildFile ("controles-" + suffixe + ".png")) && ok;
        ok = ecrire (popups (echelle), dossier.getChildFile ("popups-" + suffixe + ".png")) && ok;
        ok = ecrire (editeur (0, echelle), dossier.getChildFile ("editeur-kick-" + suffixe + ".png")) && ok;
        ok = ecrire (editeur (1, echelle), dossier.getChildFile ("editeur-sculpt-" + suffixe + ".png")) && ok;
        ok = ecrire (editeurAvecUnCoup (echelle), dossier.getChildFile ("editeur-sculpt-coup-" + suffixe + ".png")) && ok;
    }

    // By now the editors of all the sheets are destroyed, so none still needs its settings in this
    // folder.
    maison.deleteRecursively();
    return ok ? 0 : 1;
}
