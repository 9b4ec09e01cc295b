#pragma once

// Readable rectangles and strings in the tests' failure messages.
#include <juce_graphics/juce_graphics.h>

#include <ostream>

namespace juce
{
    inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << r.toString(); }
    inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s << '"'; }
}
