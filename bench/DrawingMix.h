// A large animation in the mix of a real recording, for the benchmarks: pen
// strokes of 5 to 60 segments, between them now and then a rectangle, a
// line, a colour change or a pause.
#pragma once

#include "DrawRecord.h"
#include "RecordIo.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace kritz::bench {

// Appends one step of a drawing as a user makes it: mostly a pen stroke of
// some tens of segments, now and then a shape, a colour change or a pause.
inline void AppendStep(std::mt19937& random, std::vector<DrawRecord>& out)
{
    const auto coordinate = [&] { return static_cast<std::int16_t>(random() % 640); };
    const auto kind = random() % 100;
    if (kind < 85) {
        std::int16_t x = coordinate();
        std::int16_t y = coordinate();
        DrawRecord start(GroupId::grPen, ActionId::acStrokeStart, 150);
        out.push_back(start.Set(ColorPointLayout{0x00204080, x, y}));
        for (auto n = 5 + random() % 56; n > 0; --n) {
            x = static_cast<std::int16_t>(x + static_cast<int>(random() % 9) - 4);
            y = static_cast<std::int16_t>(y + static_cast<int>(random() % 9) - 4);
            DrawRecord to(GroupId::grPen, ActionId::acStrokeTo, static_cast<std::uint16_t>(random() % 40));
            out.push_back(to.Set(ColorPointLayout{0x00204080, x, y}));
        }
    } else if (kind < 93) {
        DrawRecord r(GroupId::grShape, ActionId::acRectangle, 200);
        out.push_back(r.Set(BoxLayout{coordinate(), coordinate(), coordinate(), coordinate()}));
    } else if (kind < 96) {
        DrawRecord r(GroupId::grShape, ActionId::acLine, 200);
        out.push_back(r.Set(LineLayout{coordinate(), coordinate(), coordinate(), coordinate()}));
    } else if (kind < 98) {
        DrawRecord r(GroupId::grPen, ActionId::acColors);
        out.push_back(r.Set(ColorsRecord{0x00FF0000, 0x0000FF00}));
    } else {
        DrawRecord r(GroupId::grPause, ActionId::acPause);
        out.push_back(r.Set(PauseRecord{500}));
    }
}

// Writes `records` records of the mix to `path`, the same ones for the same
// seed.
inline void WriteDrawing(const std::string& path, std::size_t records, unsigned seed = 12345)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!out)
        throw std::runtime_error("cannot create " + path);
    std::mt19937 random(seed);
    std::vector<DrawRecord> block;
    for (std::size_t done = 0; done < records;) {
        block.clear();
        while (block.size() < BlockRecords)
            AppendStep(random, block);
        block.resize(std::min(block.size(), records - done));
        if (std::fwrite(block.data(), DrawRecord::Size, block.size(), out.get()) != block.size())
            throw std::runtime_error("cannot write " + path);
        done += block.size();
    }
    if (std::fclose(out.release()) != 0)
        throw std::runtime_error("cannot write " + path);
}

}
