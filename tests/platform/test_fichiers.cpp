// Replacing a file whole: what stands in its place, links, modes, and the
// order in which the new file and its folder reach the disk.
#include <gtest/gtest.h>

#include "commun/CheminsSpeciaux.h"
#include "commun/Enfant.h"
#include "commun/DossierTemporaire.h"
#include "platform/Erreurs.h"
#include "platform/Fichiers.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // Passes the length in bytes, not in characters, as the two differ outside ASCII. With no
    // function given, the callee gets an empty one.
    bool remplacer (const juce::File& f, const juce::String& texte, const std::function<int (int)>& synchroniser = {})
    {
        return plateforme::remplacerFichier (f, texte.toRawUTF8(), texte.getNumBytesAsUTF8(), synchroniser);
    }

    mode_t modeDe (const juce::File& f)
    {
        // lstat describes a link itself and not its target. The zeroed struct makes a failed call
        // return 0. The result includes the file type, so callers that want only the permissions
        // mask it with 0777.
        struct stat s {};
        ::lstat (f.getFullPathName().toRawUTF8(), &s);
        return s.st_mode;
    }

    // The names in a folder, hidden ones included.
    juce::StringArray noms (const juce::File& dossier)
    {
        juce::StringArray r;
        for (const auto& f : dossier.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            r.add (f.getFileName());
        r.sort (false);
        return r;
    }

    // Linux keeps a link to each open file under /proc/self/fd. Read during a sync, it tells which
    // path the descriptor stands for at that moment.
    juce::String cheminDe (int fd)
    {
        return juce::File ("/proc/self/fd/" + juce::String (fd)).getLinkedTarget().getFullPathName();
    }
}

TEST (RemplacerFichier, ToutAutreChoseQuUnFichierOrdinaireResteTelQuel)
{
    const DossierTemporaire temp;
    const CheminsSpeciaux speciaux (temp.dossier());
    ASSERT_TRUE (speciaux.tousCrees());
    // Taken before the attempts, so that a temporary file left by any of them shows up as an extra
    // name.
    const auto avant = noms (temp.dossier());

    for (const auto& f : speciaux.liste())
    {
        SCOPED_TRACE (f.getFileName());
        // The mode holds the type bits, so an equal value also means that a pipe is still a pipe
        // and a link still a link.
        const auto mode = modeDe (f);
        EXPECT_FALSE (remplacer (f, "<x/>"));
        EXPECT_EQ (modeDe (f), mode) << "still a pipe, a folder, a socket or a link";
    }

    EXPECT_EQ (noms (temp.dossier()), avant) << "no temporary file is left";
    EXPECT_FALSE ((temp / "absent").exists()) << "a dangling link makes nothing";
}

TEST (RemplacerFichier, UnFichierEnLectureSeuleNEstPasRemplace)
{
    const DossierTemporaire temp;
    const auto f = temp / "locked.xml";
    ASSERT_TRUE (f.replaceWithText ("old"));
    // A rename needs write access to the folder, not to the file it replaces, so the file's own
    // mode would not stop it: the refusal has to be an explicit check.
    ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0444), 0);

    EXPECT_FALSE (remplacer (f, "new"));
    EXPECT_EQ (f.loadFileAsString(), "old");
    EXPECT_EQ (modeDe (f) & 0777, 0444u);
    EXPECT_EQ (noms (temp.dossier()), juce::StringArray ({ "locked.xml" }));

    // Through a link too.
    ASSERT_TRUE (f.createSymbolicLink (temp / "alias.xml", true));
    EXPECT_FALSE (remplacer (temp / "alias.xml", "new"));
    EXPECT_EQ (f.loadFileAsString(), "old");
}

TEST (RemplacerFichier, UnLienResteEtSaCibleEstReecriteAvecSesDroits)
{
    const DossierTemporaire temp;
    const auto cible = temp / "elsewhere/shared.xml";
    cible.getParentDirectory().createDirectory();
    ASSERT_TRUE (cible.replaceWithText ("old"));
    ASSERT_EQ (::chmod (cible.getFullPathName().toRawUTF8(), 0640), 0);
    const auto lien = temp / "bank/Linked.xml";
    lien.getParentDirectory().createDirectory();
    // A relative target, resolved from "bank". It must read the same afterwards, so the link is
    // neither replaced by a file nor rewritten with a full path.
    ASSERT_EQ (::symlink ("../elsewhere/shared.xml", lien.getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE (remplacer (lien, "new"));

    EXPECT_TRUE (lien.isSymbolicLink());
    EXPECT_EQ (lien.getNativeLinkedTarget(), "../elsewhere/shared.xml");
    EXPECT_EQ (cible.loadFileAsString(), "new");
    // Replacing creates a new file, which would get default permissions; 0640 must be carried over
    // from the old one.
    EXPECT_EQ (modeDe (cible) & 0777, 0640u);
    // Neither the link's folder nor the target's may keep a temporary file.
    EXPECT_EQ (noms (lien.getParentDirectory()), juce::StringArray ({ "Linked.xml" }));
    EXPECT_EQ (noms (cible.getParentDirectory()), juce::StringArray ({ "shared.xml" }));
}

TEST (RemplacerFichier, LeFichierPuisSonDossierSontSynchronises)
{
    const DossierTemporaire temp;
    const auto f = temp / "Kick.xml";
    ASSERT_TRUE (f.replaceWithText ("old"));

    // What each sync saw: the path synced and what the target held then.
    juce::StringArray vus;
    ASSERT_TRUE (remplacer (f, "new", [&] (int fd) {
        // Reading the target from inside the sync shows on which side of the rename each call
        // falls: "old" at the first, "new" at the second.
        vus.add (cheminDe (fd) + " " + f.loadFileAsString());
        return ::fsync (fd);
    }));

    ASSERT_EQ (vus.size(), 2) << vus.joinIntoString ("\n");
    // The new file is a hidden one in the target's own folder. A rename is atomic only within one
    // file system, so it can't be written elsewhere.
    EXPECT_TRUE (vus[0].startsWith (temp.dossier().getFullPathName() + "/.")) << "the new file, before the rename: " << vus[0];
    EXPECT_TRUE (vus[0].endsWith (".tmp old")) << vus[0];
    // The rename is recorded in the folder, so the folder has to be synced after it for the new
    // name to survive a power cut.
    EXPECT_EQ (vus[1], temp.dossier().getFullPathName() + " new") << "the folder, after the rename";

    // A failed sync of the file leaves the old one.
    EXPECT_FALSE (remplacer (f, "newer", [] (int) { return -1; }));
    EXPECT_EQ (f.loadFileAsString(), "new");
    EXPECT_EQ (noms (temp.dossier()), juce::StringArray ({ "Kick.xml" }));
}

TEST (RemplacerFichier, UnEchecDonneSaCauseEtCeluiDuDossierCompte)
{
    const DossierTemporaire temp;
    const auto f = temp / "Kick.xml";
    ASSERT_TRUE (f.replaceWithText ("old"));

    // Returns the success flag and the error together, starting from 0 so that a value left by an
    // earlier call can't pass for this one's.
    const auto ecrire = [&] (const juce::String& texte, const std::function<int (int)>& synchroniser) {
        int erreur = 0;
        const bool fait = plateforme::remplacerFichier (f, texte.toRawUTF8(), texte.getNumBytesAsUTF8(), synchroniser, &erreur);
        return std::make_pair (fait, erreur);
    };

    // The file's sync fails as on a full disk: its errno is the cause.
    const auto plein = ecrire ("new", [] (int) { errno = ENOSPC; return -1; });
    EXPECT_FALSE (plein.first);
    EXPECT_EQ (plein.second, ENOSPC);
    EXPECT_EQ (plateforme::texteErreur (plein.second), "no space is left on the disk");
    EXPECT_EQ (f.loadFileAsString(), "old");

    // Only the folder's sync fails: the file is in place, but not durably.
    int appels = 0;
    // The first call, on the new file, really syncs; the second, on the folder, fails without
    // setting errno, and EIO is expected as the cause.
    const auto dossier = ecrire ("new", [&] (int fd) { return ++appels == 2 ? -1 : ::fsync (fd); });
    EXPECT_FALSE (dossier.first) << "a folder that could not be synced is a failed save";
    EXPECT_EQ (dossier.second, EIO);

    // A read-only file, and something that is not a file.
    ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0444), 0);
    // EACCES must be reported although the folder itself is writable.
    EXPECT_EQ (ecrire ("newer", {}).second, EACCES);
    EXPECT_EQ (plateforme::texteErreur (EACCES), "permission is denied");
    int erreur = 0;
    // A folder can't be replaced by a file; the cause is told apart from a lack of permission.
    EXPECT_FALSE (plateforme::remplacerFichier (temp.dossier(), "x", 1, {}, &erreur));
    EXPECT_EQ (erreur, EISDIR);
}

TEST (RemplacerFichier, UnNomDe255OctetsSEcrit)
{
    const DossierTemporaire temp;

    // The longest names the file system takes, in one-, three- and four-byte characters.
    const juce::String noms255[] = {
        juce::String::repeatedString ("k", 251) + ".xml",
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe9\xbc\x93"), 83) + "ab.xml",
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\xa5\x81"), 62) + "abc.xml",
    };

    for (const auto& nom : noms255)
    {
        // The limit counts bytes: 251 + 4, 83 x 3 + 6 and 62 x 4 + 7 all make 255. A temporary
        // name formed by adding to such a name would be too long, so the temporary file can't
        // simply extend the target's.
        ASSERT_EQ (nom.getNumBytesAsUTF8(), 255u);
        const auto f = temp / nom;
        EXPECT_TRUE (remplacer (f, "<x/>")) << nom;
        EXPECT_EQ (f.loadFileAsString(), "<x/>");
        // The first call found no file and this one finds one; both cases must cope with the long
        // name.
        EXPECT_TRUE (remplacer (f, "<y/>")) << "replacing it too";
        EXPECT_EQ (f.loadFileAsString(), "<y/>");
    }
}

//==============================================================================
namespace
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::MemoryBlock octetsAuHasard (size_t taille)
    {
        juce::MemoryBlock m (taille);
        juce::Random hasard (42);
        hasard.fillBitsRandomly (m.getData(), m.getSize());
        return m;
    }
}

TEST (CopierFichier, UneEcritureRefuseeFaitEchouerLaCopieSansRienLaisser)
{
    const DossierTemporaire temp;
    const auto source = temp / "Big.xml", cible = temp / "copy/Big.xml";
    const auto octets = octetsAuHasard (200000);
    ASSERT_TRUE (source.replaceWithData (octets.getData(), octets.getSize()));
    cible.getParentDirectory().createDirectory();

    // The framework's copy counts what it read: under the limit it reports
    // success over a short file. That is the fault the copy must not have.
    ASSERT_EQ (dansUnEnfant ([&] { return source.copyFileTo (cible) ? 0 : 1; }, 65536), 0);
    ASSERT_LT (cible.getSize(), source.getSize());
    // The short file must go first: copierFichier refuses an existing target, and the next check
    // would then see EEXIST.
    cible.deleteFile();

    // The child's result is 0 for success or else the error number, which brings the cause back to
    // the parent.
    EXPECT_EQ (dansUnEnfant ([&] {
        plateforme::EchecFichier echec;
        return plateforme::copierFichier (source, cible, echec) ? 0 : echec.erreur;
    }, 65536), EFBIG);
    // exists() follows links and is false for a dangling one, so a link left behind has to be
    // asked for separately.
    EXPECT_FALSE (cible.exists() || cible.isSymbolicLink()) << "the short copy is removed";
    EXPECT_EQ (plateforme::texteErreur (EFBIG), "the file would be too large");
}

TEST (CopierFichier, LaCopieEstEntiereGardeSesDroitsEtNEcraseRien)
{
    const DossierTemporaire temp;
    const auto source = temp / "Kick.xml", cible = temp / "Copy.xml";
    // An odd size, so that a copy made in blocks ends on a partial one.
    const auto octets = octetsAuHasard (300001);
    ASSERT_TRUE (source.replaceWithData (octets.getData(), octets.getSize()));
    // The copy ends up read-only like its source, and must still receive all its bytes.
    ASSERT_EQ (::chmod (source.getFullPathName().toRawUTF8(), 0440), 0);

    plateforme::EchecFichier echec;
    ASSERT_TRUE (plateforme::copierFichier (source, cible, echec));
    EXPECT_TRUE (plateforme::memeContenu (source, cible));
    EXPECT_EQ (modeDe (cible) & 0777, 0440u);

    // An existing target, a folder, a link, a pipe or nothing at the source.
    ASSERT_TRUE ((temp / "Other.xml").replaceWithText ("other"));
    EXPECT_FALSE (plateforme::copierFichier (source, temp / "Other.xml", echec));
    EXPECT_EQ (echec.erreur, EEXIST);
    EXPECT_EQ ((temp / "Other.xml").loadFileAsString(), "other");

    (temp / "special").createDirectory();
    // In a folder of its own, so that the special entries don't mix with the copies made in the
    // parent.
    const CheminsSpeciaux speciaux (temp / "special");
    ASSERT_TRUE (speciaux.tousCrees());

    for (const auto& f : speciaux.liste())
    {
        SCOPED_TRACE (f.getFileName());
        const auto vers = temp / ("from-" + f.getFileName());
        EXPECT_FALSE (plateforme::copierFichier (f, vers, echec));
        // The failure names the source, as the fault lies there and not with the target.
        EXPECT_EQ (echec.chemin, f);
        EXPECT_FALSE (vers.exists() || vers.isSymbolicLink());
    }

    // Bytes that differ in the middle, at equal size, are not the same content.
    auto autres = octets;
    // One flipped bit halfway through: neither the sizes nor the two ends of the files give the
    // difference away.
    static_cast<char*> (autres.getData())[150000] ^= 1;
    ASSERT_TRUE ((temp / "Near.xml").replaceWithData (autres.getData(), autres.getSize()));
    EXPECT_FALSE (plateforme::memeContenu (source, temp / "Near.xml"));
}

//==============================================================================
TEST (VerrouFichier, UnAutreFilDuProcessusAttendCommeUnAutreProcessus)
{
    const DossierTemporaire temp;
    plateforme::VerrouFichier verrou (temp / "lock");

    ASSERT_TRUE (verrou.entrer (0));
    // The lock counts its entries per owning thread: this second one raises the count to 2, and
    // two exits are needed before anyone else gets in.
    EXPECT_TRUE (verrou.entrer (0)) << "the thread that holds it takes it again";

    std::atomic<int> autre { -1 };
    // Gives up after 100 ms. The join comes before the result is read, so the thread has finished
    // by then.
    std::thread ([&] { autre = verrou.entrer (100) ? 1 : 0; }).join();
    EXPECT_EQ (autre.load(), 0) << "another thread got the lock its owner holds";

    // Brings the count from 2 to 1, so the other thread must still be refused.
    verrou.sortir();
    std::thread ([&] { autre = verrou.entrer (0) ? 1 : 0; }).join();
    EXPECT_EQ (autre.load(), 0) << "still held once";

    // Released: another thread takes it, and this one waits in turn.
    verrou.sortir();
    // pris tells this thread that the lock is held; relacher tells the other to let it go. They
    // fix the order of steps without relying on timing.
    std::atomic<bool> pris { false }, relacher { false };
    std::thread fil ([&] {
        pris = verrou.entrer (5000);
        while (! relacher)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        // The thread that entered is the one that must leave, as the lock belongs to a thread.
        verrou.sortir();
    });

    while (! pris)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    // The other thread holds the lock until relacher is set, so these 50 ms must run out.
    EXPECT_FALSE (verrou.entrer (50));
    relacher = true;
    // The other thread looks at the flag about once a millisecond, so this call may have to wait a
    // little; the long limit leaves room for a slow machine.
    EXPECT_TRUE (verrou.entrer (5000)) << "taken once the other thread let it go";
    // Joined before the test ends, since the thread uses the lock and both flags by reference.
    fil.join();
    verrou.sortir();
}
