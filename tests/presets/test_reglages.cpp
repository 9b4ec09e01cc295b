/*
 * Drives the reading and writing of settings, stored as attributes on the root element of one XML
 * file, against real files in the data folder. The first tests fix the plain contract: defaults,
 * kept content, exact values. A table of damaged contents then goes through one read and one write
 * each, and a second table does the same for pipes, devices, links and sockets. Calls that could
 * block run on a helper thread with a time limit. The tests share one folder on disk, so two
 * running at once on it would delete each other's files.
 */
#include <gtest/gtest.h>

#include "outils.h"
#include "platform/Fichiers.h"
#include "presets/Dossiers.h"
#include "presets/Reglages.h"

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace
{
    class Reglages : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Cleared before as well as after: a run that was killed never reached TearDown, and
            // its files would change what the defaults tests see.
            dossierDonnees().deleteRecursively();
            ASSERT_FALSE (fichier.exists());
        }

        void TearDown() override { dossierDonnees().deleteRecursively(); }

        // Parses the file from disk at each call without going through lireReglage, so a write is
        // checked independently of the reader. Null when the text is not XML.
        std::unique_ptr<juce::XmlElement> racine() const { return juce::XmlDocument::parse (lire (fichier)); }

        const juce::File fichier = fichierReglages();
        // Initialised from fichier, so it must stay declared after it.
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
    // One attribute only: the three defaults asked for above were handed back, not stored.
    EXPECT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getStringAttribute ("theme"), "3");
    EXPECT_EQ (xml->getNumChildElements(), 0);
    EXPECT_FALSE (copieAbimee.exists());
}

TEST_F (Reglages, UnAttributVideSeLitVideEtLesClesSontSensiblesALaCasse)
{
    // Two attributes are present but empty, and the third differs from the key "theme" only by its
    // capital.
    ecrire (fichier, "<OvrantSettings bankFolder=\"\" hintMode=\"\" Theme=\"5\"/>");

    // The default stands in for an absent attribute, not for an empty one, so "off" must not
    // appear here.
    EXPECT_EQ (lireReglage ("hintMode", "off"), "");
    EXPECT_EQ (lireReglage ("bankFolder", "x"), "");
    EXPECT_EQ (lireReglage ("theme", "0"), "0");
    EXPECT_EQ (lireReglage ("Theme", "0"), "5");
}

TEST_F (Reglages, UneEcritureGardeLaRacineLesAttributsEtLesEnfantsEtrangers)
{
    // Neither the root's name nor its child belongs to the settings. The two writes below take the
    // attributes from a, theme to a, theme, background: the new key goes to the end, the known one
    // changes in place from 2 to 7.
    ecrire (fichier, "<Autre a=\"1\" theme=\"2\"><enfant x=\"y\">texte</enfant></Autre>");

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
    // Written without an XML declaration on purpose: its presence after the next write is what
    // proves that the file was written again although theme was already 3.
    ecrire (fichier, "<OvrantSettings theme=\"3\" tab=\"1\"/>");
    EXPECT_EQ (lireReglage ("tab", "0"), "1") << "another process's write is seen at the next read";

    ASSERT_TRUE (ecrireReglage ("theme", "3"));
    EXPECT_TRUE (lire (fichier).startsWith ("<?xml")) << "the same value still rewrites the file";
    EXPECT_EQ (lireReglage ("tab", "0"), "1");

    // Only the target is left: the temporary file replaced it.
    EXPECT_EQ (contenu (dossierDonnees()).size(), 1u);
}

TEST_F (Reglages, LesValeursReviennentTellesQuellesEtaientEcrites)
{
    // Each value breaks a different shortcut: markup characters need escaping, raw line breaks and
    // tabs in an attribute would be normalised to spaces by an XML parser, the third is multi-byte
    // UTF-8, the fourth is 4000 characters long, and the padded and empty ones must not be trimmed
    // or taken for missing.
    const juce::String valeurs[] = {
        "a\"b<c>&d'e", "line\r\nbreak\ttab", juce::String (juce::CharPointer_UTF8 ("K\xc3\xb6nig \xe2\x99\xaa")),
        juce::String::repeatedString ("/long", 800), " padded ", ""
    };

    for (const auto& v : valeurs)
    {
        ASSERT_TRUE (ecrireReglage ("bankFolder", v));
        // The default equals none of the values, so a lost empty string would come back as
        // "default" and fail.
        EXPECT_EQ (lireReglage ("bankFolder", "default"), v);
    }
}

TEST_F (Reglages, LesCrochetsSontVidesAuDepart)
{
    EXPECT_FALSE (lectureReglage);
    EXPECT_FALSE (ecritureReglage);
}

//==============================================================================
namespace
{
    // One row of damaged or unusual content, with what a read must return and whether the next
    // write must save the old bytes.
    struct FichierAbime
    {
        const char* nom;
        // A std::string and not a C string, because one row holds a zero byte.
        std::string octets;
        const char* themeLu;   // what lireReglage ("theme", "0") gives
        bool garde;            // kept as settings.xml.bad by the next write
    };

    // Each entity repeats the one before ten times: a is 10 characters, b 100, c 1000, and so on
    // up to g with 10,000,000. A reader that expanded it would build all of that for one
    // attribute.
    const std::string milliardDeRires =
        "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
        "<OvrantSettings theme=\"&g;\"/>";

    // Deep enough to exhaust the stack of a recursive parser.
    const std::string imbricationProfonde = [] {
        std::string t = "<OvrantSettings theme=\"3\">";
        // None of these elements is closed, so the text is also malformed: a reader that survives
        // the depth must still return the default.
        for (int i = 0; i < 100000; ++i)
            t += "<a>";
        return t;
    }();

    // The long strings have to be defined above this table, which copies them during
    // initialisation in order of definition. A row is kept aside when it has bytes that cannot be
    // used; the empty file has nothing to save. A document type alone is enough to refuse a file:
    // doctypeMinuscule carries a plain theme of 9 and still reads as 0. Ordinary entities do work:
    // &#55; is the digit 7, hence "7&<". The binary row gives its length, 7, since construction
    // from a plain literal would stop at the zero byte.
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
        // The external entity rows name this file. If one were resolved, theme would read as 5
        // instead of 0.
        ecrire (dossierDonnees().getChildFile ("secret.txt"), "5");
        // Empty content takes another path because replaceWithData deletes the file when given no
        // bytes, and a missing file is a different case.
        ASSERT_TRUE (cas.octets.empty() ? fichier.create().wasOk()
                                         : fichier.replaceWithData (cas.octets.data(), cas.octets.size()));

        EXPECT_EQ (lireReglage ("theme", "0"), juce::String (cas.themeLu));

        // Writes a key other than theme, so that theme can show afterwards whether the old content
        // survived.
        ASSERT_TRUE (ecrireReglage ("scale", "1.250"));
        EXPECT_EQ (lireReglage ("scale", "1"), "1.250");
        EXPECT_EQ (copieAbimee.existsAsFile(), cas.garde);

        if (cas.garde)
        {
            juce::MemoryBlock garde;
            copieAbimee.loadFileAsData (garde);
            // Compared byte for byte: the copy must be the original data, not a parsed and
            // rewritten form of it.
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
    // Creating a file below settings.xml makes settings.xml itself a folder, with content that a
    // careless replacement would destroy.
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
        // The inner block ends the guard's life, so the folder can be changed again before the
        // damaged file is put in place.
        const LectureSeule lectureSeule (dossierDonnees());

        // GTEST_SKIP returns from the whole test, so the damaged file part is not run either.
        if (! lectureSeule.actif())
            GTEST_SKIP() << "this file system cannot make a folder read-only";

        // The file itself is still writable. It is the folder that refuses, because a write first
        // creates a temporary file there and then replaces the target with it.
        EXPECT_FALSE (ecrireReglage ("theme", "2"));
        EXPECT_EQ (lire (fichier), bon);
        EXPECT_EQ (lireReglage ("theme", "0"), "1");
    }

    // A damaged file that cannot be kept aside is not replaced.
    ecrire (fichier, "<OvrantSettings theme=");
    const auto abime = lire (fichier);

    {
        const LectureSeule lectureSeule (dossierDonnees());
        EXPECT_FALSE (ecrireReglage ("theme", "2"));
        // Setting the damaged file aside comes before replacing it, so when the first step fails
        // the second must not happen.
        EXPECT_EQ (lire (fichier), abime);
        EXPECT_FALSE (copieAbimee.exists());
    }
}

//==============================================================================
namespace
{
    // Runs f on a thread of its own and waits up to a minute for it. When it
    // has not returned, debloquer is called to release it (a pipe's open waits
    // for a writer) before the test fails.
    bool finitAvecLimite (std::function<void()> f, std::function<void()> debloquer = {})
    {
        struct Etat
        {
            std::mutex m;
            std::condition_variable cv;
            bool fini = false;
        };

        // Owned jointly with the thread: if the thread is detached below, it still has a live
        // mutex and flag to use after this function has returned.
        auto etat = std::make_shared<Etat>();
        std::thread fil ([etat, f = std::move (f)] {
            f();
            const std::lock_guard<std::mutex> garde (etat->m);
            etat->fini = true;
            etat->cv.notify_all();
        });

        const auto attendre = [&etat] {
            std::unique_lock<std::mutex> verrou (etat->m);
            // The predicate covers a thread that finished before the wait began as well as
            // spurious wake-ups.
            return etat->cv.wait_for (verrou, std::chrono::seconds (60), [&etat] { return etat->fini; });
        };

        // Kept as the result even if the release below succeeds, since a call that needed
        // releasing did wait and must count as a failure.
        const bool fini = attendre();

        if (! fini && debloquer)
            debloquer();

        // Waits a second minute only when the first ran out. A thread that is still stuck is
        // detached, because destroying a joinable std::thread ends the program.
        if (fini || attendre())
            fil.join();
        else
            fil.detach();

        return fini;
    }

    // Lets a reader blocked in opening the pipe go on, to the end of the file.
    void ouvrirEnEcriture (const juce::File& tube)
    {
        // O_NONBLOCK makes the open fail at once when no reader is there; without it the rescuer
        // would hang in the same way. Closing straight away gives the reader its end of file.
        const int fd = ::open (tube.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close (fd);
    }

    // The bytes this process has read so far, from any file.
    juce::int64 octetsLus()
    {
        // The kernel's rchar counter covers the whole process and includes reads served from
        // cache. A line such as "rchar: 3405" gives 3405. Reading the counter adds a little to the
        // next result, so differences are compared with a wide margin.
        for (const auto& ligne : juce::StringArray::fromLines (juce::File ("/proc/self/io").loadFileAsString()))
            if (ligne.startsWith ("rchar:"))
                return ligne.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

        return -1;
    }

    // What a path is: its file type, and where a link leads.
    juce::String nature (const juce::File& f)
    {
        // lstat describes a link itself, where stat would describe its target and fail on a
        // dangling one.
        struct stat s {};
        if (::lstat (f.getFullPathName().toRawUTF8(), &s) != 0)
            return "nothing";
        // Only the type bits are kept, so permissions do not matter. A link also carries its raw
        // target text, which reveals a link that was pointed elsewhere.
        return juce::String ((int) (s.st_mode & S_IFMT)) + (f.isSymbolicLink() ? " -> " + f.getNativeLinkedTarget() : juce::String());
    }

    struct PasUnFichier
    {
        const char* nom;
        // Puts something at the settings path and returns false if that failed. voisin is a free
        // path beside it, for the cases that need something for a link to lead to.
        std::function<bool (const juce::File& reglages, const juce::File& voisin)> creer;
    };

    // The pipes would block a plain open, and the two devices would feed a reader without end. In
    // the dangling case voisin is deliberately left uncreated.
    const PasUnFichier pasDesFichiers[] = {
        { "pipe", [] (const juce::File& f, const juce::File&) { return ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; } },
        { "link to /dev/zero", [] (const juce::File& f, const juce::File&) { return juce::File ("/dev/zero").createSymbolicLink (f, false); } },
        { "link to /dev/urandom", [] (const juce::File& f, const juce::File&) { return juce::File ("/dev/urandom").createSymbolicLink (f, false); } },
        { "link to a pipe",
          [] (const juce::File& f, const juce::File& voisin) {
              // createSymbolicLink is called on the target and takes the link's path, so this
              // makes f lead to voisin.
              return ::mkfifo (voisin.getFullPathName().toRawUTF8(), 0600) == 0 && voisin.createSymbolicLink (f, false);
          } },
        { "link to a folder",
          [] (const juce::File& f, const juce::File& voisin) { return voisin.createDirectory().wasOk() && voisin.createSymbolicLink (f, false); } },
        { "dangling link", [] (const juce::File& f, const juce::File& voisin) { return voisin.createSymbolicLink (f, false); } },
        { "socket",
          [] (const juce::File& f, const juce::File&) {
              const int prise = ::socket (AF_UNIX, SOCK_STREAM, 0);
              sockaddr_un adresse {};
              adresse.sun_family = AF_UNIX;
              std::snprintf (adresse.sun_path, sizeof (adresse.sun_path), "%s", f.getFullPathName().toRawUTF8());
              // bind is what creates the entry on disk, and it stays there after the descriptor is
              // closed.
              const bool ok = prise >= 0 && ::bind (prise, reinterpret_cast<sockaddr*> (&adresse), sizeof (adresse)) == 0;
              ::close (prise);
              return ok;
          } },
    };
}

TEST_F (Reglages, CeQuiNEstPasUnFichierOrdinaireSeLitParDefautSansAttendreEtResteTelQuel)
{
    for (const auto& cas : pasDesFichiers)
    {
        SCOPED_TRACE (cas.nom);
        dossierDonnees().deleteRecursively();
        dossierDonnees().createDirectory();
        const auto voisin = dossierDonnees().getChildFile ("other");
        ASSERT_TRUE (cas.creer (fichier, voisin));
        // Recorded before any access, to show later that neither the read nor the write replaced
        // the entry.
        const auto avant = nature (fichier);

        juce::String lu;
        EXPECT_TRUE (finitAvecLimite ([&lu] { lu = lireReglage ("theme", "0"); }, [this] { ouvrirEnEcriture (fichier); }))
            << "the read waited";
        EXPECT_EQ (lu, "0");

        // Starts as true so that the check below passes only if the write really returned false.
        bool ecrit = true;
        EXPECT_TRUE (finitAvecLimite ([&ecrit] { ecrit = ecrireReglage ("theme", "3"); }, [this] { ouvrirEnEcriture (fichier); }))
            << "the write waited";
        EXPECT_FALSE (ecrit);
        EXPECT_EQ (nature (fichier), avant);
        EXPECT_FALSE (copieAbimee.exists());
        // In some cases voisin is rightly a pipe or a folder. What must not appear is an ordinary
        // file, which writing through the dangling link would create.
        EXPECT_FALSE (voisin.existsAsFile() && ! voisin.isSymbolicLink() && plateforme::estFichierOrdinaire (voisin))
            << "nothing was made where the link leads";

        // The framework takes a socket for a folder and cannot delete it.
        ::unlink (fichier.getFullPathName().toRawUTF8());
    }
}

TEST_F (Reglages, UnLienVersUnFichierSeLitEtSEcritDansSaCible)
{
    // The target lies outside the data folder, as when settings are kept elsewhere and linked in.
    const auto cible = dossierDonnees().getSiblingFile ("dotfiles/ovrant.xml");
    ecrire (cible, "<OvrantSettings theme=\"5\"/>");
    dossierDonnees().createDirectory();
    ASSERT_TRUE (cible.createSymbolicLink (fichier, false));

    EXPECT_EQ (lireReglage ("theme", "0"), "5");
    EXPECT_TRUE (ecrireReglage ("tab", "1"));
    // Replacing the link's own path would have left an ordinary file here and an outdated target,
    // so the replacement has to happen at the resolved path.
    EXPECT_TRUE (fichier.isSymbolicLink());
    EXPECT_EQ (fichier.getLinkedTarget(), cible);
    EXPECT_EQ (lireReglage ("tab", "0"), "1");
    EXPECT_TRUE (lire (cible).contains ("tab=\"1\""));

    // A damaged target is kept aside beside it, and the link still leads to the new one.
    ecrire (cible, "<OvrantSettings theme=");
    EXPECT_TRUE (ecrireReglage ("theme", "2"));
    EXPECT_TRUE (fichier.isSymbolicLink());
    EXPECT_EQ (lireReglage ("theme", "0"), "2");
    EXPECT_EQ (lire (cible.getSiblingFile ("ovrant.xml.bad")), "<OvrantSettings theme=");
    // Beside the data folder and not in it, so TearDown does not remove it.
    cible.getParentDirectory().deleteRecursively();
}

TEST_F (Reglages, UnFichierEnormeNEstPasLu)
{
    // Sparse: 100 MB that take no room, after a valid element.
    ecrire (fichier, "<OvrantSettings theme=\"5\"/>");
    // The file grows to 104,857,600 bytes, with zeros after the element.
    ASSERT_EQ (::truncate (fichier.getFullPathName().toRawUTF8(), 100 << 20), 0);

    const auto avant = octetsLus();
    ASSERT_GE (avant, 0);
    // The element at the start holds 5, so getting 0 shows that the file was refused and not read
    // in part.
    EXPECT_EQ (lireReglage ("theme", "0"), "0");
    // 4 MB leaves room for reads elsewhere in the process and is still far below the 100 MB of the
    // file.
    EXPECT_LT (octetsLus() - avant, 4 << 20) << "the file was read";

    // A write keeps it aside and starts afresh.
    EXPECT_TRUE (ecrireReglage ("theme", "3"));
    EXPECT_EQ (lireReglage ("theme", "0"), "3");
    EXPECT_EQ (copieAbimee.getSize(), (juce::int64) 100 << 20);
}

TEST_F (Reglages, UnTubeDansLAncienDossierNeBloquePasLeDeplacement)
{
    const DossierTemporaire t;
    const auto ancien = t / "config/Ovrant", donnees = t / "Documents/Ovrant";
    ancien.createDirectory();
    const auto tube = ancien.getChildFile ("settings.xml");
    ASSERT_EQ (::mkfifo (tube.getFullPathName().toRawUTF8(), 0600), 0);
    ecrire (ancien.getChildFile ("layout.json"), "{}");

    // How far the move got decides which path a blocked reader would be waiting on, so the pipe is
    // released at both.
    EXPECT_TRUE (finitAvecLimite ([&] { migrerAncienDossier (ancien, donnees); },
                                  [&] { ouvrirEnEcriture (donnees.getChildFile ("settings.xml")); ouvrirEnEcriture (tube); }));

    EXPECT_EQ (nature (tube), juce::String ((int) S_IFIFO)) << "the pipe stays where it was";
    EXPECT_FALSE (donnees.getChildFile ("settings.xml").exists());
    EXPECT_TRUE (donnees.getChildFile ("layout.json").existsAsFile());

    bool ecrit = false;
    // The path is passed explicitly because this folder is not the one ecrireReglage uses.
    EXPECT_TRUE (finitAvecLimite ([&] { ecrit = ecrireReglageDans (donnees.getChildFile ("settings.xml"), "theme", "1"); },
                                  [&] { ouvrirEnEcriture (donnees.getChildFile ("settings.xml")); }));
    EXPECT_TRUE (ecrit) << "the settings can still be written";
}

//==============================================================================
TEST_F (Reglages, UnEchecDonneSaCauseEtChaqueEcritureEstDiteAuxEcouteurs)
{
    // Records each notification as the key and the error code, with 0 for success.
    struct Ecouteur : EcouteurReglages
    {
        void reglageEcrit (const juce::String& cle, int erreur) override { recus.add (cle + " " + juce::String (erreur)); }
        juce::StringArray recus;
    } ecouteur;

    ajouterEcouteurReglages (&ecouteur);
    EXPECT_TRUE (ecrireReglage ("theme", "2"));

    // A folder in the file's place, then a pipe.
    fichier.deleteFile();
    ASSERT_TRUE (fichier.createDirectory());
    int erreur = 0;
    // Goes straight to a path and returns the cause through the last argument, whereas
    // ecrireReglage below is the call that listeners hear about.
    EXPECT_FALSE (ecrireReglageDans (fichier, "theme", "3", &erreur));
    EXPECT_EQ (erreur, EISDIR);
    EXPECT_FALSE (ecrireReglage ("tab", "1"));

    fichier.deleteRecursively();
    ASSERT_EQ (::mkfifo (fichier.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (ecrireReglageDans (fichier, "theme", "3", &erreur));
    EXPECT_EQ (erreur, EINVAL);
    fichier.deleteFile();

    // Registered by address, so it is removed before the local object goes out of scope.
    retirerEcouteurReglages (&ecouteur);
    EXPECT_TRUE (ecrireReglage ("theme", "4"));
    // Five writes were made and two were heard: theme 2 succeeded, giving "theme 0", and tab met
    // the folder. The two direct writes and the one after removal leave no trace.
    EXPECT_EQ (ecouteur.recus, juce::StringArray (juce::String ("theme 0"), "tab " + juce::String (EISDIR)))
        << "ecrireReglageDans tells no one, and a listener taken off hears nothing";

    // A folder that takes no file.
    ecrire (fichier, "<OvrantSettings theme=\"1\"/>");
    // A local object is destroyed before TearDown runs, so the folder can be deleted by then.
    const LectureSeule lectureSeule (dossierDonnees());

    if (! lectureSeule.actif())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    EXPECT_FALSE (ecrireReglageDans (fichier, "theme", "5", &erreur));
    // Permission bits give EACCES, while an immutable folder gives EPERM.
    EXPECT_TRUE (erreur == EACCES || erreur == EPERM) << erreur;
}
