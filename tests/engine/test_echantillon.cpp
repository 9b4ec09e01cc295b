#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

using namespace outils;

namespace
{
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
    for (size_t i = 12; i + 8 < copie.getSize(); ++i)
        if (std::memcmp (o + i, "fmt ", 4) == 0)
        {
            std::memcpy (o + i + 8 + decalage, &valeur, (size_t) octets);
            break;
        }
    return copie;
}

struct Fixture : ::testing::Test
{
    DossierTemporaire tmp;
    OvrantAudioProcessor p;
};
} // namespace

TEST_F (Fixture, LongueursEtMoyenne)
{
    struct Cas { double taux; int images; int canaux; int gardees; };
    const Cas cas[] = {
        { 48000.0, 480000, 2, 192000 }, // 10 s stereo: capped at 4 s
        { 48000.0, 48000, 1, 48000 },   // 1 s: kept whole, not padded
        { 44100.0, 441000, 1, 176400 },
    };
    for (const auto& c : cas)
    {
        std::vector<std::vector<float>> canaux;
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
            float attendu = 0.0f;
            for (auto& canal : canaux)
                attendu += canal[(size_t) j] / (float) c.canaux;
            EXPECT_FLOAT_EQ (lu->mono[(size_t) j], attendu) << j;
        }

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
    EXPECT_TRUE (p.chargerEchantillon (f));
    EXPECT_EQ (p.generationEchantillon.load(), 2u);
    EXPECT_EQ (p.nomEchantillon(), "kick.wav");

    p.viderEchantillon();
    EXPECT_EQ (p.generationEchantillon.load(), 3u);
    EXPECT_EQ (p.nomEchantillon(), "");
    p.viderEchantillon();
    EXPECT_EQ (p.generationEchantillon.load(), 3u);
}

TEST_F (Fixture, NomApresLeDernierSeparateur)
{
    // A folder whose name holds a backslash: the name is what follows the last
    // separator of either kind.
    auto dossier = tmp.dossier().getChildFile ("kits\\old");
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

    struct Cas { const char* nom; std::function<void (const juce::File&)> ecrire; };
    const Cas cas[] = {
        { "texte.wav", [] (const juce::File& f) { f.replaceWithText ("this is not audio, only text"); } },
        { "texte.flac", [] (const juce::File& f) { f.replaceWithText ("fLaC but not really"); } },
        { "texte.mp3", [] (const juce::File& f) { f.replaceWithText ("ID3 and nothing else"); } },
        { "vide.wav", [] (const juce::File& f) { f.replaceWithData ("", 0); } },
        { "extension.xyz", [&] (const juce::File& f) { f.replaceWithData (wav.getData(), wav.getSize()); } },
        { "absent.wav", [] (const juce::File&) {} },
        { "entete.wav", [&] (const juce::File& f) { f.replaceWithData (wav.getData(), 20); } },
        { "taux-nul.wav", [&] (const juce::File& f) { f.replaceWithData (avecFmt (wav, 4, 0u).getData(), wav.getSize()); } },
        { "sans-canal.wav", [&] (const juce::File& f) { f.replaceWithData (avecFmt (wav, 2, 0u, 2).getData(), wav.getSize()); } },
    };

    for (const auto& c : cas)
    {
        const auto f = tmp / c.nom;
        c.ecrire (f);
        EXPECT_FALSE (p.chargerEchantillon (f)) << c.nom;
        EXPECT_EQ (p.nomEchantillon(), "bon.wav") << c.nom;
        EXPECT_EQ (p.generationEchantillon.load(), generation) << c.nom;
    }
}

TEST_F (Fixture, WavTronqueSansPlantage)
{
    const auto bon = tmp / "long.wav";
    ASSERT_TRUE (ecrireWav (bon, 48000.0, { rampe (48000, 0.001f) }, 16));
    juce::MemoryBlock wav;
    bon.loadFileAsData (wav);
    const auto tronque = tmp / "tronque.wav";
    tronque.replaceWithData (wav.getData(), wav.getSize() / 3);
    // The header still promises the whole second: what is missing reads as silence.
    EXPECT_TRUE (p.chargerEchantillon (tronque));
    EXPECT_EQ (p.nomEchantillon(), "tronque.wav");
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
        const float attendus[] = { 0.375f, 0.125f, 0.125f, 0.125f, -0.125f };
        for (size_t j = 0; j < 5; ++j)
            EXPECT_FLOAT_EQ (lu->mono[j], attendus[j]) << j;
    }

    // A float file holding NaN and infinities; the sample layer alone is heard
    // (effects off), and every output sample stays finite.
    std::vector<float> v (4800, 0.5f);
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
    EXPECT_GT (crete (sortie), 0.01f);
}

TEST_F (Fixture, EchantillonVideAccepte)
{
    const auto f = tmp / "vide.wav";
    ASSERT_TRUE (ecrireWav (f, 48000.0, { std::vector<float>() }));
    EXPECT_TRUE (p.chargerEchantillon (f));
    EXPECT_EQ (p.nomEchantillon(), "vide.wav");
    p.prepareToPlay (48000.0, 64);
    const auto sortie = rendre (p, 512, 64, { note (0) });
    for (float s : sortie)
        ASSERT_TRUE (std::isfinite (s));
}
