// The conversion's files of the system krz runs on.
#pragma once

#ifdef _WIN32
#include "Win32Files.h"
#else
#include "PosixFiles.h"
#endif

namespace kritz::krz {

#ifdef _WIN32
using PlatformFiles = converter::Win32Files;
#else
using PlatformFiles = PosixFiles;
#endif

}
