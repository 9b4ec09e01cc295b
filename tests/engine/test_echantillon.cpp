#include <gtest/gtest.h>

#include "commun/CheminsSpeciaux.h"
#include "commun/OutilsMoteur.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

using namespace outils;

namespace
{
// The ramp starts again every 1000 samples, which keeps it within full scale at any length: a
// slope of 0.001 peaks at 0.999.
std::vector<float> rampe (int n, float pente, float depart = 0.0f)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = depart + pente * (float) (i % 1000);
    return v;
}

// A copy of a WAV file with one field of its "fmt " chunk overwritten
// (offset 2: channel count, 16 bits; offset 4: sample rate, 32 bits).
juce::MemoryBlock avecFmt (const juce::MemoryBlock& wav, int decalage, uint32_t valeur, int octets = 4)
{
    juce::MemoryBlock copie (wav);
    auto* o = static_cast<char*> (copie.getData());
    // Starts after the 12-byte RIFF header and tries each byte until the tag matches. Without a
    // match the copy comes back unchanged; its size is the same in either case, which lets callers
    // reuse the original's size.
    for (size_t i = 12; i + 8 < copie.getSize(); ++i)
        if (std::memcmp (o + i, "fmt ", 4) == 0)
        {
            // The offset counts from the chunk's data, 8 bytes past the tag: 4 for the tag, 4 for
            // the chunk size.
            std::memcpy (o + i + 8 + decalage, &valeur, (size_t) octets);
            break;
        }
    return copie;
}

// Runs f on a thread of its own: a call still blocked after the delay ends the
// program with a message, instead of hanging the suite.
bool sansBlocage (const juce::String& nom, std::function<bool()> f)
{
    std::promise<bool> promesse;
    auto resultat = promesse.get_future();
    std::thread fil ([&] { promesse.set_value (f()); });
    if (resultat.wait_for (std::chrono::seconds (30)) != std::future_status::ready)
    {
        std::fprintf (stderr, "%s: the call blocks\n", nom.toRawUTF8());
        // A blocked thread cannot be joined, and destroying a std::thread that is still joinable
        // terminates the program; _Exit leaves at once without running destructors.
        std::_Exit (1);
    }
    // The thread refers to promesse and f by reference, so it must end before this function
    // returns.
    fil.join();
    return resultat.get();
}

// googletest builds a new one for each test, so the counter and the name start afresh. Members die
// in reverse order: the processor goes before the folder.
struct Fixture : ::testing::Test
{
    DossierTemporaire tmp;
    OvrantAudioProcessor p;
};
} // namespace

TEST_F (Fixture, LongueursEtMoyenne)
{
    // gardees is counted at the file's own rate: 4 s at 44100 Hz are 176400 frames, and the rate
    // is expected back unchanged.
    struct Cas { double taux; int images; int canaux; int gardees; };
    const Cas cas[] = {
        { 48000.0, 480000, 2, 192000 }, // 10 s stereo: capped at 4 s
        { 48000.0, 48000, 1, 48000 },   // 1 s: kept whole, not padded
        { 44100.0, 441000, 1, 176400 },
    };
    for (const auto& c : cas)
    {
        std::vector<std::vector<float>> canaux;
        // Each channel gets its own slope, so a reader that kept one channel instead of the mean
        // would be caught.
        for (int k = 0; k < c.canaux; ++k)
            canaux.push_back (rampe (c.images, 0.0005f * (float) (k + 1)));
        const auto f = tmp / "son.wav";
        ASSERT_TRUE (ecrireWav (f, c.taux, canaux));

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const auto lu = lireEchantillon (formats, f);
        ASSERT_NE (lu, nullptr);
        EXPECT_EQ ((int) lu->mono.size(), c.gardees);
        EXPECT_DOUBLE_EQ (lu->frequence, c.taux);
        EXPECT_EQ (lu->chemin, f.getFullPathName());
        for (int j : { 0, 1, 777, c.gardees - 1 })
        {
            // Mean of the channels. For the stereo case at j = 777: (0.3885 + 0.777) / 2 =
            // 0.58275.
            float attendu = 0.0f;
            for (auto& canal : canaux)
                attendu += canal[(size_t) j] / (float) c.canaux;
            EXPECT_FLOAT_EQ (lu->mono[(size_t) j], attendu) << j;
        }

        // The same processor serves all the cases, so the counter is compared with its value just
        // before the load.
        const auto avant = p.generationEchantillon.load();
        ASSERT_TRUE (p.chargerEchantillon (f));
        EXPECT_EQ (p.generationEchantillon.load(), avant + 1);
        EXPECT_EQ (p.etatComplet().getProperty ("sample").toString(), f.getFullPathName());
    }
}

TEST_F (Fixture, CompteurEtNom)
{
    const auto f = tmp / "kick.wav";
    ASSERT_TRUE (ecrireWav (f, 48000.0, { rampe (100, 0.001f) }));
    EXPECT_TRUE (p.chargerEchantillon (f));
    // Loading the same path again still counts as a new sample.
    EXPECT_TRUE (p.chargerEchantillon (f));
    EXPECT_EQ (p.generationEchantillon.load(), 2u);
    EXPECT_EQ (p.nomEchantillon(), "kick.wav");

    p.viderEchantillon();
    EXPECT_EQ (p.generationEchantillon.load(), 3u);
    EXPECT_EQ (p.nomEchantillon(), "");
    // Clearing when nothing is loaded leaves the counter alone.
    p.viderEchantillon();
    EXPECT_EQ (p.generationEchantillon.load(), 3u);
}

TEST_F (Fixture, NomApresLeDernierSeparateur)
{
    // A folder whose name holds a backslash: the name is what follows the last
    // separator of either kind.
    auto dossier = tmp.dossier().getChildFile ("kits\\old");
    // On Linux a backslash is an ordinary character in a name, so this makes a single folder.
    ASSERT_TRUE (dossier.createDirectory());
    const auto f = dossier.getChildFile ("snap.wav");
    ASSERT_TRUE (ecrireWav (f, 48000.0, { rampe (100, 0.001f) }));
    ASSERT_TRUE (p.chargerEchantillon (f));
    EXPECT_EQ (p.nomEchantillon(), "snap.wav");
}

TEST_F (Fixture, FichiersRefusesGardentLePrecedent)
{
    const auto bon = tmp / "bon.wav";
    ASSERT_TRUE (ecrireWav (bon, 48000.0, { rampe (1000, 0.001f) }));
    ASSERT_TRUE (p.chargerEchantillon (bon));
    const auto generation = p.generationEchantillon.load();

    juce::MemoryBlock wav;
    bon.loadFileAsData (wav);

    using E = EchecEchantillon;
    struct Cas { const char* nom; E raison; std::function<void (const juce::File&)> ecrire; };
    const Cas cas[] = {
        { "texte.wav", E::pasAudio, [] (const juce::File& f) { f.replaceWithText ("this is not audio, only text"); } },
        { "texte.flac", E::pasAudio, [] (const juce::File& f) { f.replaceWithText ("fLaC but not really"); } },
        { "texte.mp3", E::pasAudio, [] (const juce::File& f) { f.replaceWithText ("ID3 and nothing else"); } },
        { "seize.wav", E::pasAudio, [&] (const juce::File& f) { f.replaceWithData (wav.getData(), 16); } },
        // replaceWithData with no byte deletes the file.
        { "vide.wav", E::vide, [] (const juce::File& f) { f.create(); } },
        { "sans-image.wav", E::vide, [] (const juce::File& f) { ecrireWav (f, 48000.0, { std::vector<float>() }); } },
        { "extension.xyz", E::pasAudio, [&] (const juce::File& f) { f.replaceWithData (wav.getData(), wav.getSize()); } },
        { "absent.wav", E::illisible, [] (const juce::File&) {} },
        { "ferme.wav", E::illisible, [&] (const juce::File& f) {
              f.replaceWithData (wav.getData(), wav.getSize());
              ::chmod (f.getFullPathName().toRawUTF8(), 0);
          } },
        { "entete.wav", E::pasAudio, [&] (const juce::File& f) { f.replaceWithData (wav.getData(), 20); } },
        { "taux-nul.wav", E::pasAudio, [&] (const juce::File& f) { f.replaceWithData (avecFmt (wav, 4, 0u).getData(), wav.getSize()); } },
        { "sans-canal.wav", E::pasAudio, [&] (const juce::File& f) { f.replaceWithData (avecFmt (wav, 2, 0u, 2).getData(), wav.getSize()); } },
    };

    for (const auto& c : cas)
    {
        const auto f = tmp / c.nom;
        c.ecrire (f);

        // A file without read permission opens all the same for root.
        if (juce::String (c.nom) == "ferme.wav" && ::geteuid() == 0)
            continue;

        E raison = E::aucun;
        EXPECT_FALSE (p.chargerEchantillon (f, &raison)) << c.nom;
        EXPECT_EQ ((int) raison, (int) c.raison) << c.nom;
        EXPECT_EQ (p.nomEchantillon(), "bon.wav") << c.nom;
        EXPECT_EQ (p.generationEchantillon.load(), generation) << c.nom;
    }

    E raison = E::vide;
    EXPECT_TRUE (p.chargerEchantillon (bon, &raison));
    EXPECT_EQ ((int) raison, (int) E::aucun);
}

TEST_F (Fixture, CheminsQuiNeMenentPasAUnFichierOrdinaire)
{
    const auto bon = tmp / "bon.wav";
    ASSERT_TRUE (ecrireWav (bon, 48000.0, { rampe (1000, 0.001f) }));
    ASSERT_TRUE (p.chargerEchantillon (bon));
    const auto generation = p.generationEchantillon.load();

    // Opening a pipe waits for a writer for ever; the FLAC reader spins on a
    // folder; a device never ends.
    const CheminsSpeciaux speciaux (tmp.dossier());
    ASSERT_TRUE (speciaux.tousCrees());
    for (const auto& f : speciaux.liste())
    {
        // Run through sansBlocage because a regression here would wait or spin rather than return
        // false.
        EXPECT_FALSE (sansBlocage (f.getFileName(), [&] { return p.chargerEchantillon (f); })) << f.getFileName();
        EXPECT_EQ (p.nomEchantillon(), "bon.wav") << f.getFileName();
        EXPECT_EQ (p.generationEchantillon.load(), generation) << f.getFileName();
    }

    // A link to a real file is an ordinary way to keep samples.
    const auto lien = tmp / "lien.wav";
    ASSERT_EQ (::symlink (bon.getFullPathName().toRawUTF8(), lien.getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE (p.chargerEchantillon (lien));
    // The name shown is the link's, not that of the file it points to.
    EXPECT_EQ (p.nomEchantillon(), "lien.wav");
}

TEST_F (Fixture, WavTronqueFinitEnSilence)
{
    const auto bon = tmp / "long.wav";
    const auto source = rampe (48000, 0.0005f);
    // Written in 16 bits, so that a mono frame is 2 bytes, which the count of present frames below
    // depends on.
    ASSERT_TRUE (ecrireWav (bon, 48000.0, { source }, 16));
    juce::MemoryBlock wav;
    bon.loadFileAsData (wav);
    const auto tronque = tmp / "tronque.wav";
    tronque.replaceWithData (wav.getData(), wav.getSize() / 3);

    // The header still promises the whole second: what is missing reads as
    // silence, what is there reads as written.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto lu = lireEchantillon (formats, tronque);
    ASSERT_NE (lu, nullptr);
    ASSERT_EQ (lu->mono.size(), source.size());
    // Walks the chunks from byte 12 to find "data": each step skips the 8-byte chunk header plus
    // the size stored in it, little-endian.
    size_t debutDonnees = 12;
    for (auto* o = static_cast<const char*> (wav.getData()); std::memcmp (o + debutDonnees, "data", 4) != 0;)
        debutDonnees += 8 + juce::ByteOrder::littleEndianInt (o + debutDonnees + 4);
    // Whole frames left after the cut. With a plain 44-byte header the file has 96044 bytes, a
    // third is 32014, and (32014 - 44) / 2 gives 15985.
    const size_t presentes = (wav.getSize() / 3 - (debutDonnees + 8)) / 2;
    // Makes sure the cut fell well inside the audio, otherwise the loop below would check little
    // or nothing.
    ASSERT_GT (presentes, 10000u);
    // Stops one frame short of the cut. The tolerance is two steps of 16-bit audio, 2 / 32768.
    for (size_t j = 0; j + 1 < presentes; ++j)
        ASSERT_NEAR (lu->mono[j], source[j], 1.0f / 16384.0f) << j;
    for (size_t j = presentes; j < lu->mono.size(); ++j)
        ASSERT_EQ (lu->mono[j], 0.0f) << j;

    EXPECT_TRUE (p.chargerEchantillon (tronque));
    EXPECT_EQ (p.nomEchantillon(), "tronque.wav");
}

TEST_F (Fixture, SauverPendantLaLectureNeChangeAucunEchantillon)
{
    // Only the sample layer is heard, and a note every few blocks restarts it:
    // a block that lost the sample lock would pause it and shift what follows.
    std::vector<float> bruit (96000);
    // Noise rather than a ramp or a tone: neighbouring samples differ, so even a shift of one
    // sample shows. The fixed seed keeps the file the same on each run.
    juce::Random alea (3);
    for (auto& v : bruit)
        v = alea.nextFloat() - 0.5f;
    const auto f = tmp / "bruit.wav";
    ASSERT_TRUE (ecrireWav (f, 48000.0, { bruit }));

    OvrantAudioProcessor reference;
    std::vector<Evenement> notes;
    // 4000 samples are 62.5 blocks of 64, so notes fall in turn at the start and in the middle of
    // a block.
    for (int i = 0; i < 96000; i += 4000)
        notes.push_back (note (i));
    // Both processors get the same file, settings and block size; the saves are then the only
    // difference between the two renders.
    for (auto* q : { &reference, &p })
    {
        ASSERT_TRUE (q->chargerEchantillon (f));
        sansEffets (*q);
        regler (*q, "clicOn", 0.0f);
        regler (*q, "kickOn", 0.0f);
        q->prepareToPlay (48000.0, 64);
    }
    const auto attendu = rendre (reference, 96000, 64, notes);

    std::atomic<bool> fini { false }, parti { false };
    std::atomic<int> tours { 0 };
    std::thread hote ([&] {
        while (! fini)
        {
            juce::MemoryBlock m;
            p.getStateInformation (m);
            if (p.nomEchantillon() != "bruit.wav" || m.getSize() < 9)
                ADD_FAILURE() << "state or name lost";
            // Counted before parti is raised, so the render starts with at least one save done.
            ++tours;
            parti = true;
        }
    });
    while (! parti)
        std::this_thread::yield();
    // Every hundred blocks the render waits for one more save, so that saves
    // are spread over the whole render however slow the machine is.
    int vues = 0;
    const auto obtenu = rendre (p, 96000, 64, notes, [&] (int debut) {
        // 6400 samples are 100 blocks of 64, which makes 15 waits over the 96000 samples.
        if (debut % 6400 != 0)
            return;
        // The deadline keeps a saving thread that is stuck from hanging the render too.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (tours.load() <= vues && std::chrono::steady_clock::now() < limite)
            std::this_thread::yield();
        vues = tours.load();
    });
    fini = true;
    hote.join();

    // The waits alone bring at least 15 saves unless a deadline ran out; fewer would mean the
    // render met too little contention to prove anything.
    EXPECT_GT (tours.load(), 10);
    // Two silent renders would also be equal, so the sound must be there before the exact
    // comparison counts.
    EXPECT_GT (crete (obtenu), 0.1f);
    EXPECT_EQ (obtenu, attendu);
}

TEST_F (Fixture, EchantillonsNonFinisDeviennentZero)
{
    {
        std::vector<float> v { 0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), -0.5f };
        const auto f = tmp / "nan1.wav";
        ASSERT_TRUE (ecrireWav (f, 48000.0, { v, std::vector<float> (5, 0.25f) }));
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const auto lu = lireEchantillon (formats, f);
        ASSERT_NE (lu, nullptr);
        // Bad values become 0 in their own channel before the mean: (0 + 0.25) / 2 = 0.125.
        // Zeroing after the mean would lose the good channel and give 0.
        const float attendus[] = { 0.375f, 0.125f, 0.125f, 0.125f, -0.125f };
        for (size_t j = 0; j < 5; ++j)
            EXPECT_FLOAT_EQ (lu->mono[j], attendus[j]) << j;
    }

    // A float file holding NaN and infinities; the sample layer alone is heard
    // (effects off), and every output sample stays finite.
    std::vector<float> v (4800, 0.5f);
    // Every third sample from 0 is NaN, and the infinities at 1 and 2 fill the gap, so the first
    // four samples heard are all bad ones in this channel.
    for (size_t i = 0; i < v.size(); i += 3)
        v[i] = std::numeric_limits<float>::quiet_NaN();
    v[1] = std::numeric_limits<float>::infinity();
    v[2] = -std::numeric_limits<float>::infinity();
    const auto f = tmp / "nan.wav";
    ASSERT_TRUE (ecrireWav (f, 48000.0, { v, std::vector<float> (4800, 0.25f) }));
    ASSERT_TRUE (p.chargerEchantillon (f));

    sansEffets (p);
    for (auto* id : { "clicOn", "kickOn" })
        regler (p, id, 0.0f);
    p.prepareToPlay (48000.0, 256);
    const auto sortie = rendre (p, 4096, 256, { note (0) });
    bool finis = true;
    for (float s : sortie)
        finis = finis && std::isfinite (s);
    EXPECT_TRUE (finis);
    // Silence is finite too; this shows that the layer really played.
    EXPECT_GT (crete (sortie), 0.01f);
}

TEST_F (Fixture, UnFichierSansAudioNeRemplacePasLEchantillon)
{
    // A file that holds no frame is no sample: the previous one stays, and so
    // does what a state restore names.
    const auto bon = tmp / "bon.wav";
    ASSERT_TRUE (ecrireWav (bon, 48000.0, { rampe (1000, 0.001f) }));
    ASSERT_TRUE (p.chargerEchantillon (bon));
    const auto f = tmp / "vide.wav";
    ASSERT_TRUE (ecrireWav (f, 48000.0, { std::vector<float>() }));
    EXPECT_FALSE (p.chargerEchantillon (f));
    EXPECT_EQ (p.nomEchantillon(), "bon.wav");
    EXPECT_EQ (p.cheminEchantillon(), bon.getFullPathName());

    p.viderEchantillon();
    EXPECT_FALSE (p.chargerEchantillon (f));
    EXPECT_EQ (p.nomEchantillon(), "");
    EXPECT_EQ (p.cheminEchantillon(), "");

    // A state or a preset that names it keeps the path for the next save,
    // and names no sample.
    auto arbre = p.etatComplet();
    arbre.setProperty ("sample", f.getFullPathName(), nullptr);
    ASSERT_TRUE (p.appliquerEtat (arbre));
    EXPECT_EQ (p.nomEchantillon(), "");
    EXPECT_EQ (p.etatComplet().getProperty ("sample").toString(), f.getFullPathName());
}
