#pragma once

// A read that leaves options selected that differ from a fresh start's on every page: 64 points,
// 750 ms, and every third input NC, Auto and Bell.

#include "ConfigModel.h"
#include "Encoding.h"

#include <algorithm>

namespace mixed {

inline orvex::ConfigModel model() {
    using namespace orvex;
    ConfigModel m;
    m.global.pointCount = PointCount::P64;
    m.global.flashRate = FlashRate::Ms750;
    for (std::size_t i = 0; i < m.inputs.size(); i += 3) {
        m.inputs[i].contact = Contact::Nc;
        m.inputs[i].reset = ResetMode::Auto;
        m.inputs[i].sounder = Sounder::Bell;
    }
    return m;
}

// The image a panel holding `m` answers a read with.
inline orvex::ReadImage readImageOf(const orvex::ConfigModel& m) {
    const orvex::ConfigImage img = std::get<orvex::ConfigImage>(orvex::EncodeConfiguration(m));
    orvex::ReadImage read{};
    std::copy(img.begin(), img.end(), read.begin());
    return read;
}

} // namespace mixed
