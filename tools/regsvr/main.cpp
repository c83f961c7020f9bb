// regsvr [-u] LIBRARY: registers (or with -u unregisters) a server library by calling its
// DllRegisterServer (DllUnregisterServer).
#include "platform/com/HResult.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv)
{
    bool unregister = false;
    const char* library = nullptr;
    for (int i = 1; i < argc; ++i) {
        // Both -u and /u unregister. Any other argument is taken as the library, and the last one
        // wins.
        if (!std::strcmp(argv[i], "-u") || !std::strcmp(argv[i], "/u")) unregister = true;
        else library = argv[i];
    }
    if (!library) {
        std::fprintf(stderr, "usage: regsvr [-u] LIBRARY\n");
        return 2;
    }
    std::error_code ec;
    auto path = std::filesystem::absolute(library, ec);
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here with dlerror's
    // text rather than later inside the entry point.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "regsvr: cannot load %s: %s\n", path.c_str(), ::dlerror());
        return 1;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, entry));
    if (!fn) {
        std::fprintf(stderr, "regsvr: %s has no %s\n", path.c_str(), entry);
        return 1;
    }
    HRESULT hr = fn();
    // Only a code that FAILED flags gives exit 1; any other result counts as success.
    if (FAILED(hr)) {
        std::fprintf(stderr, "regsvr: %s failed with 0x%08X\n", entry, unsigned(hr));
        return 1;
    }
    std::printf("%s succeeded for %s\n", entry, path.c_str());
    return 0;
}
