#pragma once

#include <juce_core/juce_core.h>

namespace plateforme
{
    // The cause of a failed file operation from its errno, as a short English
    // phrase that completes "... because ": "no space is left on the disk".
    juce::String texteErreur (int code);
}
