// Entry point of the tests that open windows and popups: GoogleTest runs
// inside a JUCE application (its windows need one on X11). The tests run
// from initialise(), before the application's message loop, and pump
// messages themselves where they wait for the display.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "commun/VerrouIsole.h"

namespace
{
    class Application : public juce::JUCEApplicationBase
    {
    public:
        const juce::String getApplicationName() override { return "OvrantTestsEcran"; }
        const juce::String getApplicationVersion() override { return "1"; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void anotherInstanceStarted (const juce::String&) override {}
        void suspended() override {}
        void resumed() override {}
        void systemRequestedQuit() override {}
        void unhandledException (const std::exception*, const juce::String&, int) override {}
        void shutdown() override {}

        void initialise (const juce::String&) override
        {
            setApplicationReturnValue (RUN_ALL_TESTS());
            quit();
        }
    };
}

int main (int argc, char** argv)
{
    const VerrouIsole verrouIsole;
    ::testing::InitGoogleTest (&argc, argv);
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new Application(); };
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
