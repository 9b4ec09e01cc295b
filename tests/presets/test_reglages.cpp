/*
 * Exercises lireReglage and ecrireReglage on a real settings.xml, whose root attributes are the
 * keys. A read goes to the file each time and falls back to the caller's default; a write reads
 * the file again, changes one attribute and replaces the whole file. Text that cannot be parsed is
 * first kept as settings.xml.bad, and the write fails if that copy cannot be made. The fixture
 * deletes the entire data folder before and after each test, so the run must point it at a folder
 * that holds nothing of value.
 */
#include <gtest/gtest.h>

#include "outils.h"
#include "presets/Dossiers.h"
#include "presets/Reglages.h"

namespace
{
    class Reglages : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            dossierDonnees().deleteRecursively();
            // A fatal failure in SetUp makes the framework skip the test body, so no test runs on
            // settings left by another.
            ASSERT_FALSE (fichier.exists());
        }

        void TearDown() override { dossierDonnees().deleteRecursively(); }

        // Parses the file anew at each call, independently of lireReglage. The result is null when
        // the text is not valid XML, hence the null checks in the tests.
        std::unique_ptr<juce::XmlElement> racine() const { return juce::XmlDocument::parse (lire (fichier)); }

        // Must stay declared before copieAbimee, which is derived from it.
        const juce::File fichier = fichierReglages();
        const juce::File copieAbimee = fichier.getSiblingFile ("settings.xml.bad");
    };
}

TEST_F (Reglages, LeFichierEstDansLeDossierDeDonnees)
{
    EXPECT_EQ (fichier, dossierDonnees().getChildFile ("settings.xml"));
    EXPECT_EQ (fichierLayout(), dossierDonnees().getChildFile ("layout.json"));
}

TEST_F (Reglages, SansFichierChaqueLectureDonneSonDefautEtLaPremiereEcritureCreeLeDossier)
{
    EXPECT_EQ (lireReglage ("scale", "1"), "1");
    EXPECT_EQ (lireReglage ("hintMode", "off"), "off");
    EXPECT_EQ (lireReglage ("bankFolder", {}), "");
    EXPECT_FALSE (dossierDonnees().exists()) << "reading creates nothing";

    EXPECT_TRUE (ecrireReglage ("theme", "3"));

    const auto texte = lire (fichier);
    EXPECT_TRUE (texte.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << texte;
    const auto xml = racine();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OvrantSettings");
    // One attribute only: the defaults returned by the earlier reads were not stored.
    EXPECT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getStringAttribute ("theme"), "3");
    EXPECT_EQ (xml->getNumChildElements(), 0);
    EXPECT_FALSE (copieAbimee.exists());
}

TEST_F (Reglages, UnAttributVideSeLitVideEtLesClesSontSensiblesALaCasse)
{
    // An attribute that is present but empty counts as a value, so the default is not used.
    // "Theme" does not answer for "theme".
    ecrire (fichier, "<OvrantSettings bankFolder=\"\" hintMode=\"\" Theme=\"5\"/>");

    EXPECT_EQ (lireReglage ("hintMode", "off"), "");
    EXPECT_EQ (lireReglage ("bankFolder", "x"), "");
    EXPECT_EQ (lireReglage ("theme", "0"), "0");
    EXPECT_EQ (lireReglage ("Theme", "0"), "5");
}

TEST_F (Reglages, UneEcritureGardeLaRacineLesAttributsEtLesEnfantsEtrangers)
{
    ecrire (fichier, "<Autre a=\"1\" theme=\"2\"><enfant x=\"y\">texte</enfant></Autre>");

    // A new key is added after the existing attributes, while the second write changes one already
    // there. The order checked below tells the two apart.
    EXPECT_TRUE (ecrireReglage ("background", "4"));
    EXPECT_TRUE (ecrireReglage ("theme", "7"));

    const auto xml = racine();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Autre");
    ASSERT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getAttributeName (0), "a");
    EXPECT_EQ (xml->getAttributeName (1), "theme") << "a key written again keeps its place";
    EXPECT_EQ (xml->getAttributeValue (1), "7");
    EXPECT_EQ (xml->getAttributeName (2), "background");
    const auto* enfant = xml->getChildByName ("enfant");
    ASSERT_NE (enfant, nullptr);
    EXPECT_EQ (enfant->getStringAttribute ("x"), "y");
    EXPECT_EQ (enfant->getAllSubText(), "texte");
    EXPECT_FALSE (copieAbimee.exists());
}

TEST_F (Reglages, RienNestGardeEnMemoireEtChaqueEcritureReecritLeFichier)
{
    ASSERT_TRUE (ecrireReglage ("theme", "3"));
    // Written without an XML declaration on purpose: finding one after the next write proves that
    // the file was written again although the value is the same.
    ecrire (fichier, "<OvrantSettings theme=\"3\" tab=\"1\"/>");
    EXPECT_EQ (lireReglage ("tab", "0"), "1") << "another process's write is seen at the next read";

    ASSERT_TRUE (ecrireReglage ("theme", "3"));
    EXPECT_TRUE (lire (fichier).startsWith ("<?xml")) << "the same value still rewrites the file";
    // The write started from the file as the other process left it, so that process's key
    // survives.
    EXPECT_EQ (lireReglage ("tab", "0"), "1");

    // Only the target is left: the temporary file replaced it.
    EXPECT_EQ (contenu (dossierDonnees()).size(), 1u);
}

TEST_F (Reglages, LesValeursReviennentTellesQuellesEtaientEcrites)
{
    // Raw line breaks and tabs in an attribute are turned into spaces by an XML parser, so these
    // values come back only if they were written as character references. The long one has 5 x 800
    // = 4000 characters.
    const juce::String valeurs[] = {
        "a\"b<c>&d'e", "line\r\nbreak\ttab", juce::String (juce::CharPointer_UTF8 ("K\xc3\xb6nig \xe2\x99\xaa")),
        juce::String::repeatedString ("/long", 800), " padded ", ""
    };

    for (const auto& v : valeurs)
    {
        ASSERT_TRUE (ecrireReglage ("bankFolder", v));
        // The default differs from every value, so the final empty string cannot be mistaken for a
        // missing key.
        EXPECT_EQ (lireReglage ("bankFolder", "default"), v);
    }
}

// The hooks are globals, so a test that sets one has to clear it again or this check fails when it
// runs later in the same process.
TEST_F (Reglages, LesCrochetsSontVidesAuDepart)
{
    EXPECT_FALSE (lectureReglage);
    EXPECT_FALSE (ecritureReglage);
}

//==============================================================================
namespace
{
    struct FichierAbime
    {
        const char* nom;
        // A std::string and not a C string, because the "binaire" row contains a zero byte and
        // needs its length of 7 stated.
        std::string octets;
        const char* themeLu;   // what lireReglage ("theme", "0") gives
        bool garde;            // kept as settings.xml.bad by the next write
    };

    // Each entity holds ten of the one before: 10 characters for a, 100 for b and 10,000,000 for
    // g. The file is tiny, but expanding the attribute would be costly.
    const std::string milliardDeRires =
        "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
        "<OvrantSettings theme=\"&g;\"/>";

    // Deep enough to exhaust the stack of a recursive parser.
    const std::string imbricationProfonde = [] {
        // The theme is readable at the very start, but the 100,000 elements are never closed. The
        // file must count as damaged, and 3 must not be returned.
        std::string t = "<OvrantSettings theme=\"3\">";
        for (int i = 0; i < 100000; ++i)
            t += "<a>";
        return t;
    }();

    // A row is kept aside when it has bytes that do not parse or when it declares a document type.
    // An empty file has nothing to keep, and readable files stay in use even with a foreign root,
    // plain character references (&#55; is "7") or a byte order mark.
    const FichierAbime fichiersAbimes[] = {
        { "vide", "", "0", false },
        { "blancs", " \r\n\t", "0", true },
        { "tronque", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<OvrantSettings theme=\"4\" bankFolder=\"/mnt/b", "0", true },
        { "elementOuvert", "<OvrantSettings theme=\"4\">", "0", true },
        { "pasXml", "theme=4\nscale=1.5\n", "0", true },
        { "binaire", std::string ("\xff\xfe\x00\x01<\x80>", 7), "0", true },
        { "doctypeEtEntite", "<!DOCTYPE s [<!ENTITY t \"9\">]><OvrantSettings theme=\"&t;\"/>", "0", true },
        { "doctypeMinuscule", "<!doctype s><OvrantSettings theme=\"9\"/>", "0", true },
        { "milliardDeRires", milliardDeRires, "0", true },
        { "entiteRecursive", "<!DOCTYPE s [<!ENTITY a \"&a;\">]><OvrantSettings theme=\"&a;\"/>", "0", true },
        { "entiteExterne", "<!DOCTYPE s [<!ENTITY x SYSTEM \"secret.txt\">]><OvrantSettings theme=\"&x;\"/>", "0", true },
        { "dtdExterne", "<!DOCTYPE s SYSTEM \"secret.txt\"><OvrantSettings theme=\"&x;\"/>", "0", true },
        { "entitesOrdinaires", "<OvrantSettings theme=\"&#55;&amp;&lt;\"/>", "7&<", false },
        { "racineEtrangere", "<Autre theme=\"6\"><x/></Autre>", "6", false },
        { "marqueUtf8", "\xef\xbb\xbf<OvrantSettings theme=\"2\"/>", "2", false },
        { "imbricationProfonde", imbricationProfonde, "0", true },
    };
}

TEST_F (Reglages, UnFichierAbimeSeLitParDefautEtEstGardeAvantDEtreRemplace)
{
    for (const auto& cas : fichiersAbimes)
    {
        SCOPED_TRACE (cas.nom);
        dossierDonnees().deleteRecursively();
        // The target of the external entity rows. If one were followed, the theme could read "5"
        // instead of the default.
        ecrire (dossierDonnees().getChildFile ("secret.txt"), "5");
        // JUCE deletes the file when replaceWithData is given zero bytes, so the empty row has to
        // be made with create.
        ASSERT_TRUE (cas.octets.empty() ? fichier.create().wasOk()
                                         : fichier.replaceWithData (cas.octets.data(), cas.octets.size()));

        EXPECT_EQ (lireReglage ("theme", "0"), juce::String (cas.themeLu));

        ASSERT_TRUE (ecrireReglage ("scale", "1.250"));
        EXPECT_EQ (lireReglage ("scale", "1"), "1.250");
        EXPECT_EQ (copieAbimee.existsAsFile(), cas.garde);

        if (cas.garde)
        {
            // Compared as raw bytes, since reading as text could alter the zero byte or the
            // invalid UTF-8.
            juce::MemoryBlock garde;
            copieAbimee.loadFileAsData (garde);
            EXPECT_TRUE (garde == juce::MemoryBlock (cas.octets.data(), cas.octets.size()));
            EXPECT_EQ (racine()->getNumAttributes(), 1) << "a damaged file gives way to one holding the new key";
        }
        else if (cas.octets.empty() == false)
        {
            EXPECT_EQ (lireReglage ("theme", "0"), juce::String (cas.themeLu)) << "a readable file keeps its keys";
        }
    }
}

TEST_F (Reglages, UnDossierALaPlaceDuFichierNeSePerdPas)
{
    // Creates settings.xml as a folder with a file in it. The write must report failure and not
    // clear the folder away to make room.
    ecrire (fichier.getChildFile ("inside.txt"), "keep");

    EXPECT_EQ (lireReglage ("theme", "0"), "0");
    EXPECT_FALSE (ecrireReglage ("theme", "1"));
    EXPECT_EQ (lire (fichier.getChildFile ("inside.txt")), "keep");
}

TEST_F (Reglages, DansUnDossierEnLectureSeuleLEcritureEchoueSansRienPerdre)
{
    ecrire (fichier, "<OvrantSettings theme=\"1\"/>");
    const auto bon = lire (fichier);

    {
        // The inner block limits how long the folder is read-only; the damaged file written after
        // it needs a writable folder again.
        const LectureSeule lectureSeule (dossierDonnees());

        if (! lectureSeule.actif())
            GTEST_SKIP() << "this file system cannot make a folder read-only";

        // The file itself was not made read-only, but a write goes through a temporary file in the
        // same folder, which cannot be created there. Reading still works.
        EXPECT_FALSE (ecrireReglage ("theme", "2"));
        EXPECT_EQ (lire (fichier), bon);
        EXPECT_EQ (lireReglage ("theme", "0"), "1");
    }

    // A damaged file that cannot be kept aside is not replaced.
    ecrire (fichier, "<OvrantSettings theme=");
    const auto abime = lire (fichier);

    {
        // No skip check is needed here: the first block has already shown that the folder can be
        // made read-only.
        const LectureSeule lectureSeule (dossierDonnees());
        EXPECT_FALSE (ecrireReglage ("theme", "2"));
        EXPECT_EQ (lire (fichier), abime);
        // Not even a partial copy may be left, and the damaged text stays where it was for a later
        // attempt.
        EXPECT_FALSE (copieAbimee.exists());
    }
}
