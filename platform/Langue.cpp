/*
 * Finds the user's language from the locale variables. codeLangue reads the environment and passes
 * the three values to codeLangueSelon, which works on its arguments alone.
 */
#include "platform/Langue.h"

#include <cstdlib>

namespace plateforme
{
    namespace
    {
        juce::String variable (const char* nom)
        {
            const char* valeur = std::getenv (nom);
            // An unset variable and an empty one look the same to the caller.
            return valeur != nullptr ? juce::String::fromUTF8 (valeur) : juce::String();
        }

        bool estLettre (juce::juce_wchar c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        }
    }

    juce::String codeLangueSelon (const juce::String& lcAll, const juce::String& lcMessages,
                                  const juce::String& lang)
    {
        juce::String nom;

        // The first non-empty value decides even when it names no language: "C" in LC_ALL gives
        // "en" although LANG says "fr_FR".
        for (const auto* v : { &lcAll, &lcMessages, &lang })
        {
            if (v->isNotEmpty())
            {
                nom = *v;
                break;
            }
        }

        // "de_DE.UTF-8@euro": the language is what comes before the territory,
        // the code set and the modifier.
        const int fin = nom.indexOfAnyOf ("_.@");
        if (fin >= 0)
            nom = nom.substring (0, fin);

        // The length is tested before the two letters are read. "C.UTF-8" has been cut to "C" by
        // now.
        if (nom == "C" || nom == "POSIX" || nom.length() < 2 || ! estLettre (nom[0]) || ! estLettre (nom[1]))
            return "en";

        return nom.substring (0, 2).toLowerCase();
    }

    juce::String codeLangue()
    {
        return codeLangueSelon (variable ("LC_ALL"), variable ("LC_MESSAGES"), variable ("LANG"));
    }
}
