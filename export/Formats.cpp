/*
 * Lists the output formats in one table and picks one for a destination. FormatOf maps a path to
 * its entry. Open creates the replacement file when the format writes one and calls the entry's
 * open function. MaxFps and FormatNames summarise the table for the command line.
 */
#include "Formats.h"

#include "FrameFolder.h"
#include "Png.h"
#include "RecordIo.h"

#ifndef KRITZ_NO_MEDIA
#include "MediaWriters.h"
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace kritz::exports {

namespace {

std::unique_ptr<FrameWriter> OpenPicture(const WriterTarget& target)
{
    return std::make_unique<PngPicture>(*target.file, target.layout);
}

std::unique_ptr<FrameWriter> OpenFrameFolder(const WriterTarget& target)
{
    return std::make_unique<FrameFolder>(target.destination, target.layout);
}

std::unique_ptr<FrameWriter> OpenMedia(const WriterTarget& target)
{
#ifdef KRITZ_NO_MEDIA
    (void)target;
    // Built with KRITZ_NO_MEDIA, every video and GIF format fails here when opened.
    throw IoError("this krz writes no videos or GIFs; write the frames to a folder instead (-o FOLDER/)");
#else
    // The opener is looked up by the entry's name, such as "KritzOpenGif".
    return std::unique_ptr<FrameWriter>(LoadMediaOpener(target.format.entry)(target));
#endif
}

// A GIF's delays count hundredths of a second, and viewers slow down delays
// of one hundredth or none: 50 frames a second is the most it keeps.
constexpr OutputFormat Formats[] = {
    {".png", "one picture: the finished drawing, or a moment of the replay", "a .png picture", false, false, false,
     0, WriterModule::Export, OpenPicture, nullptr},
    {".mp4", "a timelapse video, H.264", "an MP4 video", true, true, true, 120, WriterModule::Media, OpenMedia,
     "KritzOpenMp4"},
    {".webm", "a timelapse video, VP9", "a WebM video", true, true, true, 120, WriterModule::Media, OpenMedia,
     "KritzOpenWebM"},
    {".gif",
     "a timelapse GIF, looping, the drawing's exact colours where a\n"
     "frame has at most 256",
     "a GIF", true, false, false, 50, WriterModule::Media, OpenMedia, "KritzOpenGif"},
    {"", "the timelapse as numbered pictures, 000001.png, ... (a new or\nempty folder)", "a frame folder", true,
     false, false, 120, WriterModule::Export, OpenFrameFolder, nullptr},
};

std::string_view NameOf(const OutputFormat& format)
{
    return format.IsFolder() ? "FOLDER/" : format.extension;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

const OutputFormat& Folder()
{
    // Dereferenced without a check, so the table must keep a folder entry.
    return *std::find_if(std::begin(Formats), std::end(Formats),
                         [](const OutputFormat& f) { return f.IsFolder(); });
}

}

std::span<const OutputFormat> OutputFormats() { return Formats; }

const OutputFormat* FormatOf(const std::string& destination)
{
    // A trailing slash or backslash asks for a folder even when none exists yet; an existing
    // directory is a folder whatever its name.
    if (destination.ends_with('/') || destination.ends_with('\\'))
        return &Folder();
    std::error_code error;
    if (std::filesystem::is_directory(destination, error))
        return &Folder();
    // The match ignores case, so "Out.MP4" is an MP4; a name with no listed extension gives
    // nullptr.
    const std::string lower = Lower(destination);
    for (const OutputFormat& format : Formats) {
        if (!format.IsFolder() && lower.ends_with(format.extension))
            return &format;
    }
    return nullptr;
}

std::string FormatNames(bool withPicture)
{
    std::vector<std::string_view> names;
    for (const OutputFormat& format : Formats) {
        if (withPicture || format.timelapse)
            names.push_back(NameOf(format));
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Separators put " or " before the last name, so with every format the text is ".png,
        // .mp4, .webm, .gif or FOLDER/".
        if (i > 0)
            text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

std::uint32_t MaxFps()
{
    std::uint32_t most = 0;
    // Taken over every entry, whether or not it is a timelapse format.
    for (const OutputFormat& format : Formats)
        most = std::max(most, format.maxFps);
    return most;
}

OpenedWriter Open(const OutputFormat& format, const std::string& destination, ConversionFiles& files,
                  const Placement& layout, std::uint32_t fps, std::uint64_t frames)
{
    OpenedWriter opened;
    // A folder's writer makes its own folder; every other format writes one
    // file, which takes the destination's place only whole.
    if (!format.IsFolder())
        opened.file = files.CreateReplacement(destination);
    // For a folder, opened.file stays empty, so the writer gets a null file and the exporters skip
    // Commit.
    opened.writer = format.open({format, destination, opened.file.get(), layout, fps, frames});
    return opened;
}

}
