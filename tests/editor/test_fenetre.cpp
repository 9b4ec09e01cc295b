/*
 * Opens the plugin's editor and checks how it scales the panel, saves that scale, reads a layout
 * file, takes dropped or chosen samples and reports errors. The panel keeps its own size, 922 by
 * 430 by default, and the editor enlarges it with a transform, so the editor's width divided by
 * the panel's gives the scale that is stored. Message boxes and the file chooser go through
 * replaceable functions, which the tests set to catch what would be shown. The settings file is
 * shared, so tests that depend on it delete it or write it before they open an editor.
 */
#include "Panneau.h"

#include "commun/DossierTemporaire.h"
#include "commun/OutilsMoteur.h"
#include "editor/Boites.h"
#include "editor/MenuPrincipal.h"
#include "editor/OvrantAudioProcessorEditor.h"
#include "look/Ecran.h"

#include <cerrno>

namespace
{
    using R = juce::Rectangle<int>;

    struct Fenetre : AvecPanneau
    {
        // Gives up the fixture's own hold on the default font, so that the editors alone keep it
        // alive; the test on the shared font depends on this.
        Fenetre() { police.reset(); }
        // Runs even when an ASSERT ends a test early, so no function that refers to a dead test's
        // locals stays installed.
        ~Fenetre() override { montreurBoites() = nullptr; }

        std::unique_ptr<OvrantAudioProcessorEditor> ouvrirEditeur()
        {
            // createEditor hands over ownership. An editor of another type would give null here,
            // which some tests check first.
            return std::unique_ptr<OvrantAudioProcessorEditor> (
                dynamic_cast<OvrantAudioProcessorEditor*> (processeur.createEditor()));
        }
    };
}

TEST_F (Fenetre, LEchelleEstLueBorneeEtAppliqueeAuPanneau)
{
    // No setting means 1; numbers are held between 0.6 and 2, and "nan" counts as 1 while text
    // such as "abc" ends at the minimum. 0.6 * 922 = 553.2 gives 553. Halves round to the even
    // number: 1.25 * 922 = 1152.5 gives 1152, but 1.25 * 430 = 537.5 gives 538.
    struct { const char* reglage; int w, h; } cas[] = {
        { nullptr, 922, 430 }, { "1", 922, 430 }, { "0.5", 553, 258 }, { "3", 1844, 860 }, { "abc", 553, 258 },
        { "1.25", 1152, 538 }, { "nan", 922, 430 }, { "-nan", 922, 430 }, { "inf", 1844, 860 }, { "-inf", 553, 258 },
        { "", 553, 258 }, { "0.6", 553, 258 }, { "2", 1844, 860 },
    };

    for (auto& c : cas)
    {
        SCOPED_TRACE (c.reglage != nullptr ? c.reglage : "(none)");
        fichierReglages().deleteFile();

        if (c.reglage != nullptr)
            ecrireReglage ("scale", c.reglage);

        auto editeur = ouvrirEditeur();
        ASSERT_NE (editeur, nullptr);
        EXPECT_EQ (editeur->getWidth(), c.w);
        EXPECT_EQ (editeur->getHeight(), c.h);

        const auto& panneau = editeur->panneauPrincipal;
        // The panel's bounds do not depend on the scale; only the transform does, so its children
        // never need a new layout when the window is resized.
        EXPECT_EQ (panneau.getBounds(), R (0, 0, 922, 430));
        EXPECT_EQ (panneau.getTransform(), juce::AffineTransform::scale (editeur->echelle));
        // The window has whole pixels, so the scaled width may be off by half a pixel; the last
        // hundredth is for float error.
        EXPECT_NEAR (editeur->echelle * 922.0f, (float) c.w, 0.51f);

        auto* contrainte = editeur->getConstrainer();
        ASSERT_NE (contrainte, nullptr);
        EXPECT_EQ (contrainte->getMinimumWidth(), 553);
        EXPECT_EQ (contrainte->getMinimumHeight(), 258);
        EXPECT_EQ (contrainte->getMaximumWidth(), 1844);
        EXPECT_EQ (contrainte->getMaximumHeight(), 860);
        EXPECT_DOUBLE_EQ (contrainte->getFixedAspectRatio(), 922.0 / 430.0);
        EXPECT_TRUE (editeur->isResizable());
    }
}

TEST_F (Fenetre, LEchelleSEcritAvecTroisDecimalesALaFermeture)
{
    // A largeur of 0 means that the window is not resized. 1000 / 922 = 1.0846 is written as
    // 1.085, and the setting 0.5 is first raised to 0.6.
    struct { const char* reglage; int largeur; const char* ecrit; } cas[] = {
        { nullptr, 0, "1.000" }, { "0.5", 0, "0.600" }, { "1.25", 0, "1.249" }, { nullptr, 1000, "1.085" },
        { nullptr, 1844, "2.000" }, { nullptr, 553, "0.600" },
    };

    for (auto& c : cas)
    {
        fichierReglages().deleteFile();

        if (c.reglage != nullptr)
            ecrireReglage ("scale", c.reglage);

        {
            // The block closes the editor before the setting is read, since closing is what writes
            // it here.
            auto editeur = ouvrirEditeur();

            if (c.largeur > 0)
                editeur->setSize (c.largeur, juce::roundToInt (c.largeur * 430.0 / 922.0));
        }

        EXPECT_EQ (lireReglage ("scale", {}), c.ecrit) << c.largeur;
    }

    // The scale comes from the width: 1152 / 922 is stored as 1.249. 553 / 922
    // is just under 0.6, stored as 0.600, and opens at 553 again.
    EXPECT_EQ (ouvrirEditeur()->getWidth(), 553);
}

TEST_F (Fenetre, UnFichierDeDispositionGardeChaqueControleDansLaFenetreEtSesLimites)
{
    // The panel grows to fit its controls plus a margin of 10: 742 + 2936 + 10 = 3688 and 370 +
    // 1340 + 10 = 1720, four times 922 and 430. That is the limit, so a width of 2937 is refused
    // and the trigger goes back to its default place.
    struct { const char* nom; const char* controles; R trigger, theme; int w, h; } cas[] = {
        { "au bout des nombres", R"("trigger":{"x":16384,"y":16384,"w":16384,"h":16384})",
          { 742, 370, 170, 50 }, { 450, 4, 80, 30 }, 922, 430 },
        { "a la limite", R"("trigger":{"x":742,"y":370,"w":2936,"h":1340})",
          { 742, 370, 2936, 1340 }, { 450, 4, 80, 30 }, 3688, 1720 },
        { "un pixel de trop", R"("trigger":{"x":742,"y":370,"w":2937,"h":1340})",
          { 742, 370, 170, 50 }, { 450, 4, 80, 30 }, 922, 430 },
        // The old theme list's place is checked like the rest of the file.
        { "ancien choix de fond trop loin", R"("backgroundSelect":{"x":16000,"y":4,"w":120,"h":30})",
          { 742, 370, 170, 50 }, { 450, 4, 80, 30 }, 922, 430 },
        { "hors du panneau", R"("trigger":{"x":-16000,"y":-16000,"w":60,"h":30})",
          { 742, 370, 170, 50 }, { 450, 4, 80, 30 }, 922, 430 },
        { "ancien choix de fond a gauche", R"("backgroundSelect":{"x":-5,"y":4,"w":120,"h":30})",
          { 742, 370, 170, 50 }, { 450, 4, 80, 30 }, 922, 430 },
    };

    for (auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        fichierReglages().deleteFile();
        // At scale 2 the window is exactly twice the panel, so the sizes below can be compared
        // without rounding.
        ecrireReglage ("scale", "2");
        fichierLayout().getParentDirectory().createDirectory();
        // Written before the editor opens, because the positions are checked right after it is
        // built.
        fichierLayout().replaceWithText (juce::String ("{\"controls\":{") + c.controles + "}}");

        auto editeur = ouvrirEditeur();
        const auto& panneau = editeur->panneauPrincipal;
        EXPECT_EQ (panneau.getLocalBounds(), R (0, 0, c.w, c.h));
        EXPECT_EQ (panneau.boutonDeclencher.getBounds(), c.trigger);
        EXPECT_EQ (panneau.boutonTheme.getBounds(), c.theme);
        EXPECT_EQ (editeur->getWidth(), 2 * c.w);
        EXPECT_EQ (editeur->getHeight(), 2 * c.h);
    }
}

TEST_F (Fenetre, LePanneauEstLeSeulEnfantAvecLaPoigneeDeRedimensionnement)
{
    auto editeur = ouvrirEditeur();
    int autres = 0;

    // Making an editor resizable adds a corner grip as a child, so that one type is let through
    // and anything else is counted.
    for (auto* enfant : editeur->getChildren())
        if (enfant != &editeur->panneauPrincipal && dynamic_cast<juce::ResizableCornerComponent*> (enfant) == nullptr)
            ++autres;

    EXPECT_EQ (autres, 0);
    // Index 0 is the back of the stack: the grip lies in front of the panel and can still be
    // grabbed.
    EXPECT_EQ (editeur->getIndexOfChildComponent (&editeur->panneauPrincipal), 0);
    EXPECT_EQ (&editeur->panneauPrincipal.getLookAndFeel(), &editeur->apparence);

    // A new content size moves the limits and keeps the scale.
    editeur->setSize (1383, 645);
    const float echelle = editeur->echelle;
    // The trigger's bottom edge moves to 370 + 150 = 520, and with the margin of 10 the panel must
    // become 530 high.
    editeur->panneauPrincipal.boutonDeclencher.setBounds (742, 370, 170, 150);
    editeur->panneauPrincipal.ajuster();
    EXPECT_EQ (editeur->panneauPrincipal.getHeight(), 530);
    EXPECT_FLOAT_EQ (editeur->echelle, echelle);
    // The limit follows the new content: 2 * 530 = 1060, where it was 860 before.
    EXPECT_EQ (editeur->getConstrainer()->getMaximumHeight(), 1060);
    EXPECT_EQ (editeur->getHeight(), juce::roundToInt (530.0f * echelle));
}

TEST_F (Fenetre, UnSeulFichierAudioDeposeDevientLEchantillon)
{
    auto editeur = ouvrirEditeur();

    // Only the names count here, as these files need not exist. The extension matches in either
    // case; "/tmp/wav" has none, and two files at once are refused even though each would do
    // alone.
    struct { juce::StringArray fichiers; bool accepte; } cas[] = {
        { { "/tmp/a.wav" }, true }, { { "/tmp/A.WAV" }, true }, { { "/tmp/a.aif" }, true },
        { { "/tmp/a.aiff" }, true }, { { "/tmp/a.flac" }, true }, { { "/tmp/a.ogg" }, true },
        { { "/tmp/a.Mp3" }, true }, { { "/tmp/a.aifc" }, false }, { { "/tmp/a.opus" }, false },
        { { "/tmp/wav" }, false }, { { "/tmp/a.wav", "/tmp/b.wav" }, false }, { {}, false },
    };

    for (auto& c : cas)
        EXPECT_EQ (editeur->isInterestedInFileDrag (c.fichiers), c.accepte) << c.fichiers.joinIntoString (",");

    DossierTemporaire dossier;
    const auto bon = dossier / "Kick 01.WAV";
    ASSERT_TRUE (outils::ecrireWav (bon, 44100.0, { std::vector<float> (100, 0.25f) }));
    editeur->filesDropped ({ bon.getFullPathName() }, 10, 10);
    EXPECT_EQ (editeur->panneauPrincipal.nomFichier.getText(), "Kick 01.WAV");

    // A file no reader takes changes nothing but says so.
    std::vector<juce::MessageBoxOptions> boites;
    montreurBoites() = [&] (const juce::MessageBoxOptions& o, std::function<void (int)>) { boites.push_back (o); };
    const auto mauvais = dossier / "faux.wav";
    mauvais.replaceWithText ("not audio");
    // The counter stands for the loaded sample: if it has not moved, the failed load never
    // replaced the sample, not even by the same one.
    const auto generation = processeur.generationEchantillon.load();
    editeur->filesDropped ({ mauvais.getFullPathName() }, 10, 10);
    EXPECT_EQ (editeur->panneauPrincipal.nomFichier.getText(), "Kick 01.WAV");
    EXPECT_EQ (processeur.nomEchantillon(), "Kick 01.WAV");
    EXPECT_EQ (processeur.generationEchantillon.load(), generation);
    ASSERT_EQ (boites.size(), 1u);
    EXPECT_EQ (boites[0].getMessage(), "\"faux.wav\" was not loaded: it is not an audio file.");
    processeur.viderEchantillon();
}

TEST_F (Fenetre, UnFichierQuiNeSeChargePasLeDitParLeDepotCommeParLeSelecteur)
{
    DossierTemporaire dossier;
    const auto bon = dossier / "kick.wav";
    ASSERT_TRUE (outils::ecrireWav (bon, 44100.0, { std::vector<float> (100, 0.25f) }));
    juce::MemoryBlock wav;
    ASSERT_TRUE (bon.loadFileAsData (wav));

    const auto seize = dossier / "broken.wav";
    // 16 bytes hold the 12-byte RIFF header and one chunk name, so the file starts like a WAV but
    // never describes its format.
    ASSERT_TRUE (seize.replaceWithData (wav.getData(), 16));
    const auto rien = dossier / "zero.wav";
    ASSERT_TRUE (rien.create().wasOk());
    const auto sansImage = dossier / "silent.wav";
    // A well-formed WAV with no samples at all: it can be opened, so the reason must be that it
    // holds no audio.
    ASSERT_TRUE (outils::ecrireWav (sansImage, 44100.0, { std::vector<float>() }));
    const auto dossierWav = dossier / "folder.wav";
    // A folder whose name passes the extension check, so only the attempt to read it can fail.
    ASSERT_TRUE (dossierWav.createDirectory().wasOk());

    struct Cas { juce::File fichier; const char* message; };
    const Cas cas[] = {
        { seize, "\"broken.wav\" was not loaded: it is not an audio file." },
        { rien, "\"zero.wav\" was not loaded: it holds no audio." },
        { sansImage, "\"silent.wav\" was not loaded: it holds no audio." },
        { dossierWav, "\"folder.wav\" was not loaded: it cannot be read." },
        { dossier / "gone.wav", "\"gone.wav\" was not loaded: it cannot be read." },
    };

    std::function<void (const juce::File&)> choix;
    // Keeps the completion function instead of opening a chooser; the test then calls it with the
    // file that the user would have picked.
    lanceurSelecteur() = [&] (juce::FileChooser&, int, std::function<void (const juce::File&)> fin) { choix = std::move (fin); };
    auto editeur = ouvrirEditeur();
    auto& panneau = editeur->panneauPrincipal;
    std::vector<juce::MessageBoxOptions> boites;
    montreurBoites() = [&] (const juce::MessageBoxOptions& o, std::function<void (int)>) { boites.push_back (o); };

    // The same files go through both routes, and both have to give the same message and leave the
    // same state.
    for (const bool parDepot : { true, false })
    {
        // Loaded again for each pass, because the end of the loop empties the sample.
        ASSERT_TRUE (processeur.chargerEchantillon (bon));
        panneau.actualiserNomFichier();

        for (const auto& c : cas)
        {
            SCOPED_TRACE (c.fichier.getFileName() + (parDepot ? " dropped" : " chosen"));
            boites.clear();
            const auto generation = processeur.generationEchantillon.load();

            if (parDepot)
            {
                editeur->filesDropped ({ c.fichier.getFullPathName() }, 10, 10);
            }
            else
            {
                // Cleared so that the check below proves that this click opened the chooser, and
                // not the one in the row before.
                choix = nullptr;
                panneau.boutonCharger.onClick();
                ASSERT_TRUE (choix != nullptr);
                choix (c.fichier);
            }

            EXPECT_EQ (processeur.nomEchantillon(), "kick.wav");
            EXPECT_EQ (processeur.generationEchantillon.load(), generation);
            EXPECT_EQ (panneau.nomFichier.getText(), "kick.wav");
            ASSERT_EQ (boites.size(), 1u);
            EXPECT_EQ (boites[0].getTitle(), "Load Sample");
            EXPECT_EQ (boites[0].getMessage(), c.message);
            EXPECT_EQ (boites[0].getAssociatedComponent(), &panneau);
        }

        // With no sample loaded the label asks for one, whatever was tried.
        processeur.viderEchantillon();
        panneau.actualiserNomFichier();
        editeur->filesDropped ({ sansImage.getFullPathName() }, 10, 10);
        EXPECT_EQ (panneau.nomFichier.getText(), "drop a file here");
    }

    // A long name is shortened in the box's own font, keeping both its ends:
    // the box never breaks a word, and would cut it.
    const auto nomLong = dossier / (juce::String::repeatedString ("very_long_sample_name_", 9) + "end.wav");
    // The name has 9 * 22 + 7 = 205 characters, too wide for the box yet within the 255 that
    // common file systems allow.
    ASSERT_TRUE (nomLong.replaceWithText ("not audio"));
    boites.clear();
    editeur->filesDropped ({ nomLong.getFullPathName() }, 10, 10);
    ASSERT_EQ (boites.size(), 1u);
    const auto message = boites[0].getMessage();
    // Cuts the message after its last quote, which leaves the shortened name with both its quotes.
    const auto cite = message.upToLastOccurrenceOf ("\"", true, false);
    EXPECT_TRUE (cite.startsWith ("\"very_long_sample_name_")) << message;
    EXPECT_TRUE (cite.endsWith ("end.wav\"")) << message;
    EXPECT_TRUE (cite.contains ("...")) << message;
    // Measured in the default look's message font, because a limit in characters would say nothing
    // about the width on screen.
    EXPECT_LE (juce::LookAndFeel::getDefaultLookAndFeel().getAlertWindowMessageFont().getStringWidthFloat (cite), 420.0f);
    EXPECT_TRUE (message.endsWith ("\" was not loaded: it is not an audio file.")) << message;

    // A cancelled chooser says nothing.
    boites.clear();
    panneau.boutonCharger.onClick();
    // An empty File is how a cancelled choice arrives, and it must not be taken for a file that
    // cannot be read.
    choix (juce::File());
    EXPECT_TRUE (boites.empty());
    // The function refers to the local choix, and the fixture's destructor resets only the message
    // boxes.
    lanceurSelecteur() = nullptr;
}

TEST_F (Fenetre, LeSelecteurDEchantillonSOuvreDansLeDossierDeLEchantillon)
{
    DossierTemporaire dossier;
    const auto sous = dossier / "kits";
    ASSERT_TRUE (sous.createDirectory().wasOk());
    const auto f = sous.getChildFile ("kick.wav");
    ASSERT_TRUE (outils::ecrireWav (f, 44100.0, { std::vector<float> (100, 0.25f) }));
    auto editeur = ouvrirEditeur();
    auto& panneau = editeur->panneauPrincipal;

    // With no sample loaded there is no folder to go back to, so the chooser starts in the data
    // folder.
    EXPECT_EQ (panneau.dossierEchantillons(), dossierDonnees());
    ASSERT_TRUE (processeur.chargerEchantillon (f));
    EXPECT_EQ (panneau.dossierEchantillons(), sous);

    // A folder gone since falls back on the data folder.
    ASSERT_TRUE (sous.deleteRecursively());
    // The sample is still loaded, so its folder is still known; it must be checked on disk again
    // at each call.
    EXPECT_EQ (panneau.dossierEchantillons(), dossierDonnees());
    processeur.viderEchantillon();
}

TEST_F (Fenetre, LesEditeursPartagentLaPoliceParDefautTantQuIlsVivent)
{
    auto premier = ouvrirEditeur();
    // Declared before its editor, so that the editor is destroyed first: an editor must not
    // outlive its processor.
    OvrantAudioProcessor autre;
    std::unique_ptr<juce::AudioProcessorEditor> second (autre.createEditor());
    auto* deuxieme = dynamic_cast<OvrantAudioProcessorEditor*> (second.get());
    ASSERT_NE (deuxieme, nullptr);

    EXPECT_EQ (premier->police, deuxieme->police);
    // The shared object is installed as JUCE's default look, which message boxes use, while each
    // editor has a look of its own for its panel.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), premier->police.get());
    EXPECT_NE (&premier->apparence, &deuxieme->apparence);

    // A weak pointer watches the font without keeping it alive, so it expires when the last editor
    // lets go.
    std::weak_ptr<metal::PoliceParDefaut> faible = premier->police;
    premier.reset();
    EXPECT_FALSE (faible.expired());
    second.reset();
    EXPECT_TRUE (faible.expired());
    // JUCE's default look is a global pointer, so it must no longer lead to the font object once
    // that is destroyed.
    EXPECT_EQ (dynamic_cast<metal::PoliceParDefaut*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (Fenetre, LEchelleSEcritQuandUnRedimensionnementFinitSansAttendreLaFermeture)
{
    auto editeur = ouvrirEditeur();
    // Waits longer than the delay after which a resize counts as finished, so a write caused by
    // opening would have happened by now.
    ecran::pomper (OvrantAudioProcessorEditor::finRedimensionnementMs + 200);
    EXPECT_EQ (lireReglage ("scale", "absent"), "absent") << "opening is no resize";

    // As the host does, in steps; the last size is written once they stop.
    for (const int largeur : { 940, 970, 1000 })
        editeur->setSize (largeur, juce::roundToInt (largeur * 430.0 / 922.0));

    // The editor is still open, so this value cannot come from closing. It belongs to the last
    // width: 1000 / 922 = 1.085, not the 1.020 of the first step, 940.
    EXPECT_TRUE (ecran::pomperJusqua ([] { return lireReglage ("scale", {}) == "1.085"; })) << lireReglage ("scale", {});

    // The menu's size.
    choisirTaille (editeur->panneauPrincipal, 4);
    // 1383 / 922 = 1.5 exactly, so a size picked in the menu is saved the same way as one set by
    // the host.
    EXPECT_TRUE (ecran::pomperJusqua ([] { return lireReglage ("scale", {}) == "1.500"; })) << lireReglage ("scale", {});
}

TEST_F (Fenetre, UnReglageQuiNePeutSEcrireLeDitUneFoisAvecSaCause)
{
    std::vector<juce::MessageBoxOptions> alertes;
    montreurBoites() = [&] (const juce::MessageBoxOptions& o, std::function<void (int)>) { alertes.push_back (o); };

    // A folder in the settings file's place: opening writes "tab" and fails.
    fichierReglages().deleteFile();
    // A folder with the file's name makes every write fail for any user, even one whom permissions
    // would not stop.
    ASSERT_TRUE (fichierReglages().createDirectory());
    auto editeur = ouvrirEditeur();

    // Opening the editor is enough to raise the alert, so the editor must be listening for failed
    // writes before it makes its own.
    ASSERT_EQ (alertes.size(), 1u);
    EXPECT_EQ (alertes[0].getTitle(), "Settings");
    EXPECT_EQ (alertes[0].getIconType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (alertes[0].getNumButtons(), 1);
    EXPECT_EQ (alertes[0].getMessage(), "The settings could not be saved in \"" + fichierReglages().getFullPathName()
                                            + "\" because it is a folder. The changes apply now but will not be there next time.");

    // Once, however many writes fail; again after one went through.
    ecrireReglage ("theme", "3");
    ecrireReglage ("hintMode", "on");
    EXPECT_EQ (alertes.size(), 1u);

    fichierReglages().deleteRecursively();
    // This write succeeds, and that is what allows a later failure to be reported again.
    EXPECT_TRUE (ecrireReglage ("theme", "3"));
    // Breaks the settings a second time, so the next write fails and must raise the second alert.
    ASSERT_TRUE (fichierReglages().deleteFile() && fichierReglages().createDirectory());
    ecrireReglage ("theme", "4");
    EXPECT_EQ (alertes.size(), 2u);

    // Closing says nothing.
    editeur.reset();
    // Closing tries to save the scale and fails as well, but an alert at that point would have no
    // window left to belong to.
    EXPECT_EQ (alertes.size(), 2u);
    // The reason is worked out from the errno value alone, so it can be tested without a real
    // conflict; only the part after "because " is compared.
    EXPECT_EQ (OvrantAudioProcessorEditor::texteEchecReglages (EBUSY).fromFirstOccurrenceOf ("because ", false, false),
               "another copy of Ovrant is moving the banks. The changes apply now but will not be there next time.");

    montreurBoites() = nullptr;
    // Removes the folder from the file's place, otherwise the tests that follow could not save a
    // setting.
    fichierReglages().deleteRecursively();
}
