#pragma once

#include "ConfigImage.h"
#include "ConfigModel.h"
// A file read from a panel keeps what readImage() could not hold, in `unknown`.
#include "ImageReading.h"
#include "PanelRecord.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace orvex::files {

// A configuration as a file keeps it: the settings, the panel's address, the site and the
// legends, and, for one read from a panel, the bytes as read and what the panel sent that the
// program does not know.
struct ConfigFile {
    int address = 1;
    ConfigModel model;
    PanelRecord record; // written only where it holds a text
    std::optional<ConfigImage> readImage;
    QStringList unknown; // "flash rate 30: kept 250 ms"
};

// Where and why a file was refused: "panel.json:12:18: expected ..." as the user reads it.
struct FileError {
    QString file;
    int line = 0;
    int column = 0;
    QString expected;
    [[nodiscard]] QString text() const;
};

// JSON made to be read and edited by hand.
[[nodiscard]] QByteArray toJson(const ConfigFile& config);
[[nodiscard]] std::variant<ConfigFile, FileError> fromJson(const QByteArray& json,
                                                           const QString& fileName);

// The inputs whose fields the window cannot show together (it shows an indicator input as
// MANUAL, SINGLE, BUZZER and an input with both sounders as BUZZER after a read): a file holds
// and writes them as they are, and the user is told.
[[nodiscard]] QStringList shownOtherwise(const ConfigModel& model);

} // namespace orvex::files
