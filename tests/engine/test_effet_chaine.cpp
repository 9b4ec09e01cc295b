// The whole effects chain: the order of the stages for every place of the
// distortion and the EQ, the ceiling under the heaviest settings, and a
// randomised sweep of every parameter to the ends of its range.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"
#include "commun/TableParametres.h"

#include <random>

using namespace outils;

namespace
{
// Runs the voices through the reference stages in the order given by one cell
// of the routing table: E the EQ stage (with its ring), D the distortion, R the
// rumble, M the multiband ring and compressor. The limiter always closes it.
RenduAnneaux selonLaTable (EtagesReference& e, const std::vector<float>& voix, const char* ordre)
{
    RenduAnneaux r;
    for (float x : voix)
    {
        // One sample goes through the whole string before the next begins, each letter taking what
        // the letter before it left in x. With "DERM", x is distorted, equalised, joined by the
        // rumble, then compressed. The terminating zero ends the walk.
        for (const char* c = ordre; *c != 0; ++c)
        {
            switch (*c)
            {
                case 'E':
                    if (e.eqOn)
                        x = e.egaliseur.traiter (x);
                    // Stored after the switch test, so the ring holds the equalised sample, or the
                    // untouched one when eqOn is false.
                    r.anneauEq.push_back (x);
                    break;
                case 'D':
                    if (e.distOn)
                        x = e.distorsion->traiter (x);
                    break;
                case 'R':
                    // The rumble returns only its own signal, which is added to the dry one; the
                    // other stages replace x. The constant second argument is enough because these
                    // settings keep rumDuck at 0.
                    if (e.rumOn)
                        x = x + e.rumble.traiter (x, 0.0f);
                    break;
                case 'M':
                    // Tapped before the compressor, unlike the EQ ring, which is tapped after its
                    // stage.
                    r.anneauMb.push_back (x);
                    if (e.mbOn)
                        x = e.multibande.traiter (x);
                    break;
                default:
                    break;
            }
        }
        r.sortie.push_back (e.limiteur.traiter (x));
    }
    return r;
}

// distPos by row, eqPos by column.
const char* const tableDesPositions[3][4] = {
    { "EDRM", "DERM", "DREM", "DRME" },
    { "REDM", "RDEM", "RDEM", "RDME" },
    { "RMED", "RMDE", "REMD", "RMED" },
};

// Settings under which no two stages commute, with all eight EQ bands taking
// part. The rumble does not duck, so that its output depends on its input alone.
void reglagesDeRoutage (OvrantAudioProcessor& p)
{
    const std::pair<const char*, float> valeurs[] = {
        { "subOn", 1.0f },        { "distType", 1.0f },     { "distDrive", 18.0f },   { "distDyn", 0.5f },
        { "distTone", 8000.0f },  { "distOut", -6.0f },     { "distMix", 0.8f },      { "rumDuck", 0.0f },
        { "rumLevel", 0.0f },     { "rumTime", 40.0f },     { "rumFeedback", 0.7f },  { "eq1Type", 3.0f },
        { "eq2Gain", 9.0f },      { "eq2Q", 2.0f },         { "eq6Type", 2.0f },      { "eq6Gain", 6.0f },
        { "eq8Type", 4.0f },      { "eq3Gain", -4.0f },     { "eq4Type", 5.0f },      { "eq4Q", 8.0f },
        { "eq5Gain", 3.0f },      { "eq5Q", 3.0f },         { "eq7Type", 1.0f },      { "eq7Gain", -3.0f },
        { "mbLowThr", -30.0f },   { "mbMidThr", -30.0f },   { "mbHighThr", -36.0f },
        { "mbLowRatio", 4.0f },   { "mbMidRatio", 4.0f },   { "mbHighRatio", 4.0f },  { "mbMidGain", 3.0f },
        { "limDrive", 6.0f },
    };
    for (auto [id, v] : valeurs)
        regler (p, id, v);
}

// Exact comparison with no tolerance. The sizes must be checked first, because this form of
// std::equal reads b for as many elements as a has. A NaN on either side makes the result false.
bool egaux (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin());
}

// Index of the first sample that differs: {1, 2, 3} against {1, 2, 4} gives 2. When one vector is
// the start of the other, the result is the shorter length.
size_t premiereDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    const auto m = std::mismatch (a.begin(), a.end(), b.begin(), b.end());
    return (size_t) (m.first - a.begin());
}
} // namespace

// Renders each case twice, once through selonLaTable and once through the processor, and asks for
// the same bits in the output and in both rings.
TEST (Chaine, OrdreDesEtagesSelonLesPositions)
{
    struct Cas
    {
        int distPos, eqPos;
        bool distOn = true, eqOn = true, mbOn = true;
    };
    std::vector<Cas> cas;
    // Filled row by row, so cell (d, e) has index 4d + e and the twelve cells take indices 0 to
    // 11. The choice of rate below relies on these coming first.
    for (int d = 0; d < 3; ++d)
        for (int e = 0; e < 4; ++e)
            cas.push_back ({ d, e });
    // The EQ's two distortion places follow the distortion even while it is off;
    // the rings record their tap points whatever is switched off.
    cas.push_back ({ 2, 0, false });
    // Reads "DERM": with D idle, the EQ must still come before the rumble and the multiband.
    cas.push_back ({ 0, 1, false });
    // Reads "RDME": the EQ ring must hold the compressed signal although the EQ is off.
    cas.push_back ({ 1, 3, true, false });
    cas.push_back ({ 2, 2, true, false });
    // Reads "DREM": the multiband ring must hold the equalised signal although the compressor is
    // off.
    cas.push_back ({ 0, 2, true, true, false });

    const int n = 12000, bloc = 128;
    // Sample 6000 is not a multiple of 128: the second note falls 112 samples into block 46, so
    // note timing inside a block is compared too.
    const std::vector<Evenement> notes = { note (0), note (6000, 43, 90) };
    std::vector<std::vector<float>> sortiesDistinctes;

    for (size_t k = 0; k < cas.size(); ++k)
    {
        const auto& c = cas[k];
        // The twelve cells at 48 kHz, the variants at other rates.
        const double taux = k < 12 ? 48000.0 : (k % 2 == 0 ? 96000.0 : 44100.0);
        SCOPED_TRACE (juce::String ("distPos ") + juce::String (c.distPos) + ", eqPos " + juce::String (c.eqPos)
                      + (c.distOn ? "" : ", dist off") + (c.eqOn ? "" : ", eq off") + (c.mbOn ? "" : ", mb off"));
        OvrantAudioProcessor p;
        reglagesDeRoutage (p);
        regler (p, "distPos", (float) c.distPos);
        regler (p, "eqPos", (float) c.eqPos);
        regler (p, "distOn", c.distOn ? 1.0f : 0.0f);
        regler (p, "eqOn", c.eqOn ? 1.0f : 0.0f);
        regler (p, "mbOn", c.mbOn ? 1.0f : 0.0f);

        // The reference takes its settings from p, so every parameter has to be set before this
        // point.
        const auto voix = sourcesDe (p, taux, n, bloc, notes);
        EtagesReference ref;
        ref.preparer (taux);
        ref.regler (p);
        const auto attendu = selonLaTable (ref, voix, tableDesPositions[c.distPos][c.eqPos]);

        p.prepareToPlay (taux, bloc);
        const auto r = rendreAvecAnneaux (p, n, bloc, notes);

        EXPECT_TRUE (egaux (r.sortie, attendu.sortie)) << "output differs at " << premiereDifference (r.sortie, attendu.sortie);
        EXPECT_TRUE (egaux (r.anneauEq, attendu.anneauEq)) << "EQ ring differs at " << premiereDifference (r.anneauEq, attendu.anneauEq);
        EXPECT_TRUE (egaux (r.anneauMb, attendu.anneauMb)) << "MB ring differs at " << premiereDifference (r.anneauMb, attendu.anneauMb);
        // Two silent renders would also compare equal; this makes sure that something was played.
        EXPECT_GT (crete (r.sortie), 0.1f);

        // Only the twelve cells have all three stages on, so the variants, at other rates, stay
        // out of the count below.
        if (c.distOn && c.eqOn && c.mbOn)
            sortiesDistinctes.push_back (r.sortie);
    }

    // The settings make the order audible: the ten distinct orders of the table
    // give ten distinct outputs ("RDEM" and "RMED" stand twice).
    int differentes = 0;
    // Each output is compared with the earlier ones only, so the first of a repeated order counts
    // and the later one does not. Indices 5 and 6 share "RDEM", 8 and 11 share "RMED": 12 - 2 =
    // 10.
    for (size_t i = 0; i < sortiesDistinctes.size(); ++i)
    {
        bool unique = true;
        for (size_t j = 0; j < i; ++j)
            unique = unique && ! egaux (sortiesDistinctes[i], sortiesDistinctes[j]);
        differentes += unique ? 1 : 0;
    }
    EXPECT_EQ (differentes, 10);
}

namespace
{
// Every level, drive and gain at its maximum, with a full-scale sample.
void toutAuMaximum (OvrantAudioProcessor& p)
{
    for (auto* id : { "clicLevel", "echLevel", "kickLevel", "subLevel", "rumLevel", "distOut" })
        regler (p, id, 6.0f);
    for (auto* id : { "mbLowGain", "mbMidGain", "mbHighGain" })
        regler (p, id, 12.0f);
    // The pointer from toRawUTF8 is valid only as long as its string, so it is used within the
    // same call and not stored.
    for (int n = 0; n < 8; ++n)
        regler (p, idBandeEq (n, "Gain").toRawUTF8(), 24.0f);
    const std::pair<const char*, float> autres[] = { { "subOn", 1.0f },       { "subDrive", 1.0f },  { "kickSat", 1.0f },
                                                     { "rumDrive", 24.0f },   { "rumFeedback", 0.95f }, { "distDrive", 36.0f },
                                                     { "limDrive", 24.0f },   { "velSens", 0.0f },   { "rumDuck", 0.0f } };
    for (auto [id, v] : autres)
        regler (p, id, v);
}

// Half a second of noise at 48 kHz in which every sample is +1 or -1, chosen by the parity of a
// draw. The fixed seed gives the same samples on every run.
juce::File echantillonPleineEchelle (const DossierTemporaire& tmp)
{
    std::mt19937 alea (7);
    std::vector<float> v (24000);
    for (auto& x : v)
        x = (alea() % 2) != 0 ? 1.0f : -1.0f;
    const auto f = tmp / "plein.wav";
    ecrireWav (f, 48000.0, { v });
    return f;
}
} // namespace

TEST (Chaine, PlafondTenuAuMaximum)
{
    DossierTemporaire tmp;
    const auto fichier = echantillonPleineEchelle (tmp);
    const float plafonds[] = { -12.0f, -6.0f, -0.3f, 0.0f };
    // Not reset between ceilings: k runs from 0 to 19. As 3 and 4 share no factor, k % 3 and k % 4
    // meet in all twelve pairs of positions by k = 11; k = 7 gives distPos 1 and eqPos 3.
    int k = 0;

    for (float plafond : plafonds)
    {
        for (int courbe = 0; courbe < 5; ++courbe, ++k)
        {
            const double taux = (k % 3 == 0) ? 96000.0 : 44100.0;
            SCOPED_TRACE (juce::String (plafond) + " dB, curve " + juce::String (courbe) + ", " + juce::String (taux));
            OvrantAudioProcessor p;
            toutAuMaximum (p);
            ASSERT_TRUE (p.chargerEchantillon (fichier));
            regler (p, "limCeiling", plafond);
            regler (p, "distType", (float) courbe);
            regler (p, "distPos", (float) (k % 3));
            regler (p, "eqPos", (float) (k % 4));
            p.prepareToPlay (taux, 512);
            const auto v = rendre (p, (int) (taux * 0.4), 512, { note (0), note ((int) (taux * 0.2), 60, 127) });

            // Computed from the value the parameter gives back, not from plafond, since the
            // comparison below allows no rounding error. A ceiling of -6 dB gives about 0.501.
            const float limite = std::pow (10.0f, lire (p, "limCeiling") / 20.0f);
            EXPECT_LE (crete (v), limite);
            // The peak must also come within about 6 dB of the ceiling, so a silent or far too
            // quiet output cannot pass.
            EXPECT_GT (crete (v), 0.5f * limite);
            EXPECT_LT (p.reductionLimiteur.load(), -6.0f);
        }
    }
}

TEST (Chaine, BalayageAleatoireAuxBornes)
{
    DossierTemporaire tmp;
    const auto fichier = echantillonPleineEchelle (tmp);
    std::mt19937 alea (20261221);
    // Gives 0 to n - 1; n must be above zero.
    auto entier = [&alea] (int n) { return (int) (alea() % (unsigned) n); };
    const double taux[] = { 44100.0, 48000.0, 96000.0, 192000.0 };

    // Every stage on; every other parameter at one end of its range or, now and
    // then, anywhere inside it.
    auto tirer = [&] (OvrantAudioProcessor& p) {
        // The draws are used in table order, so adding or moving a parameter changes every later
        // draw, even with the same seed.
        for (const auto& l : tableParametres)
        {
            const juce::String id (l.id);
            if (id.endsWith ("On"))
            {
                regler (p, l.id, 1.0f);
                continue;
            }
            // Four draws in ten give the minimum, four the maximum and two a point on a grid of
            // 1001 steps. In a range of -12 to 12, step 750 gives 6.
            const int tirage = entier (10);
            float v = tirage < 4 ? l.minimum : (tirage < 8 ? l.maximum : l.minimum + (l.maximum - l.minimum) * (float) entier (1001) / 1000.0f);
            // Kinds other than 'R' take whole values: in a range of 0 to 4, step 330 gives 1.32,
            // rounded to 1.
            if (l.genre != 'R')
                v = std::round (v);
            regler (p, l.id, v);
        }
    };

    int echantillons = 0;
    for (int configuration = 0; configuration < 48; ++configuration)
    {
        SCOPED_TRACE (configuration);
        OvrantAudioProcessor p;
        tirer (p);
        if (configuration % 2 == 0)
        {
            ASSERT_TRUE (p.chargerEchantillon (fichier));
        }
        const double t = taux[configuration % 4];
        // 1024 is the largest block announced here, and the sizes drawn below run from 1 to 1024.
        p.prepareToPlay (t, 1024);

        juce::AudioBuffer<float> tampon (2, 1024);
        juce::MidiBuffer midi;
        bool sale = false;
        for (int b = 0; b < 24 && ! sale; ++b)
        {
            const int taille = 1 + entier (1024);
            // The last argument keeps the memory already allocated, which is enough for any size
            // drawn. The contents are not kept, hence the clear that follows.
            tampon.setSize (2, taille, false, false, true);
            tampon.clear();
            midi.clear();
            // The velocity starts at 1 because a note-on with velocity 0 means note-off in MIDI.
            if (b % 4 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, entier (128), (juce::uint8) (1 + entier (127))), entier (taille));
            // Controller 123 is All Notes Off, sent in about one block in sixteen.
            if (entier (16) == 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), entier (taille));
            if (entier (3) == 0)
                tirer (p);
            p.masqueSolo.store (entier (4) == 0 ? (uint32_t) entier (64) : 0u);
            p.bandeEcoute.store (entier (4) == 0 ? entier (8) : -1);

            // Must be read after the possible redraw above, which can move limCeiling: the block
            // is held to the new ceiling from its first sample.
            const float plafond = std::pow (10.0f, lire (p, "limCeiling") / 20.0f);
            // The listen band filters the limited output and can rise above the ceiling, so such
            // blocks are not measured against it; nor are those with bit 5 of the solo mask set.
            const bool plafonne = p.bandeEcoute.load() < 0 && (p.masqueSolo.load() & (1u << 5)) == 0;
            p.processBlock (tampon, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < taille; ++i)
                    if (! propre (tampon.getSample (c, i)))
                    {
                        ADD_FAILURE() << "block " << b << " sample " << i << ": " << tampon.getSample (c, i);
                        // The break leaves only the sample loop; this flag ends the block loop, so
                        // one bad value does not fill the log.
                        sale = true;
                        break;
                    }
            if (plafonne)
            {
                EXPECT_LE (tampon.getMagnitude (0, 0, taille), plafond) << "block " << b;
            }
            echantillons += taille;
        }
    }
    // 48 configurations of 24 blocks averaging about 512 samples make some 590000, so a sweep cut
    // short by a large part fails here.
    EXPECT_GT (echantillons, 200000);
}
