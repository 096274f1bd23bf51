/*
 * Finds the Windows directory and hands it to SettingsPathFor, which forms the settings file's
 * path.
 */
#include "settings.h"

#include "SettingsRules.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace kritz::saver {

std::string SettingsPath()
{
    std::vector<char> buffer(256);
    UINT length = GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
    // A result not smaller than the buffer is the size needed, so the call is tried once more with
    // room for it.
    if (length >= buffer.size()) {
        buffer.assign(length + 1, '\0');
        length = GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
    }
    // A length that still does not fit counts as none.
    const std::size_t used = length < buffer.size() ? length : 0;
    return SettingsPathFor(std::string_view(buffer.data(), strnlen(buffer.data(), used)));
}

}
