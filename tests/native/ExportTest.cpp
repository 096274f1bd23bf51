// The export library on its own: its table of formats, the media module's
// writers that the table names, and an export that is stopped or cannot
// write, which leaves nothing behind.
#include "ConvertScratch.h"
#include "Export.h"
#include "MemoryFiles.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

namespace kritz {
namespace {

using exports::OutputFormat;

std::vector<DrawRecord> Strokes()
{
    std::vector<DrawRecord> records;
    for (std::int16_t x = 0; x < 100; x += 10)
        records.push_back(DrawRecord(GroupId::grPen, ActionId::acStrokeTo, 50).Set(ColorPointLayout{0xFF, x, x}));
    return records;
}

TEST(Formats, TheDestinationNamesItsFormat)
{
    const test::ScratchDir dir;
    std::filesystem::create_directory(dir.Path() / "existing");
    const struct {
        std::string destination;
        std::string_view format;  // its extension, "/" for the folder, "" for none
    } cases[] = {
        {"a.png", ".png"}, {"A.PNG", ".png"},   {"x/a.Mp4", ".mp4"}, {"a.webm", ".webm"},
        {"a.gif", ".gif"}, {"frames/", "/"},    {"frames\\", "/"},   {(dir.Path() / "existing").string(), "/"},
        {"a.txt", ""},     {"gif", ""},         {"a.png.bak", ""},
    };
    for (const auto& c : cases) {
        const OutputFormat* format = exports::FormatOf(c.destination);
        const std::string_view found = !format ? "" : format->IsFolder() ? "/" : format->extension;
        EXPECT_EQ(found, c.format) << c.destination;
    }
}

#ifndef _WIN32
// A row names its writer's opener in the media module by a string: a name
// the module does not export would only fail when a user asks for that
// format.
TEST(Formats, EveryRowHasItsWriter)
{
    void* module = ::dlopen(KRITZ_MEDIA_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    for (const OutputFormat& format : exports::OutputFormats()) {
        ASSERT_NE(format.open, nullptr) << format.noun;
        if (format.module == exports::WriterModule::Media) {
            ASSERT_NE(format.entry, nullptr) << format.noun;
            EXPECT_NE(::dlsym(module, format.entry), nullptr) << format.noun << ": " << format.entry;
        }
    }
    ::dlclose(module);
}
#endif

// A picture takes the destination's place only whole: a disk that takes
// part of it leaves the destination as it was.
TEST(Export, APictureIsWrittenWholeOrNotAtAll)
{
    for (const bool full : {false, true}) {
        test::MemoryFiles files;
        files.writable = full ? 100 : files.writable;
        exports::ExportOptions options;
        options.output = "out.png";
        options.format = exports::FormatOf(options.output);
        if (full) {
            EXPECT_THROW(exports::ExportPicture(options, Strokes(), files), IoError);
            EXPECT_FALSE(files.files.contains("out.png"));
            EXPECT_EQ(files.log.back(), "discard");
        } else {
            exports::ExportPicture(options, Strokes(), files);
            const test::Bytes& png = files.files.at("out.png");
            ASSERT_GT(png.size(), 8u);
            EXPECT_EQ(png[1], 'P');
        }
    }
}

// What the frame callback throws (krz's interruption) stops the export
// between two frames, and the frames written so far go with it.
TEST(Export, AStoppedTimelapseLeavesNothing)
{
    struct Stop {};
    const test::ScratchDir dir;
    test::MemoryFiles files;
    exports::ExportOptions options;
    options.output = (dir.Path() / "frames/").string();
    options.format = exports::FormatOf(options.output);
    options.fps = 10;
    std::vector<std::uint64_t> calls;
    const auto stopAtThree = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_GT(total, 3u);
        calls.push_back(done);
        if (done == 3)
            throw Stop{};
    };
    EXPECT_THROW(exports::ExportTimelapse(options, Strokes(), files, stopAtThree), Stop);
    EXPECT_EQ(calls, (std::vector<std::uint64_t>{0, 1, 2, 3}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}
}
