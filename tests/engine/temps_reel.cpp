// Real-time safety of processBlock: on the audio thread it allocates nothing,
// takes no lock (its one sample try-lock is an atomic, not a mutex) and does no
// file or console I/O. This program replaces the C allocator, the pthread lock
// entry points and the I/O calls, and counts every call made while the calling
// thread is inside processBlock.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

#include <atomic>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <random>
#include <semaphore.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{
// One flag per thread: calls made at the same moment by the other threads are let through
// uncounted. A plain bool needs no set-up, so malloc can read it however early it is called.
thread_local bool surveille = false;
// Shared by all threads and not reset between measurements; surveiller works with differences.
std::atomic<int> allocations { 0 }, verrous { 0 }, entreesSorties { 0 };

// Relaxed order is enough, because the counts guard no other data and the watched thread reads
// back its own additions.
inline void compter (std::atomic<int>& compteur)
{
    if (surveille)
        compteur.fetch_add (1, std::memory_order_relaxed);
}

// RTLD_NEXT skips this program's own definition and finds the library's. An ordinary lookup could
// return the replacement, which would then call itself without end.
template <typename F>
F suivant (const char* nom)
{
    return reinterpret_cast<F> (dlsym (RTLD_NEXT, nom));
}
} // namespace

// C linkage gives these functions the exact names of the library's, so calls from the program and
// its shared libraries are bound to them.
extern "C"
{
// The allocator is reached through glibc's internal names and not through suivant: dlsym may
// itself allocate, and would come back into the function being resolved.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

// The standard library's operator new ends up here as well, so C++ allocations are counted without
// replacing it.
void* malloc (size_t n) { compter (allocations); return __libc_malloc (n); }
void* calloc (size_t n, size_t t) { compter (allocations); return __libc_calloc (n, t); }
void* realloc (void* p, size_t n) { compter (allocations); return __libc_realloc (p, n); }
// Releasing a null pointer does nothing, so it is not counted; any other release counts as much as
// an allocation.
void free (void* p) { if (p != nullptr) compter (allocations); __libc_free (p); }
void* memalign (size_t a, size_t n) { compter (allocations); return __libc_memalign (a, n); }
void* aligned_alloc (size_t a, size_t n) { compter (allocations); return __libc_memalign (a, n); }
// Unlike its neighbours, this call reports failure through its return value.
int posix_memalign (void** p, size_t a, size_t n)
{
    compter (allocations);
    *p = __libc_memalign (a, n);
    return *p != nullptr ? 0 : ENOMEM;
}

// The call is counted before it is passed on, whether or not it would have had to wait. The static
// pointer is looked up at the first call and then kept.
int pthread_mutex_lock (pthread_mutex_t* m)
{
    compter (verrous);
    static auto f = suivant<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    return f (m);
}
// Counted even though it does not wait: the rule tested is that no mutex is touched at all.
int pthread_mutex_trylock (pthread_mutex_t* m)
{
    compter (verrous);
    static auto f = suivant<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
    return f (m);
}
int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    compter (verrous);
    static auto f = suivant<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
    return f (l);
}
int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    compter (verrous);
    static auto f = suivant<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
    return f (l);
}
// Waiting on a condition blocks the thread and takes the mutex again on waking, so it counts as a
// lock.
int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
    compter (verrous);
    static auto f = suivant<int (*) (pthread_cond_t*, pthread_mutex_t*)> ("pthread_cond_wait");
    return f (c, m);
}
// A semaphore can block the caller just as a mutex can, so it shares the same counter.
int sem_wait (sem_t* s)
{
    compter (verrous);
    static auto f = suivant<int (*) (sem_t*)> ("sem_wait");
    return f (s);
}

// read and write go directly to the kernel, so they need no lookup; syscall returns -1 and sets
// errno on failure, as the wrappers do.
ssize_t write (int fd, const void* b, size_t n) { compter (entreesSorties); return syscall (SYS_write, fd, b, n); }
ssize_t read (int fd, void* b, size_t n) { compter (entreesSorties); return syscall (SYS_read, fd, b, n); }
static int ouvrir (const char* chemin, int drapeaux, va_list a)
{
    compter (entreesSorties);
    const int mode = (drapeaux & (O_CREAT | O_TMPFILE)) != 0 ? va_arg (a, int) : 0;
    // AT_FDCWD resolves a relative path from the current directory, as open does.
    return (int) syscall (SYS_openat, AT_FDCWD, chemin, drapeaux, mode);
}
// Variable arguments can't be passed on as they are, so both entry points hand them to ouvrir as a
// va_list.
int open (const char* chemin, int drapeaux, ...)
{
    va_list a;
    va_start (a, drapeaux);
    const int r = ouvrir (chemin, drapeaux, a);
    va_end (a);
    return r;
}
int open64 (const char* chemin, int drapeaux, ...)
{
    va_list a;
    va_start (a, drapeaux);
    const int r = ouvrir (chemin, drapeaux, a);
    va_end (a);
    return r;
}
// Counted here because the library opens the file through internal calls of its own, which do not
// pass through the open above.
FILE* fopen (const char* chemin, const char* mode)
{
    compter (entreesSorties);
    static auto f = suivant<FILE* (*) (const char*, const char*)> ("fopen");
    return f (chemin, mode);
}
FILE* fopen64 (const char* chemin, const char* mode)
{
    compter (entreesSorties);
    static auto f = suivant<FILE* (*) (const char*, const char*)> ("fopen64");
    return f (chemin, mode);
}
}

namespace
{
struct Compte
{
    int allocations, verrous, entreesSorties;
};

// The result is the growth of the counters during f. They are shared, so only one thread may be
// watched at a time: a second one would add its calls to this result.
template <typename F>
Compte surveiller (F&& f)
{
    const Compte avant { allocations.load(), verrous.load(), entreesSorties.load() };
    surveille = true;
    f();
    surveille = false;
    return { allocations.load() - avant.allocations, verrous.load() - avant.verrous,
             entreesSorties.load() - avant.entreesSorties };
}

// A stage that is switched off would not run its code, and its allocations or locks would go
// unseen.
void toutAllumer (OvrantAudioProcessor& p)
{
    for (auto* id : { "clicOn", "echOn", "kickOn", "subOn", "rumOn", "distOn", "mbOn", "eqOn", "limOn", "kickKey", "subOct" })
        outils::regler (p, id, 1.0f);
    outils::regler (p, "distType", 2.0f);
    // Sets eq1Gain to eq8Gain to 3, so that no band is left at a gain of zero.
    for (int n = 1; n <= 8; ++n)
        outils::regler (p, ("eq" + juce::String (n) + "Gain").toRawUTF8(), 3.0f);
}
} // namespace

// Without this check, a replacement that was not in effect would also give zero everywhere, and
// the tests below would pass for nothing.
TEST (TempsReel, LeCompteurVoitCeQuIlDoitVoir)
{
    std::mutex m;
    const auto c = surveiller ([&] {
        auto* v = new std::vector<int> (100);
        delete v;
        const std::lock_guard<std::mutex> verrou (m);
        if (FILE* f = fopen ("/dev/null", "r"))
            fclose (f);
    });
    // The vector object and its storage make two allocations, and their release is counted too.
    // The bounds are minimums because the library may add calls of its own.
    EXPECT_GE (c.allocations, 2);
    EXPECT_GE (c.verrous, 1);
    EXPECT_GE (c.entreesSorties, 1);
}

TEST (TempsReel, ProcessBlockNAlloueNiNeVerrouille)
{
    outils::DossierTemporaire tmp;
    const auto fichiers = { tmp / "a.wav", tmp / "b.wav" };
    int k = 0;
    for (const auto& f : fichiers)
        ASSERT_TRUE (outils::ecrireWav (f, 44100.0 * (k + 1), { std::vector<float> ((size_t) 20000 * (size_t) (k + 1), 0.3f),
                                                                 std::vector<float> ((size_t) 20000 * (size_t) (++k), -0.2f) }));

    // The fixed seed repeats the same draws on each run. The audio threads use it one after the
    // other, each joined before the next starts.
    std::mt19937 alea (1234);
    const double taux[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    const int blocs[] = { 1, 64, 512, 4096 };

    for (double t : taux)
    {
        for (int bloc : blocs)
        {
            SCOPED_TRACE (juce::String (t) + " Hz, " + juce::String (bloc));
            OvrantAudioProcessor p;
            toutAllumer (p);
            p.prepareToPlay (t, bloc);
            p.prepareToPlay (t, bloc); // again, without releaseResources

            std::atomic<bool> fin { false };
            // Swaps samples as fast as it can while the audio runs: a.wav, b.wav, none, and round
            // again. Its own allocations are not counted, since the flag is not set on this
            // thread.
            std::thread echangeur ([&] {
                int i = 0;
                while (! fin.load())
                {
                    if (i % 3 == 2)
                        p.viderEchantillon();
                    else
                        p.chargerEchantillon (i % 3 == 0 ? tmp / "a.wav" : tmp / "b.wav");
                    ++i;
                    std::this_thread::yield();
                }
            });

            Compte total { 0, 0, 0 };
            std::thread audio ([&] {
                juce::AudioBuffer<float> tampon (2, bloc);
                juce::MidiBuffer midi;
                midi.ensureSize (4096);
                const auto& params = p.getParameters();
                // A quarter of a second: at 44100 Hz that is 11025 samples, hence 11025 blocks of
                // 1 or 3 blocks of 4096.
                const int echantillons = (int) (t * 0.25);
                for (int debut = 0; debut < echantillons; debut += bloc)
                {
                    midi.clear();
                    // About one block in eight gets a note, at any position inside it. The
                    // velocity starts at 1, because a note-on with velocity 0 means note-off.
                    if (alea() % 8 == 0)
                        midi.addEvent (juce::MidiMessage::noteOn (1 + (int) (alea() % 16), (int) (alea() % 128),
                                                                  (juce::uint8) (1 + alea() % 127)),
                                       (int) (alea() % (unsigned) bloc));
                    // Controllers 120 and 123 are all sound off and all notes off.
                    if (alea() % 97 == 0)
                        midi.addEvent (juce::MidiMessage::controllerEvent (1 + (int) (alea() % 16), alea() % 2 ? 120 : 123, 0), 0);
                    // setValue takes a normalised value, here from 0 to 1 in steps of 0.001.
                    if (alea() % 5 == 0)
                        params[(int) (alea() % (unsigned) params.size())]->setValue ((float) (alea() % 1001) / 1000.0f);
                    if (alea() % 53 == 0)
                        p.declenchement.store (true);
                    if (alea() % 61 == 0)
                        p.masqueSolo.store ((uint32_t) (alea() % 64));
                    // Draws from -1 to 7.
                    if (alea() % 67 == 0)
                        p.bandeEcoute.store ((int) (alea() % 9) - 1);

                    // Only processBlock is watched; filling the MIDI buffer and changing
                    // parameters stay outside the count.
                    const auto c = surveiller ([&] { p.processBlock (tampon, midi); });
                    total.allocations += c.allocations;
                    total.verrous += c.verrous;
                    total.entreesSorties += c.entreesSorties;
                }
            });
            // The audio thread is joined first, so the swaps go on until its last block. Both
            // threads end before p is destroyed, and the joins make the plain totals readable
            // here.
            audio.join();
            fin.store (true);
            echangeur.join();

            EXPECT_EQ (total.allocations, 0);
            EXPECT_EQ (total.verrous, 0);
            EXPECT_EQ (total.entreesSorties, 0);
        }
    }
}

TEST (TempsReel, LaFinDUneTraineNAlloueNiNeVerrouille)
{
    // The tail ends with every stage put back at rest, inside a block.
    for (const double t : { 44100.0, 192000.0 })
    {
        SCOPED_TRACE (juce::String (t) + " Hz");
        OvrantAudioProcessor p;
        toutAllumer (p);
        p.prepareToPlay (t, 64);

        Compte total { 0, 0, 0 };
        // Counts exact zeros on the left channel across block boundaries; a single other sample
        // brings it back to 0.
        size_t zerosDeSuite = 0;
        int rendus = 0;
        float crete = 0.0f;
        std::thread audio ([&] {
            juce::AudioBuffer<float> tampon (2, 64);
            juce::MidiBuffer midi;
            midi.ensureSize (64);
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);

            // Stops after one second of unbroken zeros, or after 20 seconds at most if the tail
            // does not end.
            for (int debut = 0; debut < (int) (t * 20.0) && zerosDeSuite < (size_t) t; debut += 64)
            {
                const auto c = surveiller ([&] { p.processBlock (tampon, midi); });
                // The note belongs to the first block only; left in the buffer, it would strike
                // again in each block and the tail would not end.
                midi.clear();
                total.allocations += c.allocations;
                total.verrous += c.verrous;
                total.entreesSorties += c.entreesSorties;

                for (int i = 0; i < 64; ++i)
                    zerosDeSuite = tampon.getSample (0, i) == 0.0f ? zerosDeSuite + 1 : 0;

                crete = std::max (crete, tampon.getMagnitude (0, 0, 64));
                rendus = debut + 64;
            }
        });
        audio.join();

        EXPECT_GT (crete, 0.5f) << "the note sounded";
        EXPECT_GE (zerosDeSuite, (size_t) t) << "the tail never ended";
        // More than two seconds were rendered and about one of them is the closing silence, so the
        // sound itself lasted roughly a second or more.
        EXPECT_GT (rendus, (int) (t * 2.0)) << "a tail that lasts";
        EXPECT_EQ (total.allocations, 0);
        EXPECT_EQ (total.verrous, 0);
        EXPECT_EQ (total.entreesSorties, 0);
    }
}
