/*
 * Loads JSON in stages: a file is read under a size limit, then one pass over the text checks it
 * before juce::JSON parses it. A failure at any stage gives a void var, which is also what a plain
 * JSON null gives.
 */
#include "editor/JsonSur.h"

#include "platform/LectureBornee.h"

namespace
{
    // Any 18-digit number fits in 64 bits (the signed maximum is about 9.22e18), while 19 digits
    // may not.
    constexpr int chiffresMaximum = 18;

    // Depth and digit runs, outside strings (the parser takes ' and " quotes).
    bool structureAcceptable (const juce::String& texte)
    {
        int profondeur = 0, chiffres = 0;
        juce::juce_wchar guillemet = 0;
        bool echappe = false;

        for (auto p = texte.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (guillemet != 0)
            {
                // An escaped quote must not end the string, or brackets later in it would count as
                // nesting.
                if (echappe)
                    echappe = false;
                else if (c == '\\')
                    echappe = true;
                else if (c == guillemet)
                    guillemet = 0;

                continue;
            }

            // Any other character restarts the count, so 12.345 is a run of two, then one of
            // three.
            chiffres = (c >= '0' && c <= '9') ? chiffres + 1 : 0;

            if (chiffres > chiffresMaximum)
                return false;

            if (c == '"' || c == '\'')
                guillemet = c;
            else if ((c == '{' || c == '[') && ++profondeur > profondeurJsonMaximale)
                return false;
            else if (c == '}' || c == ']')
                --profondeur;
        }

        return true;
    }
}

juce::var lireJsonSur (const juce::String& texte)
{
    if (! structureAcceptable (texte))
        return {};

    juce::var resultat;

    if (juce::JSON::parse (texte, resultat).failed())
        return {};

    return resultat;
}

juce::var lireFichierJsonSur (const juce::File& fichier)
{
    juce::MemoryBlock contenu;

    if (! plateforme::lireFichierBorne (fichier, tailleJsonMaximale, contenu))
        return {};

    return lireJsonSur (juce::String::createStringFromData (contenu.getData(), (int) contenu.getSize()));
}
