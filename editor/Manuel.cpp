/*
 * Finds the user manual by building a list of folders, trying file names in each, and falling back
 * to a web address. ouvrirManuel chains these steps, each reporting failure by an empty result.
 */
#include "editor/Manuel.h"

#include "platform/Bureau.h"
#include "platform/Langue.h"
#include "platform/Module.h"

#ifndef OVRANT_HOTE_MANUEL
 #define OVRANT_HOTE_MANUEL ""
#endif

juce::Array<juce::File> placesManuel()
{
    // There is no program-files folder here: the only place is beside the module.
    juce::Array<juce::File> places;
    const auto module = plateforme::fichierModule();

    // Without a module path the list stays empty, and trouverManuel then finds nothing.
    if (module != juce::File())
        places.add (module.getSiblingFile ("Manual"));

    return places;
}

juce::File trouverManuel (const juce::Array<juce::File>& places, const juce::String& code)
{
    // For code "fr", the French and then the English file are tried in one folder before the next
    // folder is looked at.
    for (const auto& place : places)
        for (const auto& langue : { code, juce::String ("en") })
            if (const auto f = place.getChildFile ("ovrant-manual-" + langue + ".html"); f.existsAsFile())
                return f;

    return {};
}

juce::String adresseManuelEnLigne()
{
    const juce::String hote (OVRANT_HOTE_MANUEL);
    return hote.isEmpty() ? juce::String() : "https://" + hote + "/manual/ovrant-manual-en.html";
}

void ouvrirManuel()
{
    const auto manuel = trouverManuel (placesManuel(), plateforme::codeLangue());

    if (manuel != juce::File())
        plateforme::ouvrir (manuel);
    else if (const auto adresse = adresseManuelEnLigne(); adresse.isNotEmpty())
        plateforme::ouvrirUri (adresse);
}
