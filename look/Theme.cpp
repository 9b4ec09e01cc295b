/*
 * Holds the process-wide theme indices and the colour tables; accent() looks its index up at each
 * call, so there is no derived colour to refresh.
 */
#include "look/Theme.h"

namespace metal
{
    int teinteCourante = 0;
    int fondCourant = 0;

    // teinteCourante is a position in this table, so inserting or moving a row changes the colour
    // that existing indices give.
    const Teinte teintes[nombreTeintes] = {
        { "Ice", 0xFF5FF4FF },     { "Amber", 0xFFFFB547 },   { "Lime", 0xFFA6FF4D },
        { "Rose", 0xFFFF6FAE },    { "Azure", 0xFF38A8FF },   { "Cobalt", 0xFF4F7DFF },
        { "Indigo", 0xFF7F70FF },  { "Arctic", 0xFFA8D8FF },  { "Violet", 0xFFC77DFF },
        { "Crimson", 0xFFFF4A5C }, { "Orange", 0xFFFF8A3D },  { "Mint", 0xFF4DFFC3 },
        { "Gold", 0xFFFFD84D },    { "TR Red", 0xFFFF3D2E },  { "TR Orange", 0xFFF5821F },
    };

    // From index 2 to 21 the names follow the palette order in groups of five: index 9, Shard
    // Desert, gives (9 - 2) % 5 = 2, Desert.
    const char* const nomsFonds[nombreFonds] = {
        "TR Grey", "Black",
        "Camo Olive", "Camo Woodland", "Camo Desert", "Camo Urban", "Camo Navy",
        "Shard Olive", "Shard Woodland", "Shard Desert", "Shard Urban", "Shard Navy",
        "Circuit Olive", "Circuit Woodland", "Circuit Desert", "Circuit Urban", "Circuit Navy",
        "Glitch Olive", "Glitch Woodland", "Glitch Desert", "Glitch Urban", "Glitch Navy",
        "TR Silver",
    };

    const Palette palettes[nombrePalettes] = {
        { 0xFF2A2C20, 0xFF36382A, 0xFF2D261E, 0xFF1E1F1A }, // Olive
        { 0xFF1F2A1C, 0xFF2F4126, 0xFF3B4D2C, 0xFF141A12 }, // Woodland
        { 0xFF362E23, 0xFF45392A, 0xFF2A231B, 0xFF4F4331 }, // Desert
        { 0xFF2B2D30, 0xFF3B3E42, 0xFF202124, 0xFF46494E }, // Urban
        { 0xFF19202C, 0xFF233046, 0xFF121823, 0xFF2C3A52 }, // Navy
    };

    juce::Colour accent()
    {
        // The clamp keeps the index in 0 to 14: 20 gives TR Orange, -1 gives Ice.
        return juce::Colour (teintes[juce::jlimit (0, nombreTeintes - 1, teinteCourante)].argb);
    }
}
