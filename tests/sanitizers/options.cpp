// Default options of the sanitizers, linked into every program built with
// OVRANT_SANITIZERS: the first finding stops the program, so that it fails its
// test, and findings inside the framework or the system libraries are read
// from the suppression files beside this one.
#include <dlfcn.h>

#define OVRANT_OPTIONS_VISIBLES extern "C" __attribute__ ((visibility ("default"), used))

OVRANT_OPTIONS_VISIBLES const char* __asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1";
}

OVRANT_OPTIONS_VISIBLES const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1:suppressions=\"" OVRANT_SUPPRESSIONS "/ubsan.supp\"";
}

OVRANT_OPTIONS_VISIBLES const char* __lsan_default_options()
{
    return "suppressions=\"" OVRANT_SUPPRESSIONS "/lsan.supp\"";
}

// The framework loads the X libraries at run time and unloads them before the
// leak check, which then cannot name the library that holds an allocation.
// Loaded here for good, they keep their names, which the suppressions match.
__attribute__ ((constructor)) static void garderLesBibliothequesX()
{
    const char* const noms[] = { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1",
                                 "libXrender.so.1", "libXrandr.so.2" };
    for (const char* nom : noms)
        dlopen (nom, RTLD_LAZY | RTLD_NODELETE);
}
