/*
 * Makes one typeface out of an embedded main face and installed faces that supply the characters
 * it lacks. getGlyphPositions cuts a text into runs by face and stores the face's number in the
 * high bits of each fallback glyph; the outline and edge-table methods split that number again to
 * find the face. The number comes from faceDe, which tries the embedded face, then the faces
 * already loaded, then fontconfig. Loaded faces and past choices sit in a shared state behind one
 * lock, and they stay there until that state is destroyed.
 */
#include "look/FaceComposee.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <utility>
#include <vector>

namespace metal
{
    namespace
    {
        constexpr int masqueCaractere = (1 << FaceComposee::decalageFace) - 1;

        // How many installed faces one look can take on: the numbers must fit
        // above the character's bits of a glyph number.
        constexpr int facesMaximales = 1000;

        // A glyph outline, not a bitmap (which the framework cannot draw) nor
        // the face's box.
        bool dessine (FT_Face face, juce::juce_wchar c)
        {
            // FT_LOAD_NO_SCALE also lets the glyph load without a size having been set on the
            // face.
            const auto index = FT_Get_Char_Index (face, (FT_ULong) c);
            return index != 0 && FT_Load_Glyph (face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0
                   && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
        }

        // Text drawn with no glyph: controls and spaces stay with the main face.
        bool sansGlyphe (juce::juce_wchar c)
        {
            return c < 0x20 || juce::CharacterFunctions::isWhitespace (c);
        }

        // A face asks for a glyph of a face that asks back (the framework's
        // own fallback goes through the default look-and-feel): the inner call
        // draws nothing instead of going round for ever.
        thread_local int profondeur = 0;

        // Counts one level for as long as it lives, early returns included. The outermost call has
        // already counted itself and reads 1, so only a nested one reads more than 1.
        struct Profondeur
        {
            Profondeur() { ++profondeur; }
            ~Profondeur() { --profondeur; }
            bool dedans() const { return profondeur > 1; }
        };
    }

    // One font file opened twice: ft answers which characters it has, face does the drawing. gras
    // is the weight that was asked for, not one read from the file, so the same file can be listed
    // once for regular and once for bold.
    struct Installee
    {
        juce::String fichier;
        bool gras = false;
        FT_Face ft = nullptr;
        juce::Typeface::Ptr face;
    };

    struct FacesDeRepli::Etat
    {
        ~Etat()
        {
            // Closing the library destroys the faces still open in it, so they must be released
            // before it and not after.
            for (auto& f : faces)
                FT_Done_Face (f.ft);

            if (bibliotheque != nullptr)
                FT_Done_FreeType (bibliotheque);
        }

        // The number (from 1) of the face loaded from that file for that
        // weight, loading it when it draws c; 0 when it does not.
        int charger (const juce::String& fichier, bool gras, juce::juce_wchar c)
        {
            // A file already open for this weight is not opened again, and its answer is final: 0
            // here means that the file does not draw c.
            for (size_t i = 0; i < faces.size(); ++i)
                if (faces[i].fichier == fichier && faces[i].gras == gras)
                    return dessine (faces[i].ft, c) ? (int) i + 1 : 0;

            if (bibliotheque == nullptr || (int) faces.size() >= facesMaximales)
                return 0;

            FT_Face ft = nullptr;

            if (FT_New_Face (bibliotheque, fichier.toRawUTF8(), 0, &ft) != 0)
                return 0;

            juce::MemoryBlock octets;
            juce::Typeface::Ptr face;

            // The glyph test comes first, so a file that can't draw c is not read whole into
            // memory.
            if (dessine (ft, c) && juce::File (fichier).loadFileAsData (octets))
                face = juce::Typeface::createSystemTypefaceFor (octets.getData(), octets.getSize());

            // Reached when the glyph, the file's data or the typeface could not be had. Nothing
            // has been stored yet, so the FreeType face must be closed here.
            if (face == nullptr)
            {
                FT_Done_Face (ft);
                return 0;
            }

            faces.push_back ({ fichier, gras, ft, face });
            // Numbers start at 1, as 0 stands for the main face: the face at index 0 gets number
            // 1.
            return (int) faces.size();
        }

        // The installed face that fontconfig ranks first for c among those
        // that draw it, in a sans-serif of that weight; 0 for none.
        int chercher (juce::juce_wchar c, bool gras)
        {
            auto* motif = FcPatternCreate();
            auto* jeu = FcCharSetCreate();

            if (motif == nullptr || jeu == nullptr)
            {
                if (motif != nullptr)
                    FcPatternDestroy (motif);
                if (jeu != nullptr)
                    FcCharSetDestroy (jeu);
                return 0;
            }

            // The character set only influences the ranking; it filters nothing out, which is why
            // the loop tests each font for c again.
            FcCharSetAddChar (jeu, (FcChar32) c);
            FcPatternAddString (motif, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
            FcPatternAddInteger (motif, FC_WEIGHT, gras ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            FcPatternAddCharSet (motif, FC_CHARSET, jeu);
            FcPatternAddBool (motif, FC_SCALABLE, FcTrue);
            // Both substitutions have to be applied to the pattern before it is sorted.
            FcConfigSubstitute (nullptr, motif, FcMatchPattern);
            FcDefaultSubstitute (motif);

            FcResult resultat = FcResultNoMatch;
            int numero = 0;

            if (auto* liste = FcFontSort (nullptr, motif, FcTrue, nullptr, &resultat))
            {
                // A font that charger refuses gives 0, and the search goes on with the next in
                // rank.
                for (int i = 0; i < liste->nfont && numero == 0; ++i)
                {
                    // The file name and character set read from this pattern remain its property:
                    // they are not freed here, and the name is copied into a String before the
                    // list is destroyed.
                    auto* police = liste->fonts[i];
                    FcChar8* fichier = nullptr;
                    FcCharSet* couverts = nullptr;
                    int index = 0;
                    FcBool couleur = FcFalse;

                    // The framework loads the first face of a file.
                    if (FcPatternGetString (police, FC_FILE, 0, &fichier) != FcResultMatch
                        || FcPatternGetCharSet (police, FC_CHARSET, 0, &couverts) != FcResultMatch
                        || ! FcCharSetHasChar (couverts, (FcChar32) c)
                        || (FcPatternGetInteger (police, FC_INDEX, 0, &index) == FcResultMatch && index != 0)
                        || (FcPatternGetBool (police, FC_COLOR, 0, &couleur) == FcResultMatch && couleur))
                        continue;

                    numero = charger (juce::String::fromUTF8 (reinterpret_cast<const char*> (fichier)), gras, c);
                }

                FcFontSetDestroy (liste);
            }

            FcCharSetDestroy (jeu);
            FcPatternDestroy (motif);
            return numero;
        }

        // The installed face for c: one already loaded for this weight when it
        // draws c, so that a script keeps its face, else fontconfig's choice.
        int trouver (juce::juce_wchar c, bool gras)
        {
            const auto cle = std::make_pair (c, gras);

            if (const auto trouve = choix.find (cle); trouve != choix.end())
                return trouve->second;

            int numero = 0;

            for (size_t i = 0; i < faces.size() && numero == 0; ++i)
                if (faces[i].gras == gras && dessine (faces[i].ft, c))
                    numero = (int) i + 1;

            if (numero == 0)
                numero = chercher (c, gras);

            // A 0 is remembered too, so a character that no installed face draws costs one search,
            // not one per use. A font installed later is therefore not noticed for a character
            // already looked up.
            choix[cle] = numero;
            return numero;
        }

        // Guards the members below and the FreeType face of each FaceComposee using this state.
        // The methods above don't take it: their caller must hold it.
        juce::CriticalSection verrou;
        FT_Library bibliotheque = nullptr;
        // Append only. A number is an index plus 1 and lives on in choix and in glyph numbers
        // already handed out, so removing or reordering entries would make those point to another
        // face.
        std::vector<Installee> faces;
        std::map<std::pair<juce::juce_wchar, bool>, int> choix;
    };

    FacesDeRepli::FacesDeRepli() : etat (std::make_unique<Etat>())
    {
        // Without the library nothing can be loaded and the embedded face has no FreeType handle,
        // so faceDe answers 0 and the main face takes everything.
        if (FT_Init_FreeType (&etat->bibliotheque) != 0)
            etat->bibliotheque = nullptr;
    }

    // Defined here because the unique_ptr needs the complete Etat to delete it.
    FacesDeRepli::~FacesDeRepli() = default;

    //==============================================================================
    struct FaceComposee::Interne
    {
        FT_Face ft = nullptr;
        // The embedded face's own ASCII characters, read without the lock.
        bool ascii[128] {};
    };

    FaceComposee::FaceComposee (const void* donnees, size_t taille, bool g, std::shared_ptr<FacesDeRepli> r)
        : juce::Typeface ({}, {}), principale (juce::Typeface::createSystemTypefaceFor (donnees, taille)), repli (std::move (r)),
          interne (std::make_unique<Interne>()), gras (g)
    {
        if (principale != nullptr)
        {
            name = principale->getName();
            style = principale->getStyle();
        }

        // repli must not be null: it is used here without a test, and by the destructor too.
        const juce::ScopedLock verrou (repli->etat->verrou);

        if (auto* bibliotheque = repli->etat->bibliotheque)
            if (FT_New_Memory_Face (bibliotheque, static_cast<const FT_Byte*> (donnees), (FT_Long) taille, 0, &interne->ft) != 0)
                interne->ft = nullptr;

        for (juce::juce_wchar c = 0; c < 128; ++c)
            interne->ascii[c] = sansGlyphe (c) || interne->ft == nullptr || FT_Get_Char_Index (interne->ft, (FT_ULong) c) != 0;
    }

    FaceComposee::~FaceComposee()
    {
        // The lock is released at the end of this body, before the repli member lets go of the
        // state that contains it.
        const juce::ScopedLock verrou (repli->etat->verrou);

        if (interne->ft != nullptr)
            FT_Done_Face (interne->ft);
    }

    // Only the main face sets the metrics, so a line keeps its height whichever faces draw its
    // characters.
    float FaceComposee::getAscent() const                { return principale != nullptr ? principale->getAscent() : 0.8f; }
    float FaceComposee::getDescent() const               { return principale != nullptr ? principale->getDescent() : 0.2f; }
    float FaceComposee::getHeightToPointsFactor() const  { return principale != nullptr ? principale->getHeightToPointsFactor() : 1.0f; }

    int FaceComposee::faceDe (juce::juce_wchar c)
    {
        // The unsigned cast also keeps a negative character from indexing the table.
        if (((juce::uint32) c < 128 && interne->ascii[c]) || sansGlyphe (c))
            return 0;

        const juce::ScopedLock verrou (repli->etat->verrou);

        if (interne->ft == nullptr || FT_Get_Char_Index (interne->ft, (FT_ULong) c) != 0)
            return 0;

        return repli->etat->trouver (c, gras);
    }

    bool FaceComposee::couvre (juce::juce_wchar c)
    {
        // faceDe gives 0 both for a character of the main face and for one that no face has, so a
        // 0 is settled by asking the embedded face itself.
        if (faceDe (c) != 0)
            return true;

        const juce::ScopedLock verrou (repli->etat->verrou);
        return interne->ft != nullptr && FT_Get_Char_Index (interne->ft, (FT_ULong) c) != 0;
    }

    juce::Typeface::Ptr FaceComposee::faceNumero (int numero)
    {
        if (numero == 0)
            return principale;

        // The pointer is copied under the lock, since another thread may be adding a face and
        // moving the vector. The copy then keeps the face alive while it is used unlocked.
        const juce::ScopedLock verrou (repli->etat->verrou);
        const auto& faces = repli->etat->faces;
        return juce::isPositiveAndNotGreaterThan (numero, (int) faces.size()) ? faces[(size_t) numero - 1].face : nullptr;
    }

    void FaceComposee::getGlyphPositions (const juce::String& texte, juce::Array<int>& glyphes,
                                          juce::Array<float>& positions)
    {
        const Profondeur p;
        // There is always one position more than there are glyphs, starting with 0, so even an
        // empty text leaves one entry.
        positions.add (0.0f);
        float x = 0.0f;

        // A nested call gives -1 for each character: the whole text becomes one run without a
        // face, filled with blanks below.
        const auto numeroDe = [this, &p] (juce::juce_wchar c) { return p.dedans() ? -1 : faceDe (c); };
        auto t = texte.getCharPointer();
        int suivant = t.isEmpty() ? 0 : numeroDe (*t);

        while (! t.isEmpty())
        {
            // One run of characters drawn by the same face, so that its own
            // spacing between them holds.
            const auto debut = t;
            const int numero = suivant;

            // suivant carries the face of the character that ended the run into the next round, so
            // each is looked up once. "ab", then a character of face 1, then "c" make three runs:
            // 0, 1, 0.
            while (! (++t).isEmpty() && (suivant = numeroDe (*t)) == numero)
            {
            }

            const juce::String morceau (debut, t);
            auto face = numero >= 0 ? faceNumero (numero) : nullptr;
            juce::Array<int> g;
            juce::Array<float> o;

            if (face != nullptr)
                face->getGlyphPositions (morceau, g, o);

            // With no face, or with counts that don't match, the run becomes one glyph 0 of no
            // width per character.
            if (g.isEmpty() || o.size() != g.size() + 1)
            {
                g.clearQuick();
                o = { 0.0f };

                for (int i = 0; i < morceau.length(); ++i)
                {
                    g.add (0);
                    o.add (0.0f);
                }
            }

            for (int i = 0; i < g.size(); ++i)
            {
                glyphes.add (numero > 0 ? (numero << decalageFace) | (g[i] & masqueCaractere) : g[i]);
                // o[0] is the run's start, already present as the end of the run before. Runs with
                // offsets {0, 0.5, 1} and {0, 1} give 0, 0.5, 1, 2.
                positions.add (x + o[i + 1]);
            }

            x += o.getLast();
        }
    }

    float FaceComposee::getStringWidth (const juce::String& texte)
    {
        juce::Array<int> glyphes;
        juce::Array<float> positions;
        getGlyphPositions (texte, glyphes, positions);
        return positions.getLast();
    }

    bool FaceComposee::getOutlineForGlyph (int glyphe, juce::Path& contour)
    {
        const Profondeur p;

        if (p.dedans())
            return false;

        // Undoes the packing of getGlyphPositions: a main-face glyph has nothing in the high bits
        // and gives 0, while a number beyond the loaded faces gives null and no outline.
        auto face = faceNumero (glyphe >> decalageFace);
        return face != nullptr && face->getOutlineForGlyph (glyphe & masqueCaractere, contour);
    }

    juce::EdgeTable* FaceComposee::getEdgeTableForGlyph (int glyphe, const juce::AffineTransform& transformation,
                                                         float hauteur)
    {
        const Profondeur p;

        if (p.dedans())
            return nullptr;

        auto face = faceNumero (glyphe >> decalageFace);
        // The table belongs to the caller; null means that there is nothing to draw.
        return face != nullptr ? face->getEdgeTableForGlyph (glyphe & masqueCaractere, transformation, hauteur) : nullptr;
    }
}
