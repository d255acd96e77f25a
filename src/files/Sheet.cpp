/*
 * Builds a commissioning sheet from a configuration and draws it as plain text, Markdown, CSV or
 * HTML. commissioningSheet fills a Sheet with finished strings, and render hands it to the
 * function for the format, which lays it out and escapes it as that format needs. A SheetField
 * carries two readings of a value: the page formats use name and value, csv uses plainName and
 * plain. Input rows are kept as a table wants them, and shown turns them into what a page draws.
 * configurationIdentity gives the checksum line in the header and can be called by itself.
 */
#include "Sheet.h"

#include "Crc16.h"
#include "Encoding.h"
#include "HeldBytes.h"
#include "OutsideText.h"
#include "Record.h"

#include <algorithm>

namespace orvex::files {

namespace {

QString onOff(bool on) {
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

// "On, 30 s", "Off": the time with its switch, as the window shows them.
QString timed(bool on, Position p, const char* unit) {
    // A time still held behind a switch that is off is not shown.
    if (!on)
        return onOff(on);
    // Positions count from zero, so position 29 with the unit "s" reads "On, 30 s".
    return p ? QStringLiteral("On, %1 %2").arg(*p + 1).arg(QLatin1String(unit))
             : QStringLiteral("On, no time chosen");
}

// The time alone, for a table: a bare number, empty when off or none is chosen.
QString timeNumber(bool on, Position p) {
    return on && p ? QString::number(*p + 1) : QString();
}

// A setting's time as a table's column of its own; pages show it with its switch.
SheetField timeColumn(const QString& name, bool on, Position p) {
    // The empty value makes shownInList drop the field from the pages. csv does not ask
    // shownInList, so the column stays there even when its cell is empty.
    return {name, QString(), name, timeNumber(on, p)};
}

// Auto-acknowledge and re-alarm give two fields each: one for pages, with switch and time in one
// value, and one from timeColumn with the bare number. Auto-acknowledge on at position 29 thus
// reads "On, 30 s" on a page, and fills two CSV columns with "On" and "30". ringbackTime is shown
// with the re-alarm switch; ringback itself has no time.
QList<SheetField> settingsOf(const GlobalSettings& g) {
    const QString rate = QString::number(msOf(g.flashRate));
    const QString autoAck = QStringLiteral("Auto Ack.");
    const QString reAlarm = QStringLiteral("RingbackReAlarm");
    const QString ringback = QStringLiteral("Ringback");
    return {
        {QStringLiteral("Flash rate"), rate + QStringLiteral(" ms"),
         QStringLiteral("Flash rate (ms)"), rate},
        {autoAck, timed(g.autoAck, g.autoAckTime, "s"), autoAck, onOff(g.autoAck)},
        timeColumn(QStringLiteral("Auto Ack. (s)"), g.autoAck, g.autoAckTime),
        {ringback, onOff(g.ringback), ringback, onOff(g.ringback)},
        {reAlarm, timed(g.reAlarm, g.ringbackTime, "min"), reAlarm, onOff(g.reAlarm)},
        timeColumn(QStringLiteral("RingbackReAlarm (min)"), g.reAlarm, g.ringbackTime),
    };
}

// Where a row keeps what a page shows otherwise than a table: a delay not chosen, the box.
constexpr qsizetype kDelayColumn = 5;
// These indexes follow the order of the list inputRow returns and of the titles in
// commissioningSheet, with Input at 0. A column added or moved in one of them has to change in the
// others too, or shown and the legend's escaping would touch the wrong cell.
constexpr qsizetype kLegendColumn = 6;
constexpr qsizetype kTestedColumn = 7;
const QString kBox = QStringLiteral("\u2610");
// What the window greys out for an indicator input is none of its settings on paper.
const QString kNotApplicable = QStringLiteral("\u2013");

// The window's captions for an input's options; "Both" stands for the sounder it overrides.
QStringList inputRow(int n, const InputSettings& in, const std::string& legend) {
    // Only the reset and the sounder are dashed out for an indicator; its contact and its delay
    // are still shown.
    const bool indicator = in.role == Role::Indicator;
    const QString sounder = indicator                       ? kNotApplicable
                            : in.sounders == Sounders::Both ? QStringLiteral("Both")
                            : in.sounder == Sounder::Buzzer ? QStringLiteral("Buzzer")
                                                            : QStringLiteral("Bell");
    const QString reset = indicator                       ? kNotApplicable
                          : in.reset == ResetMode::Manual ? QStringLiteral("Manual")
                                                          : QStringLiteral("Auto");
    return {
        QString::number(n),
        indicator ? QStringLiteral("Indicator") : QStringLiteral("Alarm"),
        in.contact == Contact::No ? QStringLiteral("NO") : QStringLiteral("NC"),
        reset,
        sounder,
        in.delay ? QString::fromStdString(delayText(*in.delay)) : QString(),
        QString::fromStdString(escapedControls(legend)),
        QString(),
    };
}

QString when(const QDateTime& t) {
    // Sign and digits are made apart, since dividing a negative offset would lose the sign below
    // one hour. An offset of -210 minutes gives "-", 210 / 60 = 3 and 210 % 60 = 30, so
    // "UTC-03:30"; -30 gives "UTC-00:30".
    const int offset = t.offsetFromUtc() / 60;
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
           QStringLiteral(" UTC%1%2:%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
               .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
}

// The settings shown in a list: the seconds and minutes are part of the values shown.
bool shownInList(const SheetField& f) {
    return !f.value.isEmpty();
}

// Text columns, each as wide as its widest cell.
QStringList aligned(const QList<QStringList>& rows) {
    QList<qsizetype> widths;
    for (const QStringList& r : rows)
        for (qsizetype i = 0; i < r.size(); ++i) {
            // Rows may differ in length. As i rises by one from 0, the list is at most one entry
            // short here, and a single append is enough.
            if (widths.size() <= i)
                widths << 0;
            widths[i] = std::max(widths[i], r[i].size());
        }
    QStringList lines;
    for (const QStringList& r : rows) {
        QString line;
        // Two spaces part the columns: a widest cell of 7 makes a column of 9.
        for (qsizetype i = 0; i < r.size(); ++i)
            line += r[i].leftJustified(widths[i] + 2);
        while (line.endsWith(QLatin1Char(' '))) // a row may begin empty, as sign-off's titles do
            line.chop(1);
        lines << line;
    }
    return lines;
}

// An input's row as a page shows it: a delay not chosen says so, where a table leaves it empty,
// and the Tested box is drawn.
QStringList shown(QStringList row) {
    // row is a copy, so the sheet keeps the empty cells that csv writes. The indexes need a full
    // row as inputRow makes it.
    if (row[kDelayColumn].isEmpty())
        row[kDelayColumn] = QStringLiteral("none");
    row[kTestedColumn] = kBox;
    return row;
}

QList<QStringList> shown(const QList<QStringList>& rows) {
    QList<QStringList> out;
    for (const QStringList& r : rows)
        out << shown(r);
    return out;
}

QString unknownTitle() {
    return QStringLiteral("Held by the panel, not known to this program");
}
// Room to write by hand under the notes the file holds.
constexpr int kNoteLines = 2;

QString text(const Sheet& s) {
    // The site, the header and the settings are aligned as one list, so that their values begin in
    // the same column in all three blocks. The result is then cut apart again by row counts.
    QList<QStringList> named;
    for (const QList<SheetField>* part : {&s.site, &s.header})
        for (const SheetField& f : *part)
            named << QStringList{f.name + QLatin1Char(':'), f.value};
    const qsizetype siteRows = s.site.size();
    const qsizetype headerRows = named.size();
    for (const SheetField& f : s.settings)
        if (shownInList(f))
            named << QStringList{f.name + QLatin1Char(':'), f.value};
    const QStringList fields = aligned(named);
    QStringList out{s.title, QString()};
    out << fields.mid(0, siteRows) << QString() << fields.mid(siteRows, headerRows - siteRows)
        << QString() << QStringLiteral("Settings") << fields.mid(headerRows) << QString();
    if (!s.unknown.isEmpty())
        out << unknownTitle() << s.unknown << QString();
    // The titles go in as the first row, so they are padded to the same widths as the cells below
    // them.
    QList<QStringList> table{s.columns};
    table << shown(s.inputs);
    out << QStringLiteral("Inputs in use") << aligned(table) << QString();
    // A sign-off cell takes one such line of 30; a line for notes takes two, 60 in all.
    const QString line(30, QLatin1Char('_'));
    out << QStringLiteral("Notes");
    if (!s.notes.isEmpty())
        out << s.notes;
    for (int i = 0; i < kNoteLines; ++i)
        out << line + line;
    out << QString() << QStringLiteral("Sign-off");
    // The empty first cell stands over the column of "Name:", "Company:" and so on, which puts
    // each signer's title above the lines to fill in.
    QList<QStringList> signOff{QStringList{QString()} + s.signers};
    for (const QString& what : s.signOff) {
        QStringList row{what + QLatin1Char(':')};
        for (qsizetype i = 0; i < s.signers.size(); ++i)
            row << line;
        signOff << row;
    }
    out << aligned(signOff);
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// What Markdown would take for its own in an outside text is written out with a backslash:
// "&lt;" in a path would be shown as "<" otherwise, and the path shown would not be the path.
QString markdownEscaped(const QString& text) {
    QString out;
    for (const QChar c : text) {
        // A pipe would end a table cell early, and an underscore could start emphasis: "a_b|c"
        // becomes "a\_b\|c".
        if (QStringLiteral("\\`*_[]<>|~#!&").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString markdownRow(const QStringList& cells) {
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

QString markdownRows(const QList<SheetField>& fields) {
    QStringList out;
    // An empty value keeps its row, as room to write in. Its "&nbsp;" must not go through
    // markdownEscaped, which would put a backslash before the ampersand and make it show as text.
    for (const SheetField& f : fields)
        out << markdownRow(
            {f.name, f.value.isEmpty() ? QStringLiteral("&nbsp;") : markdownEscaped(f.value)});
    return out.join(QLatin1Char('\n'));
}

QString markdown(const Sheet& s) {
    // A Markdown table needs a header row, so the two tables without titles begin with an empty
    // one.
    QStringList out{QStringLiteral("# ") + s.title, QString(),
                    QStringLiteral("## Site"),      QString(),
                    QStringLiteral("| | |"),        QStringLiteral("|---|---|"),
                    markdownRows(s.site),           QString(),
                    QStringLiteral("## Panel"),     QString(),
                    QStringLiteral("| | |"),        QStringLiteral("|---|---|"),
                    markdownRows(s.header)};
    out << QString() << QStringLiteral("## Settings") << QString()
        << QStringLiteral("| Setting | Value |") << QStringLiteral("|---|---|");
    // These values come from settingsOf, which makes them from numbers and fixed words, so they
    // are not escaped.
    for (const SheetField& f : s.settings)
        if (shownInList(f))
            out << markdownRow({f.name, f.value});
    if (!s.unknown.isEmpty())
        out << QString() << QStringLiteral("## ") + unknownTitle() << QString();
    for (const QString& u : s.unknown)
        out << QStringLiteral("- ") + markdownEscaped(u);
    out << QString() << QStringLiteral("## Inputs in use") << QString() << markdownRow(s.columns)
        << QStringLiteral("|") + QStringLiteral("---|").repeated(s.columns.size());
    // r is a copy that can be changed. Of its cells only the legend is free text, so it alone is
    // escaped, after shown has filled in the other two.
    for (QStringList r : shown(s.inputs)) {
        r[kLegendColumn] = markdownEscaped(r[kLegendColumn]);
        out << markdownRow(r);
    }
    out << QString() << QStringLiteral("## Notes") << QString();
    if (!s.notes.isEmpty())
        out << markdownEscaped(s.notes) << QString();
    // One column more than there are signers, for the names of what they write: two signers make
    // three columns.
    out << QStringLiteral("## Sign-off") << QString()
        << markdownRow(QStringList{QString()} + s.signers)
        << QStringLiteral("|") + QStringLiteral("---|").repeated(s.signers.size() + 1);
    for (const QString& what : s.signOff) {
        QStringList row{what};
        for (qsizetype i = 0; i < s.signers.size(); ++i)
            row << QStringLiteral("&nbsp;");
        out << markdownRow(row);
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// RFC 4180 quoting; and a cell that a spreadsheet would take for a formula starts with a quote
// mark, so that a device path cannot run one.
QString csvCell(const QString& cell) {
    QString c = cell;
    // This comes before the quoting below, so that the added mark ends up inside the quotes:
    // =A1,B1 becomes "'=A1,B1".
    if (!c.isEmpty() && QStringLiteral("=+-@\t\r").contains(c.front()))
        c.prepend(QLatin1Char('\''));
    // Quotes within the cell are doubled: Pump "A" is written as "Pump ""A""". A cell with no
    // comma, quote or line break stays bare.
    if (c.contains(QLatin1Char(',')) || c.contains(QLatin1Char('"')) ||
        c.contains(QLatin1Char('\n')) || c.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + c.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    return c;
}

QString csvLine(const QStringList& cells) {
    QStringList quoted;
    for (const QString& c : cells)
        quoted << csvCell(c);
    return quoted.join(QLatin1Char(','));
}

QString csv(const Sheet& s) {
    // titles and values have to grow in step, because each input's row is its own cells followed
    // by all of values. That gives 8 input columns, 4 for the site, 6 for the header, the notes
    // and 6 settings: 25 columns.
    QStringList titles = s.columns;
    QStringList values;
    for (const QList<SheetField>* part : {&s.site, &s.header})
        for (const SheetField& f : *part) {
            titles << f.plainName;
            values << f.plain;
        }
    titles << QStringLiteral("Notes");
    values << s.notes;
    for (const SheetField& f : s.settings) {
        titles << f.plainName;
        values << f.plain;
    }
    // This column exists only when there is something to tell, so a sheet has 25 or 26 columns. It
    // comes last and leaves the places of the others unchanged.
    if (!s.unknown.isEmpty()) {
        titles << unknownTitle();
        values << s.unknown.join(QStringLiteral("; "));
    }
    QStringList out{csvLine(titles)};
    // The rows are taken as kept, without shown: a delay not chosen and the Tested cell stay
    // empty.
    for (const QStringList& r : s.inputs)
        out << csvLine(r + values);
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString cells(const QStringList& row, const char* tag) {
    QString out = QStringLiteral("<tr>");
    // Both texts go into one arg call, which fills the places in a single pass. With chained calls
    // a legend that holds "%1" or "%2" could have text put into it.
    for (const QString& c : row)
        out += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), c.toHtmlEscaped());
    return out + QStringLiteral("</tr>");
}

QString inputTable(const Sheet& s) {
    QString out = QStringLiteral("<table class=\"inputs\" width=\"98%\">") + cells(s.columns, "th");
    for (const QStringList& r : s.inputs)
        out += cells(shown(r), "td");
    return out + QStringLiteral("</table>\n");
}

// Every field, an empty one as room to write in.
QString namedTable(const QList<SheetField>& fields, bool all = false) {
    // With all false, a field with an empty value loses its row. html passes true for the site
    // alone, so a header field without a value is left out of the page.
    QString out = QStringLiteral("<table width=\"100%\">");
    for (const SheetField& f : fields)
        if (all || shownInList(f))
            out += QStringLiteral("<tr><th width=\"35%\">%1</th><td>%2</td></tr>")
                       .arg(f.name.toHtmlEscaped(),
                            f.value.isEmpty() ? QStringLiteral("&nbsp;") : f.value.toHtmlEscaped());
    return out + QStringLiteral("</table>");
}

// Side by side in a table without borders, each part as wide, so that the blocks align.
QString columns(const QStringList& parts) {
    QString out = QStringLiteral("<table class=\"layout\" width=\"100%\"><tr>");
    // Whole percents: three parts get 33 each, two get 50. The lower bound of 1 avoids a division
    // by zero for an empty list.
    const int width = 100 / int(std::max<qsizetype>(parts.size(), 1));
    // The parts are finished HTML and go in unescaped, so whoever builds them escapes their texts.
    // They are appended after arg has run, so a percent sign in them is never read as a place to
    // fill.
    for (const QString& part : parts)
        out += QStringLiteral("<td class=\"column\" width=\"%1%\">").arg(width) + part +
               QStringLiteral("</td>");
    return out + QStringLiteral("</tr></table>\n");
}

// A heading as a paragraph of its own size: Qt's text layout gives h2 a size of its own,
// whatever the style says, and these take room that 64 inputs need.
QString heading(const char* text) {
    // The text goes in unescaped and as Latin-1, so it has to be a fixed caption and not a text
    // from the configuration.
    return QStringLiteral("<p class=\"heading\">%1</p>").arg(QLatin1String(text));
}

QString notesAndSignOff(const Sheet& s) {
    QString notes =
        heading("Notes") + QStringLiteral("<table class=\"notes\" width=\"100%\"><tr><td>");
    notes += s.notes.toHtmlEscaped();
    // Empty notes leave three lines to write on beneath the first; notes that are there get two
    // under them.
    for (int i = 0; i < kNoteLines + (s.notes.isEmpty() ? 1 : 0); ++i)
        notes += QStringLiteral("<br>&nbsp;");
    notes += QStringLiteral("</td></tr></table>");
    QString sign =
        heading("Sign-off") + QStringLiteral("<table class=\"sign\" width=\"100%\"><tr><th></th>");
    // The name column's 22% and two signers at 39% each make 100%. Another number of signers needs
    // other widths.
    for (const QString& who : s.signers)
        sign += QStringLiteral("<th width=\"39%\">%1</th>").arg(who.toHtmlEscaped());
    sign += QStringLiteral("</tr>");
    for (const QString& what : s.signOff) {
        sign += QStringLiteral("<tr><th width=\"22%\">%1</th>").arg(what.toHtmlEscaped());
        // Room to sign in: two lines.
        const QString room = what == s.signOff.last() ? QStringLiteral("&nbsp;<br>&nbsp;")
                                                      : QStringLiteral("&nbsp;");
        for (qsizetype i = 0; i < s.signers.size(); ++i)
            sign += QStringLiteral("<td>%1</td>").arg(room);
        sign += QStringLiteral("</tr>");
    }
    sign += QStringLiteral("</table>");
    return columns({notes, sign});
}

// The inputs' type size: one that reads well, unless more than 32 rows or a long legend would
// not fit the height or the width of an A4 or a Letter sheet in it; 40 characters as wide as
// "W" fit beside the other columns at 6.5 pt.
double inputsPointSize(const Sheet& s) {
    // The number of rows is asked first, so from 33 inputs on the legends no longer matter. Up to
    // 32 inputs, one legend of 25 characters is enough for 6.5, while 24 still gets 8.
    constexpr qsizetype kLongLegend = 24;
    if (s.inputs.size() > 32)
        return 6.3;
    for (const QStringList& r : s.inputs)
        if (r[kLegendColumn].size() > kLongLegend)
            return 6.5;
    return 8;
}

// One page for any panel, each part aligned with the others.
QString html(const Sheet& s) {
    // The same limit of 32 rows as in inputsPointSize, so the body and the inputs table shrink
    // together; the two numbers have to change together.
    const bool dense = s.inputs.size() > 32;
    // The title fills both places marked %1, in the head and at the top of the page. The body's
    // size and the inputs table's size follow as %2 and %3, so the order of the arg calls matters.
    QString out =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n<style>\n"
                       "@page { margin: 12mm; }\n"
                       "body { font-family: \"DejaVu Sans\", sans-serif; font-size: %2pt; }\n"

                       "p.title { font-size: 13pt; font-weight: bold; margin: 0 0 2pt 0; }\n"
                       "p.heading { font-size: 9pt; font-weight: bold; margin: 4pt 0 2pt 0; }\n"
                       "table { border-collapse: collapse; }\n"
                       "th, td { border: 1px solid #777; padding: 1px 4px; text-align: left; "
                       "white-space: nowrap; }\n"
                       "td.column { border: none; padding: 0 8px 0 0; vertical-align: top; }\n"
                       "table.inputs td, table.inputs th { font-size: %3pt; padding: 0 4px; }\n"
                       "table.notes td, table.sign td { white-space: normal; }\n"
                       "table.sign td { padding: 3px 4px; }\n"
                       "</style>\n</head>\n<body>\n<p class=\"title\">%1</p>\n")
            .arg(s.title.toHtmlEscaped())
            .arg(dense ? 7.5 : 8)
            .arg(inputsPointSize(s));
    // Three blocks side by side, each 33% wide. Only the site keeps its empty fields, as room to
    // write by hand.
    out += columns({heading("Site") + namedTable(s.site, true),
                    heading("Panel") + namedTable(s.header),
                    heading("Settings") + namedTable(s.settings)});
    if (!s.unknown.isEmpty()) {
        out += heading("Held by the panel, not known to this program") + QStringLiteral("<ul>");
        for (const QString& u : s.unknown)
            out += QStringLiteral("<li>%1</li>").arg(u.toHtmlEscaped());
        out += QStringLiteral("</ul>\n");
    }
    out += heading("Inputs in use") + QLatin1Char('\n');
    out += inputTable(s);
    out += notesAndSignOff(s);
    return out + QStringLiteral("</body>\n</html>\n");
}

} // namespace

namespace {

QString crcOf(const ConfigImage& image) {
    const auto crc = CalcCrc16(Bytes(image.begin(), image.end()), kImageSize);
    // Sent low byte first; shown as the number it is.
    const unsigned value = crc[0] | (unsigned(crc[1]) << 8);
    return QStringLiteral("CRC-16 %1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString configurationIdentity(const ConfigModel& model) {
    // The checksum is taken from the encoded image, not from the model, so a model that fails
    // validation has none and the encoder's message is given in its place.
    const EncodeResult r = EncodeConfiguration(model);
    if (const auto* e = std::get_if<ValidationError>(&r))
        return QStringLiteral("none: it cannot be written (%1)")
            .arg(QString::fromStdString(e->message));
    return crcOf(std::get<ConfigImage>(r));
}

QString configurationIdentity(const ConfigFile& config) {
    const QString written = configurationIdentity(config.model);
    // This has to be asked before readImage is dereferenced below; without a held image only the
    // model's own identity is left to give.
    if (!heldAsRead(config))
        return written;
    const QString held = crcOf(*config.readImage);
    // Equal checksums are shown once. If the model cannot be written, written holds the reason
    // instead and differs from held, so the panel's checksum is still shown, followed by that
    // reason.
    if (held == written)
        return held;
    return held +
           QStringLiteral(" as the panel holds it; %1 as this program writes it").arg(written);
}

Sheet commissioningSheet(const ConfigFile& config, const SheetOrigin& origin) {
    const GlobalSettings& g = config.model.global;
    const QString points = QString::number(countOf(g.pointCount));
    Sheet s;
    s.title = QStringLiteral("ORVEX-01 commissioning sheet");
    // Passed through escapedControls here, once, so that each format starts from the same text and
    // adds only its own escaping. The legends and the site's texts are treated the same way.
    const QString source = QString::fromStdString(escapedControls(origin.source.toStdString()));
    const QString identity = configurationIdentity(config);
    s.header = {
        {QStringLiteral("Panel address"), QString::number(config.address),
         QStringLiteral("Panel address"), QString::number(config.address)},
        {QStringLiteral("Points in use"), points, QStringLiteral("Points in use"), points},
        {QStringLiteral("Source"), source, QStringLiteral("Source"), source},
        {QStringLiteral("Made"), when(origin.made), QStringLiteral("Made"), when(origin.made)},
        {QStringLiteral("Program"), origin.program, QStringLiteral("Program"), origin.program},
        {QStringLiteral("Configuration"), identity, QStringLiteral("Configuration"), identity},
    };
    s.settings = settingsOf(g);
    s.columns = QStringList{QStringLiteral("Input"),   QStringLiteral("Role"),
                            QStringLiteral("Contact"), QStringLiteral("Reset"),
                            QStringLiteral("Sounder"), QStringLiteral("Delay (s)"),
                            QStringLiteral("Legend"),  QStringLiteral("Tested")};
    // Inputs are numbered from 1 and stored from 0, so input 16 is inputs[15]. Those beyond the
    // point count get no row, even if they hold settings or a legend.
    for (int n = 1; n <= countOf(g.pointCount); ++n)
        s.inputs << inputRow(n, config.model.inputs[std::size_t(n - 1)], config.record.legend(n));
    for (const SiteField& f : kSiteFields) {
        const QString text = QString::fromStdString(escapedControls(config.record.site.*f.text));
        // The notes are told apart by their member pointer, not by key or name, because each
        // format draws them in a place of their own. Any other entry of kSiteFields becomes a site
        // field by itself.
        if (f.text == &SiteRecord::notes)
            s.notes = text;
        else
            s.site << SheetField{QLatin1String(f.name), text, QLatin1String(f.name), text};
    }
    // Without a held image the list stays empty, and each format then leaves out that part.
    if (heldAsRead(config))
        s.unknown = readImage(*config.readImage).unknown;
    s.signers = QStringList{QStringLiteral("Commissioning engineer"), QStringLiteral("Witness")};
    s.signOff = QStringList{QStringLiteral("Name"), QStringLiteral("Company"),
                            QStringLiteral("Date"), QStringLiteral("Signature")};
    return s;
}

QString render(const Sheet& sheet, SheetFormat format) {
    switch (format) {
    case SheetFormat::Text:
        return text(sheet);
    case SheetFormat::Markdown:
        return markdown(sheet);
    case SheetFormat::Csv:
        return csv(sheet);
    case SheetFormat::Html:
        return html(sheet);
    }
    // Reached only if format holds a value that is none of the enumerators; the result is then an
    // empty string.
    return {};
}

} // namespace orvex::files
