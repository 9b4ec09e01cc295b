/*
 * Keeps a list of registered controls and works out group frames, content size and the validity of
 * a layout from their current bounds. The main path is placer: it reads the entries, moves the
 * controls that have one, places the others by anchor or below what is already placed, then either
 * puts everything back or calls ajuster. A group has to exist before controls join it, because
 * ajouter copies the group's mask into the element. Sums are made in 64-bit zones and clamped to
 * int when handed back to the framework.
 */
#include "editor/Canevas.h"

#include "editor/JsonSur.h"
#include "look/Peintres.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace
{
    constexpr double coordonneeMaximale = 16384.0;

    // A rectangle in 64 bits, so that no sum of the file's numbers overflows.
    struct Zone
    {
        juce::int64 x = 0, y = 0, w = 0, h = 0;

        static Zone de (juce::Rectangle<int> r) { return { r.getX(), r.getY(), r.getWidth(), r.getHeight() }; }

        bool vide() const noexcept { return w <= 0 || h <= 0; }
        juce::int64 droite() const noexcept { return x + w; }
        juce::int64 bas() const noexcept { return y + h; }

        // An empty zone adds nothing and is replaced by the first non-empty one.
        void ajouter (const Zone& r) noexcept
        {
            if (r.vide())
                return;

            if (vide())
            {
                *this = r;
                return;
            }

            const auto x0 = std::min (x, r.x), y0 = std::min (y, r.y);
            const auto x1 = std::max (droite(), r.droite()), y1 = std::max (bas(), r.bas());
            *this = { x0, y0, x1 - x0, y1 - y0 };
        }

        // The comparisons are strict, so zones that only touch do not cross: one ending at x = 10
        // and one starting at 10 are apart.
        bool croise (const Zone& r) const noexcept
        {
            return ! vide() && ! r.vide() && x < r.droite() && r.x < droite() && y < r.bas() && r.y < bas();
        }
    };

    int borne (juce::int64 v) noexcept
    {
        return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v);
    }

    juce::Rectangle<int> rectangle (const Zone& z) noexcept
    {
        return { borne (z.x), borne (z.y), borne (z.w), borne (z.h) };
    }
}

// The number returned is the group's index in masquesGroupes; the counter and the vector must grow
// together.
int Canevas::ajouterGroupe (juce::uint32 masque)
{
    masquesGroupes.push_back (masque);
    return nombreGroupes++;
}

// The pointer is kept as it is, so the component must stay alive as long as the canvas uses its
// elements.
void Canevas::ajouter (const juce::String& id, juce::Component* composant, int groupe)
{
    Element e;
    e.id = id;
    e.composant = composant;
    e.groupe = groupe;
    // A group number outside the table, -1 included, gives a full mask: the control shows in every
    // mode.
    e.modes = juce::isPositiveAndBelow (groupe, (int) masquesGroupes.size()) ? masquesGroupes[(size_t) groupe]
                                                                              : 0xFFFFFFFFu;
    composant->setComponentID (id);
    elements.push_back (e);
    appliquerVisibilite();
}

// Acts only on controls already registered. The anchor itself is looked up later, in placer, so it
// may be registered afterwards.
void Canevas::ancrer (const juce::String& id, const juce::String& ancre, int ecart)
{
    for (auto& e : elements)
    {
        if (e.id == id)
        {
            e.ancre = ancre;
            e.ecartAncre = ecart;
        }
    }
}

void Canevas::choisirMode (int nouveau)
{
    mode = nouveau;
    appliquerVisibilite();
    repaint();
}

void Canevas::appliquerVisibilite()
{
    // Brings any mode into 0..31, since shifting by a negative count or by 32 and more is
    // undefined: -1 gives 31, 33 gives 1.
    const int bit = ((mode % 32) + 32) % 32;

    for (auto& e : elements)
        e.composant->setVisible (((e.modes >> bit) & 1u) != 0);
}

juce::Rectangle<int> Canevas::contourGroupe (int groupe, bool tous) const
{
    Zone u;

    for (auto& e : elements)
        if (e.groupe == groupe && (tous || e.composant->isVisible()))
            u.ajouter (Zone::de (e.composant->getBounds()));

    // A control at (20, 30, 100, 40) gives the frame (12, 22, 116, 56). An empty union is left
    // alone, or it would become a 16 x 16 frame.
    if (! u.vide())
        u = { u.x - 8, u.y - 8, u.w + 16, u.h + 16 };

    return rectangle (u);
}

// Hidden controls count too, so the size does not change with the mode. A grouped control ending
// at x = 900 has a frame ending at 908 and asks for a width of 918.
juce::Point<juce::int64> Canevas::tailleContenu() const
{
    Zone u;

    for (auto& e : elements)
        u.ajouter (Zone::de (e.composant->getBounds()));

    for (int g = 0; g < nombreGroupes; ++g)
        u.ajouter (Zone::de (contourGroupe (g, true)));

    return { std::max<juce::int64> (u.droite() + 10, 200), std::max<juce::int64> (u.bas() + 10, 150) };
}

bool Canevas::dispositionAdmise() const
{
    for (auto& e : elements)
        if (e.composant->getX() < 0 || e.composant->getY() < 0)
            return false;

    // Compared before any clamping to int, so an oversized layout cannot pass as a smaller one.
    const auto t = tailleContenu();
    return t.x <= largeurMaximale && t.y <= hauteurMaximale;
}

std::vector<juce::Rectangle<int>> Canevas::bornesElements() const
{
    std::vector<juce::Rectangle<int>> bornes;
    bornes.reserve (elements.size());

    for (auto& e : elements)
        bornes.push_back (e.composant->getBounds());

    return bornes;
}

// Pairs bounds and controls by index, so the list must come from bornesElements with the same
// registration order.
void Canevas::reposer (const std::vector<juce::Rectangle<int>>& bornes)
{
    for (size_t i = 0; i < bornes.size() && i < elements.size(); ++i)
        elements[i].composant->setBounds (bornes[i]);
}

void Canevas::ajuster()
{
    const auto t = tailleContenu();
    // Needed even at an unchanged size, because the frames follow controls that may have moved.
    repaint();

    const int w = borne (t.x), h = borne (t.y);

    if (w != getWidth() || h != getHeight())
    {
        setBounds (getX(), getY(), w, h);

        if (surTaille)
            surTaille();
    }
}

// Returns the first match. The pointer leads into the vector and goes stale once ajouter makes it
// grow.
const Canevas::Element* Canevas::trouver (const juce::String& id) const
{
    for (auto& e : elements)
        if (e.id == id)
            return &e;

    return nullptr;
}

//==============================================================================
bool Canevas::lireCoordonnee (const juce::var& entree, const juce::Identifier& nom, int& valeur)
{
    const auto& v = entree[nom];
    // An object, an array or a missing member counts as 0 rather than as an error.
    const bool nombre = v.isInt() || v.isInt64() || v.isDouble() || v.isBool() || v.isString();
    const double d = nombre ? (double) v : 0.0;

    if (! std::isfinite (d))
        return false;

    // Clamping comes before the cast, which is undefined for a double beyond int's range: 1e12
    // gives 16384, and -3.7 gives -3.
    valeur = (int) juce::jlimit (-coordonneeMaximale, coordonneeMaximale, d);
    return true;
}

bool Canevas::lireBornes (const juce::var& entree, juce::Rectangle<int>& bornes)
{
    int x = 0, y = 0, w = 0, h = 0;

    if (! (lireCoordonnee (entree, "h", h) && lireCoordonnee (entree, "w", w)
           && lireCoordonnee (entree, "y", y) && lireCoordonnee (entree, "x", x)))
        return false;

    bornes = { x, y, w, h };
    return true;
}

juce::var Canevas::lireControles (const juce::File& fichier)
{
    const auto racine = lireFichierJsonSur (fichier);

    if (auto* objet = racine.getDynamicObject())
        if (objet->hasProperty ("controls") && objet->getProperty ("controls").isObject())
            return objet->getProperty ("controls");

    return {};
}

bool Canevas::charger (const juce::File& fichier)
{
    return placer (lireControles (fichier));
}

bool Canevas::placer (const juce::var& controles)
{
    auto* objet = controles.getDynamicObject();

    if (objet == nullptr)
        return false;

    const size_t n = elements.size();

    // Every entry is read before anything moves: one number that is not finite
    // refuses the whole file.
    std::vector<std::optional<juce::Rectangle<int>>> lues (n);

    for (size_t i = 0; i < n; ++i)
    {
        // An Identifier may not be built from an empty string; such a control is treated as absent
        // from the file.
        if (elements[i].id.isEmpty())
            continue;

        const juce::Identifier cle (elements[i].id);

        if (! objet->hasProperty (cle) || ! objet->getProperty (cle).isObject())
            continue;

        juce::Rectangle<int> r;

        if (! lireBornes (objet->getProperty (cle), r))
            return false;

        lues[i] = r;
    }

    const auto avant = bornesElements();
    Zone places;
    std::vector<size_t> manquants;
    std::vector<bool> manque (n, false);

    for (size_t i = 0; i < n; ++i)
    {
        if (lues[i])
        {
            elements[i].composant->setBounds (*lues[i]);
            // Read back from the component, since setBounds turns a negative width or height into
            // 0.
            places.ajouter (Zone::de (elements[i].composant->getBounds()));
        }
        else
        {
            manquants.push_back (i);
            manque[i] = true;
        }
    }

    // Anchors: a control placed this way counts as placed for those after it.
    for (size_t k = 0; k < manquants.size();)
    {
        auto& e = elements[manquants[k]];
        const Element* ancre = e.ancre.isNotEmpty() ? trouver (e.ancre) : nullptr;

        // trouver points into elements, so the difference is the anchor's index. An anchor that is
        // still unplaced at this point leaves the control to the sets below.
        if (ancre != nullptr && ! manque[(size_t) (ancre - elements.data())])
        {
            const auto a = Zone::de (ancre->composant->getBounds());
            const auto b = Zone::de (e.composant->getBounds());
            // Centres the control vertically on its anchor: an anchor at (100, 40, 20, 30), a
            // height of 20 and a gap of 4 give x = 124 and y = 40 + 15 - 10 = 45.
            e.composant->setBounds (rectangle ({ a.droite() + e.ecartAncre, a.y + a.h / 2 - b.h / 2, b.w, b.h }));
            manque[manquants[k]] = false;
            // The next index slides into position k, so k does not advance.
            manquants.erase (manquants.begin() + (std::ptrdiff_t) k);
            continue;
        }

        ++k;
    }

    // Sets of the rest: each ungrouped control alone (the later ones first),
    // then the groups in order.
    std::map<int, std::vector<size_t>> ensembles;
    // The map runs by ascending key: three ungrouped controls get -1000, -1001 and -1002 and come
    // out in reverse, ahead of the groups from 0 up.
    int seul = -1000;

    for (auto i : manquants)
        ensembles[elements[i].groupe < 0 ? seul-- : elements[i].groupe].push_back (i);

    for (auto& [cle, membres] : ensembles)
    {
        juce::ignoreUnused (cle);
        Zone u;

        for (auto i : membres)
            u.ajouter (Zone::de (elements[i].composant->getBounds()));

        const auto masque = elements[membres.front()].modes;
        bool chevauche = false;

        // Only placed controls sharing a mode with the set are obstacles; controls of different
        // tabs may cover the same area.
        for (size_t j = 0; j < n && ! chevauche; ++j)
            chevauche = ! manque[j] && (elements[j].modes & masque) != 0
                        && Zone::de (elements[j].composant->getBounds()).croise (u);

        if (chevauche)
        {
            // Puts the set's top 26 px below everything in places: with a bottom at 300 and a top
            // at 120, d is 206 and the new top 326.
            const auto d = places.bas() - u.y + 26;

            for (auto i : membres)
            {
                auto b = Zone::de (elements[i].composant->getBounds());
                b.y += d;
                elements[i].composant->setBounds (rectangle (b));
            }

            u.y += d;
        }

        // Added whether moved or not, so the next set to be shifted goes below this one.
        places.ajouter (u);
    }

    // A control out of reach, or too large a panel, refuses the file as a
    // whole, like one that does not parse.
    if (! dispositionAdmise())
    {
        reposer (avant);
        return false;
    }

    // Comes after the check, so surTaille is not called for a refused layout.
    ajuster();
    return true;
}

void Canevas::paint (juce::Graphics& g)
{
    metal::peindreFond (g, getLocalBounds().toFloat());

    for (int groupe = 0; groupe < nombreGroupes; ++groupe)
    {
        const auto r = contourGroupe (groupe, false);

        if (! r.isEmpty())
            metal::peindreCadre (g, r.toFloat());
    }
}
