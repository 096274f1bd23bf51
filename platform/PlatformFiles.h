// The conversion's files of the system the program runs on.
#pragma once

#ifdef _WIN32
#include "Win32Files.h"
#else
#include "PosixFiles.h"
#endif

namespace kritz {

#ifdef _WIN32
using PlatformFiles = Win32Files;
#else
using PlatformFiles = PosixFiles;
#endif

}
