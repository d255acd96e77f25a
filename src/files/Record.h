#pragma once

#include "PanelRecord.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace orvex::files {

// The site's texts by the keys a file gives them and the names a sheet, a difference and the
// window's dialog give them, in that order.
struct SiteField {
    const char* key;
    const char* name;
    std::string SiteRecord::*text;
    std::size_t length;
};
inline constexpr SiteField kSiteFields[] = {
    {"site", "Site", &SiteRecord::site, kSiteTextLength},
    {"building", "Building", &SiteRecord::building, kSiteTextLength},
    {"panel", "Panel", &SiteRecord::panel, kSiteTextLength},
    {"location", "Location", &SiteRecord::location, kSiteTextLength},
    {"notes", "Notes", &SiteRecord::notes, kNotesLength},
};

[[nodiscard]] inline QString qText(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Why a text cannot be a legend or a site's text of at most `length` characters: it is longer,
// or not plain text (a control character, a line or paragraph separator, a bidirectional
// control that would make a printed legend read as another, half of a surrogate pair). None
// when it can.
[[nodiscard]] std::optional<QString> plainTextRefusal(const QString& text, std::size_t length);

// The site's and the legends' differences from `a` to `b`, one line each
// ("INPUT 3 legend: "Pump 2 fault" → "Pump 3 fault"", "site building: "B1" → none").
[[nodiscard]] QStringList recordDifferences(const PanelRecord& a, const PanelRecord& b);

// What differs of the record, in a few words: "the legends differ", "the site differs",
// "the legends and the site differ"; empty when nothing does.
[[nodiscard]] QString recordDiffers(const PanelRecord& a, const PanelRecord& b);

} // namespace orvex::files
