// Entry point of the preset programs: GoogleTest inside an initialised JUCE,
// with a HOME of the run's own.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "commun/VerrouIsole.h"

#include "commun/MaisonTemporaire.h"

int main (int argc, char** argv)
{
    const VerrouIsole verrouIsole;
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new MaisonTemporaire);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
