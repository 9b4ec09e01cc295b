#pragma once

#include <gtest/gtest.h>

#include "commun/DossierTemporaire.h"

#include <cstdlib>

// A HOME of the test program's own for the whole run, so that the data folder,
// the banks and the trash it uses are fresh and never the user's. Registered
// before the first test asks for a folder.
struct MaisonTemporaire : ::testing::Environment
{
    juce::File dossier;

    void SetUp() override
    {
        dossier = creerDossierTemporaire();
        ::setenv ("HOME", dossier.getFullPathName().toRawUTF8(), 1);

        for (const auto* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            ::unsetenv (variable);
    }

    void TearDown() override { dossier.deleteRecursively(); }
};
