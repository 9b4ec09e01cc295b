#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace metal
{
    // The installed faces that draw what an embedded face lacks, shared by the
    // typefaces of one look-and-feel: each is found through fontconfig for the
    // first character that needs it and loaded once.
    class FacesDeRepli
    {
    public:
        FacesDeRepli();
        ~FacesDeRepli();

        struct Etat;
        std::unique_ptr<Etat> etat;

    private:
        JUCE_DECLARE_NON_COPYABLE (FacesDeRepli)
    };

    // A typeface that draws with an embedded face and, for each character
    // that face has no glyph for, with an installed face that has one; where
    // no installed face has it, the embedded face's box. Its metrics are the
    // embedded face's.
    class FaceComposee : public juce::Typeface
    {
    public:
        // The font file's bytes must outlive the typeface (compiled-in data).
        FaceComposee (const void* donnees, size_t taille, bool gras, std::shared_ptr<FacesDeRepli> repli);
        ~FaceComposee() override;

        float getAscent() const override;
        float getDescent() const override;
        float getHeightToPointsFactor() const override;
        float getStringWidth (const juce::String&) override;
        void getGlyphPositions (const juce::String&, juce::Array<int>& glyphes, juce::Array<float>& positions) override;
        bool getOutlineForGlyph (int glyphe, juce::Path&) override;
        juce::EdgeTable* getEdgeTableForGlyph (int glyphe, const juce::AffineTransform&, float hauteur) override;

        // The face that draws c: 0 the embedded one, above it an installed one.
        int faceDe (juce::juce_wchar c);

        // Whether the embedded face, or else any installed face, has a glyph for c.
        bool couvre (juce::juce_wchar c);

        // The glyph numbers above this bit name an installed face.
        static constexpr int decalageFace = 21;

        juce::Typeface::Ptr principale;

    private:
        juce::Typeface::Ptr faceNumero (int numero);

        std::shared_ptr<FacesDeRepli> repli;
        struct Interne;
        std::unique_ptr<Interne> interne;
        bool gras;

        JUCE_DECLARE_NON_COPYABLE (FaceComposee)
    };
}
