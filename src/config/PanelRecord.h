#pragma once

#include "ConfigModel.h"

#include <array>
#include <cstddef>
#include <string>

namespace orvex {

// What an engineer records of a panel that the panel itself does not hold: where it is, and
// what each input is wired to. Kept in the configuration file beside the settings, and never
// sent. Texts are UTF-8.
struct SiteRecord {
    std::string site;
    std::string building;
    std::string panel; // the panel's name
    std::string location;
    std::string notes;
    [[nodiscard]] bool empty() const {
        return site.empty() && building.empty() && panel.empty() && location.empty() &&
               notes.empty();
    }
    bool operator==(const SiteRecord&) const = default;
};

// Longest texts, in characters: a legend fits an input's window on a strip and a row of the
// sheet; the site's texts a line of its block.
constexpr std::size_t kLegendLength = 40;
constexpr std::size_t kSiteTextLength = 60;
constexpr std::size_t kNotesLength = 300;

using Legends = std::array<std::string, kInputCount>; // input n's at n - 1; empty for none

struct PanelRecord {
    SiteRecord site;
    Legends legends;
    [[nodiscard]] const std::string& legend(int n) const {
        return legends[static_cast<std::size_t>(n - 1)];
    }
    [[nodiscard]] bool hasLegends() const {
        for (const std::string& l : legends)
            if (!l.empty())
                return true;
        return false;
    }
    [[nodiscard]] bool empty() const { return site.empty() && !hasLegends(); }
    bool operator==(const PanelRecord&) const = default;
};

} // namespace orvex
