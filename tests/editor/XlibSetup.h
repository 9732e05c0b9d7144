#pragma once

#include <dlfcn.h>

// JUCE prepares Xlib only inside a JUCEApplication: a test program that opens windows must make
// Xlib thread-safe before JUCE's first X call, and must keep X errors non-fatal. A bare X server
// (Xvfb without a window manager) lacks atoms such as WM_STATE, and Xlib's default handler
// would end the program on the first request that names one.
namespace xlibsetup
{
inline bool prepare()
{
    static const bool ready = []
    {
        void* lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (lib == nullptr)
            return false;

        using InitThreads = int (*)();
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

        if (auto initThreads = reinterpret_cast<InitThreads> (::dlsym (lib, "XInitThreads")))
            initThreads();

        if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (::dlsym (lib, "XSetErrorHandler")))
            setErrorHandler ([] (void*, void*) { return 0; });

        return true;
    }();
    return ready;
}
} // namespace xlibsetup
