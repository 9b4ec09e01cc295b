/*
 * Checks where the HTML manual is looked for and that the build delivers it. trouverManuel takes a
 * list of places and a language code; placesManuel supplies the folder next to the running module,
 * and an online address may exist besides. The last test compares the delivered copies with the
 * source file.
 */
#include <gtest/gtest.h>

#include "commun/DossierTemporaire.h"
#include "editor/Manuel.h"
#include "platform/Module.h"

#include <unistd.h>

namespace
{
    void poser (const juce::File& f) { f.getParentDirectory().createDirectory(); f.replaceWithText ("<html></html>"); }
}

TEST (Manuel, LaLangueAvantLAnglaisDansChaquePlaceTourATour)
{
    const DossierTemporaire t;
    const auto a = t / "a", b = t / "b";
    const juce::Array<juce::File> places { a, b };

    // Places are tried in order and, within one, the language before English. With English in a
    // and German in b, a German reader gets the English page from a. A folder bearing the manual's
    // name does not count, so the search goes on to b.
    const struct
    {
        const char* nom;
        juce::StringArray fichiers;
        const char* code;
        juce::File attendu;
    } cas[] = {
        { "rien", {}, "de", {} },
        { "anglaisSeulDansLaPremiere", { "a/ovrant-manual-en.html" }, "de", a.getChildFile ("ovrant-manual-en.html") },
        { "allemandSeulDansLaSeconde", { "b/ovrant-manual-de.html" }, "de", b.getChildFile ("ovrant-manual-de.html") },
        { "anglaisDAbordPuisAllemandPlusLoin", { "a/ovrant-manual-en.html", "b/ovrant-manual-de.html" }, "de",
          a.getChildFile ("ovrant-manual-en.html") },
        { "lesDeuxDansLaPremiere", { "a/ovrant-manual-en.html", "a/ovrant-manual-de.html" }, "de",
          a.getChildFile ("ovrant-manual-de.html") },
        { "anglais", { "b/ovrant-manual-en.html" }, "en", b.getChildFile ("ovrant-manual-en.html") },
        { "autreLangueSeule", { "a/ovrant-manual-fr.html" }, "de", {} },
        { "unDossierAuNomDuManuel", { "a/ovrant-manual-de.html/x", "b/ovrant-manual-en.html" }, "de",
          b.getChildFile ("ovrant-manual-en.html") },
    };

    for (const auto& c : cas)
    {
        // Files of the previous case could otherwise be found.
        a.deleteRecursively();
        b.deleteRecursively();

        for (const auto& f : c.fichiers)
            poser (t / f);

        EXPECT_EQ (trouverManuel (places, c.code), c.attendu) << c.nom;
    }
}

TEST (Manuel, LaPlaceEstManualAcoteDuModule)
{
    // A test program is the main program: its module is its executable.
    char chemin[4096] = {};
    // readlink adds no terminator; the zeroed buffer, with one byte held back, supplies it.
    ASSERT_GT (::readlink ("/proc/self/exe", chemin, sizeof (chemin) - 1), 0);
    const juce::File programme (chemin);

    EXPECT_EQ (plateforme::fichierModule(), programme);
    EXPECT_EQ (placesManuel(), juce::Array<juce::File> { programme.getSiblingFile ("Manual") });
}

TEST (Manuel, LaPageEnLigneEstLAnglaiseDuSiteQueLaConstructionNomme)
{
    // Empty unless the build names a host.
    const auto adresse = adresseManuelEnLigne();

    if (adresse.isNotEmpty())
    {
        EXPECT_TRUE (adresse.startsWith ("https://"));
        EXPECT_TRUE (adresse.endsWith ("/manual/ovrant-manual-en.html"));
    }
}

TEST (Manuel, LivreACoteDesDeuxLivrables)
{
    const juce::File source (OVRANT_MANUEL_SOURCE);
    ASSERT_TRUE (source.existsAsFile());

    for (const auto* dossier : { OVRANT_DOSSIER_STANDALONE, OVRANT_DOSSIER_VST3 })
    {
        const auto copie = juce::File (dossier).getChildFile ("Manual/ovrant-manual-en.html");
        EXPECT_TRUE (copie.hasIdenticalContentTo (source)) << copie.getFullPathName();
    }

    // In a VST3 bundle on Linux the module lies in this folder, so the manual copied there is
    // beside it.
    EXPECT_TRUE (juce::File (OVRANT_DOSSIER_VST3).getFullPathName().endsWith ("Ovrant.vst3/Contents/x86_64-linux"));
}
