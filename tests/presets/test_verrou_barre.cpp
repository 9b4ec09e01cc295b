// The bar's file actions against another copy of the program that keeps the
// data lock: they wait for it and then act in the bank where the settings
// point, or give up with a message and change nothing.
#include <gtest/gtest.h>

#include "OutilsBarre.h"
#include "outils.h"
#include "presets/Dossiers.h"
#include "presets/Reglages.h"

using namespace barres;

namespace
{
    // The other copy: it holds the lock for ms milliseconds, then moves the
    // banks from one root to another when both are given.
    struct AutreCopie
    {
        juce::ChildProcess processus;
        // The helper creates this file once it has the lock. The folder given must not contain one
        // from an earlier helper, or the wait would end before the lock is taken.
        juce::File tenu;

        // Does not return until the lock is known to be held, so an action started on the next
        // line is sure to meet it. depuis and vers are given together or not at all.
        AutreCopie (const juce::File& dossier, int ms, const juce::File& depuis = {}, const juce::File& vers = {})
            : tenu (dossier.getChildFile ("held"))
        {
            juce::StringArray args { OVRANT_AIDE_VERROU,
                                     juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName(),
                                     tenu.getFullPathName(), juce::String (ms) };

            if (depuis != juce::File())
                args.addArray ({ depuis.getFullPathName(), vers.getFullPathName() });

            EXPECT_TRUE (processus.start (args, juce::ChildProcess::wantStdOut));

            // Three things end the wait: the marker appears, the process dies early, or a minute
            // passes. The check below tells the first from the other two.
            for (const auto fin = juce::Time::getMillisecondCounter() + 60000;
                 processus.isRunning() && ! tenu.exists() && juce::Time::getMillisecondCounter() < fin;)
                juce::Thread::sleep (5);

            EXPECT_TRUE (tenu.exists()) << "the other copy never took the lock";
        }

        // Keeps the helper from outliving the test with the lock in hand. A test that asked for a
        // long hold kills it first, or it would sit here for the rest of that time.
        ~AutreCopie()
        {
            if (! processus.waitForProcessToFinish (60000))
                processus.kill();
        }

        int fin()
        {
            EXPECT_TRUE (processus.waitForProcessToFinish (60000));
            return (int) processus.getExitCode();
        }
    };

    // A bar of the sound bank that follows the settings, as the panel's does.
    std::unique_ptr<BarrePresets> barreSelonReglages (OvrantAudioProcessor& p)
    {
        return std::make_unique<BarrePresets> (p, banqueSon (p));
    }
}

struct VerrouBarre : ::testing::Test
{
    VerrouBarre()
    {
        fichierReglages().deleteFile();
        EXPECT_TRUE (poserDossierBanques (un));
        // The preset is the processor's own full state, so the bar can load it like a saved one.
        ecrire (un.getChildFile ("Presets/Mine.xml"), p.etatComplet().createXml()->toString());
    }

    ~VerrouBarre() override
    {
        // Static, so the shortened wait set by one test would otherwise carry over to later ones.
        BarrePresets::attenteVerrouMs = 10000;
        fichierReglages().deleteFile();
    }

    OvrantAudioProcessor p;
    DossierTemporaire temp;
    Dialogues d;
    // Built from temp, so they must be declared after it.
    juce::File un = temp / "one", deux = temp / "two";
};

TEST_F (VerrouBarre, UneSauvegardePendantUnDeplacementAttendPuisVaDansLaNouvelleBanque)
{
    auto barre = barreSelonReglages (p);
    choisir (*barre, d, "Mine");
    ASSERT_EQ (nom (*barre), "Mine");

    struct Cas
    {
        const char* action;
        const char* nomTape;
        const char* attendu; // in the bank, after the move
    };

    // The order matters, since each row works on what the one before left: Save As makes Racing
    // current, Save writes it again, and Rename turns it into Renamed. The bank changes root each
    // time: one to two, back, and so on.
    for (const auto& c : { Cas { "Save As", "Racing", "Racing.xml" }, Cas { "Save", nullptr, "Racing.xml" },
                           Cas { "Rename", "Renamed", "Renamed.xml" }, Cas { "New Folder", "Made", "Made" } })
    {
        SCOPED_TRACE (c.action);
        // The direction comes from where the settings point now, which the previous row's move has
        // changed.
        const auto [depuis, vers] = dossierBanques() == un ? std::pair (un, deux) : std::pair (deux, un);
        // A value from 1000 to 1999, so the state to be saved differs from row to row.
        outils::regler (p, "kickDecay", 1000.0f + (float) juce::Random::getSystemRandom().nextInt (1000));
        d.messages.clear();
        d.nomTape = c.nomTape != nullptr ? std::optional<juce::String> (c.nomTape) : std::nullopt;

        // The other copy moves the banks only after a while: an action that
        // did not wait would land in the old bank.
        AutreCopie autre (temp / c.action, 400, depuis, vers);

        if (juce::String (c.action) == "New Folder")
        {
            const auto nouveau = ouvrirMenu (*barre, d).surNouveauDossier;
            nouveau ({});
        }
        else
        {
            action (*barre, d, c.action);
        }

        // Waits for the helper to exit, which must come before the checks on the folders. Code 0
        // means that it did its part.
        EXPECT_EQ (autre.fin(), 0);
        EXPECT_TRUE (d.messages.empty()) << d.dernierMessage();
        EXPECT_EQ (dossierBanques(), vers);
        EXPECT_TRUE (vers.getChildFile ("Presets").getChildFile (c.attendu).exists());
        EXPECT_FALSE (depuis.getChildFile ("Presets").exists()) << "nothing was left in the old bank";

        // Creating a folder leaves the current preset alone, so there is no new file to compare
        // with the state.
        if (juce::String (c.action) != "New Folder")
        {
            // The state must name the file by its path in the new root; one worked out before the
            // wait would still point into the old bank.
            EXPECT_EQ (p.parametres.state.getProperty ("presetFile").toString(),
                       vers.getChildFile ("Presets").getChildFile (c.attendu).getFullPathName());
            const auto lu = lirePreset (vers.getChildFile ("Presets").getChildFile (c.attendu));
            ASSERT_NE (lu, nullptr);
            EXPECT_EQ (lu->getStringAttribute ("presetName"), p.parametres.state.getProperty ("presetName").toString());
        }
    }
}

TEST_F (VerrouBarre, UnVerrouQuiNeVientPasRefuseLActionSansRienChanger)
{
    auto barre = barreSelonReglages (p);
    ecrire (un.getChildFile ("Presets/Set/a.xml"), p.etatComplet().createXml()->toString());
    choisir (*barre, d, "Mine");
    // Changing a parameter marks the preset as modified, which gives the star in "Mine *". A
    // refused action must leave that mark.
    outils::regler (p, "kickDecay", 1500.0f);
    // Six actions waiting 200 ms each take about 1.2 s, well within the 30 s hold, so none of them
    // can get the lock by chance.
    BarrePresets::attenteVerrouMs = 200;
    // Taken once the preparation is complete, as the reference for each action below.
    const auto avant = ::contenu (un);

    struct Cas
    {
        const char* action;
        const char* message;
    };

    const Cas cas[] = {
        { "Save", "Save: \"Mine\" could not be written" },
        { "Save As", "Save: \"Other\" could not be written" },
        { "Rename", "Rename: \"Mine\" could not be renamed" },
        { "Delete", "Delete: \"Mine\" could not be moved to the Trash" },
        { "New Folder", "New Folder: \"Other\" could not be created" },
        { "Del Folder", "Delete Folder: \"Set\" could not be moved to the Trash" },
    };

    // The marker goes in the temporary root and not in the bank, so it does not disturb the
    // comparison of contents.
    AutreCopie autre (temp.dossier(), 30000);

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.action);
        // Emptied so that the message checked below can come only from this action.
        d.messages.clear();
        d.nomTape = "Other";
        const juce::String texte (c.action);

        if (texte == "New Folder" || texte == "Del Folder")
        {
            auto& menu = ouvrirMenu (*barre, d);
            const auto rappel = texte == "New Folder" ? menu.surNouveauDossier : menu.surSupprimerDossier;
            rappel ("Set");
        }
        else
        {
            action (*barre, d, c.action);
        }

        EXPECT_EQ (d.dernierMessage(), juce::String (c.message) + " because another Ovrant is busy moving or saving presets.");
        EXPECT_EQ (::contenu (un), avant);
        EXPECT_EQ (nom (*barre), "Mine *");
    }

    // Spares the destructor from waiting out the 30 s.
    autre.processus.kill();
}

TEST_F (VerrouBarre, UneBarreQuiSOuvrePendantLeVerrouDUneAutreCopieNEcritPasLUsine)
{
    const auto usine = un.getChildFile ("Presets/Factory");
    // Removed first, so if it comes back, opening a bar is what wrote it.
    ASSERT_TRUE (usine.deleteRecursively());

    {
        AutreCopie autre (temp.dossier(), 30000);
        const auto pendant = barreSelonReglages (p);
        EXPECT_FALSE (usine.exists()) << "the other copy may be moving this very bank";
        // Ends the hold early. The block then closes with the helper gone, which leaves the lock
        // free for the second bar.
        autre.processus.kill();
    }

    const auto apres = barreSelonReglages (p);
    // With the lock free, opening a bar writes the whole factory set again.
    EXPECT_EQ (usine.getNumberOfChildFiles (juce::File::findFiles, "*.xml"), 6);
}
