#include "presets/BarrePresets.h"

#include "engine/OvrantAudioProcessor.h"
#include "look/Polices.h"
#include "platform/Erreurs.h"
#include "platform/Fichiers.h"
#include "presets/FichierPreset.h"
#include "presets/VerrouDonnees.h"

#include <cmath>
#include <set>

namespace
{
    // Paths sort as the file manager shows them: each character compared
    // after mapping to upper case; names equal but for case keep a fixed order.
    void trier (juce::Array<juce::File>& fichiers)
    {
        std::sort (fichiers.begin(), fichiers.end(), [] (const juce::File& a, const juce::File& b) {
            const auto& x = a.getFullPathName();
            const auto& y = b.getFullPathName();
            const auto ordre = x.compareIgnoreCase (y);
            return ordre != 0 ? ordre < 0 : x.compare (y) < 0;
        });
    }

    // The real paths of the folder and of every folder below it reached without
    // a link.
    std::set<juce::String> dossiersReels (const juce::File& dossier)
    {
        std::set<juce::String> reels { plateforme::cheminReel (dossier).getFullPathName() };

        for (const auto& d : dossier.findChildFiles (juce::File::findDirectories, true, "*", juce::File::FollowSymlinks::no))
            if (! d.isSymbolicLink())
                reels.insert (plateforme::cheminReel (d).getFullPathName());

        return reels;
    }

    // One folder's presets, then each sub-folder's in turn. A folder reached a
    // second time through a link is not listed again, so link cycles end, and
    // a link to a folder of the bank is passed over: that folder shows under
    // its own name.
    void parcourir (const juce::File& dossier, std::set<juce::String>& vus, const std::set<juce::String>& reels,
                    juce::Array<juce::File>* fichiers, juce::Array<juce::File>* dossiers)
    {
        const auto reelDossier = plateforme::cheminReel (dossier).getFullPathName();

        if (! vus.insert (reelDossier).second)
            return;

        if (fichiers != nullptr)
        {
            auto propres = dossier.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);

            // A save cut short leaves its temporary file behind; one older than
            // an hour belongs to no save still running. Only the bank's own
            // folders are tidied, not those that a link leads to.
            if (reels.count (reelDossier) != 0)
            {
                const auto ancien = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);

                for (const auto& f : propres)
                    if (plateforme::estNomTemporaire (f.getFileName()) && plateforme::estFichierOrdinaire (f)
                         && f.getLastModificationTime() < ancien)
                        f.deleteFile();
            }

            // "*.xml" in any letter case; pipes, sockets and devices never take part.
            propres.removeIf ([] (const juce::File& f) {
                return ! f.getFileName().endsWithIgnoreCase (".xml") || ! plateforme::designeFichierOrdinaire (f);
            });
            trier (propres);
            fichiers->addArray (propres);
        }

        auto enfants = dossier.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no);
        trier (enfants);

        for (const auto& enfant : enfants)
        {
            const auto reel = plateforme::cheminReel (enfant).getFullPathName();

            if (enfant.isSymbolicLink() && reels.count (reel) != 0)
                continue;

            if (dossiers != nullptr && vus.count (reel) == 0)
                dossiers->add (enfant);

            parcourir (enfant, vus, reels, fichiers, dossiers);
        }
    }

    // Snapshot text: the floats in little-endian order, base-64 as the
    // framework writes it.
    juce::String encoder (const std::vector<float>& valeurs)
    {
        juce::MemoryBlock octets (valeurs.size() * 4);

        for (size_t i = 0; i < valeurs.size(); ++i)
        {
            uint32_t bits;
            std::memcpy (&bits, &valeurs[i], 4);
            bits = juce::ByteOrder::swapIfBigEndian (bits);
            octets.copyFrom (&bits, (int) (i * 4), 4);
        }

        return octets.toBase64Encoding();
    }

    // The framework sizes its buffer from the number before the dot, so only
    // the one length this bank can have is decoded; anything else is refused
    // before it can allocate.
    bool decoder (const juce::String& texte, size_t n, std::vector<float>& valeurs)
    {
        // For 41 floats the text must begin with "164." and go on with (164 * 8 + 5) / 6 = 219
        // characters of six bits each.
        const auto prefixe = juce::String ((juce::int64) (n * 4)) + ".";
        const auto corps = texte.substring (prefixe.length());

        if (! texte.startsWith (prefixe) || corps.length() != (int) ((n * 4 * 8 + 5) / 6)
             || ! corps.containsOnly (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"))
            return false;

        juce::MemoryBlock octets;

        if (! octets.fromBase64Encoding (texte) || octets.getSize() != n * 4)
            return false;

        // valeurs is touched only from here on, so a refused text leaves it as it was.
        valeurs.resize (n);

        for (size_t i = 0; i < n; ++i)
        {
            auto bits = juce::ByteOrder::littleEndianInt (static_cast<const char*> (octets.getData()) + i * 4);
            std::memcpy (&valeurs[i], &bits, 4);
        }

        return true;
    }

    juce::String entreGuillemets (const juce::String& texte)
    {
        return "\"" + texte + "\"";
    }
}

DialoguesBarre& dialoguesBarre()
{
    static DialoguesBarre dialogues;
    return dialogues;
}

//==============================================================================
BarrePresets::BarrePresets (OvrantAudioProcessor& p, Banque b)
    : processeur (p), banque (std::move (b))
{
    ecrireUsine (true);

    boutonPrecedent.onClick = [this] { avancer (-1); };
    boutonSuivant.onClick = [this] { avancer (1); };
    boutonNom.onClick = [this] { ouvrirMenu(); };

    boutonPrecedent.setTooltip ("Previous preset");
    boutonSuivant.setTooltip ("Next preset");
    boutonNom.setTooltip ("Click: the presets, and save, rename, delete, folders");

    addAndMakeVisible (boutonPrecedent);
    addAndMakeVisible (boutonNom);
    addAndMakeVisible (boutonSuivant);

    // A reopened editor goes on with the snapshot, and so the mark, of the state.
    relireReference();
    timerCallback();
    startTimer (250);
}

BarrePresets::~BarrePresets()
{
    // A box left open would answer a bar that is gone, and keep the next
    // editor behind it until dismissed; the menu goes while its button is whole.
    for (auto& b : boites)
        b.deleteAndZero();

    fermerMenus (boutonNom);
}

void BarrePresets::ecrireUsine (bool suivre)
{
    // Written while another copy moves the banks, they would make the old bank
    // anew behind it.
    const VerrouDonnees verrou (attenteUsineMs);

    if (! verrou.tenu())
        return;

    if (suivre && banque.dossierSelonReglages)
        banque.dossier = banque.dossierSelonReglages();

    const auto usine = banque.dossier.getChildFile (banque.sousDossierUsine);
    usine.createDirectory();
    banque.ecrireUsine (usine);
}

void BarrePresets::suivreReglages()
{
    if (banque.dossierSelonReglages)
        if (const auto actuel = banque.dossierSelonReglages(); actuel != banque.dossier)
            changerDossier (actuel);
}

//==============================================================================
juce::var BarrePresets::lirePropriete (const juce::Identifier& id) const
{
    const juce::ScopedLock verrou (processeur.verrouEtat);
    return processeur.parametres.state.getProperty (id);
}

void BarrePresets::poserPropriete (const juce::Identifier& id, const juce::var& valeur)
{
    const juce::ScopedLock verrou (processeur.verrouEtat);
    processeur.parametres.state.setProperty (id, valeur, nullptr);
}

void BarrePresets::retirerPropriete (const juce::Identifier& id)
{
    const juce::ScopedLock verrou (processeur.verrouEtat);
    processeur.parametres.state.removeProperty (id, nullptr);
}

juce::Identifier BarrePresets::proprieteRef() const
{
    // Derived from the bank's name property, giving presetNameRef or eqPresetNameRef, so that two
    // bars on one state tree do not overwrite each other's snapshot.
    return banque.proprieteNom.toString() + "Ref";
}

juce::Identifier BarrePresets::proprieteEdited() const
{
    return banque.proprieteNom.toString() + "Edited";
}

int BarrePresets::compteurEchantillon() const
{
    // A bank without this counter reads as a constant 0 and so never seems to change.
    return banque.compteurEchantillon ? (int) banque.compteurEchantillon() : 0;
}

int BarrePresets::compteurEtat() const
{
    return banque.compteurEtat ? (int) banque.compteurEtat() : 0;
}

//==============================================================================
juce::Array<juce::File> BarrePresets::listerPresets() const
{
    juce::Array<juce::File> fichiers;
    std::set<juce::String> vus;

    if (banque.dossier.isDirectory())
        parcourir (banque.dossier, vus, dossiersReels (banque.dossier), &fichiers, nullptr);

    return fichiers;
}

juce::Array<juce::File> BarrePresets::sousDossiers() const
{
    juce::Array<juce::File> dossiers;
    std::set<juce::String> vus;

    if (banque.dossier.isDirectory())
        parcourir (banque.dossier, vus, dossiersReels (banque.dossier), nullptr, &dossiers);

    return dossiers;
}

bool BarrePresets::dansLaBanque (const juce::File& f) const
{
    const auto reel = plateforme::cheminReel (f);
    const auto banqueReelle = plateforme::cheminReel (banque.dossier);
    return reel == banqueReelle || reel.isAChildOf (banqueReelle);
}

bool BarrePresets::propre (const juce::File& f) const
{
    return dansLaBanque (f) && ! estUsine (f);
}

juce::File BarrePresets::fichierCourant() const
{
    const auto chemin = lirePropriete (banque.proprieteFichier).toString();

    // The path comes from projects and preset files: only a preset inside the
    // bank is current, so that Save, Rename and Delete never reach elsewhere.
    if (! plateforme::estCheminAbsolu (chemin))
        return {};

    const juce::File f (chemin);

    // The listing takes "*.xml" in any letter case.
    if (! f.isAChildOf (banque.dossier) || ! f.getFileName().endsWithIgnoreCase (".xml"))
        return {};

    return f;
}

void BarrePresets::poserCourant (const juce::String& nom, const juce::File& f)
{
    poserPropriete (banque.proprieteNom, nom);
    poserPropriete (banque.proprieteFichier, f.getFullPathName());
    timerCallback();
}

bool BarrePresets::adopter (int generation, const juce::String& nom, const juce::File& f)
{
    // A restore replaces the state under this lock: it lands wholly before
    // the check or wholly after the writes, and the tick then follows it.
    const juce::ScopedLock verrou (processeur.verrouEtat);

    if (compteurEtat() != generation)
        return false;

    poserPropriete (banque.proprieteNom, nom);
    poserPropriete (banque.proprieteFichier, f.getFullPathName());
    prendreReference();
    return true;
}

juce::String BarrePresets::cheminRelatif (const juce::File& f) const
{
    auto chemin = f.getRelativePathFrom (banque.dossier);
   #if JUCE_WINDOWS
    chemin = chemin.replaceCharacter ('\\', '/');
   #endif
    return chemin;
}

bool BarrePresets::estUsine (const juce::File& f) const
{
    // By real path, so that no link makes a factory preset writable.
    const auto usine = banque.dossier.getChildFile (banque.sousDossierUsine);
    const auto dans = [] (const juce::File& a, const juce::File& b) { return a == b || a.isAChildOf (b); };
    return dans (f, usine) || dans (plateforme::cheminReel (f), plateforme::cheminReel (usine));
}

std::vector<float> BarrePresets::valeursActuelles() const
{
    // Normalised values from 0 to 1 in a fixed order, since snapshots are compared by position. An
    // empty ids list stands for all the processor's parameters.
    std::vector<float> valeurs;

    if (banque.ids.isEmpty())
    {
        for (auto* p : processeur.getParameters())
            valeurs.push_back (p->getValue());
    }
    else
    {
        for (const auto& id : banque.ids)
            if (auto* p = processeur.parametres.getParameter (id))
                valeurs.push_back (p->getValue());
    }

    return valeurs;
}

void BarrePresets::prendreReference()
{
    // The sample counter, the edited flag, the floats and their text are renewed together.
    // texteReference must equal the stored property, or the next timerCallback takes the
    // difference for an outside change and reads the snapshot again.
    echantillonVu = compteurEchantillon();
    retirerPropriete (proprieteEdited());
    reference = valeursActuelles();
    texteReference = encoder (reference);
    poserPropriete (proprieteRef(), texteReference);
}

void BarrePresets::relireReference()
{
    const auto texte = lirePropriete (proprieteRef()).toString();
    const auto n = valeursActuelles().size();

    // A sample changed before the snapshot was written keeps its mark.
    echantillonVu = compteurEchantillon();
    // One less than the counter is enough to differ: at counter 5, echantillonVu becomes 4 and
    // timerCallback goes on seeing a changed sample.
    if ((bool) lirePropriete (proprieteEdited()))
        --echantillonVu;

    std::vector<float> valeurs;

    if (texte.isNotEmpty() && decoder (texte, n, valeurs))
    {
        reference = std::move (valeurs);
        texteReference = texte;
    }
    else
    {
        // With no usable snapshot, for example after the number of parameters changed, the present
        // values become the reference and the preset shows as unmodified.
        prendreReference();
    }
}

void BarrePresets::timerCallback()
{
    const auto nom = lirePropriete (banque.proprieteNom).toString();
    const auto etat = compteurEtat();

    // A state replaced by the host or by a sound preset, or a snapshot changed
    // from outside.
    const bool etatRemplace = etat != etatVu;

    if (lirePropriete (proprieteRef()).toString() != texteReference || etatRemplace)
    {
        etatVu = etat;
        relireReference();
    }

    const auto valeurs = valeursActuelles();
    const bool echantillonChange = banque.compteurEchantillon && compteurEchantillon() != echantillonVu;

    if (echantillonChange != (bool) lirePropriete (proprieteEdited()))
    {
        if (echantillonChange)
            poserPropriete (proprieteEdited(), true);
        else
            retirerPropriete (proprieteEdited());
    }

    bool modifie = valeurs.size() != reference.size() || echantillonChange;

    for (size_t i = 0; ! modifie && i < valeurs.size(); ++i)
        modifie = std::abs (valeurs[i] - reference[i]) > 0.00001f;

    texteNom = (nom.isEmpty() ? juce::String ("Init") : nom) + (modifie ? " *" : "");
    montrerNom();

    // The panel follows a state that another thread or bar replaced (its
    // sample name among others), as after a load of its own.
    if (etatRemplace && onChange)
        onChange();
}

void BarrePresets::montrerNom()
{
    // The room that the framework's button text has, between its indents at
    // both ends, and the squeeze it gives a line before it cuts its end.
    const auto police = getLookAndFeel().getTextButtonFont (boutonNom, boutonNom.getHeight());
    const int coin = juce::jmin (boutonNom.getHeight(), boutonNom.getWidth()) / 2;
    const int retrait = juce::jmin (juce::roundToInt (police.getHeight() * 0.6f), 2 + coin / 2);
    const auto largeur = (float) (boutonNom.getWidth() - 2 * retrait) / juce::Font::getDefaultMinimumHorizontalScaleFactor();

    auto texte = texteNom;

    // A button not laid out yet shows nothing: it keeps the whole text.
    if (largeur > 0.0f && police.getStringWidthFloat (texte) >= largeur)
    {
        const juce::String marque (texte.endsWith (" *") ? " *" : "");
        texte = metal::raccourcirAuMilieu (texte.dropLastCharacters (marque.length()), police,
                                           largeur - police.getStringWidthFloat (marque) - 1.0f, 4) + marque;
    }

    if (boutonNom.getButtonText() != texte)
        boutonNom.setButtonText (texte);
}

//==============================================================================
std::unique_ptr<VerrouDonnees> BarrePresets::verrouiller (const juce::String& titre, const juce::String& echec)
{
    auto verrou = std::make_unique<VerrouDonnees> (attenteVerrouMs);

    if (! verrou->tenu())
    {
        afficherMessage (titre, echec + " because another Ovrant is busy moving or saving presets.");
        return {};
    }

    // Another copy may have moved the banks while this one waited.
    suivreReglages();
    return verrou;
}

juce::String BarrePresets::essayerCharger (const juce::File& f)
{
    const auto nom = f.getFileNameWithoutExtension();
    const auto x = lirePreset (f);

    if (x == nullptr)
        return entreGuillemets (nom) + " could not be read.";

    const auto etatAvant = compteurEtat();
    const auto generation = banque.appliquer (*x);

    // A restore begun while this one read its sample has replaced it: the
    // state is the restore's, and nothing failed.
    if (! generation.has_value())
        return compteurEtat() != etatAvant ? juce::String() : entreGuillemets (nom) + " is not a preset of this kind.";

    // The generation of this bar's own replacement, so that the tick does not
    // take it for another's but sees a restore that landed after it.
    etatVu = (int) *generation;
    adopter (etatVu, nom, f);
    timerCallback();

    if (onChange)
        onChange();

    return {};
}

void BarrePresets::charger (const juce::File& f)
{
    const auto echec = essayerCharger (f);

    if (echec.isNotEmpty())
        afficherMessage ("Load", echec);
}

void BarrePresets::avancer (int direction)
{
    suivreReglages();
    const auto liste = listerPresets();
    const int n = liste.size();

    if (n == 0)
        return;

    const int courant = liste.indexOf (fichierCourant());
    int cible = courant >= 0 ? (courant + n + direction) % n : (direction > 0 ? 0 : n - 1);

    // A file that does not load is passed over with its message, so that the
    // arrows never stay stuck on it.
    juce::String echec;

    for (int essais = 0; essais < n; ++essais, cible = (cible + n + direction) % n)
    {
        if (essais > 0 && cible == courant)
            break;

        const auto raison = essayerCharger (liste[cible]);

        if (raison.isEmpty())
            break;

        if (echec.isEmpty())
            echec = raison;
    }

    if (echec.isNotEmpty())
        afficherMessage ("Load", echec);
}

bool BarrePresets::sauver (const juce::File& f)
{
    const auto nom = f.getFileNameWithoutExtension();
    const auto generation = compteurEtat();
    auto x = banque.capturer();

    if (x != nullptr)
    {
        x->setAttribute (banque.proprieteNom, nom);
        x->removeAttribute (banque.proprieteFichier);
        x->removeAttribute (proprieteRef());
        x->removeAttribute (proprieteEdited());
    }

    f.getParentDirectory().createDirectory();
    int erreur = 0;

    if (x == nullptr || ! ecrirePreset (*x, f, &erreur))
    {
        afficherMessage ("Save", entreGuillemets (nom) + " could not be written"
                                     + (x == nullptr ? juce::String() : " because " + plateforme::texteErreur (erreur)) + ".");
        return false;
    }

    // The file holds the state captured above; a state restored since is
    // another one, and keeps its own preset.
    adopter (generation, nom, f);
    timerCallback();
    return true;
}

void BarrePresets::changerDossier (const juce::File& nouveau)
{
    // Read before banque.dossier changes, since fichierCourant accepts only paths inside the
    // bank's present folder.
    const auto courant = fichierCourant();

    if (courant != juce::File() && nouveau != banque.dossier)
    {
        // The file moved with its bank only when it is gone from the old place;
        // a bank already in the new place holds other files of the same names.
        const bool deplace = ! courant.exists() && ! courant.isSymbolicLink();
        // A moved file keeps its relative place: Factory/Pad.xml under the old folder becomes
        // Factory/Pad.xml under the new one. Otherwise the path is emptied while the name stays on
        // the button.
        poserPropriete (banque.proprieteFichier,
                        deplace ? nouveau.getChildFile (courant.getRelativePathFrom (banque.dossier)).getFullPathName()
                                : juce::String());
    }

    banque.dossier = nouveau;
    ecrireUsine();
    timerCallback();
}

//==============================================================================
void BarrePresets::resized()
{
    const int w = getWidth(), h = getHeight();
    const int m = juce::jmin (w, h);
    const int m2 = juce::jmin (w - m, h);

    boutonPrecedent.setBounds (0, 0, m, h);
    boutonSuivant.setBounds (w - m2, 0, m2, h);
    boutonNom.setBounds (m + 4, 0, juce::jmax (0, w - m - m2 - 8), juce::jmax (0, h));
    montrerNom();
}

void BarrePresets::afficherMessage (const juce::String& titre, const juce::String& texte)
{
    if (const auto& message = dialoguesBarre().message)
    {
        message (*this, titre, texte);
        return;
    }

    ouvrirMessage (titre, texte, false, nullptr);
}

juce::MessageBoxOptions BarrePresets::boite (const juce::String& titre, const juce::String& texte)
{
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::InfoIcon)
        .withTitle (titre)
        .withMessage (texte)
        .withButton ("OK")
        .withAssociatedComponent (this);
}
