#include "MediaWriters.h"

#include "RecordIo.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace kritz::krz {

namespace {

const MediaWriters* Load()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string module = (program.parent_path() / "libkritz-media.so").string();
    // Never closed: the writers' code must outlive every writer.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw IoError(std::string("cannot load the video and GIF writers: ") + ::dlerror());
    using Entry = const MediaWriters* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, MediaWritersEntry));
    if (!entry)
        throw IoError("cannot load the video and GIF writers: '" + module + "' has no entry");
    return entry();
}

}

const MediaWriters& LoadMediaWriters()
{
    // A failed load throws, and the next call tries again.
    static const MediaWriters* const writers = Load();
    return *writers;
}

}
