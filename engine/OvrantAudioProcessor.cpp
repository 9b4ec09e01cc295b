#include "engine/OvrantAudioProcessor.h"

#include "editor/OvrantAudioProcessorEditor.h"
#include "engine/XmlSur.h"
#include "platform/Fichiers.h"

namespace
{
constexpr int noteNeutre = 36;
constexpr int versionEtat = 2;
const char* const typeEtat = "Ovrant";
static_assert (P::bandesEq == Egaliseur::nombreBandes);

// Stored distortion types of states before version 2, in the new choice order.
constexpr int conversionDistType[5] = { 0, 3, 1, 4, 2 };

// Lock-free merges into a value that another thread takes.
void fusionnerMax (std::atomic<float>& a, float x) noexcept
{
    float v = a.load();
    while (x > v && ! a.compare_exchange_weak (v, x)) {}
}

void fusionnerMin (std::atomic<float>& a, float x) noexcept
{
    float v = a.load();
    while (x < v && ! a.compare_exchange_weak (v, x)) {}
}

float enDecibels (float gain) noexcept { return 20.0f * std::log10 (std::max (gain, 1e-9f)); }

float crete (const float* x, int n) noexcept
{
    float c = 0.0f;
    for (int i = 0; i < n; ++i)
        c = std::max (c, std::abs (x[i]));
    return c;
}

// A tail ends where what may still come out of it stays 3 dB under -140 dBFS.
constexpr float seuilTraine = 7.0e-8f;
} // namespace

OvrantAudioProcessor::OvrantAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parametres (*this, nullptr, typeEtat, creerParametres())
{
    for (int i = 0; i < P::nombre; ++i)
    {
        valeurs[i] = parametres.getRawParameterValue (P::texte ((P::Id) i));
        jassert (valeurs[i] != nullptr);
    }

    // Blocks before the first prepareToPlay run as if it had been called at 48 kHz.
    preparerEtages (48000.0);
    setLatencySamples (Limiteur::anticipation (48000.0));

    gestionFormats.registerBasicFormats();
}

OvrantAudioProcessor::~OvrantAudioProcessor() = default;

juce::AudioProcessorEditor* OvrantAudioProcessor::createEditor()
{
    return new OvrantAudioProcessorEditor (*this);
}

bool OvrantAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto sortie = layout.getMainOutputChannelSet();
    return sortie == juce::AudioChannelSet::mono() || sortie == juce::AudioChannelSet::stereo();
}

//==============================================================================
void OvrantAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A NaN fails the first comparison and an infinity the second, so both fall back to 48 kHz, as
    // do zero and negative rates.
    preparerEtages (sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 48000.0);

    if (limiteur.longueur != getLatencySamples())
        setLatencySamples (limiteur.longueur);
}

void OvrantAudioProcessor::preparerEtages (double taux)
{
    tauxEchantillonnage = taux;
    filtreEcoute.effacer();

    voixClic.preparer (taux);
    voixEchantillon.preparer (taux);
    voixKick.preparer (taux);
    voixSub.preparer (taux);

    rumble.preparer (taux);
    rampeRumble = active (P::rumOn) ? 1.0f : 0.0f;
    rumbleVide = true;

    distorsion.preparer (taux);
    multibande.preparer (taux);
    egaliseur.preparer (taux);
    limiteur.preparer (taux);

    coefDecalage = constanteDeTemps (1.0, taux);
    derniereSomme = decalage = 0.0f;

    positionCellule = 0;
    celluleCalme = true;
    niveauCellule = 0.0f;
    echantillonsCalmes = 0;
    auRepos = true;
}

void OvrantAudioProcessor::lireParametres (Bloc& bloc, int bande)
{
    using namespace P;

    voixClic.regler (valeur (clicType), valeur (clicTone), valeur (clicLength), valeur (clicLevel), active (clicOn));
    voixEchantillon.regler (valeur (echPitch), valeur (echStart), valeur (echDecay), valeur (echTone),
                            valeur (echLevel), active (echOn));
    voixKick.regler (valeur (kickStart), valeur (kickEnd), valeur (kickSweep), valeur (kickCurve),
                     valeur (kickHold), valeur (kickDecay), valeur (kickSat), valeur (kickLevel), active (kickOn));
    voixSub.regler (valeur (subAttack), valeur (subHold), valeur (subDecay), valeur (subDrive), active (subOct),
                    valeur (subLevel), active (subOn));

    rumble.regler (valeur (rumTime), valeur (rumFeedback), valeur (rumTone), valeur (rumDrive), valeur (rumDuck),
                   valeur (rumLevel));
    distorsion.reglerSansTable (valeur (distType), valeur (distDrive), valeur (distDyn), valeur (distTone),
                                valeur (distMix), valeur (distOut), valeur (distChar), valeur (distVoicing));
    // The Tape table is refilled only when it is about to be heard.
    if (active (distOn) && distorsion.courbe == courbeTape)
        distorsion.actualiserTable();

    // Fold's slope magnifies the last bit of any tanh before it: while Fold is
    // the chosen curve, those tanh round as std::tanh (whether the distortion
    // is on or not, so that switching it changes nothing before it).
    const bool fold = distorsion.courbe == courbeFold;
    voixKick.tanhExacte = voixSub.tanhExacte = fold;
    rumble.tanhExacte = fold && (int) valeur (distPos) >= 1;

    const float bandesMb[3][3] = { { valeur (mbLowThr), valeur (mbLowRatio), valeur (mbLowGain) },
                                   { valeur (mbMidThr), valeur (mbMidRatio), valeur (mbMidGain) },
                                   { valeur (mbHighThr), valeur (mbHighRatio), valeur (mbHighGain) } };
    multibande.regler (bandesMb, valeur (mbLowX), valeur (mbHighX), valeur (mbAttack), valeur (mbRelease));

    BandeEq bandes[Egaliseur::nombreBandes];
    for (int n = 0; n < Egaliseur::nombreBandes; ++n)
    {
        bandes[n].actif = active (bandeEq (n, eq1On));
        bandes[n].type = (int32_t) valeur (bandeEq (n, eq1Type));
        bandes[n].frequence = valeur (bandeEq (n, eq1Freq));
        bandes[n].gain = valeur (bandeEq (n, eq1Gain));
        bandes[n].q = valeur (bandeEq (n, eq1Q));
    }
    egaliseur.regler (bandes);

    if (bande >= 0 && bande < Egaliseur::nombreBandes)
        if (! reglagesEcoute.inchangees ({ bandes[bande].frequence }, tauxEchantillonnage))
            filtreEcoute.regler (TypeSvf::passeBande, bandes[bande].frequence, 6.0f, 0.0f, tauxEchantillonnage);

    limiteur.regler (active (limOn), valeur (limDrive), valeur (limCeiling), valeur (limRelease));

    bloc.distPos = (int) valeur (distPos);
    bloc.eqPos = (int) valeur (eqPos);
    bloc.distOn = active (distOn);
    bloc.rumOn = active (rumOn);
    bloc.mbOn = active (mbOn);
    bloc.eqOn = active (eqOn);

    bloc.pasRampe = 1.0f / (float) std::max (0.01 * tauxEchantillonnage, 1.0);
    bloc.pasFondu = (float) (1.0 / std::max (0.005 * tauxEchantillonnage, 1.0));
}

void OvrantAudioProcessor::declencherNote (int note, float velocite, const Echantillon* e)
{
    const float g = 1.0f - (1.0f - velocite) * valeur (P::velSens);
    const float r = active (P::kickKey) ? std::pow (2.0f, (float) (note - noteNeutre) / 12.0f) : 1.0f;

    auRepos = false;
    celluleCalme = false;

    decalage = derniereSomme;
    voixClic.declencher (g);
    voixKick.declencher (g, r);
    voixSub.declencher (g);

    if (e != nullptr)
        voixEchantillon.declencher (g, *e);
}

// Silences everything ahead of the limiter at the end of a controller fade. The limiter is not
// cleared, so it runs on across the restart, and rampeRumble keeps its value because it follows
// the rumOn switch, not the notes.
void OvrantAudioProcessor::reinitialiserMoteur()
{
    voixClic.arreter();
    voixEchantillon.arreter();
    voixKick.arreter();
    voixSub.arreter();

    rumble.vider();
    rumbleVide = true;

    distorsion.effacer();
    multibande.effacer();
    egaliseur.effacer();
    filtreEcoute.effacer();

    // A note right after the reset starts from silence.
    decalage = 0.0f;
    derniereSomme = 0.0f;

    gainFondu = 1.0f;
    fonduActif = false;
}

// Each voice is over or plays at level 0 (switched off): the chain is fed 0.
bool OvrantAudioProcessor::sourcesMuettes() const noexcept
{
    return (! voixClic.actif || voixClic.niveau == 0.0f) && (! voixEchantillon.actif || voixEchantillon.niveau == 0.0f)
        && (! voixKick.audible || voixKick.niveau == 0.0f) && (! voixSub.actif || voixSub.niveau == 0.0f)
        && decalage == 0.0f;
}

// Every stage holds only zeros: silence in gives silence out for good.
bool OvrantAudioProcessor::etagesMuets() const noexcept
{
    return distorsion.enSilence() && rumble.estVide() && multibande.etatsNuls() && egaliseur.auRepos()
        && filtreEcoute.nul() && limiteur.retardVide();
}

// How much louder the chain may still make what it holds, as its dynamics let
// go: the limiter's own gain aside, since its level is taken before it.
float OvrantAudioProcessor::croissanceMaximale (const Bloc& bloc) const noexcept
{
    float g = 1.0f;
    if (bloc.distOn)
        g *= distorsion.croissanceMaximale();
    if (bloc.mbOn)
        g *= multibande.croissanceMaximale();
    if (rampeRumble > 0.0f)
    {
        g *= rumble.croissanceMaximale();
        if (bloc.rumOn)
            g /= rampeRumble;
    }
    return g;
}

// A bound on how much the chain raises what the distortion's curve gives, at
// any frequency: the distortion's own output gain (its tone and DC filters
// stay under 1) and, with Tape, its filters after the curve (1.5), then each
// stage after it at its largest gain.
float OvrantAudioProcessor::gainApresCourbe (const Bloc& bloc) const noexcept
{
    float g = std::abs (distorsion.melange) * distorsion.gainSortie;
    if (distorsion.courbe == courbeTape)
        g *= 1.5f;
    if (bloc.distPos == 0 && rampeRumble > 0.0f)
        g *= rumble.gainMaximal();
    if (bloc.eqOn && (bloc.eqPos == 1 || (bloc.distPos <= 1 && bloc.eqPos >= 2)))
        g *= egaliseur.gainMaximal();
    if (bloc.distPos <= 1 && bloc.mbOn)
        g *= multibande.gainMaximal();
    return g * limiteur.drive;
}

// At the end of each cell. The level is the larger of the output and the
// limiter's driven input, which bounds its output whatever its gain does. Once
// the sources are silent a tail only decays, but where a stage's dynamics let
// go (counted in) and where the rumble holds a value it has not read yet: the
// hold covers that, so everything that can still come out has been heard at
// that level.
void OvrantAudioProcessor::jugerCellule (const Bloc& bloc) noexcept
{
    const bool calme = extinction && ! auRepos && celluleCalme;
    const float niveau = niveauCellule;
    const float entreeCourbe = distorsion.prendreEntreeMaximale();
    celluleCalme = true;
    niveauCellule = 0.0f;

    if (! calme)
    {
        echantillonsCalmes = 0;
        return;
    }

    // Silence into stages that hold only zeros: the rest is silence already.
    if (etagesMuets())
    {
        remettreAuRepos();
        return;
    }

    // The distortion's reading error does not fade with its input, and its
    // level at the output swings with the input's: where it may reach the
    // output, the tail is held 20 dB lower.
    const bool bruit = bloc.distOn && entreeCourbe >= distorsion.entreeSansBruit()
                    && ! (distorsion.bruitLecture() * gainApresCourbe (bloc) < 0.1f * seuilTraine);
    const float seuil = bruit ? 0.1f * seuilTraine : seuilTraine;
    echantillonsCalmes = niveau * croissanceMaximale (bloc) < seuil ? echantillonsCalmes + tailleCellule : 0;

    // Alone, the rumble hides what enters its lines until they give it back:
    // twice as long, for what entered while the hold began.
    const bool rumbleTenu = rampeRumble > 0.0f && ! rumble.estVide();
    const double retard = rumbleTenu ? (double) rumble.retardMaximal() * (bloc.soloRumble ? 2.0 : 1.0) : 0.0;
    const double maintien = std::max (0.1 * tauxEchantillonnage, retard);
    if ((double) echantillonsCalmes >= maintien)
        remettreAuRepos();
}

void OvrantAudioProcessor::remettreAuRepos() noexcept
{
    reinitialiserMoteur();
    limiteur.remettre();
    echantillonsCalmes = 0;
    auRepos = true;
}

// Called at each of the four places the equaliser can stand, and acts only at the one eqPos names:
// 0 and 1 are just before and after the distortion and move with it, 2 and 3 are before and after
// the multiband.
inline void OvrantAudioProcessor::etageEq (const Bloc& bloc, int etage, float* x, int n) noexcept
{
    if (etage != bloc.eqPos)
        return;

    if (bloc.eqOn)
        egaliseur.traiterBloc (x, n);

    // Written even with the equaliser off, so the buffer keeps receiving the signal at this point
    // of the chain.
    tamponEq.ecrireBloc (x, n);
}

// The two equaliser places stay in force when the distortion is off; otherwise switching it off
// would also remove an equaliser set to 0 or 1.
inline void OvrantAudioProcessor::uniteDistorsion (const Bloc& bloc, float* x, int n) noexcept
{
    etageEq (bloc, 0, x, n);
    if (bloc.distOn)
        distorsion.traiterBloc (x, n);
    etageEq (bloc, 1, x, n);
}

// The four voices and the de-click offset into troncon.x.
void OvrantAudioProcessor::sources (const Bloc& bloc, const Echantillon* ech, int n) noexcept
{
    auto& t = troncon;
    for (int i = 0; i < n; ++i)
        t.clic[i] = voixClic.traiter();
    for (int i = 0; i < n; ++i)
        t.echant[i] = voixEchantillon.traiter (ech);
    // The kick's phase runs on for the sub; while neither sounds it serves
    // nothing, since the next note restarts both.
    if (voixKick.audible || voixSub.actif)
    {
        voixKick.traiterBloc (t.kick, t.enveloppeKick, t.phaseSub, n);
    }
    else
    {
        std::fill_n (t.kick, n, 0.0f);
        std::fill_n (t.enveloppeKick, n, 0.0f);
    }
    voixSub.traiterBloc (t.sub, t.phaseSub, n);

    // A muted voice still runs and advances.
    if (bloc.enSolo)
    {
        const std::pair<float*, int> voix[] = { { t.clic, solo::clic }, { t.echant, solo::echantillon },
                                                { t.kick, solo::kick }, { t.sub, solo::sub } };
        for (auto [x, genre] : voix)
            if ((bloc.masque & solo::bit (genre)) == 0)
                std::fill_n (x, n, 0.0f);
    }

    for (int i = 0; i < n; ++i)
    {
        const float x = t.echant[i] + t.clic[i] + t.kick[i] + t.sub[i] + decalage;
        decalage *= coefDecalage;
        derniereSomme = x;
        t.x[i] = x;
    }
}

// The rumble with its on/off ramp: while the ramp is above 0 the rumble runs;
// on the first sample at 0 its lines are emptied, once.
void OvrantAudioProcessor::etageRumble (const Bloc& bloc, int n) noexcept
{
    auto& t = troncon;
    int enMarche = 0;
    for (int i = 0; i < n; ++i)
    {
        // enMarche counts the leading samples for which the rumble runs. With the ramp at 0.005
        // and a step of 1/480, turning off gives about 0.0029, 0.0008, then 0: enMarche is 2 and
        // the rest of the stretch takes the second branch. While the rumble is on, it ends equal
        // to n.
        rampeRumble = bloc.rumOn ? std::min (rampeRumble + bloc.pasRampe, 1.0f)
                                 : std::max (rampeRumble - bloc.pasRampe, 0.0f);
        t.rampe[i] = rampeRumble;
        if (rampeRumble > 0.0f)
            enMarche = i + 1; // the ramp only falls to 0 at the end
    }

    if (enMarche > 0)
    {
        rumbleVide = false;
        rumble.traiterBloc (t.x, t.enveloppeKick, t.mouille, enMarche);
        for (int i = 0; i < enMarche; ++i)
        {
            const float mouille = t.mouille[i] * t.rampe[i];
            // In rumble solo the wet signal replaces the voices, which have still fed the rumble.
            t.x[i] = bloc.soloRumble ? mouille : t.x[i] + mouille;
        }
    }

    if (enMarche < n)
    {
        // Without the flag the lines would be emptied again on every stretch while the rumble is
        // off.
        if (! rumbleVide)
            rumble.vider();
        rumbleVide = true;
        if (bloc.soloRumble)
            std::fill (t.x + enMarche, t.x + n, 0.0f);
    }
}

// Runs up to n samples through the whole chain into troncon.x and gives how
// many ran: a controller fade that ends in the stretch ends it, since the
// engine restarts from silence after it.
int OvrantAudioProcessor::rendreTroncon (const Bloc& bloc, const Echantillon* ech, int n) noexcept
{
    if (fonduActif)
    {
        float g = gainFondu;
        for (int i = 0; i < n; ++i)
        {
            g -= bloc.pasFondu;
            if (! (g > 0.0f))
            {
                n = i + 1;
                break;
            }
        }
    }

    // The tail is watched once nothing is left to feed it.
    const bool juger = extinction && ! auRepos;
    if (juger && (fonduActif || ! sourcesMuettes()))
        celluleCalme = false;

    float* x = troncon.x;
    sources (bloc, ech, n);

    if (bloc.distPos == 0)
        uniteDistorsion (bloc, x, n);

    etageRumble (bloc, n);

    if (bloc.distPos == 1)
        uniteDistorsion (bloc, x, n);

    etageEq (bloc, 2, x, n);
    tamponMultibande.ecrireBloc (x, n);
    if (bloc.mbOn)
        multibande.traiterBloc (x, n);
    etageEq (bloc, 3, x, n);

    if (bloc.distPos == 2)
        uniteDistorsion (bloc, x, n);

    bool remise = false; // on the stretch's last sample
    if (fonduActif)
    {
        for (int i = 0; i < n; ++i)
        {
            gainFondu -= bloc.pasFondu;
            if (gainFondu > 0.0f)
            {
                x[i] *= gainFondu;
            }
            else
            {
                x[i] = 0.0f;
                remise = true;
            }
        }
    }

    const bool mesurer = juger && celluleCalme;
    if (mesurer)
        niveauCellule = std::max (niveauCellule, crete (x, n) * limiteur.drive);

    // The listen band runs in the limiter's loop. The reset clears it before
    // the last sample passes it, as it clears every stage before it.
    const int avantRemise = remise ? n - 1 : n;
    limiteur.traiterBloc (x, avantRemise, bloc.soloDelta, bloc.ecouteActive ? &filtreEcoute : nullptr);

    if (remise)
    {
        limiteur.traiterBloc (x + n - 1, 1, bloc.soloDelta);
        reinitialiserMoteur();
        if (bloc.ecouteActive)
            x[n - 1] = filtreEcoute.traiter (x[n - 1]);
    }

    if (mesurer)
        niveauCellule = std::max (niveauCellule, crete (x, n));

    return n;
}

void OvrantAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals sansDenormaux;

    Bloc bloc;
    const int bande = bandeEcoute.load();
    lireParametres (bloc, bande);

    const bool verrouPris = verrouEchantillon.tryEnter();
    const Echantillon* ech = verrouPris ? echantillon.get() : nullptr;

    if (declenchement.exchange (false))
        declencherNote (noteNeutre, 1.0f, ech);

    bloc.masque = masqueSolo.load();
    bloc.enSolo = (bloc.masque & solo::sources) != 0;
    bloc.soloRumble = (bloc.masque & solo::bit (solo::rumble)) != 0;
    bloc.soloDelta = (bloc.masque & solo::bit (solo::delta)) != 0;
    bloc.ecouteActive = bande >= 0 && bande < Egaliseur::nombreBandes;

    const int nombre = buffer.getNumSamples();
    const int canaux = buffer.getNumChannels();
    float* sortie = canaux > 0 ? buffer.getWritePointer (0) : nullptr;
    float crete = 0.0f;

    auto evenement = midi.cbegin();
    const auto finMidi = midi.cend();

    for (int i = 0; i < nombre;)
    {
        for (; evenement != finMidi; ++evenement)
        {
            const auto m = *evenement;
            if (m.samplePosition > i)
                break;

            const uint8_t statut = m.numBytes > 0 ? m.data[0] : 0;
            const uint8_t d1 = m.numBytes > 1 ? m.data[1] : 0;
            const uint8_t d2 = m.numBytes > 2 ? m.data[2] : 0;

            if ((statut & 0xF0) == 0x90 && d2 != 0)
            {
                fonduActif = false;
                gainFondu = 1.0f;
                declencherNote (d1, (float) d2 * (1.0f / 127.0f), ech);
            }
            else if ((statut & 0xF0) == 0xB0 && (d1 == 120 || d1 == 123))
            {
                fonduActif = true;
            }
        }

        // Up to the next event, which acts at its own sample.
        int fin = nombre;
        if (evenement != finMidi)
            fin = std::min (fin, (*evenement).samplePosition);
        const int n = rendreTroncon (bloc, ech, std::min ({ fin - i, (int) tailleTroncon, tailleCellule - positionCellule }));
        positionCellule += n;
        if (positionCellule == tailleCellule)
        {
            jugerCellule (bloc);
            positionCellule = 0;
        }

        for (int k = 0; k < n; ++k)
        {
            const float x = troncon.x[k];
            if (sortie != nullptr)
                sortie[i + k] = x;
            crete = std::max (crete, std::abs (x));
        }
        i += n;
    }

    tamponMultibande.publier();
    tamponEq.publier();

    if (canaux > 1 && nombre > 0)
        for (int c = 1; c < canaux; ++c)
            buffer.copyFrom (c, 0, buffer, 0, 0, nombre);

    niveauCrete.store (std::max (niveauCrete.load() * 0.9f, crete));
    fusionnerMax (creteDepuisLecture, crete);

    const bool limOn = active (P::limOn);
    const float gainLePlusBas = limiteur.prendreGainMinimal();
    reductionLimiteur.store (limOn ? enDecibels (limiteur.gain) : 0.0f);
    if (limOn)
        fusionnerMin (reductionDepuisLecture, enDecibels (gainLePlusBas));
    for (int b = 0; b < 3; ++b)
        reductionBandes[b].store (bloc.mbOn ? multibande.reductions[b] : 0.0f);

    if (verrouPris)
        verrouEchantillon.exit();
}

//==============================================================================
std::unique_ptr<Echantillon> OvrantAudioProcessor::publierEchantillon (std::unique_ptr<Echantillon> nouveau,
                                                                      const juce::String& chemin)
{
    const bool charge = nouveau != nullptr;
    {
        const juce::ScopedLock cheminVerrouille (verrouChemin);
        {
            // Only the pointer exchange happens under the sample lock.
            const juce::SpinLock::ScopedLockType verrou (verrouEchantillon);
            std::swap (echantillon, nouveau);
        }
        cheminEtat = chemin;
        cheminCharge = charge;
    }

    if (charge || nouveau != nullptr)
        ++generationEchantillon;

    return nouveau;
}

bool OvrantAudioProcessor::chargerEchantillon (const juce::File& fichier, EchecEchantillon* echec)
{
    auto nouveau = lireEchantillon (gestionFormats, fichier, echec);
    if (nouveau == nullptr)
        return false;

    const auto chemin = nouveau->chemin;
    publierEchantillon (std::move (nouveau), chemin).reset();
    return true;
}

void OvrantAudioProcessor::viderEchantillon()
{
    publierEchantillon (nullptr, {}).reset();
}

juce::String OvrantAudioProcessor::cheminEchantillon()
{
    // A reference-count copy: nothing allocates under the lock.
    const juce::ScopedLock cheminVerrouille (verrouChemin);
    return cheminCharge ? cheminEtat : juce::String();
}

juce::String OvrantAudioProcessor::nomEchantillon()
{
    const auto chemin = cheminEchantillon();
    const int separateur = std::max (chemin.lastIndexOfChar ('/'), chemin.lastIndexOfChar ('\\'));
    return chemin.substring (separateur + 1);
}

//==============================================================================
namespace
{
// True when a stored parameter value reads as one finite number.
bool estNombreFini (const juce::var& v)
{
    // Values read back from XML are strings. The number must fill the text apart from surrounding
    // spaces: " 0.5 " passes, while "0.5x", an empty text and "nan" do not.
    if (v.isString())
    {
        const auto texte = v.toString();
        auto p = texte.getCharPointer().findEndOfWhitespace();
        const auto debut = p;
        const double d = juce::CharacterFunctions::readDoubleValue (p);
        return p != debut && p.findEndOfWhitespace().isEmpty() && std::isfinite (d);
    }

    return (v.isInt() || v.isInt64() || v.isDouble() || v.isBool()) && std::isfinite ((double) v);
}
} // namespace

juce::ValueTree OvrantAudioProcessor::etatComplet()
{
    // The lock is re-entrant: getStateInformation already holds it when it calls here.
    const juce::ScopedLock etat (verrouEtat);
    auto copie = parametres.copyState();

    juce::String chemin;
    {
        const juce::ScopedLock cheminVerrouille (verrouChemin);
        // The path is saved even when its sample did not load, so a session survives a missing
        // file.
        chemin = cheminEtat;
    }

    copie.setProperty ("sample", chemin, nullptr);
    copie.setProperty ("version", versionEtat, nullptr);
    return copie;
}

bool OvrantAudioProcessor::appliquerEtat (juce::ValueTree arbre, uint32_t* generation)
{
    if (! arbre.isValid() || ! arbre.hasType (typeEtat))
        return false;

    const auto restauration = ++restaurationsDemandees;

    const juce::String chemin = arbre.getProperty ("sample").toString();
    arbre.removeProperty ("sample", nullptr);

    // A value that is not a finite number (a damaged or crafted state) means
    // the parameter's default, duplicates included.
    for (auto enfant : arbre)
    {
        if (! enfant.hasType ("PARAM") || ! enfant.hasProperty ("value"))
            continue;
        auto* p = parametres.getParameter (enfant.getProperty ("id").toString());
        if (p != nullptr && ! estNombreFini (enfant.getProperty ("value")))
            enfant.setProperty ("value", p->convertFrom0to1 (p->getDefaultValue()), nullptr);
    }

    const auto version = arbre.getProperty ("version");
    if (! arbre.hasProperty ("version") || ! estNombreFini (version) || (double) version < versionEtat)
    {
        for (auto enfant : arbre)
        {
            if (enfant.getProperty ("id").toString() != "distType")
                continue;
            const double stocke = juce::jlimit (0.0, 4.0, (double) enfant.getProperty ("value"));
            enfant.setProperty ("value", conversionDistType[juce::roundToInt ((float) stocke)], nullptr);
        }
    }
    arbre.removeProperty ("version", nullptr);

    // The framework keeps the current value of a parameter the tree lacks; a
    // restored state means its default.
    for (auto* p : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || arbre.getChildWithProperty ("id", ranged->paramID).isValid())
            continue;

        juce::ValueTree enfant ("PARAM");
        enfant.setProperty ("id", ranged->paramID, nullptr);
        enfant.setProperty ("value", ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
        arbre.appendChild (enfant, nullptr);
    }

    // A path that does not load (a drive not mounted yet, another machine) is
    // kept for the next save; the sound plays without the sample meanwhile.
    // A relative path is never resolved against the host's current folder.
    // The file is read before any lock is taken, and what the two hold is
    // freed once the lock is released.
    std::unique_ptr<Echantillon> echantillonLu, precedent;
    if (plateforme::estCheminAbsolu (chemin))
        echantillonLu = lireEchantillon (gestionFormats, juce::File (chemin));

    {
        const juce::ScopedLock etat (verrouEtat);

        if (restauration < restaurationAppliquee)
            return false;

        restaurationAppliquee = restauration;
        parametres.replaceState (arbre);
        const auto publie = echantillonLu != nullptr ? echantillonLu->chemin : chemin;
        precedent = publierEchantillon (std::move (echantillonLu), publie);
        const auto nouvelle = ++generationEtat;

        if (generation != nullptr)
            *generation = nouvelle;
    }

    return true;
}

uint32_t OvrantAudioProcessor::reinitialiser()
{
    uint32_t generation;
    {
        const juce::ScopedLock etat (verrouEtat);
        generation = generationEtat.load();
    }

    for (auto* p : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            ranged->beginChangeGesture();
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
            ranged->endChangeGesture();
        }
    }

    viderEchantillon();
    return generation;
}

void OvrantAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    if (auto xml = etatComplet().createXml())
        copyXmlToBinary (*xml, destination);
}

void OvrantAudioProcessor::setStateInformation (const void* data, int taille)
{
    if (data == nullptr || taille <= 8)
        return;

    const auto* octets = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (octets) != 0x21324356u)
        return;

    const int longueur = (int) juce::ByteOrder::littleEndianInt (octets + 4);
    if (longueur <= 0)
        return;

    const int utiles = std::min (taille - 8, longueur);
    if (utiles > tailleXmlMaximale)
        return;

    if (auto xml = lireXmlSur (juce::String::fromUTF8 (octets + 8, utiles)))
        appliquerEtat (juce::ValueTree::fromXml (*xml));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OvrantAudioProcessor();
}
