// Renders the engine's cases to raw float files, and compares two folders of
// such renders: the check that a change to the engine keeps its sound.
//   rendus_moteur render <folder>            every case, one <case>.f32 file each
//   rendus_moteur compare <folder> <reference folder> [threshold dB]
// The comparison prints, for each case, the error energy relative to the
// reference's energy in dB, and fails when one is above the threshold
// (by default -100 dB).
#include "Cas.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace
{
// Seconds of audio per case. rendre works in whole blocks, so a file can be a little longer: at 48
// kHz in blocks of 4096, 192000 samples become 47 blocks, or 192512 samples.
constexpr double secondes = 4.0;

using Reglages = std::vector<std::pair<const char*, float>>;

// A case that plays the regular notes after applying r in order, each value in its parameter's own
// units since regler normalises it. The list r is copied into the lambda, but nom and the ids are
// bare pointers: the caller must keep their strings alive as long as the case.
cas::Cas avecReglages (const char* nom, Reglages r, double taux = 48000.0, int bloc = 128)
{
    return { nom, true, [r] (OvrantAudioProcessor& p) { for (auto [id, v] : r) cas::regler (p, id, v); }, {}, taux, bloc };
}

// An odd-length sample file of a decaying noise burst, written once.
juce::File fichierEchantillon()
{
    // The name is fixed and an existing file is reused as it is, so a change to the noise below
    // takes effect only once the old file is gone.
    const auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ovrant-rendus-echantillon.wav");
    if (! f.existsAsFile())
    {
        // The raw generator with a fixed seed gives the same numbers with any standard library,
        // which the standard distributions do not promise. The modulo maps each draw to -1 to 1 in
        // steps of 0.001.
        std::mt19937 alea (5);
        juce::AudioBuffer<float> b (1, 7001);
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (0, i, (float) ((double) (alea() % 2001) / 1000.0 - 1.0) * std::exp (-i / 2000.0f));
        juce::WavAudioFormat wav;
        // The writer takes over the released stream. It is destroyed at the end of this block,
        // which completes the WAV header before the file is handed out.
        std::unique_ptr<juce::AudioFormatWriter> e (wav.createWriterFor (f.createOutputStream().release(), 44100.0, 1, 32, {}, 0));
        if (e != nullptr)
            e->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    }
    return f;
}

// Builds the list for both render and compare. A case's name is also its file name, so it must be
// unique: a second case of the same name would overwrite the first one's render.
std::vector<cas::Cas> construireRendus()
{
    // A case measured after a prelude times the silence after one note's
    // tail, whose end is cut on purpose: bench/traines_moteur.cpp holds the
    // tails against another commit's.
    std::vector<cas::Cas> liste;
    for (const auto& c : cas::benchmark())
        if (c.prelude == 0.0)
            liste.push_back (c);
    // A copy, not a reference or an iterator: the push_backs below can reallocate liste. The
    // search result is dereferenced directly, so benchmark() must keep a case named "pire" without
    // a prelude.
    const cas::Cas pire = *std::find_if (liste.begin(), liste.end(), [] (const cas::Cas& c) {
        return std::string (c.nom) == "pire";
    });

    // Each curve at each place, driven hard with the follower moving it.
    const char* courbes[5] = { "soft", "tube", "tape", "hard", "fold" };
    // The cases hold c_str() pointers into these strings, so the vector must outlive them and must
    // not reallocate, as a short string's characters can move with it. The blocks below add 36
    // names (15 curves, 6 EQ types, 3 listened bands, 4 solos, 3 rates, 5 block sizes); raise the
    // reserve before going past 64.
    static std::vector<std::string> noms;
    noms.reserve (64);
    for (int c = 0; c < 5; ++c)
        for (int pos = 0; pos < 3; ++pos)
        {
            noms.push_back (std::string ("courbe-") + courbes[c] + "-" + std::to_string (pos));
            liste.push_back (avecReglages (noms.back().c_str(), { { "distType", (float) c }, { "distPos", (float) pos },
                                                                  { "distDrive", 24.0f }, { "distDyn", 0.7f },
                                                                  { "distVoicing", 0.8f }, { "distMix", 0.7f } }));
        }

    // Every EQ type on all eight bands, at every place.
    for (int type = 0; type < 6; ++type)
    {
        // Six types over four places: types 0 to 3 take places 0 to 3, then types 4 and 5 take 0
        // and 1 again.
        Reglages r { { "eqPos", (float) (type % 4) } };
        const char* suffixes[3] = { "Type", "Gain", "Freq" };
        static std::vector<std::string> ids;
        // Shared by the six passes of the type loop, which add 6 x 8 x 3 = 144 ids in all. The
        // reserve must cover that total, because r keeps pointers into these strings.
        ids.reserve (200);
        // Over the bands, type 3 gets 10 to 80 Hz, type 4 gets 2000 to 9000 Hz, and the other
        // types double from 80 to 10240 Hz.
        for (int n = 1; n <= 8; ++n)
        {
            // The passes at corners that leave some of the kick to hear.
            const float frequence = type == 3 ? 10.0f * (float) n : (type == 4 ? 1000.0f * (float) (n + 1) : 40.0f * std::pow (2.0f, (float) n));
            const float valeurs[3] = { (float) type, n % 2 == 0 ? 9.0f : -7.0f, frequence };
            for (int s = 0; s < 3; ++s)
            {
                ids.push_back ("eq" + std::to_string (n) + suffixes[s]);
                r.push_back ({ ids.back().c_str(), valeurs[s] });
            }
        }
        noms.push_back ("eq-type-" + std::to_string (type));
        liste.push_back (avecReglages (noms.back().c_str(), r));
    }

    liste.push_back (avecReglages ("mb-ratio-20", { { "mbLowThr", -40.0f }, { "mbMidThr", -40.0f }, { "mbHighThr", -40.0f },
                                                    { "mbLowRatio", 20.0f }, { "mbMidRatio", 20.0f }, { "mbHighRatio", 20.0f },
                                                    { "mbLowGain", 12.0f }, { "mbMidGain", 12.0f }, { "mbHighGain", 12.0f },
                                                    { "mbAttack", 0.1f }, { "mbRelease", 10.0f } }));
    // At ratio 1 with low thresholds; mbLowX is also asked for above mbHighX, 800 against 600.
    liste.push_back (avecReglages ("mb-ratio-1", { { "mbLowThr", -60.0f }, { "mbMidThr", -60.0f }, { "mbHighThr", -60.0f },
                                                   { "mbLowRatio", 1.0f }, { "mbMidRatio", 1.0f }, { "mbHighRatio", 1.0f },
                                                   { "mbLowX", 800.0f }, { "mbHighX", 600.0f } }));
    liste.push_back (avecReglages ("rumble-long", { { "rumTime", 300.0f }, { "rumFeedback", 0.95f }, { "rumDrive", 24.0f },
                                                    { "rumDuck", 1.0f }, { "rumLevel", 6.0f }, { "rumTone", 2000.0f } }));
    liste.push_back (avecReglages ("rumble-court", { { "rumTime", 20.0f }, { "rumFeedback", 0.9f }, { "rumDuck", 0.0f },
                                                     { "rumLevel", 0.0f }, { "distPos", 0.0f } }));
    liste.push_back (avecReglages ("sub-et-touches", { { "subOn", 1.0f }, { "subOct", 1.0f }, { "subAttack", 20.0f },
                                                       { "subDrive", 1.0f }, { "kickKey", 1.0f }, { "kickSat", 1.0f },
                                                       { "kickCurve", 1.0f }, { "clicType", 2.0f } }));
    liste.push_back (avecReglages ("bruit", { { "clicType", 1.0f }, { "clicLength", 40.0f }, { "velSens", 1.0f } }));
    liste.push_back ({ "echantillon", true, [] (OvrantAudioProcessor& p) {
                          p.chargerEchantillon (fichierEchantillon());
                          cas::regler (p, "echPitch", 5.0f);
                          cas::regler (p, "echDecay", 200.0f);
                      } });

    // The listen band on bands within the kick's range.
    for (int bande : { 0, 3, 7 })
    {
        noms.push_back ("ecoute-" + std::to_string (bande));
        liste.push_back ({ noms.back().c_str(), true, [bande] (OvrantAudioProcessor& p) {
                              cas::huitBandes (p);
                              // The ids count from 1 and bandeEcoute from 0: bande 3 sets eq4Freq
                              // to 240 Hz and stores 3.
                              cas::regler (p, "eq" + juce::String (bande + 1) + "Freq", 60.0f * (float) (bande + 1));
                              p.bandeEcoute.store (bande);
                          } });
    }
    // Bit masks: 0x5 has bits 0 and 2, 0x10 bit 4, 0x20 bit 5, and 0x2A bits 1, 3 and 5. The case
    // names show them in decimal, so 0x2A is solo-42.
    for (uint32_t masque : { 0x5u, 0x10u, 0x20u, 0x2Au })
    {
        noms.push_back ("solo-" + std::to_string (masque));
        liste.push_back ({ noms.back().c_str(), true, [masque] (OvrantAudioProcessor& p) {
                              cas::regler (p, "subOn", 1.0f);
                              p.masqueSolo.store (masque);
                          } });
    }

    for (double taux : { 44100.0, 96000.0, 192000.0 })
    {
        noms.push_back ("pire-" + std::to_string ((int) taux));
        auto c = pire;
        c.nom = noms.back().c_str();
        c.taux = taux;
        liste.push_back (c);
    }
    for (int bloc : { 1, 7, 33, 1000, 4096 })
    {
        noms.push_back ("bloc-" + std::to_string (bloc));
        auto c = pire;
        c.nom = noms.back().c_str();
        c.bloc = bloc;
        // The lambda needs the case's own block size to place its event. With blocks of 7 at 48
        // kHz, the first event, at sample 2880, falls in the block starting at 2877, at offset 3.
        c.avantBloc = cas::toutesNotesCoupees (c.taux, bloc);
        liste.push_back (c);
    }

    // Every parameter moved at random now and then, from one seed.
    liste.push_back ({ "aleatoire", true, {}, [] (OvrantAudioProcessor& p, int position, juce::MidiBuffer&) {
                          // Static so that the sequence runs on from block to block, and seeded
                          // again at position 0 so that each render starts from the same state.
                          static std::mt19937 alea;
                          if (position == 0)
                              alea.seed (99);
                          // One draw is spent on each block, even when nothing moves. With 1500
                          // blocks in 4 s, about 37 of them move parameters.
                          if (alea() % 40 != 0)
                              return;
                          const auto& params = p.getParameters();
                          // The index is drawn before the value, an order C++17 guarantees. The
                          // index depends on the number and order of the parameters, so adding or
                          // moving one changes what this case plays and its old reference no
                          // longer matches.
                          for (int k = 0; k < 6; ++k)
                              params[(int) (alea() % (unsigned) params.size())]->setValueNotifyingHost ((float) (alea() % 1001) / 1000.0f);
                      } });
    return liste;
}

const std::vector<cas::Cas>& lesRendus()
{
    // Built once. A second call to construireRendus would push noms and ids past their reserves
    // and could move the strings the first list points to.
    static const auto liste = construireRendus();
    return liste;
}

// Renders one case on a fresh processor, so nothing carries over from the case before, and keeps
// channel 0 only.
std::vector<float> rendre (const cas::Cas& c)
{
    OvrantAudioProcessor p;
    if (c.preparer)
        c.preparer (p);
    p.prepareToPlay (c.taux, c.bloc);

    const int total = (int) (secondes * c.taux);
    // A block gets at most one note, so it must not be longer than this gap: 6000 samples at 48
    // kHz, against a largest block of 4096.
    const int ecart = (int) (0.125 * c.taux);
    std::vector<float> sortie;
    sortie.reserve ((size_t) total);
    juce::AudioBuffer<float> tampon (2, c.bloc);
    juce::MidiBuffer midi;
    for (int position = 0; position < total; position += c.bloc)
    {
        midi.clear();
        // The first multiple of ecart at or after position. With blocks of 128 at 48 kHz, position
        // 5888 gives 6000, which is before 6016: note 37 at velocity 61 goes in at offset 112.
        const int prochaine = ((position + ecart - 1) / ecart) * ecart;
        if (c.notes && prochaine < position + c.bloc)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (prochaine / ecart) % 12, (juce::uint8) (60 + (prochaine / ecart) % 67)),
                           prochaine - position);
        if (c.avantBloc)
            c.avantBloc (p, position, midi);
        p.processBlock (tampon, midi);
        sortie.insert (sortie.end(), tampon.getReadPointer (0), tampon.getReadPointer (0) + c.bloc);
    }
    return sortie;
}

// The samples are raw floats in the machine's byte order. A file that cannot be read gives an
// empty vector, which the comparison reports as missing.
std::vector<float> lire (const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    std::vector<float> v (m.getSize() / sizeof (float));
    std::memcpy (v.data(), m.getData(), v.size() * sizeof (float));
    return v;
}
} // namespace

// Returns 0 on success, 1 when a comparison fails, and 2 for a wrong command line.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String action = argc > 2 ? argv[1] : "";
    // An absolute path is taken as it is; a relative one starts from the working directory.
    const auto dossier = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 2 ? argv[2] : "");

    if (action == "render")
    {
        dossier.createDirectory();
        for (const auto& c : lesRendus())
        {
            const auto v = rendre (c);
            dossier.getChildFile (juce::String (c.nom) + ".f32").replaceWithData (v.data(), v.size() * sizeof (float));
        }
        return 0;
    }

    if (action == "compare" && argc > 3)
    {
        const auto reference = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);
        const juce::String texteSeuil = argc > 4 ? argv[4] : "-100";
        // getDoubleValue reads text without a number as 0, which would quietly become a threshold
        // of 0 dB, so other characters are refused first.
        if (texteSeuil.isEmpty() || ! texteSeuil.containsOnly ("+-.0123456789eE"))
        {
            std::fprintf (stderr, "rendus_moteur: the threshold is a number of dB, such as -140\n");
            return 2;
        }
        const double seuilDb = texteSeuil.getDoubleValue();
        const auto au = "   ABOVE " + juce::String (seuilDb, 1) + " dB";
        bool bon = true;
        std::printf ("%-20s %14s %12s\n", "case", "error (dB)", "max |diff|");
        for (const auto& c : lesRendus())
        {
            const auto a = lire (dossier.getChildFile (juce::String (c.nom) + ".f32"));
            const auto b = lire (reference.getChildFile (juce::String (c.nom) + ".f32"));
            // Two missing files have equal sizes, so the empty test is needed too. The loop then
            // goes on, to report the remaining cases.
            if (a.size() != b.size() || a.empty())
            {
                std::printf ("%-20s missing or of another length\n", c.nom);
                bon = false;
                continue;
            }
            // Sums of squares, hence 10 log10 of their ratio: an error of 1e-5 of the reference at
            // every sample gives 1e-10, or -100 dB. Identical renders give minus infinity.
            double erreur = 0.0, energie = 0.0, ecart = 0.0;
            for (size_t i = 0; i < a.size(); ++i)
            {
                const double d = (double) a[i] - (double) b[i];
                erreur += d * d;
                energie += (double) b[i] * (double) b[i];
                ecart = std::max (ecart, std::abs (d));
            }
            // A silent reference takes the error against full scale.
            const double db = erreur == 0.0 ? -INFINITY : 10.0 * std::log10 (erreur / (energie > 0.0 ? energie : (double) a.size()));
            bon = bon && ! (db > seuilDb);
            std::printf ("%-20s %14.1f %12.3g%s\n", c.nom, db, ecart, db > seuilDb ? au.toRawUTF8() : "");
        }
        return bon ? 0 : 1;
    }

    std::fprintf (stderr, "usage: rendus_moteur render <folder> | compare <folder> <reference folder> [threshold dB]\n");
    return 2;
}
