/*
 * Replaces, copies, compares, lists and locks files through direct POSIX calls, so that links,
 * pipes and failing steps are handled explicitly. Both writers fill a file newly made with O_EXCL,
 * sync it and check its close; remplacerFichier then renames it into place, while copierFichier
 * reads it back through memeContenu. A failure travels as an errno, alone or with its path in an
 * EchecFichier, and is recorded before cleanup calls can change it. VerrouFichier keeps state
 * between calls, an open descriptor and an entry count, and each successful entrer needs one
 * sortir from the same thread.
 */
#include "platform/Fichiers.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef RENAME_NOREPLACE
 // For C library headers that lack the flag; the value is the one the Linux kernel uses.
 #define RENAME_NOREPLACE (1 << 0)
#endif

namespace plateforme
{
    namespace
    {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped: of
        // 10000 bytes with 4096 taken, 5904 remain. A call interrupted by a signal is repeated.
        // With taille 0 nothing is written and the result is true.
        bool toutEcrire (int fd, const char* octets, size_t taille)
        {
            while (taille > 0)
            {
                const auto n = ::write (fd, octets, taille);

                if (n < 0 && errno == EINTR)
                    continue;

                if (n <= 0)
                    return false;

                octets += n;
                taille -= (size_t) n;
            }

            return true;
        }

        // The regular file that f leads to (f itself when nothing is there yet),
        // with its mode; false for anything else.
        bool cibleOrdinaire (const juce::File& f, juce::File& cible, mode_t& mode, bool& existe)
        {
            const auto* chemin = f.getFullPathName().toRawUTF8();
            struct stat s;

            if (::lstat (chemin, &s) != 0)
            {
                cible = f;
                existe = false;
                // Nothing at the path is a valid target, a file to be created; mode is then left
                // unset by this function. For other errors, errno is the caller's explanation.
                return errno == ENOENT;
            }

            if (S_ISLNK (s.st_mode))
            {
                // stat replaces the link's own data in s with that of the file it leads to, so the
                // type and mode below are the target's. A dangling link fails here with ENOENT.
                if (::stat (chemin, &s) != 0)
                    return false;

                char* resolu = ::realpath (chemin, nullptr);

                if (resolu == nullptr)
                    return false;

                cible = juce::File (juce::CharPointer_UTF8 (resolu));
                std::free (resolu);
            }
            else
            {
                cible = f;
            }

            existe = true;
            mode = s.st_mode;
            // The calls above succeeded and set no errno, yet the caller reports errno on a false
            // result, so the refusal gets a code here: EISDIR for a folder, EINVAL for a pipe or
            // device.
            errno = S_ISDIR (s.st_mode) ? EISDIR : S_ISREG (s.st_mode) ? 0 : EINVAL;
            return S_ISREG (s.st_mode);
        }
    }

    bool remplacerFichier (const juce::File& f, const void* donnees, size_t taille,
                           const std::function<int (int)>& synchroniser, int* erreur)
    {
        // The errno of the step that failed; a step that fails without one
        // (a test's synchroniser) counts as an input/output error.
        const auto echec = [erreur] (int code) {
            if (erreur != nullptr)
                *erreur = code != 0 ? code : EIO;

            return false;
        };

        const auto synchro = [&synchroniser] (int fd) {
            // Cleared so that a synchroniser that fails without setting errno is not blamed on an
            // older error.
            errno = 0;
            return synchroniser ? synchroniser (fd) : ::fsync (fd);
        };

        if (f.getFullPathName().isEmpty())
            return echec (ENOENT);

        juce::File cible;
        mode_t mode = 0;
        bool existe = false;

        errno = 0;

        if (! cibleOrdinaire (f, cible, mode, existe))
            return echec (errno);

        // Root may write anything: a file without any write bit counts as
        // read-only for everyone.
        if (existe && (mode & 0222) == 0)
            return echec (EACCES);

        // A rename needs write permission on the folder, not on the file it replaces, so without
        // this test a file the user may not write would be replaced all the same.
        if (existe && ::access (cible.getFullPathName().toRawUTF8(), W_OK) != 0)
            return echec (errno);

        // The folder of the resolved target, not of the link: rename works only within one file
        // system, and the link must stay where it is.
        const auto dossier = cible.getParentDirectory();
        juce::File temporaire;
        int fd = -1;

        // O_EXCL makes open fail rather than reuse an existing file. Only such a name clash is
        // worth another random name; any other error would come back, so it ends the attempt at
        // once.
        for (int essai = 0; fd < 0 && essai < 8; ++essai)
        {
            temporaire = nomTemporaireDans (dossier);
            fd = ::open (temporaire.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (fd < 0 && errno != EEXIST)
                return echec (errno);
        }

        if (fd < 0)
            return echec (EEXIST);

        int code = 0;
        // Keeps the errno of the first failed step; later failures, such as a close after a failed
        // write, do not replace it.
        const auto etape = [&code] (bool reussie) {
            if (! reussie && code == 0)
                code = errno != 0 ? errno : EIO;

            return reussie;
        };

        errno = 0;
        // The mode is set only when a file is being replaced; a new one keeps 0666 as narrowed by
        // the umask. The sync comes before the rename, otherwise a crash could leave the new name
        // on a file whose bytes never reached the disk.
        bool ok = etape (! existe || ::fchmod (fd, mode & 07777) == 0)
                  && etape (toutEcrire (fd, static_cast<const char*> (donnees), taille))
                  && etape (synchro (fd) == 0);
        errno = 0;
        // close stands on the left of && so that it runs even after a failed step; the other way
        // round the descriptor would leak. Some file systems report a write error only here.
        ok = etape (::close (fd) == 0) && ok;
        errno = 0;
        ok = ok && etape (std::rename (temporaire.getFullPathName().toRawUTF8(), cible.getFullPathName().toRawUTF8()) == 0);

        if (! ok)
        {
            ::unlink (temporaire.getFullPathName().toRawUTF8());
            return echec (code);
        }

        // The rename itself reaches the disk only with its folder: the file is
        // in place, but a save that may not survive a power cut is a failure.
        const int fdDossier = ::open (dossier.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fdDossier < 0)
            return echec (errno);

        const bool synchronise = synchro (fdDossier) == 0;
        // Saved before close, which may change errno.
        const int codeSynchro = errno;
        ::close (fdDossier);

        return synchronise || echec (codeSynchro);
    }

    namespace
    {
        const char* cheminDe (const juce::File& f)
        {
            // The pointer belongs to f's own string and is valid only while f lives unchanged.
            return f.getFullPathName().toRawUTF8();
        }

        // The default code is errno as it stands at the call, so call this before any cleanup, or
        // save errno and pass it. It returns false in every case, which lets callers end with
        // "return ok || echouer (...)".
        bool echouer (EchecFichier& echec, const juce::File& chemin, int code = errno)
        {
            echec.erreur = code != 0 ? code : EIO;
            echec.chemin = chemin;
            return false;
        }

        // Reads up to taille bytes, fewer only at the end of the file.
        ssize_t lireBloc (int fd, char* octets, size_t taille)
        {
            // Blocks are filled completely because memesOctets compares the two counts: a short
            // read on one side alone would look like a difference.
            size_t lus = 0;

            while (lus < taille)
            {
                const auto n = ::read (fd, octets + lus, taille - lus);

                if (n < 0 && errno == EINTR)
                    continue;

                if (n < 0)
                    return -1;

                if (n == 0)
                    break;

                lus += (size_t) n;
            }

            return (ssize_t) lus;
        }

        // A regular file opened for reading, never through a link and without
        // waiting on a pipe put in its place.
        int ouvrirOrdinaire (const juce::File& f, struct stat& s)
        {
            // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps open
            // from waiting for a pipe's writer. The type is then checked on the descriptor, so it
            // is that of the file actually opened.
            const int fd = ::open (cheminDe (f), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

            if (fd < 0)
                return -1;

            if (::fstat (fd, &s) != 0 || ! S_ISREG (s.st_mode))
            {
                const int code = S_ISDIR (s.st_mode) ? EISDIR : EINVAL;
                ::close (fd);
                // Set after close, which could have changed it.
                errno = code;
                return -1;
            }

            return fd;
        }

        bool memesOctets (int a, int b)
        {
            constexpr size_t taille = 1 << 16;
            std::vector<char> ta (taille), tb (taille);

            for (;;)
            {
                const auto na = lireBloc (a, ta.data(), taille);
                const auto nb = lireBloc (b, tb.data(), taille);

                // The order matters: memcmp runs only once both counts are known to be equal and
                // not negative, as -1 turned into a size_t would be a huge length.
                if (na < 0 || nb < 0 || na != nb || std::memcmp (ta.data(), tb.data(), (size_t) na) != 0)
                    return false;

                // Both files ended together. Two equal files of 100000 bytes take three rounds:
                // 65536, 34464, then 0.
                if (na == 0)
                    return true;
            }
        }

        bool lireLien (const juce::File& f, std::string& cible)
        {
            std::vector<char> tampon (4096);

            for (;;)
            {
                const auto n = ::readlink (cheminDe (f), tampon.data(), tampon.size());

                if (n < 0)
                    return false;

                // readlink cuts a long target without saying so and adds no final zero. A result
                // that fills the buffer may therefore be cut, and is read again with twice the
                // room: 4096 bytes, then 8192.
                if ((size_t) n < tampon.size())
                {
                    cible.assign (tampon.data(), (size_t) n);
                    return true;
                }

                tampon.resize (tampon.size() * 2);
            }
        }
    }

    bool copierFichier (const juce::File& source, const juce::File& cible, EchecFichier& echec)
    {
        struct stat s {};
        const int de = ouvrirOrdinaire (source, s);

        if (de < 0)
            return echouer (echec, source);

        // O_EXCL guarantees that cible was made by this call, which is what allows the unlink
        // below. The mode stays private until fchmod gives the source's bits.
        const int vers = ::open (cheminDe (cible), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (vers < 0)
        {
            // Before close, so that errno is still the one from open.
            echouer (echec, cible);
            ::close (de);
            return false;
        }

        // The first step that fails gives the cause and the path.
        const auto etape = [&echec] (bool reussie, const juce::File& chemin) {
            if (! reussie && echec.erreur == 0)
                echouer (echec, chemin);

            return reussie;
        };

        // A code left from an earlier use of echec would make etape ignore the first failure.
        echec = {};
        std::vector<char> tampon (1 << 16);
        errno = 0;
        // fchmod is not narrowed by the umask, unlike the mode given to open. The mask 0777 leaves
        // out the set-user, set-group and sticky bits.
        bool ok = etape (::fchmod (vers, s.st_mode & 0777) == 0, cible);

        while (ok)
        {
            errno = 0;
            const auto n = lireBloc (de, tampon.data(), tampon.size());

            if (! etape (n >= 0, source) || n == 0)
            {
                // Zero is the normal end and keeps ok true; a negative count is a read failure,
                // already recorded against source.
                ok = n == 0;
                break;
            }

            errno = 0;
            ok = etape (toutEcrire (vers, tampon.data(), (size_t) n), cible);
        }

        errno = 0;
        ok = ok && etape (::fsync (vers) == 0, cible);
        errno = 0;
        ok = etape (::close (vers) == 0, cible) && ok;
        ::close (de);

        // What reached the copy is read back: a short or changed copy fails.
        errno = 0;
        // Differing bytes set no errno, so a failed comparison is then reported as EIO on cible.
        ok = ok && etape (memeContenu (source, cible), cible);

        if (! ok)
            ::unlink (cheminDe (cible));

        return ok;
    }

    bool memeContenu (const juce::File& a, const juce::File& b)
    {
        struct stat sa {}, sb {};

        if (::lstat (cheminDe (a), &sa) != 0 || ::lstat (cheminDe (b), &sb) != 0)
            return false;

        // Links are compared by their text, so two links with different texts leading to one file
        // count as different. A link against a regular file falls to the next test and is false.
        if (S_ISLNK (sa.st_mode) && S_ISLNK (sb.st_mode))
        {
            std::string la, lb;
            return lireLien (a, la) && lireLien (b, lb) && la == lb;
        }

        // Different sizes settle it without opening either file.
        if (! S_ISREG (sa.st_mode) || ! S_ISREG (sb.st_mode) || sa.st_size != sb.st_size)
            return false;

        const int fa = ouvrirOrdinaire (a, sa);
        const int fb = ouvrirOrdinaire (b, sb);
        // ouvrirOrdinaire has refilled sa and sb from the open descriptors, so the sizes are
        // tested again in case a file changed since lstat.
        const bool memes = fa >= 0 && fb >= 0 && sa.st_size == sb.st_size && memesOctets (fa, fb);

        if (fa >= 0) ::close (fa);
        if (fb >= 0) ::close (fb);
        return memes;
    }

    bool synchroniserDossier (const juce::File& dossier, EchecFichier& echec)
    {
        const int fd = ::open (cheminDe (dossier), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fd < 0)
            return echouer (echec, dossier);

        const bool ok = ::fsync (fd) == 0;
        // Saved before close, which may change errno.
        const int code = errno;
        ::close (fd);
        return ok || echouer (echec, dossier, code);
    }

    // Works from the first existing ancestor downwards by recursion. With /a present and /a/b/c
    // asked for, it makes /a/b and syncs /a, then makes /a/b/c and syncs /a/b; crees gains /a/b,
    // then /a/b/c. After a failure, crees still lists what was made.
    bool creerDossiers (const juce::File& dossier, juce::Array<juce::File>& crees, EchecFichier& echec)
    {
        struct stat s {};

        // stat follows links, so a link to a folder is accepted as that folder.
        if (::stat (cheminDe (dossier), &s) == 0)
            return S_ISDIR (s.st_mode) || echouer (echec, dossier, ENOTDIR);

        const auto parent = dossier.getParentDirectory();

        // The root is its own parent, which ends the recursion; errors other than a missing entry
        // would not be cured by making parents.
        if (parent == dossier || errno != ENOENT)
            return echouer (echec, dossier);

        if (! creerDossiers (parent, crees, echec))
            return false;

        if (::mkdir (cheminDe (dossier), 0777) != 0)
            return echouer (echec, dossier);

        crees.add (dossier);
        return synchroniserDossier (parent, echec);
    }

    bool listerDossier (const juce::File& dossier, juce::StringArray& noms, EchecFichier& echec)
    {
        DIR* d = ::opendir (cheminDe (dossier));

        if (d == nullptr)
            return echouer (echec, dossier);

        for (;;)
        {
            // readdir returns null both at the end and on an error; only errno tells them apart,
            // so it must be zero before each call.
            errno = 0;
            const auto* entree = ::readdir (d);

            if (entree == nullptr)
                break;

            const juce::String nom (juce::CharPointer_UTF8 (entree->d_name));

            if (nom != "." && nom != "..")
                noms.add (nom);
        }

        const int code = errno;
        ::closedir (d);
        return code == 0 || echouer (echec, dossier, code);
    }

    bool renommerSansEcraser (const juce::File& source, const juce::File& cible)
    {
        const auto* de = source.getFullPathName().toRawUTF8();
        const auto* vers = cible.getFullPathName().toRawUTF8();

        // The kernel tests and renames in one operation, so a file that appears at cible meanwhile
        // is not overwritten.
        if (::renameat2 (AT_FDCWD, de, AT_FDCWD, vers, RENAME_NOREPLACE) == 0)
            return true;

        // File systems without the no-replace flag: test, then rename.
        if (errno != EINVAL && errno != ENOSYS)
            return false;

        if (existe (cible))
            return false;

        return std::rename (de, vers) == 0;
    }

    juce::File nomTemporaireDans (const juce::File& dossier)
    {
        return dossier.getChildFile ("." + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".tmp");
    }

    bool estNomTemporaire (const juce::String& nom)
    {
        // Drops the dot and ".tmp": ".1a2b.tmp" has 9 characters, and positions 1 to 4 give
        // "1a2b". A 64-bit number has at most 16 hex digits, hence the limit below; a bare ".tmp"
        // leaves no digits and is refused.
        const auto chiffres = nom.substring (1, nom.length() - 4);
        return nom.startsWithChar ('.') && nom.endsWith (".tmp") && chiffres.isNotEmpty() && chiffres.length() <= 16
               && chiffres.containsOnly ("0123456789abcdef");
    }

    bool existe (const juce::File& f)
    {
        struct stat s;
        return ::lstat (f.getFullPathName().toRawUTF8(), &s) == 0;
    }

    bool memeEntree (const juce::File& a, const juce::File& b)
    {
        struct stat sa, sb;
        // Inode numbers are unique only within one device, so both are compared. Two hard links to
        // one file count as the same entry.
        return ::lstat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::lstat (b.getFullPathName().toRawUTF8(), &sb) == 0
               && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }

    bool estFichierOrdinaire (const juce::File& f)
    {
        struct stat s;
        return ::lstat (f.getFullPathName().toRawUTF8(), &s) == 0 && S_ISREG (s.st_mode);
    }

    bool designeFichierOrdinaire (const juce::File& f)
    {
        struct stat s;
        return ::stat (f.getFullPathName().toRawUTF8(), &s) == 0 && S_ISREG (s.st_mode);
    }

    juce::File cheminReel (const juce::File& f)
    {
        juce::StringArray reste;
        auto base = f;

        // Climbs to the nearest existing ancestor and collects the names passed on the way. If
        // only /a exists, /a/x/y gives base /a and reste x, y, put in front one by one to keep
        // their order.
        while (! existe (base) && base.getParentDirectory() != base)
        {
            reste.insert (0, base.getFileName());
            base = base.getParentDirectory();
        }

        char* resolu = ::realpath (base.getFullPathName().toRawUTF8(), nullptr);

        // A dangling link exists for lstat but cannot be resolved; the path then comes back as
        // given.
        if (resolu == nullptr)
            return f;

        auto resultat = juce::File (juce::CharPointer_UTF8 (resolu));
        std::free (resolu);

        for (const auto& nom : reste)
            resultat = resultat.getChildFile (nom);

        return resultat;
    }

    bool estCheminAbsolu (const juce::String& chemin)
    {
        return chemin.startsWithChar ('/');
    }

    namespace
    {
        bool aMoiSeul (const juce::File& dossier)
        {
            struct stat s;
            // Mode 0755 passes, 0775 does not, since the group could write. stat follows links, so
            // a linked folder is judged by its target.
            return dossier.getFullPathName().isNotEmpty() && ::stat (dossier.getFullPathName().toRawUTF8(), &s) == 0
                   && S_ISDIR (s.st_mode) && s.st_uid == ::geteuid() && (s.st_mode & (S_IWGRP | S_IWOTH)) == 0;
        }

        juce::File maisonEnregistree()
        {
            std::vector<char> tampon (16384);
            passwd entree {};
            passwd* trouve = nullptr;

            // A result of 0 with trouve null means that the user has no entry. pw_dir points into
            // tampon, so the path is copied into the File before the buffer goes.
            if (::getpwuid_r (::geteuid(), &entree, tampon.data(), tampon.size(), &trouve) == 0 && trouve != nullptr
                 && trouve->pw_dir != nullptr && trouve->pw_dir[0] == '/')
                return juce::File (juce::CharPointer_UTF8 (trouve->pw_dir));

            return {};
        }
    }

    juce::File dossierPrive()
    {
        // The home of the environment comes last, for a system that records
        // none the process can use.
        for (const auto& maison : { maisonEnregistree(), juce::File::getSpecialLocation (juce::File::userHomeDirectory) })
        {
            if (maison == juce::File())
                continue;

            const auto cache = maison.getChildFile (".cache");
            ::mkdir (cache.getFullPathName().toRawUTF8(), 0700);

            for (const auto& dossier : { cache, maison })
                if (aMoiSeul (dossier))
                    return dossier;
        }

        return {};
    }

    VerrouFichier::VerrouFichier (const juce::File& f) : fichier (f)
    {
    }

    VerrouFichier::~VerrouFichier()
    {
        if (fd >= 0)
            ::close (fd);
    }

    bool VerrouFichier::entrer (int attenteMs)
    {
        // One deadline covers both waits: time spent on the thread lock is taken from the time
        // left for the record lock. With attenteMs at 0 or below, each is still tried once.
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, attenteMs));

        // Another thread of the process that holds it is waited for like
        // another process.
        if (! interne.try_lock_until (fin))
            return false;

        // The recursive mutex let this same thread in again, and the record lock is already held,
        // so only the count goes up.
        if (prises > 0)
        {
            ++prises;
            return true;
        }

        // Every failure past this point must give back the level of interne taken above, or other
        // threads would stay shut out.
        const auto echec = [this] {
            interne.unlock();
            return false;
        };

        if (fichier.getFullPathName().isEmpty())
            return echec();

        if (fd < 0)
        {
            fd = ::open (fichier.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            struct stat s;

            // Checked on the open descriptor, so the file tested is the file locked.
            if (fd >= 0 && (::fstat (fd, &s) != 0 || ! S_ISREG (s.st_mode) || s.st_uid != ::geteuid()))
            {
                ::close (fd);
                fd = -1;
            }

            if (fd < 0)
                return echec();
        }

        // Start and length are zero, which covers the whole file whatever its size. Record locks
        // belong to the process and do not hold back its own threads; interne does that.
        struct flock region {};
        region.l_type = F_WRLCK;
        region.l_whence = SEEK_SET;

        for (;;)
        {
            if (::fcntl (fd, F_SETLK, &region) == 0)
            {
                prises = 1;
                return true;
            }

            if (errno == EINTR)
                continue;

            // Held by another process: try again until the wait is over,
            // often enough to find the gaps between other processes' holds.
            if ((errno != EACCES && errno != EAGAIN) || std::chrono::steady_clock::now() >= fin)
                return echec();

            juce::Thread::sleep (2);
        }
    }

    void VerrouFichier::sortir()
    {
        // Only the owner gets here, so prises is its own to read.
        jassert (prises > 0);

        if (prises == 0)
            return;

        // After two entries the first sortir goes from 2 to 1 and keeps the record lock; the
        // second releases it. That comes before interne.unlock, since a thread let in earlier
        // could lose its new record lock to this release. fd stays open for the next entrer.
        if (--prises == 0)
        {
            struct flock region {};
            region.l_type = F_UNLCK;
            region.l_whence = SEEK_SET;
            ::fcntl (fd, F_SETLK, &region);
        }

        interne.unlock();
    }
}
