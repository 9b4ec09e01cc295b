#pragma once

#include <juce_core/juce_core.h>

namespace plateforme
{
    // The user's two-letter language code in lower case, from the first
    // non-empty of LC_ALL, LC_MESSAGES and LANG; "en" when none names a
    // language. The process locale is left alone.
    juce::String codeLangue();

    // The same rule on given values.
    juce::String codeLangueSelon (const juce::String& lcAll, const juce::String& lcMessages,
                                  const juce::String& lang);
}
