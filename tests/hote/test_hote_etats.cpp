// Hostile saved states restored through the built VST3, as a host hands a
// damaged or crafted project file to the plug-in. Each state either restores
// or is refused; none may crash, hang or make the output other than finite.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "commun/CheminsSpeciaux.h"
#include "commun/DossierTemporaire.h"
#include "commun/EtatBinaire.h"
#include "hote/OutilsHote.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace hote;

namespace
{
// Ends the program with the case's name when one restore and its rendering
// take longer than the delay: a hang fails at once instead of at the suite's
// time limit.
class Chien
{
public:
    Chien() : fil ([this] { veiller(); }) {}

    // The flag is set under the mutex, and the lock is dropped before join because veiller needs
    // it to wake and leave its loop. Without the join, destroying a running std::thread would
    // terminate the program.
    ~Chien()
    {
        {
            const std::lock_guard<std::mutex> l (m);
            fini = true;
        }
        cv.notify_all();
        fil.join();
    }

    // Name and deadline change under one lock, so the watching thread never pairs a new name with
    // an old deadline. An empty name disarms the watch.
    void armer (const juce::String& nom)
    {
        const std::lock_guard<std::mutex> l (m);
        cas = nom;
        echeance = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    }

private:
    void veiller()
    {
        std::unique_lock<std::mutex> l (m);
        while (! fini)
        {
            // Waiting releases the mutex, which lets armer in. armer does not notify, so the 200
            // ms timeout is what notices an expired deadline: a hang is reported soon after its 60
            // s. Both conditions are tested again after each wake.
            cv.wait_for (l, std::chrono::milliseconds (200));
            if (! fini && ! cas.isEmpty() && std::chrono::steady_clock::now() > echeance)
            {
                std::fprintf (stderr, "hostile state \"%s\" hangs the plug-in\n", cas.toRawUTF8());
                // _Exit skips destructors and exit handlers, which could themselves wait for the
                // thread that is stuck.
                std::_Exit (1);
            }
        }
    }

    std::mutex m;
    std::condition_variable cv;
    bool fini = false;
    juce::String cas;
    std::chrono::steady_clock::time_point echeance;
    // Must stay the last member: members are initialised in declaration order, and the thread uses
    // the mutex, the flag and the name as soon as it starts.
    std::thread fil;
};

juce::String declaration() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "; }

// Both arguments go in unescaped, so a case can place broken markup among the attributes or the
// children.
juce::String etat (const juce::String& attributs, const juce::String& enfants)
{
    return declaration() + "<Ovrant " + attributs + " version=\"2\">" + enfants + "</Ovrant>";
}

juce::String param (const char* id, const juce::String& valeur)
{
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + valeur + "\"/>";
}

// The result also indexes parametresPropres, which follows the table's order. It is -1 when no row
// has the identifier.
int indice (const char* id)
{
    for (int i = 0; i < nombreLignesParametres; ++i)
        if (juce::String (tableParametres[i].id) == id)
            return i;
    return -1;
}

// The host's form of a state: the component's bytes in JUCE's hosting XML.
juce::MemoryBlock etatHote (const juce::MemoryBlock& composant)
{
    juce::XmlElement racine ("VST3PluginState");
    // Uses MemoryBlock's own base 64 form, which composantDe decodes with the matching call.
    racine.createNewChildElement ("IComponent")->addTextElement (composant.toBase64Encoding());
    juce::MemoryBlock m;
    juce::AudioProcessor::copyXmlToBinary (racine, m);
    return m;
}

// The inverse of etatHote. Gives an empty block when the host's XML or its IComponent element is
// absent.
juce::MemoryBlock composantDe (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock m, composant;
    instance.getStateInformation (m);
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (m.getData(), (int) m.getSize()))
        if (auto* c = xml->getChildByName ("IComponent"))
            composant.fromBase64Encoding (c->getAllSubText());
    return composant;
}

// The root element of the plug-in's own part of a component state.
std::unique_ptr<juce::XmlElement> racineDe (const juce::MemoryBlock& composant)
{
    // Eight header bytes and at least one byte of text are needed.
    if (composant.getSize() < 9)
        return {};
    const auto* o = static_cast<const char*> (composant.getData());
    const int l = (int) juce::ByteOrder::littleEndianInt (o + 4);
    // The length field sits at offset 4 and the text at offset 8. The length is capped by the
    // bytes present: in a block of 100 bytes, a field saying 200 reads 92.
    return juce::parseXML (juce::String::fromUTF8 (o + 8, juce::jmin (l, (int) composant.getSize() - 8)));
}

struct Cas
{
    juce::String nom;
    juce::MemoryBlock composant;
    // quelconque accepts either outcome; such a case still has to finish in time and render finite
    // samples.
    enum Attendu { quelconque, refuse, restaure } attendu = quelconque;
};

// Feeds component states to a single live instance, one after another, as a host does on repeated
// loads. SetUp saves a genuine state and splits it into the plug-in's part and the framework's
// record, from which the cases are built. What one case leaves behind stays in place for the next,
// apart from the marker that essayer sets again.
struct EtatsHostiles : ::testing::Test
{
    void SetUp() override
    {
        instance = creerInstance (48000.0, 256);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 256);

        // The framework's private record that follows the plug-in's part.
        const auto vrai = composantDe (*instance);
        const auto* o = static_cast<const char*> (vrai.getData());
        // Header, text and one byte more that follows the text; the framework's record starts
        // after it.
        const auto propre = 8 + (size_t) juce::ByteOrder::littleEndianInt (o + 4) + 1;
        ASSERT_GT (vrai.getSize(), propre);
        finCadre = juce::MemoryBlock (o + propre, vrai.getSize() - propre);
        // Confirms that the split fell in the right place: the record has to end with these 15
        // characters.
        ASSERT_TRUE (juce::String (static_cast<const char*> (finCadre.getData()) + finCadre.getSize() - 15, 15) == "JUCEPrivateData");
        partieVraie = juce::MemoryBlock (o, propre);
    }

    void TearDown() override
    {
        // The instance is null when SetUp failed to create it, and TearDown still runs then.
        if (instance != nullptr)
            instance->releaseResources();
    }

    juce::MemoryBlock avecCadre (const juce::MemoryBlock& partie) const
    {
        auto b = partie;
        b.append (finCadre.getData(), finCadre.getSize());
        return b;
    }

    juce::AudioProcessorParameter& parametre (const char* id) { return *parametresPropres (*instance)[indice (id)]; }

    // Restores one state through the host, then renders a hit; the marker
    // parameter tells whether the state was taken.
    void essayer (const Cas& c)
    {
        SCOPED_TRACE (c.nom);
        chien.armer (c.nom);
        // The marker works by difference. kickEnd is moved to 0.9 and its text kept; a state that
        // is taken replaces it, and a refused one leaves it alone. A case expecting a restore must
        // therefore lead to another kickEnd value, such as the 120 in marque or the default.
        parametre ("kickEnd").setValueNotifyingHost (0.9f);
        const auto marque = parametre ("kickEnd").getCurrentValueAsText();

        const auto hote = etatHote (c.composant);
        instance->setStateInformation (hote.getData(), (int) hote.getSize());
        // The note comes in the second of 16 blocks, so the first block after the restore runs
        // without a new hit.
        const auto r = rendre (*instance, 16, 256, [] (int bloc, juce::MidiBuffer& midi) {
            if (bloc == 1)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 3);
        });
        EXPECT_TRUE (r.tousFinis);

        const bool pris = parametre ("kickEnd").getCurrentValueAsText() != marque;
        if (c.attendu == Cas::refuse)
            EXPECT_FALSE (pris);
        if (c.attendu == Cas::restaure)
            EXPECT_TRUE (pris);

        // Disarmed so that the time between cases does not count against the last one.
        chien.armer ({});
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MemoryBlock finCadre, partieVraie;
    // Declared after the instance and so destroyed before it: the watch has ended by the time the
    // plug-in is unloaded.
    Chien chien;
};
} // namespace

TEST_F (EtatsHostiles, TableDesEtats)
{
    const DossierTemporaire tmp;
    auto repete = [] (const char* motif, int n) { return juce::String::repeatedString (motif, n); };
    const juce::String marque = param ("kickEnd", "120");
    std::vector<Cas> cas;
    // Each call adds two cases with the same expectation, so the outcome may not depend on the
    // trailing record.
    auto ajouter = [&] (const juce::String& nom, const juce::MemoryBlock& partie, Cas::Attendu attendu) {
        // With the framework's record after it, as the wrapper writes it, and
        // without, as older hosts may hand it.
        cas.push_back ({ nom, avecCadre (partie), attendu });
        cas.push_back ({ nom + " (no record)", partie, attendu });
    };

    // Nesting the framework's recursive parser would follow until the stack ends.
    ajouter ("instruction then deep nesting",
             envelopper (declaration() + "<?p " + repete ("</a>", 100000) + " ?><Ovrant>" + repete ("<a>", 100000)),
             Cas::refuse);
    // The marker comes last, behind the hostile part, so a parser that got past that part would
    // move kickEnd and fail the case.
    ajouter ("instruction in the root", envelopper (etat ("", "<?p </Ovrant></Ovrant> ?>" + repete ("<a>", 100000) + marque)),
             Cas::refuse);
    ajouter ("instruction before text", envelopper (etat ("", "<?p?>text" + marque)), Cas::refuse);
    ajouter ("reference over a comment",
             envelopper (etat ("", "&x<!--;" + repete ("<a>", 100000) + "-->" + marque)), Cas::refuse);
    ajouter ("quote outside a value", envelopper (declaration() + "<Ovrant \" " + repete ("<a>", 100000) + "\"/>"),
             Cas::refuse);
    ajouter ("deep nesting", envelopper (etat ("", repete ("<a>", 100000) + marque)), Cas::refuse);

    // Sample paths that block or spin in a reader.
    const CheminsSpeciaux speciaux (tmp.dossier());
    ASSERT_TRUE (speciaux.tousCrees());
    auto chemins = speciaux.liste();
    chemins.add (juce::File ("/dev/zero"));
    // A sample that cannot be read must not cost the user the other settings, so these states are
    // expected to restore.
    for (const auto& f : chemins)
        ajouter ("sample " + f.getFileName(), envelopper (etat ("sample=\"" + f.getFullPathName() + "\"", marque)),
                 Cas::restaure);

    // Values that are no finite number.
    juce::String toutNan;
    for (const auto& l : tableParametres)
        toutNan << param (l.id, "nan");
    ajouter ("every value nan", envelopper (etat ("", toutNan)), Cas::restaure);
    // kickEnd appears twice, as 120 and as nan. Whether the first wins or the second falls back to
    // a default, the marker has to move.
    ajouter ("duplicate nan", envelopper (etat ("", marque + param ("kickEnd", "nan") + param ("limCeiling", "-inf")
                                                 + param ("distType", "inf") + param ("limOn", "nan"))),
             Cas::restaure);

    // A missing sample, and broken bytes of every kind.
    ajouter ("missing sample", envelopper (etat ("sample=\"/mnt/absent/kick.wav\"", marque)), Cas::restaure);
    ajouter ("truncated", juce::MemoryBlock (partieVraie.getData(), partieVraie.getSize() / 2), Cas::refuse);
    // Ends seven bytes into the framework's record. SetUp has checked that the record holds at
    // least 15 bytes, so the read stays inside the block.
    cas.push_back ({ "truncated with its record", juce::MemoryBlock (avecCadre (partieVraie).getData(), partieVraie.getSize() + 7),
                     Cas::quelconque });
    // A length beyond the data still restores, since the whole text is there. The next cases
    // announce too little: 20 bytes end inside the XML declaration, before any root element.
    ajouter ("length past the end", envelopper (etat ("", marque), 1 << 30), Cas::restaure);
    ajouter ("length short", envelopper (etat ("", marque), 20), Cas::refuse);
    ajouter ("length zero", envelopper (etat ("", marque), 0), Cas::refuse);
    ajouter ("length negative", envelopper (etat ("", marque), -16), Cas::refuse);
    // A fixed seed gives the same noise and the same mutants on each run, so a failing case can be
    // found again by its name.
    juce::Random alea (2024);
    for (int taille : { 1, 9, 64, 4096, 100000 })
    {
        juce::MemoryBlock bruit ((size_t) taille);
        alea.fillBitsRandomly (bruit.getData(), bruit.getSize());
        ajouter ("random bytes " + juce::String (taille), bruit, Cas::refuse);
        // Keeps just the eight header bytes and appends noise of the announced length, so the
        // refusal has to come from the text and not from the header.
        auto apresMagie = envelopper ("", taille);
        apresMagie.setSize (8);
        apresMagie.append (bruit.getData(), bruit.getSize());
        ajouter ("random bytes after the magic " + juce::String (taille), apresMagie, Cas::refuse);
    }

    // The framework's parser knows entities and DTDs: both are refused.
    ajouter ("entity bomb",
             envelopper (declaration() + "<!DOCTYPE Ovrant [<!ENTITY a \"aaaaaaaaaa\">"
                        + "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                        + "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                        + "<Ovrant version=\"2\" presetName=\"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">" + marque + "</Ovrant>"),
             Cas::refuse);
    ajouter ("doctype naming /dev/zero",
             envelopper (declaration() + "<!DOCTYPE Ovrant SYSTEM \"/dev/zero\"><Ovrant version=\"2\" presetName=\"&z;\">"
                        + marque + "</Ovrant>"),
             Cas::refuse);

    // Random damage to a real state: flipped bytes, cuts and insertions.
    for (int i = 0; i < 200; ++i)
    {
        auto mutant = partieVraie;
        auto* o = static_cast<uint8_t*> (mutant.getData());
        // One to eight damages per mutant. Removals can shrink the block to nothing, hence the
        // size test before another position is drawn.
        for (int k = 0, n = 1 + alea.nextInt (8); k < n && mutant.getSize() > 1; ++k)
        {
            const int position = alea.nextInt ((int) mutant.getSize());
            switch (alea.nextInt (4))
            {
                case 0: o[position] = (uint8_t) alea.nextInt (256); break;
                // The literal holds ten markup characters, so nextInt (10) reaches each of them
                // but not the terminator.
                case 1: o[position] = (uint8_t) "<>/?!&;\"'="[alea.nextInt (10)]; break;
                // Removing or inserting bytes can move the storage, so the pointer is fetched
                // again before the next write.
                case 2: mutant.removeSection ((size_t) position, (size_t) alea.nextInt (16)); o = static_cast<uint8_t*> (mutant.getData()); break;
                default: mutant.insert ("<?p </a>", 8, (size_t) position); o = static_cast<uint8_t*> (mutant.getData()); break;
            }
        }
        cas.push_back ({ "mutant " + juce::String (i), i % 2 == 0 ? avecCadre (mutant) : mutant, Cas::quelconque });
    }

    // Run only once the table is complete, in the order added, on the same instance.
    for (const auto& c : cas)
        essayer (c);

    std::printf ("%d hostile states restored or refused\n", (int) cas.size());
}

TEST_F (EtatsHostiles, UnCheminAbsentResteDansLEtat)
{
    // A project opened before its drive is mounted keeps naming its sample.
    const juce::String chemin = "/mnt/absent/kick.wav";
    essayer ({ "missing sample", avecCadre (envelopper (etat ("sample=\"" + chemin + "\"", param ("kickEnd", "120")))),
               Cas::restaure });
    // Reads the path from a newly saved state, which is what the project would contain after its
    // next save.
    const auto racine = racineDe (composantDe (*instance));
    ASSERT_NE (racine, nullptr);
    EXPECT_EQ (racine->getStringAttribute ("sample"), chemin);

    // Values that are no number come back as the parameters' defaults.
    essayer ({ "nan", avecCadre (envelopper (etat ("", param ("kickEnd", "120") + param ("kickStart", "nan")
                                                        + param ("limCeiling", "inf")))),
               Cas::restaure });
    // An infinite value goes back to the default as nan does; it is not clamped to an end of the
    // range.
    EXPECT_EQ (parametre ("kickStart").getCurrentValueAsText(), "260 Hz");
    EXPECT_EQ (parametre ("limCeiling").getCurrentValueAsText(), "-0.30 dB");
}
