// Entry point of the preset programs: GoogleTest inside an initialised JUCE,
// with HOME pointing at a fresh folder, so that the data folder, the banks and
// the trash of the run are its own.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "commun/DossierTemporaire.h"

#include <cstdlib>

int main (int argc, char** argv)
{
    const auto maison = creerDossierTemporaire();
    ::setenv ("HOME", maison.getFullPathName().toRawUTF8(), 1);

    for (const auto* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        ::unsetenv (variable);

    ::testing::InitGoogleTest (&argc, argv);
    int resultat = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        resultat = RUN_ALL_TESTS();
    }
    maison.deleteRecursively();
    return resultat;
}
