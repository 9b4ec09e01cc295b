// A settings write while another process holds the data lock for longer than
// the write waits.
#include <gtest/gtest.h>

#include "outils.h"
#include "presets/Reglages.h"

#include <cerrno>

TEST (AttenteVerrou, UnReglageNEstPasEcritSansLeVerrou)
{
    // Written anyway, it could put back the bank folder of a move in progress.
    const DossierTemporaire maison;
    const auto tenu = maison / "held", libere = maison / "released";
    const auto reglages = maison / "settings.xml";
    ecrire (reglages, "<OvrantSettings bankFolder=\"/new\"/>");

    juce::ChildProcess p;
    ASSERT_TRUE (p.start (juce::StringArray { OVRANT_AIDE_DOSSIERS, maison.dossier().getFullPathName(), "tenir",
                                              tenu.getFullPathName(), libere.getFullPathName(), "3000" },
                          juce::ChildProcess::wantStdOut));

    for (const auto fin = juce::Time::getMillisecondCounter() + 60000;
         p.isRunning() && ! tenu.exists() && juce::Time::getMillisecondCounter() < fin;)
        juce::Thread::sleep (5);

    ASSERT_TRUE (tenu.exists()) << "the helper never took the lock";

    int erreur = 0;
    EXPECT_FALSE (ecrireReglageDans (reglages, "theme", "3", &erreur));
    EXPECT_EQ (erreur, EBUSY);
    EXPECT_FALSE (libere.exists()) << "the helper let go before the write gave up";
    EXPECT_EQ (lire (reglages), "<OvrantSettings bankFolder=\"/new\"/>");

    EXPECT_TRUE (p.waitForProcessToFinish (60000));
    EXPECT_EQ (p.getExitCode(), 0u);
}
