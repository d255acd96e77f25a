#pragma once

#include "ConfigFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvex::files {

// Where a sheet's configuration came from, and who made the sheet when.
struct SheetOrigin {
    QString source;  // "panel at address 1 on Com3 (/dev/ttyUSB0)", "file /srv/site/p.json"
    QDateTime made;  // local time, shown with its offset from UTC
    QString program; // "orvexctl 1.3.0"
};

// One named value. `plain` is the value as a table keeps it: a bare number, a word, or empty
// where the shown value has none ("Off" has no seconds).
struct SheetField {
    QString name;
    QString value;
    QString plainName;
    QString plain;
};

// The commissioning sheet of one configuration, in the window's words; each format draws it.
struct Sheet {
    QString title;
    QList<SheetField> site;     // site, building, panel, location: empty ones to fill in by hand
    QList<SheetField> header;   // address, points, source, when, program, identity
    QList<SheetField> settings; // the panel-wide settings
    QStringList columns;        // Input, Role, Contact, Reset, Sounder, Delay (s), Legend, Tested
    // The inputs in use only, in order; a delay not chosen is empty, and so is the Tested box,
    // which each format draws as one to tick.
    QList<QStringList> inputs;
    // What the panel holds that this program does not know, and what is shown for it: empty
    // but for a configuration read from a panel with such values.
    QStringList unknown;
    QString notes;       // the file's; room is left to write more
    QStringList signers; // "Commissioning engineer", "Witness"
    QStringList signOff; // what each signer writes: "Name", "Company", "Date", "Signature"
};

[[nodiscard]] Sheet commissioningSheet(const ConfigFile& config, const SheetOrigin& origin);

// The identity of a configuration: the CRC-16 of the 112 bytes a write sends, in hex ("4B37"),
// or why there are none.
[[nodiscard]] QString configurationIdentity(const ConfigModel& model);
// The same of the bytes the configuration stands for (heldImage): for one read from a panel,
// of the bytes the panel holds, with those a write of it would send beside them where the two
// differ.
[[nodiscard]] QString configurationIdentity(const ConfigFile& config);

enum class SheetFormat { Text, Markdown, Csv, Html };

// Text for a terminal or a text printer; Markdown; one CSV table, a row an input with the
// panel-wide values repeated on each; or one HTML page with nothing outside it, no script,
// that prints on one A4 or Letter sheet for 64 inputs.
[[nodiscard]] QString render(const Sheet& sheet, SheetFormat format);

} // namespace orvex::files
