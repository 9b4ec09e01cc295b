// Opening folders and documents, and the trash, without a shell.
#include <gtest/gtest.h>

#include "commun/DossierTemporaire.h"
#include "platform/Bureau.h"

namespace
{
    // Records what would have been launched; nothing starts.
    struct Lanceur
    {
        juce::StringArray uris;
        // What the launcher answers; set to false, it plays a desktop that could not open the
        // address.
        bool reponse = true;

        Lanceur()
        {
            // The hook is global and the lambda holds this object's address, so it has to be taken
            // out again in the destructor: a later call would otherwise write into a dead object.
            plateforme::lanceurUri() = [this] (const juce::String& uri) {
                uris.add (uri);
                return reponse;
            };
        }

        ~Lanceur() { plateforme::lanceurUri() = nullptr; }
    };

    // Looked up from the home folder at each call; it creates nothing, so the tests can check that
    // the trash is absent.
    juce::File corbeille()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
    }
}

TEST (Bureau, UnDossierSOuvreParSonUriSansJamaisEtreInterprete)
{
    const DossierTemporaire temp;
    const Lanceur lanceur;
    // Run by a shell, this name would create "pwned", which the last check looks for. Its spaces
    // and signs must travel escaped in the address.
    const auto piege = temp / "$(touch pwned) ; rm -rf x & `id`";
    ASSERT_TRUE (piege.createDirectory());

    EXPECT_TRUE (plateforme::ouvrir (piege));
    ASSERT_EQ (lanceur.uris.size(), 1);
    const auto uri = lanceur.uris[0];
    EXPECT_TRUE (uri.startsWith ("file:///"));
    EXPECT_FALSE (uri.containsChar (' '));
    EXPECT_EQ (juce::URL::removeEscapeChars (uri.fromFirstOccurrenceOf ("file://", false, false)), piege.getFullPathName());
    EXPECT_FALSE ((temp / "pwned").exists());
}

TEST (Bureau, UnProgrammeEstMontreEtNonLance)
{
    const DossierTemporaire temp;
    const Lanceur lanceur;
    const auto script = temp / "x.sh";
    // If run, the script leaves "x.sh.ran" beside itself, as $0 is its own path.
    ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\ntouch \"$0.ran\"\n"));
    ASSERT_TRUE (script.setExecutePermission (true));

    EXPECT_TRUE (plateforme::ouvrir (script));
    ASSERT_EQ (lanceur.uris.size(), 1);
    EXPECT_TRUE (lanceur.uris[0].startsWith ("file:///"));
    EXPECT_FALSE ((temp / "x.sh.ran").exists());
}

TEST (Bureau, CeQuiNePeutPasSOuvrir)
{
    const DossierTemporaire temp;
    Lanceur lanceur;

    EXPECT_FALSE (plateforme::ouvrir (temp / "absent"));
    EXPECT_FALSE (plateforme::ouvrir (juce::File()));
    // A bare path, a script scheme, a command line, nothing, and a scheme that isn't accepted:
    // each is turned down before the launcher, whose list stays empty.
    for (const auto* uri : { "/bin/sh", "javascript:alert(1)", "sh -c id", "", "ftp://x" })
        EXPECT_FALSE (plateforme::ouvrirUri (uri)) << uri;
    EXPECT_TRUE (lanceur.uris.isEmpty());

    EXPECT_TRUE (plateforme::ouvrirUri ("https://example.org/manual"));
    EXPECT_EQ (lanceur.uris, juce::StringArray ("https://example.org/manual"));

    // The folder exists, so the false result can only come from the launcher's answer.
    lanceur.reponse = false;
    EXPECT_FALSE (plateforme::ouvrir (temp.dossier()));
}

TEST (Bureau, LaCorbeilleGardeDeQuoiRestaurer)
{
    const DossierTemporaire temp;
    const auto fichier = temp / "Kick 1.xml";
    const auto dossier = temp / "Mes kicks";
    ASSERT_TRUE (fichier.replaceWithText ("<Ovrant/>"));
    ASSERT_TRUE (dossier.getChildFile ("a.xml").create());

    // The trash does not exist yet in this HOME.
    EXPECT_FALSE (corbeille().exists());

    for (const auto& f : { fichier, dossier })
    {
        SCOPED_TRACE (f.getFileName());
        ASSERT_TRUE (plateforme::mettreALaCorbeille (f));
        EXPECT_FALSE (f.exists());

        // The whole file name is kept before the suffix, as in "Kick 1.xml.trashinfo". The info
        // file records the original path, and the entry of the same name under "files" holds the
        // data.
        const auto info = corbeille().getChildFile ("info/" + f.getFileName() + ".trashinfo");
        ASSERT_TRUE (info.existsAsFile());
        EXPECT_TRUE (info.loadFileAsString().contains ("[Trash Info]"));
        EXPECT_TRUE (info.loadFileAsString().contains ("Path="));
        EXPECT_TRUE (corbeille().getChildFile ("files/" + f.getFileName()).exists());
    }

    // The content moves whole, for a folder too.
    EXPECT_EQ (corbeille().getChildFile ("files/Kick 1.xml").loadFileAsString(), "<Ovrant/>");
    EXPECT_TRUE (corbeille().getChildFile ("files/Mes kicks/a.xml").existsAsFile());

    EXPECT_FALSE (plateforme::mettreALaCorbeille (temp / "absent"));
    EXPECT_FALSE (plateforme::mettreALaCorbeille (juce::File()));
}

TEST (Bureau, UnRefusDeLaCorbeilleDitPourquoi)
{
    juce::String raison;
    const DossierTemporaire temp;
    EXPECT_FALSE (plateforme::mettreALaCorbeille (temp / "absent", &raison));
    EXPECT_EQ (raison, "it no longer exists");

    // The desktop keeps no trash on a memory file system.
    const juce::File memoire ("/dev/shm");
    // Skipped where there is no such folder, or it can't be written to.
    if (! memoire.isDirectory() || ! memoire.hasWriteAccess())
        GTEST_SKIP() << "no /dev/shm";

    // A random name, because the folder is shared by the whole machine and two runs must not meet.
    const auto f = memoire.getChildFile ("ovrant-corbeille-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    ASSERT_TRUE (f.replaceWithText ("<Ovrant/>"));
    EXPECT_FALSE (plateforme::mettreALaCorbeille (f, &raison));
    EXPECT_EQ (raison, "this disk has no Trash");
    EXPECT_TRUE (f.existsAsFile());
    // It lies outside the temporary folder, so the test removes it itself.
    f.deleteFile();
}
