#include "platform/Module.h"

#include <cstdlib>
#include <dlfcn.h>
#include <link.h>

namespace plateforme
{
    namespace
    {
        juce::File cheminResolu (const char* chemin)
        {
            char* resolu = ::realpath (chemin, nullptr);

            if (resolu == nullptr)
                return {};

            const juce::File f { juce::String::fromUTF8 (resolu) };
            std::free (resolu);
            return f;
        }
    }

    juce::File fichierModule()
    {
        Dl_info info {};
        link_map* lien = nullptr;

        if (::dladdr1 (reinterpret_cast<void*> (&fichierModule), &info,
                       reinterpret_cast<void**> (&lien), RTLD_DL_LINKMAP) == 0)
            return {};

        // The main program's entry has an empty name (dladdr then reports the
        // name it was started by, which may be relative to another folder).
        if (lien == nullptr || lien->l_name == nullptr || lien->l_name[0] == 0)
            return cheminResolu ("/proc/self/exe");

        return cheminResolu (lien->l_name);
    }
}
