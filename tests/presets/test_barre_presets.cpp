// The preset bar: listing, navigation, loading, saving, the modified mark and
// its record in the state tree.
#include <gtest/gtest.h>

#include "OutilsBarre.h"
#include "commun/LectureRetenue.h"
#include "presets/FichierPreset.h"

#include <thread>

using namespace barres;
using outils::lire;
using outils::regler;

TEST_F (Barre, LaConstructionEcritLesPresetsDUsineEtMontreInit)
{
    // Building a bar is what fills its bank: 6 sounds in "Factory" and 12 curves in "Basic". No
    // preset is loaded by that, so both bars still show "Init".
    auto son = creerSon();
    auto eq = creerEq();
    EXPECT_EQ (sons.getChildFile ("Factory").findChildFiles (juce::File::findFiles, false, "*.xml").size(), 6);
    EXPECT_EQ (eqs.getChildFile ("Basic").findChildFiles (juce::File::findFiles, false, "*.xml").size(), 12);
    EXPECT_TRUE (sons.getChildFile ("Factory/909 + Sub.xml").existsAsFile());

    EXPECT_EQ (nom (*son), "Init");
    EXPECT_EQ (nom (*eq), "Init");
    EXPECT_TRUE (d.messages.empty());
    EXPECT_EQ (bouton (*son, 0).getButtonText(), "<");
    EXPECT_EQ (bouton (*son, 2).getButtonText(), ">");

    // A factory file deleted outside comes back with the next bar.
    son.reset();
    ASSERT_TRUE (sons.getChildFile ("Factory/Long Sub.xml").deleteFile());
    // The file is back as soon as the new bar exists, before any listing or menu.
    son = creerSon();
    EXPECT_TRUE (sons.getChildFile ("Factory/Long Sub.xml").existsAsFile());
}

TEST_F (Barre, Disposition)
{
    auto son = creerSon();
    struct Cas
    {
        int w, h;
        juce::Rectangle<int> gauche, milieu, droite;
    };
    // The arrows are squares of the bar's height and the name stands 4 pixels from each. At 210
    // wide the name gets 210 - 2 * 36 = 138. At 50 the left arrow keeps 32, the right one gets the
    // remaining 18 and the name nothing. At 20 the left arrow takes everything. No width ever goes
    // below zero.
    const Cas cas[] = {
        { 210, 32, { 0, 0, 32, 32 }, { 36, 0, 138, 32 }, { 178, 0, 32, 32 } },
        { 50, 32, { 0, 0, 32, 32 }, { 36, 0, 0, 32 }, { 32, 0, 18, 32 } },
        { 20, 32, { 0, 0, 20, 32 }, { 24, 0, 0, 32 }, { 20, 0, 0, 32 } },
    };
    for (const auto& c : cas)
    {
        son->setSize (c.w, c.h);
        EXPECT_EQ (bouton (*son, 0).getBounds(), c.gauche) << c.w;
        EXPECT_EQ (bouton (*son, 1).getBounds(), c.milieu) << c.w;
        EXPECT_EQ (bouton (*son, 2).getBounds(), c.droite) << c.w;
    }
}

//==============================================================================
TEST_F (Barre, OrdreDuListageEtDossiersDuMenu)
{
    auto son = creerSon();
    remplir ({ "Kick.xml", "Kick 2.xml", "kick_b.xml", "Kickz.xml", ".cache.xml", "b/z.xml", "b/a.xml", "A/y.xml",
               "A/deep/x.xml", "vide/.keep" });
    // Only the file goes, so "vide" stays as an empty folder. It must still be among the menu's
    // folders, though no preset belongs to it.
    sons.getChildFile ("vide/.keep").deleteFile();

    auto& menu = ouvrirMenu (*son, d);
    // Upper case order: a space before the dot of ".xml", an underscore after every letter.
    EXPECT_EQ (menu.noms, juce::StringArray ({ ".cache", "Kick 2", "Kick", "Kickz", "kick_b", "y", "x", "a", "z",
                                               "909 + Sub", "909 Classic", "Hard Punch", "Industrial", "Long Sub",
                                               "Rumble Techno" }));
    // This list runs parallel to the names: entry i is the folder of preset i, and it is empty for
    // the root. The root's five files come first, then each folder in order without regard to
    // case, so "b" stands between "A/deep" and "Factory".
    EXPECT_EQ (menu.groupes, juce::StringArray ({ "", "", "", "", "", "A", "A/deep", "b", "b", "Factory", "Factory",
                                                  "Factory", "Factory", "Factory", "Factory" }));
    EXPECT_EQ (menu.dossiers, juce::StringArray ({ "A", "A/deep", "b", "Factory", "vide" }));
    // No preset file is current yet, so no entry is chosen.
    EXPECT_EQ (menu.choisi, -1);
    EXPECT_EQ (menu.libelleTous, "All");
}

TEST_F (Barre, NavigationEtBouclage)
{
    auto son = creerSon();
    // Without the factory sounds the bank holds just the three files below, in the order a, b,
    // sub/c, and the ends of the list are within reach.
    ASSERT_TRUE (sons.getChildFile ("Factory").deleteRecursively());
    remplir ({ "b.xml", "a.xml", "sub/c.xml" });
    int changes = 0;
    son->onChange = [&] { ++changes; };

    // No current file: ">" loads the first, "<" the last.
    suivant (*son);
    EXPECT_EQ (nom (*son), "a");
    EXPECT_EQ (propriete ("presetFile"), sons.getChildFile ("a.xml").getFullPathName());
    suivant (*son);
    EXPECT_EQ (nom (*son), "b");
    suivant (*son);
    EXPECT_EQ (nom (*son), "c");
    suivant (*son);
    EXPECT_EQ (nom (*son), "a");
    precedent (*son);
    EXPECT_EQ (nom (*son), "c");
    // One notification for each of the five arrow presses, wrapping included.
    EXPECT_EQ (changes, 5);

    // Emptying the property takes away the current file while the bar still has a sound loaded.
    // The arrows start from this record and not from the name shown: ">" gives the first file
    // again, though c was loaded last.
    p.parametres.state.setProperty ("presetFile", "", nullptr);
    suivant (*son);
    EXPECT_EQ (nom (*son), "a");
    p.parametres.state.setProperty ("presetFile", "", nullptr);
    precedent (*son);
    EXPECT_EQ (nom (*son), "c");

    // Names are case-sensitive here: a path in other letter case is another file.
    p.parametres.state.setProperty ("presetFile", sons.getChildFile ("A.xml").getFullPathName(), nullptr);
    suivant (*son);
    EXPECT_EQ (nom (*son), "a");
    EXPECT_TRUE (d.messages.empty());
}

TEST_F (Barre, UnPresetEnXmlMajusculesEstUnFichierCourant)
{
    auto son = creerSon();
    remplir ({ "Alpha.xml", "Bravo.XML", "Set/Charlie.Xml" });

    choisir (*son, d, "Bravo");
    // The record keeps the extension as it is on disk. A path rebuilt with ".xml" would name
    // another file where case counts.
    EXPECT_EQ (propriete ("presetFile"), sons.getChildFile ("Bravo.XML").getFullPathName());
    auto& menu = ouvrirMenu (*son, d);
    EXPECT_EQ (menu.noms[menu.choisi], "Bravo");
    EXPECT_EQ (actifs (menu), juce::StringArray ({ "Save", "Save As", "Reload", "Rename", "Delete", "Init" }));

    // The arrows go on from it, up to the factory sounds and back.
    suivant (*son);
    // The order here is Alpha, Bravo, the six factory sounds, then Set/Charlie. Going back from
    // Alpha therefore wraps round to Charlie, and going forward from Charlie returns to Alpha.
    EXPECT_EQ (nom (*son), "909 + Sub");
    precedent (*son);
    EXPECT_EQ (nom (*son), "Bravo");
    precedent (*son);
    EXPECT_EQ (nom (*son), "Alpha");
    precedent (*son);
    EXPECT_EQ (nom (*son), "Charlie");
    suivant (*son);
    EXPECT_EQ (nom (*son), "Alpha");

    // Save rewrites it where it is.
    choisir (*son, d, "Charlie");
    // A value unlike the stored one, so that finding "1500.0" in Charlie.Xml proves that this very
    // file was rewritten, without a question or a new name.
    regler (p, "kickDecay", 1500.0f);
    action (*son, d, "Save");
    EXPECT_TRUE (d.demandes.empty());
    EXPECT_TRUE (sons.getChildFile ("Set/Charlie.Xml").loadFileAsString().contains ("1500.0"));
    EXPECT_EQ (nom (*son), "Charlie");
}

TEST_F (Barre, UnDossierVideNeFaitRien)
{
    auto son = creerSon();
    // With the factory sounds gone there is nothing to load. The arrows have to come back at once,
    // without a message and without touching the current sound.
    ASSERT_TRUE (sons.getChildFile ("Factory").deleteRecursively());
    suivant (*son);
    precedent (*son);
    EXPECT_EQ (nom (*son), "Init");
    EXPECT_TRUE (d.messages.empty());
}

TEST_F (Barre, LesFlechesPassentUnFichierIlisible)
{
    auto son = creerSon();
    ASSERT_TRUE (sons.getChildFile ("Factory").deleteRecursively());
    remplir ({ "a.xml", "c.xml" });
    ASSERT_TRUE (sons.getChildFile ("b.xml").replaceWithText ("<Ovrant><PARAM"));

    suivant (*son);
    // The second press meets b, which cannot be parsed, and goes on to c. The file that was passed
    // is reported in one message.
    suivant (*son);
    EXPECT_EQ (nom (*son), "c");
    ASSERT_EQ (d.messages.size(), 1u);
    EXPECT_EQ (d.dernierMessage(), "Load: \"b\" could not be read.");

    // When nothing else loads, the current preset stays.
    ASSERT_TRUE (sons.getChildFile ("a.xml").replaceWithText ("<EqPreset/>"));
    suivant (*son);
    EXPECT_EQ (nom (*son), "c");
    EXPECT_EQ (d.dernierMessage(), "Load: \"a\" is not a preset of this kind.");
}

//==============================================================================
TEST_F (Barre, LaMarqueSuitLesValeurs)
{
    auto son = creerSon();
    auto* r = p.parametres.getParameter ("kickDecay");
    const auto v = r->getValue();

    // The mark comes from comparing values, with a small tolerance: in the normalised range, a
    // shift of 0.000009 is ignored and one of 0.00002 counts. Going back to the old value removes
    // the mark, so it is no record that something was once touched.
    r->setValueNotifyingHost (v + 0.000009f);
    EXPECT_EQ (nom (*son), "Init");
    r->setValueNotifyingHost (v + 0.00002f);
    EXPECT_EQ (nom (*son), "Init *");
    r->setValueNotifyingHost (v);
    EXPECT_EQ (nom (*son), "Init");
}

TEST_F (Barre, LaMarqueDeLEchantillonSurvitALaBarre)
{
    auto son = creerSon();
    // Init records the present sound as the reference, so that the sample loaded next is the only
    // difference.
    action (*son, d, "Init");
    EXPECT_EQ (nom (*son), "Init");

    ASSERT_TRUE (p.chargerEchantillon (wav ("coup.wav")));
    EXPECT_EQ (nom (*son), "Init *");
    // The change of sample is written into the state as a property. That is what lets the mark
    // outlive the bar, and lets it travel in the host's save.
    EXPECT_TRUE ((bool) p.parametres.state.getProperty ("presetNameEdited"));

    // A reopened editor keeps the mark.
    son.reset();
    son = creerSon();
    EXPECT_EQ (nom (*son), "Init *");

    // So does a saved and restored state, in another processor.
    juce::MemoryBlock etat;
    p.getStateInformation (etat);
    OvrantAudioProcessor autre;
    autre.setStateInformation (etat.getData(), (int) etat.getSize());
    auto b = banqueSon (autre);
    b.dossier = sons;
    b.dossierSelonReglages = {};
    // A new bar on another processor, with the same bank folder. It has nothing but the restored
    // state to tell that the sound was changed.
    BarrePresets barreAutre (autre, std::move (b));
    EXPECT_EQ (nom (barreAutre), "Init *");
}

TEST_F (Barre, UnSonDUsineReecritNApportePasLesInstantanesDeLaSession)
{
    auto son = creerSon();
    auto eq = creerEq();
    choisir (*son, d, "Long Sub");
    choisir (*eq, d, "Air");
    // The session now has something to leak: a sound marked as edited by its sample, and an EQ
    // preset with its own name and snapshot.
    ASSERT_TRUE (p.chargerEchantillon (wav ("coup.wav")));
    ASSERT_EQ (nom (*son), "Long Sub *");
    ASSERT_EQ (nom (*eq), "Air");

    // Deleted outside, then written again by the next bar, from this session.
    ASSERT_TRUE (sons.getChildFile ("Factory/Hard Punch.xml").deleteFile());
    son.reset();
    son = creerSon();
    ASSERT_TRUE (sons.getChildFile ("Factory/Hard Punch.xml").existsAsFile());

    choisir (*son, d, "Hard Punch");
    EXPECT_EQ (nom (*son), "Hard Punch");
    // Had the rewritten file kept the session's "Air", loading "Hard Punch" would show it in the
    // EQ bar.
    EXPECT_EQ (nom (*eq), "Init") << "no snapshot of the session's EQ preset came with it";
    EXPECT_FALSE (p.parametres.state.hasProperty ("presetNameEdited"));
}

TEST_F (Barre, UnPresetEqMarqueLeSonEtPasLEq)
{
    auto son = creerSon();
    auto eq = creerEq();
    choisir (*son, d, "909 Classic");
    EXPECT_EQ (nom (*son), "909 Classic");

    choisir (*eq, d, "Tilt Dark");
    EXPECT_EQ (nom (*eq), "Tilt Dark");
    // The EQ's values are part of the sound, so an EQ preset changes the sound and marks it. The
    // mark is only shown: the stored name stays "909 Classic" without a star.
    EXPECT_EQ (nom (*son), "909 Classic *");
    EXPECT_EQ (propriete ("presetName"), "909 Classic");

    // A sound saved now brings the EQ preset's name back when it is loaded.
    d.nomTape = "Mine";
    action (*son, d, "Save");
    EXPECT_EQ (nom (*son), "Mine");

    // The EQ is moved away from what "Mine" holds, first by hand and then by another preset.
    // Loading "Mine" must bring back both the name "Tilt Dark" and its gain of -3.
    regler (p, "eq4Gain", 7.0f);
    EXPECT_EQ (nom (*eq), "Tilt Dark *");
    choisir (*eq, d, "Flat");
    EXPECT_EQ (nom (*eq), "Flat");

    choisir (*son, d, "Mine");
    EXPECT_EQ (nom (*eq), "Tilt Dark");
    EXPECT_EQ (lire (p, "eq4Gain"), -3.0f);
}

TEST_F (Barre, LeNomEstCeluiDuFichier)
{
    auto son = creerSon();
    auto x = p.etatComplet().createXml();
    // The name inside the file differs from the file's own name, as after a rename made outside.
    // The file name wins, in the bar and in the state.
    x->setAttribute ("presetName", "Something else");
    ASSERT_TRUE (ecrirePreset (*x, sons.getChildFile ("On disk.xml")));
    choisir (*son, d, "On disk");
    EXPECT_EQ (nom (*son), "On disk");
    EXPECT_EQ (propriete ("presetName"), "On disk");
}

TEST_F (Barre, UnPresetEqDansLaBarreSon)
{
    auto son = creerSon();
    auto eq = creerEq();
    ASSERT_TRUE (eqs.getChildFile ("Basic/Air.xml").copyFileTo (sons.getChildFile ("Air.xml")));
    // A value that no default would give, so that a load which reset or changed something before
    // refusing the file would show when the two states are compared as text.
    regler (p, "kickDecay", 999.0f);
    const auto etat = p.parametres.copyState().toXmlString();

    choisir (*son, d, "Air");
    EXPECT_EQ (d.dernierMessage(), "Load: \"Air\" is not a preset of this kind.");
    EXPECT_EQ (p.parametres.copyState().toXmlString(), etat);
}

//==============================================================================
TEST_F (Barre, SauverCreeLeDossierEtNEcritQueSesProprietes)
{
    auto son = creerSon();
    auto eq = creerEq();
    choisir (*eq, d, "Air");
    ASSERT_TRUE (p.chargerEchantillon (wav ("coup.wav")));

    d.nomTape = "Deep";
    // "(root)" is the list entry for the bank's own folder, so the file lands directly in sons.
    d.dossierTape = "(root)";
    action (*son, d, "Save As");
    const auto f = sons.getChildFile ("Deep.xml");
    ASSERT_TRUE (f.existsAsFile());
    EXPECT_EQ (nom (*son), "Deep");
    EXPECT_FALSE (p.parametres.state.hasProperty ("presetNameEdited"));

    const auto x = lirePreset (f);
    ASSERT_NE (x, nullptr);
    EXPECT_EQ (x->getStringAttribute ("presetName"), "Deep");
    // The file path, the reference values and the mark belong to the session and stay out of the
    // sound's file. The EQ preset's name and reference do go in, which lets a loaded sound show
    // its EQ preset again.
    EXPECT_FALSE (x->hasAttribute ("presetFile"));
    EXPECT_FALSE (x->hasAttribute ("presetNameRef"));
    EXPECT_FALSE (x->hasAttribute ("presetNameEdited"));
    EXPECT_EQ (x->getStringAttribute ("eqPresetName"), "Air");
    EXPECT_TRUE (x->hasAttribute ("eqPresetNameRef"));
    EXPECT_EQ (x->getStringAttribute ("sample"), (temp / "coup.wav").getFullPathName());
    EXPECT_EQ (x->getStringAttribute ("version"), "2");

    // The EQ bank's file holds its 41 values and its name only.
    d.nomTape = "Curve";
    action (*eq, d, "Save As");
    const auto e = lirePreset (eqs.getChildFile ("Curve.xml"));
    ASSERT_NE (e, nullptr);
    // 41 values and the name make 42 attributes. The name is written last, at index 41.
    EXPECT_EQ (e->getNumAttributes(), 42);
    EXPECT_EQ (e->getAttributeName (41), "eqPresetName");
    EXPECT_EQ (e->getStringAttribute ("eqPresetName"), "Curve");
}

TEST_F (Barre, SauverDansUnDossierQuiNExistePas)
{
    auto son = creerSon();
    juce::File ailleurs = temp / "neuf/Presets";
    son->changerDossier (ailleurs);
    // Changing folder creates the missing parents and writes the factory sounds in the new place,
    // as building a bar does.
    EXPECT_TRUE (ailleurs.getChildFile ("Factory/Industrial.xml").existsAsFile());

    // The folder disappears behind the bar's back, and saving has to create the whole path again.
    ASSERT_TRUE (ailleurs.deleteRecursively());
    d.nomTape = "Again";
    action (*son, d, "Save As");
    EXPECT_TRUE (ailleurs.getChildFile ("Again.xml").existsAsFile());
}

TEST_F (Barre, UnEchecDEcritureGardeLeCourant)
{
    auto son = creerSon();
    choisir (*son, d, "Long Sub");
    // A folder that is not empty stands under the very name the file would take, so the file
    // cannot replace it and the write fails.
    ASSERT_TRUE (sons.getChildFile ("Mine.xml").createDirectory());
    ASSERT_TRUE (sons.getChildFile ("Mine.xml/x").create());
    d.nomTape = "Mine";
    action (*son, d, "Save As");

    // The folder standing there counts as an existing name only when it is a file.
    EXPECT_EQ (d.dernierMessage(), "Save: \"Mine\" could not be written because it is a folder.");
    // The current preset changes only after a successful write, so the bar still shows the old
    // one. The folder and its content are untouched.
    EXPECT_EQ (nom (*son), "Long Sub");
    EXPECT_TRUE (sons.getChildFile ("Mine.xml/x").existsAsFile());
    // A failed write must not leave a hidden file whose name starts with ".Mine" beside the
    // presets.
    for (const auto& f : sons.findChildFiles (juce::File::findFiles, false, "*"))
        EXPECT_FALSE (f.getFileName().startsWith (".Mine")) << f.getFileName();
}

//==============================================================================
TEST_F (Barre, ChangerDeDossierSuitLeFichierDeplace)
{
    auto son = creerSon();
    remplir ({ "sub/Mine.xml" });
    choisir (*son, d, "Mine");

    const auto nouveau = temp / "ailleurs/Presets";
    nouveau.getParentDirectory().createDirectory();
    // The whole bank moves, so the current file no longer exists at its old path but has the same
    // relative path, sub/Mine.xml, under the new root. The record follows it there.
    ASSERT_TRUE (sons.moveFileTo (nouveau));
    son->changerDossier (nouveau);
    EXPECT_EQ (propriete ("presetFile"), nouveau.getChildFile ("sub/Mine.xml").getFullPathName());
    EXPECT_EQ (nom (*son), "Mine");
}

TEST_F (Barre, ChangerDeDossierVersUneBanqueDejaLa)
{
    auto son = creerSon();
    remplir ({ "Mine.xml" });
    choisir (*son, d, "Mine");

    // The new root already had a bank, with its own "Mine".
    const auto autre = temp / "autre/Presets";
    autre.createDirectory();
    ASSERT_TRUE (sons.getChildFile ("Mine.xml").copyFileTo (autre.getChildFile ("Mine.xml")));
    son->changerDossier (autre);

    // The old file still stands in the old root, unlike in a move, and the "Mine" of the new root
    // is another preset. The record is emptied and not pointed at that namesake, since "Save"
    // would then overwrite it. The name shown stays.
    EXPECT_EQ (propriete ("presetFile"), "");
    EXPECT_EQ (nom (*son), "Mine");
    EXPECT_TRUE (autre.getChildFile ("Factory/Hard Punch.xml").existsAsFile());
}

namespace
{
    // The state of a project whose sound is "Du projet": kickEnd at 120 Hz and
    // the given sample, if any.
    juce::MemoryBlock etatDuProjet (const juce::File& echantillon = {})
    {
        OvrantAudioProcessor source;
        regler (source, "kickEnd", 120.0f);
        if (echantillon != juce::File())
        {
            EXPECT_TRUE (source.chargerEchantillon (echantillon));
        }
        // The name is set directly, without a bar that would record a snapshot with it. The
        // restored sound therefore shows its name without a mark.
        source.parametres.state.setProperty ("presetName", "Du projet", nullptr);
        juce::MemoryBlock m;
        source.getStateInformation (m);
        return m;
    }
}

// A host's restore reads its sample without the state lock: meanwhile the bar
// ticks, another bar opens (an editor opening) and the host saves. Then the
// restore applies whole.
TEST_F (Barre, UneRestaurationQuiLitSonEchantillonNeRetientPasLaBarre)
{
    auto son = creerSon();
    const auto lent = wav ("lent.wav");
    const auto projet = etatDuProjet (lent);

    // Holds back the read of this one file until liberer is called, so the test can act while the
    // restore is in the middle of it.
    LectureRetenue retenue (lent);
    // The restore runs in a thread of its own because it stays blocked in the held read, while
    // this thread goes on using the bar.
    std::thread hote ([&] { p.setStateInformation (projet.getData(), (int) projet.getSize()); });
    ASSERT_TRUE (retenue.attendreDebut());

    {
        // Taking the lock is the test in itself. If the restore kept it during the read, this line
        // would wait until the hold ran out, and expiree would tell so below.
        const juce::ScopedLock verrou (p.verrouEtat);
    }
    juce::MemoryBlock pendant;
    p.getStateInformation (pendant);
    EXPECT_GT (pendant.getSize(), 9u);
    // Nothing of the project is visible before its sample has been read: neither the open bar nor
    // a newly built one shows a half-applied state.
    EXPECT_EQ (nom (*son), "Init");
    EXPECT_EQ (nom (*creerSon()), "Init");

    retenue.liberer();
    hote.join();
    EXPECT_FALSE (retenue.expiree()) << "a lock was held across the read";
    EXPECT_EQ (nom (*son), "Du projet");
    EXPECT_EQ (p.nomEchantillon(), "lent.wav");
    EXPECT_NEAR (lire (p, "kickEnd"), 120.0f, 0.01f);
}

// The other way round: a preset that the bar loads reads its sample without
// the lock, so the host saves meanwhile, and a restore the host begins then
// wins whole. The load, overtaken, says nothing.
TEST_F (Barre, UnChargementQuiLitSonEchantillonNeRetientPasLHote)
{
    auto son = creerSon();
    const auto lent = wav ("lent.wav");
    {
        // A second processor makes the preset, so that p does not have the sample before "Lent" is
        // loaded.
        OvrantAudioProcessor source;
        ASSERT_TRUE (source.chargerEchantillon (lent));
        auto xml = source.etatComplet().createXml();
        xml->setAttribute ("presetName", "Lent");
        ASSERT_TRUE (ecrirePreset (*xml, sons.getChildFile ("Lent.xml")));
    }
    // This project has no sample. Its restore needs no read of the held file and can finish while
    // the bar's load is still waiting.
    const auto projet = etatDuProjet();

    LectureRetenue retenue (lent);
    juce::MemoryBlock pendant;
    std::thread hote ([&] {
        // If the read never starts, the restore and the release still happen, so the test fails on
        // its checks and does not hang.
        if (retenue.attendreDebut())
        {
            const juce::ScopedLock verrou (p.verrouEtat);
            p.getStateInformation (pendant);
        }
        // The restore is complete before the read is let go. The load therefore comes back to a
        // state newer than the one it started from and has to give up.
        p.setStateInformation (projet.getData(), (int) projet.getSize());
        retenue.liberer();
    });
    // This call blocks in the held read until the other thread frees it, which is why the host's
    // part runs over there.
    choisir (*son, d, "Lent");
    hote.join();

    EXPECT_FALSE (retenue.expiree()) << "a lock was held across the read";
    EXPECT_GT (pendant.getSize(), 9u);
    EXPECT_TRUE (d.messages.empty()) << d.dernierMessage();
    EXPECT_EQ (nom (*son), "Du projet");
    // The sample belonged to the overtaken preset. Nothing of that preset may remain, neither its
    // sample nor its values nor its name.
    EXPECT_EQ (p.nomEchantillon(), "");
    EXPECT_NEAR (lire (p, "kickEnd"), 120.0f, 0.01f);
}

// A host's restore that lands right after a load or an Init, before the bar
// has recorded its preset: the bar, its mark and the host's next save follow
// the host's state, for both banks.
TEST_F (Barre, UneRestaurationJusteApresUnChargementOuInitGagne)
{
    // The host's project: "Du projet", edited since its snapshot, and the EQ
    // curve "Courbe du projet".
    juce::MemoryBlock projet;
    {
        OvrantAudioProcessor source;
        regler (source, "kickEnd", 120.0f);
        source.parametres.state.setProperty ("presetName", "Du projet", nullptr);
        source.parametres.state.setProperty ("eqPresetName", "Courbe du projet", nullptr);
        {
            auto b = banqueSon (source);
            b.dossier = temp / "source";
            b.dossierSelonReglages = {};
            // The bar lives only for this line: building it records the reference values for the
            // name "Du projet" with kickEnd at 120. The change to 90 after it then counts as an
            // edit. No EQ bar is built, so the EQ's name has no reference.
            const BarrePresets instantane (source, std::move (b));
        }
        regler (source, "kickEnd", 90.0f);
        source.getStateInformation (projet);
    }

    // The restore runs in another thread, as a host may do it, but is joined, so it is complete on
    // return.
    const auto restaurer = [this, &projet] {
        std::thread hote ([&] { p.setStateInformation (projet.getData(), (int) projet.getSize()); });
        hote.join();
    };

    // Each bank's apply and reset, followed by the host's restore.
    const auto entourer = [&restaurer] (Banque b) {
        // The real function is copied into vrai before the member is replaced; otherwise the
        // wrapper would call itself. The generation returned was obtained before the restore, so
        // the bar receives a number that is already out of date.
        b.appliquer = [vrai = b.appliquer, restaurer] (const juce::XmlElement& x) {
            const auto generation = vrai (x);
            restaurer();
            return generation;
        };
        b.initialiser = [vrai = b.initialiser, restaurer] {
            const auto generation = vrai();
            restaurer();
            return generation;
        };
        b.dossierSelonReglages = {};
        return b;
    };

    struct Cas
    {
        const char* nom;
        bool eq;
        std::function<void (BarrePresets&)> faire;
        const char* montre;
    };

    // The sound shows a star because kickEnd is 90 against a reference of 120. The EQ's name has
    // no reference to differ from, so it stands without one.
    const Cas cas[] = {
        { "sound load", false, [this] (BarrePresets& b) { choisir (b, d, "Hard Punch"); }, "Du projet *" },
        { "sound Init", false, [this] (BarrePresets& b) { action (b, d, "Init"); }, "Du projet *" },
        { "EQ load", true, [this] (BarrePresets& b) { choisir (b, d, "Air"); }, "Courbe du projet" },
        { "EQ Init", true, [this] (BarrePresets& b) { action (b, d, "Init"); }, "Courbe du projet" },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        auto banque = c.eq ? banqueEq (p) : banqueSon (p);
        banque.dossier = c.eq ? eqs : sons;
        BarrePresets barre (p, entourer (std::move (banque)));
        // Every case restores the same project. Without this, the names left by the case before
        // could pass for those of the present restore.
        p.parametres.state.removeProperty ("presetName", nullptr);
        p.parametres.state.removeProperty ("eqPresetName", nullptr);

        c.faire (barre);
        EXPECT_EQ (nom (barre), c.montre);
        EXPECT_TRUE (d.messages.empty()) << d.dernierMessage();

        juce::MemoryBlock sauve;
        p.getStateInformation (sauve);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (sauve.getData(), (int) sauve.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("presetName"), "Du projet");
        EXPECT_EQ (xml->getStringAttribute ("eqPresetName"), "Courbe du projet");
        // The path may be absent or empty, but it must not name the preset that was just loaded:
        // the host's sound does not come from that file, and a later "Save" would overwrite it.
        EXPECT_FALSE (xml->hasAttribute ("presetFile") && xml->getStringAttribute ("presetFile").isNotEmpty());
        EXPECT_FALSE (xml->hasAttribute ("eqPresetFile") && xml->getStringAttribute ("eqPresetFile").isNotEmpty());
        EXPECT_NEAR (lire (p, "kickEnd"), 90.0f, 0.01f);
    }
}
