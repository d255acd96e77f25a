#include "Sheet.h"

#include "Crc16.h"
#include "Encoding.h"
#include "HeldBytes.h"
#include "OutsideText.h"

#include <algorithm>

namespace orvex::files {

namespace {

QString onOff(bool on) {
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

// "On, 30 s", "Off": the time with its switch, as the window shows them.
QString timed(bool on, Position p, const char* unit) {
    if (!on)
        return onOff(on);
    return p ? QStringLiteral("On, %1 %2").arg(*p + 1).arg(QLatin1String(unit))
             : QStringLiteral("On, no time chosen");
}

// The time alone, for a table: a bare number, empty when off or none is chosen.
QString timeNumber(bool on, Position p) {
    return on && p ? QString::number(*p + 1) : QString();
}

// A setting's time as a table's column of its own; pages show it with its switch.
SheetField timeColumn(const QString& name, bool on, Position p) {
    return {name, QString(), name, timeNumber(on, p)};
}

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

// The window's captions for an input's options; "Both" stands for the sounder it overrides.
QStringList inputRow(int n, const InputSettings& in) {
    const QString sounder = in.sounders == Sounders::Both   ? QStringLiteral("Both")
                            : in.sounder == Sounder::Buzzer ? QStringLiteral("Buzzer")
                                                            : QStringLiteral("Bell");
    return {
        QString::number(n),
        in.role == Role::Fault ? QStringLiteral("Alarm") : QStringLiteral("Indicator"),
        in.contact == Contact::No ? QStringLiteral("NO") : QStringLiteral("NC"),
        in.reset == ResetMode::Manual ? QStringLiteral("Manual") : QStringLiteral("Auto"),
        sounder,
        in.delay ? QString::fromStdString(delayText(*in.delay)) : QString(),
    };
}

QString when(const QDateTime& t) {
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
            if (widths.size() <= i)
                widths << 0;
            widths[i] = std::max(widths[i], r[i].size());
        }
    QStringList lines;
    for (const QStringList& r : rows) {
        QString line;
        for (qsizetype i = 0; i < r.size(); ++i)
            line += r[i].leftJustified(widths[i] + 2);
        lines << line.trimmed();
    }
    return lines;
}

// An input's row as a page shows it: a delay not chosen says so, where a table leaves it empty.
QStringList shown(QStringList row) {
    for (QString& cell : row)
        if (cell.isEmpty())
            cell = QStringLiteral("none");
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

QString text(const Sheet& s) {
    QList<QStringList> named;
    for (const SheetField& f : s.header)
        named << QStringList{f.name + QLatin1Char(':'), f.value};
    const qsizetype headerRows = named.size();
    for (const SheetField& f : s.settings)
        if (shownInList(f))
            named << QStringList{f.name + QLatin1Char(':'), f.value};
    const QStringList fields = aligned(named);
    QStringList out{s.title, QString()};
    out << fields.mid(0, headerRows) << QString() << QStringLiteral("Settings")
        << fields.mid(headerRows) << QString();
    if (!s.unknown.isEmpty())
        out << unknownTitle() << s.unknown << QString();
    QList<QStringList> table{s.columns};
    table << shown(s.inputs);
    out << QStringLiteral("Inputs in use") << aligned(table) << QString();
    const QString line(40, QLatin1Char('_'));
    QList<QStringList> signOff;
    for (const QString& what : s.signOff)
        signOff << QStringList{what + QLatin1Char(':'), line};
    out << aligned(signOff);
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// What Markdown would take for its own in an outside text is written out with a backslash:
// "&lt;" in a path would be shown as "<" otherwise, and the path shown would not be the path.
QString markdownEscaped(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (QStringLiteral("\\`*_[]<>|~#!&").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString markdownRow(const QStringList& cells) {
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

QString markdown(const Sheet& s) {
    QStringList out{QStringLiteral("# ") + s.title, QString(), QStringLiteral("| | |"),
                    QStringLiteral("|---|---|")};
    for (const SheetField& f : s.header)
        out << markdownRow({f.name, markdownEscaped(f.value)});
    out << QString() << QStringLiteral("## Settings") << QString()
        << QStringLiteral("| Setting | Value |") << QStringLiteral("|---|---|");
    for (const SheetField& f : s.settings)
        if (shownInList(f))
            out << markdownRow({f.name, f.value});
    if (!s.unknown.isEmpty())
        out << QString() << QStringLiteral("## ") + unknownTitle() << QString();
    for (const QString& u : s.unknown)
        out << QStringLiteral("- ") + markdownEscaped(u);
    out << QString() << QStringLiteral("## Inputs in use") << QString() << markdownRow(s.columns)
        << QStringLiteral("|") + QStringLiteral("---|").repeated(s.columns.size());
    for (const QStringList& r : s.inputs)
        out << markdownRow(shown(r));
    out << QString() << QStringLiteral("## Sign-off") << QString() << QStringLiteral("| | |")
        << QStringLiteral("|---|---|");
    for (const QString& what : s.signOff)
        out << markdownRow({what, QStringLiteral("&nbsp;")});
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// RFC 4180 quoting; and a cell that a spreadsheet would take for a formula starts with a quote
// mark, so that a device path cannot run one.
QString csvCell(const QString& cell) {
    QString c = cell;
    if (!c.isEmpty() && QStringLiteral("=+-@\t\r").contains(c.front()))
        c.prepend(QLatin1Char('\''));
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
    QStringList titles = s.columns;
    QStringList values;
    for (const QList<SheetField>* part : {&s.header, &s.settings})
        for (const SheetField& f : *part) {
            titles << f.plainName;
            values << f.plain;
        }
    if (!s.unknown.isEmpty()) {
        titles << unknownTitle();
        values << s.unknown.join(QStringLiteral("; "));
    }
    QStringList out{csvLine(titles)};
    for (const QStringList& r : s.inputs)
        out << csvLine(r + values);
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString cells(const QStringList& row, const char* tag) {
    QString out = QStringLiteral("<tr>");
    for (const QString& c : row)
        out += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), c.toHtmlEscaped());
    return out + QStringLiteral("</tr>");
}

QString inputTable(const Sheet& s, qsizetype from, qsizetype count) {
    QString out = QStringLiteral("<table class=\"inputs\">") + cells(s.columns, "th");
    for (const QStringList& r : s.inputs.mid(from, count))
        out += cells(shown(r), "td");
    return out + QStringLiteral("</table>");
}

// Up to 32 rows a column: 64 inputs stand in two tables side by side, so that one page holds
// them at a size that reads well.
constexpr qsizetype kRowsAColumn = 32;

QString namedTable(const QList<SheetField>& fields) {
    QString out = QStringLiteral("<table>");
    for (const SheetField& f : fields)
        if (shownInList(f))
            out += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>")
                       .arg(f.name.toHtmlEscaped(), f.value.toHtmlEscaped());
    return out + QStringLiteral("</table>");
}

// Side by side in a table without borders: the header beside the settings, and the two
// halves of 64 inputs, so that a whole panel fits one sheet at a size that reads well.
QString columns(const QStringList& parts) {
    QString out = QStringLiteral("<table width=\"100%\"><tr>");
    for (const QString& part : parts)
        out += QStringLiteral("<td class=\"column\">") + part + QStringLiteral("</td>");
    return out + QStringLiteral("</tr></table>\n");
}

QString html(const Sheet& s) {
    QString out =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n<style>\n"
                       "@page { margin: 12mm; }\n"
                       "body { font-family: \"DejaVu Sans\", sans-serif; font-size: 8pt; }\n"
                       "h1 { font-size: 13pt; margin: 0 0 4pt 0; }\n"
                       "h2 { font-size: 10pt; margin: 6pt 0 3pt 0; }\n"
                       "table { border-collapse: collapse; }\n"
                       "th, td { border: 1px solid #777; padding: 0 3px; text-align: left; "
                       "white-space: nowrap; }\n"
                       "td.column { border: none; padding: 0 6px 0 0; vertical-align: top; }\n"
                       "</style>\n</head>\n<body>\n<h1>%1</h1>\n")
            .arg(s.title.toHtmlEscaped());
    out +=
        columns({namedTable(s.header), QStringLiteral("<b>Settings</b>") + namedTable(s.settings)});
    if (!s.unknown.isEmpty()) {
        out += QStringLiteral("<h2>%1</h2>\n<ul>").arg(unknownTitle().toHtmlEscaped());
        for (const QString& u : s.unknown)
            out += QStringLiteral("<li>%1</li>").arg(u.toHtmlEscaped());
        out += QStringLiteral("</ul>\n");
    }
    out += QStringLiteral("<h2>Inputs in use</h2>\n");
    QStringList halves;
    for (qsizetype from = 0; from < std::max<qsizetype>(s.inputs.size(), 1); from += kRowsAColumn)
        halves << inputTable(s, from, kRowsAColumn);
    out += columns(halves);
    out += QStringLiteral("<h2>Sign-off</h2>\n<table class=\"sign\" width=\"100%\">");
    for (const QString& what : s.signOff)
        out += QStringLiteral("<tr><th width=\"25%\">%1</th><td>&nbsp;<br>&nbsp;</td></tr>")
                   .arg(what.toHtmlEscaped());
    return out + QStringLiteral("</table>\n</body>\n</html>\n");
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
    const EncodeResult r = EncodeConfiguration(model);
    if (const auto* e = std::get_if<ValidationError>(&r))
        return QStringLiteral("none: it cannot be written (%1)")
            .arg(QString::fromStdString(e->message));
    return crcOf(std::get<ConfigImage>(r));
}

QString configurationIdentity(const ConfigFile& config) {
    const QString written = configurationIdentity(config.model);
    if (!heldAsRead(config))
        return written;
    const QString held = crcOf(*config.readImage);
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
                            QStringLiteral("Sounder"), QStringLiteral("Delay (s)")};
    for (int n = 1; n <= countOf(g.pointCount); ++n)
        s.inputs << inputRow(n, config.model.inputs[std::size_t(n - 1)]);
    if (heldAsRead(config))
        s.unknown = readImage(*config.readImage).unknown;
    s.signOff = QStringList{QStringLiteral("Commissioned by"), QStringLiteral("Date"),
                            QStringLiteral("Signature")};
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
    return {};
}

} // namespace orvex::files
