// Entry point of every test program: GoogleTest inside an initialised JUCE
// (message manager and desktop exist; the message loop is not running).
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The host tests load the plug-in as a host does, without the shared code.
#if __has_include("presets/VerrouDonnees.h")
 #include "commun/VerrouIsole.h"
 #define OVRANT_VERROU_ISOLE 1
#endif

int main (int argc, char** argv)
{
#if OVRANT_VERROU_ISOLE
    const VerrouIsole verrouIsole;
#endif
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
