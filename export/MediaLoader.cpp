#include "MediaWriters.h"

#include "RecordIo.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace kritz::exports {

namespace {

std::string ModulePath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path() / "libkritz-media.so").string();
}

void* Load()
{
    const std::string module = ModulePath();
    // Never closed: the writers' code must outlive every writer.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw IoError(std::string("cannot load the video and GIF writers: ") + ::dlerror());
    return handle;
}

}

MediaOpener LoadMediaOpener(const char* entry)
{
    // A failed load throws, and the next call tries again.
    static void* const module = Load();
    const auto opener = reinterpret_cast<MediaOpener>(::dlsym(module, entry));
    if (!opener)
        throw IoError("cannot load the video and GIF writers: '" + ModulePath() + "' has no " + entry);
    return opener;
}

}
