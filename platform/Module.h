#pragma once

#include <juce_core/juce_core.h>

namespace plateforme
{
    // The file of the module that holds this code: the program's executable in
    // the standalone program, the plug-in's shared library inside its bundle.
    // Links are resolved; an empty File when the system does not say.
    juce::File fichierModule();
}
