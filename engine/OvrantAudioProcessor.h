#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/Distorsion.h"
#include "engine/Echantillon.h"
#include "engine/Egaliseur.h"
#include "engine/Identifiants.h"
#include "engine/Limiteur.h"
#include "engine/Multibande.h"
#include "engine/Parametres.h"
#include "engine/Rumble.h"
#include "engine/TamponCirculaire.h"
#include "engine/Voix.h"

#include <atomic>
#include <memory>

// The solo kinds, each the number of its bit in the processor's masqueSolo:
// the four sources, then the rumble alone and what the limiter removes.
namespace solo
{
enum Genre : int { aucun = -1, clic, echantillon, kick, sub, rumble, delta, nombre };

constexpr uint32_t bit (int genre) noexcept { return 1u << (unsigned) genre; }

// While any of these is set, only the sources whose bit is set are heard.
constexpr uint32_t sources = bit (clic) | bit (echantillon) | bit (kick) | bit (sub);
} // namespace solo

// The kick synthesiser's audio processor. The engine is mono: it renders
// channel 0 and copies it to every other output channel.
class OvrantAudioProcessor : public juce::AudioProcessor
{
public:
    OvrantAudioProcessor();
    ~OvrantAudioProcessor() override;

    const juce::String getName() const override { return "Ovrant"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 3.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int taille) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    // The loaded sample. The name is that of the loaded file, empty while none
    // is loaded (also while a restored path names a missing file), the path
    // its full path. A failed load keeps the sample and gives its reason in
    // echec when given.
    bool chargerEchantillon (const juce::File& fichier, EchecEchantillon* echec = nullptr);
    void viderEchantillon();
    juce::String nomEchantillon();
    juce::String cheminEchantillon();

    // The saved state. appliquerEtat reads the sample the state names before
    // it takes any lock, then applies the parameters and the sample together.
    // Restores apply in the order they began: one that a later restore has
    // overtaken changes nothing. True when the state was applied; *generation,
    // when given, then holds the value generationEtat took with it.
    // reinitialiser gives the value generationEtat had when it began (it
    // leaves it alone). Both values are read under verrouEtat.
    juce::ValueTree etatComplet();
    bool appliquerEtat (juce::ValueTree arbre, uint32_t* generation = nullptr);
    uint32_t reinitialiser();

    // Guards the state tree's root properties and the tree's replacement (the
    // value-tree state keeps its own lock private). etatComplet and
    // appliquerEtat take it; so does any code that reads or writes the root
    // properties of parametres.state, since a host may save or restore on its
    // own thread. Re-entrant. Held only for copies and swaps, never across a
    // file read. The audio thread never takes it, and no code takes it while
    // holding the sample lock.
    juce::CriticalSection verrouEtat;

    juce::AudioProcessorValueTreeState parametres;

    std::atomic<float> niveauCrete { 0.0f };
    std::atomic<float> reductionLimiteur { 0.0f };
    std::atomic<float> reductionBandes[3] { { 0.0f }, { 0.0f }, { 0.0f } };
    // What the output meter takes on each tick (exchange with 0): the largest
    // output sample and the deepest limiter reduction in dB since its last
    // take, whatever the block size. Every block merges into them.
    std::atomic<float> creteDepuisLecture { 0.0f };
    std::atomic<float> reductionDepuisLecture { 0.0f };
    TamponCirculaire tamponMultibande;
    TamponCirculaire tamponEq;
    std::atomic<uint32_t> generationEchantillon { 0 };
    std::atomic<uint32_t> generationEtat { 0 };

    // A test hook: false keeps the engine from ever clearing a tail, so that
    // a test can hold the output against the tail left to decay on its own.
    // Set before playing.
    bool extinction = true;

private:
    // Per-block routing and requests.
    struct Bloc
    {
        int distPos = 1;
        int eqPos = 0;
        bool distOn = true, rumOn = true, mbOn = true, eqOn = true;
        bool enSolo = false, soloRumble = false, soloDelta = false, ecouteActive = false;
        uint32_t masque = 0;
        float pasRampe = 0.0f;
        float pasFondu = 0.0f;
    };

    void preparerEtages (double taux);
    void lireParametres (Bloc& bloc, int bande);
    void declencherNote (int note, float velocite, const Echantillon* e);
    void reinitialiserMoteur();
    bool sourcesMuettes() const noexcept;
    bool etagesMuets() const noexcept;
    float croissanceMaximale (const Bloc& bloc) const noexcept;
    float gainApresCourbe (const Bloc& bloc) const noexcept;
    void jugerCellule (const Bloc& bloc) noexcept;
    void remettreAuRepos() noexcept;
    int rendreTroncon (const Bloc& bloc, const Echantillon* ech, int n) noexcept;
    void sources (const Bloc& bloc, const Echantillon* ech, int n) noexcept;
    void etageRumble (const Bloc& bloc, int n) noexcept;
    void uniteDistorsion (const Bloc& bloc, float* x, int n) noexcept;
    void etageEq (const Bloc& bloc, int etage, float* x, int n) noexcept;
    float valeur (P::Id id) const noexcept { return valeurs[id]->load (std::memory_order_relaxed); }
    bool active (P::Id id) const noexcept { return valeur (id) > 0.5f; }

    std::atomic<float>* valeurs[P::nombre] {};

    VoixClic voixClic;
    VoixEchantillon voixEchantillon;
    VoixKick voixKick;
    VoixSub voixSub;
    float decalage = 0.0f;
    float derniereSomme = 0.0f;
    float coefDecalage = 0.0f;
    double tauxEchantillonnage = 48000.0;
    bool fonduActif = false;
    float gainFondu = 1.0f;

    Distorsion distorsion;
    Rumble rumble;
    float rampeRumble = 1.0f;
    bool rumbleVide = true;
    Multibande multibande;
    Egaliseur egaliseur;
    FiltreSvf filtreEcoute;
    DernieresValeurs<1> reglagesEcoute;
    Limiteur limiteur;

    // The end of a tail, judged at the output in cells of the processor's own
    // time (the same samples however the host cuts its blocks): once the
    // sources are silent, a cell whose level, grown by what the stages'
    // dynamics may still add, stays under seuilTraine counts toward the hold;
    // a hold as long as the rumble keeps a value unread (at least 100 ms)
    // puts every stage back as prepareToPlay leaves it, and the output is 0
    // until the next note. auRepos: nothing has played since.
    static constexpr int tailleCellule = 256;
    int32_t positionCellule = 0;
    bool celluleCalme = true;
    float niveauCellule = 0.0f;
    int64_t echantillonsCalmes = 0;
    bool auRepos = true;

    // The stretch of a block that the stages run over, between two MIDI events.
    static constexpr int tailleTroncon = 256;
    struct Troncon
    {
        float clic[tailleTroncon], echant[tailleTroncon], kick[tailleTroncon], sub[tailleTroncon];
        float enveloppeKick[tailleTroncon];
        double phaseSub[tailleTroncon];
        float x[tailleTroncon], mouille[tailleTroncon], rampe[tailleTroncon];
    } troncon;

    std::unique_ptr<Echantillon> echantillon;
    juce::SpinLock verrouEchantillon;
    juce::AudioFormatManager gestionFormats;

    // The path the saved state names, and whether that file is the loaded
    // sample: a restored path whose file is missing stays for the next save.
    // Only the message and host threads use them, so reading the name or
    // saving never holds the sample lock. Taken before the sample lock when
    // both are needed. publierEchantillon gives back the previous sample, for
    // the caller to free outside its locks.
    [[nodiscard]] std::unique_ptr<Echantillon> publierEchantillon (std::unique_ptr<Echantillon> nouveau,
                                                                   const juce::String& chemin);
    juce::CriticalSection verrouChemin;
    juce::String cheminEtat;
    bool cheminCharge = false;

    // The restores begun, and the last one applied (under verrouEtat).
    std::atomic<uint64_t> restaurationsDemandees { 0 };
    uint64_t restaurationAppliquee = 0;

public:
    std::atomic<bool> declenchement { false };
    std::atomic<uint32_t> masqueSolo { 0 };
    std::atomic<int> bandeEcoute { -1 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvrantAudioProcessor)
};
