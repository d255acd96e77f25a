/*
 * Holds what the panel commands share around their parser: the options, the help text, and the
 * turning of parsed options into a port choice and a waiting callback. A command builds a Command,
 * adds its own arguments and calls parse() first, because choice() and waiting() read what the
 * parser then holds. Mistakes are told on standard error here, so a caller that gets nullopt has
 * only to leave with a status.
 */
#include "Command.h"

#include "Numbers.h"

namespace orvex::ctl {

std::optional<int> wholeNumber(const QString& text, int lo, int hi) {
    return parseWholeNumber(text.toStdString(), lo, hi);
}

void tellUnknown(const ConfigFile& read) {
    for (const QString& value : read.unknown)
        tell(QStringLiteral("orvexctl: the panel holds a value this program does not know: ") +
             outside(value) + QLatin1Char('\n'));
}

QString wrapped(const QString& text) {
    constexpr qsizetype kWidth = 80;
    QString out;
    qsizetype lineLength = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the joining space: after 75 columns a word of 4 still fits (80), while one of 5
        // would make 81 and starts a new line. A word longer than 80 stays whole on its own line.
        if (lineLength > 0 && lineLength + 1 + word.size() > kWidth) {
            out += QLatin1Char('\n');
            lineLength = 0;
        } else if (lineLength > 0) {
            out += QLatin1Char(' ');
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
    }
    return out;
}

Command::Command(const QString& command, const QString& description, bool link) : name(command) {
    parser.setApplicationDescription(wrapped(description));
    // Not addHelpOption(): its --help-all would list Qt's options, of which orvexctl has none.
    parser.addOption(helpOption);
    // Without link the parser does not know -p, -d and -q, so parse() refuses them.
    if (link) {
        parser.addOption(port);
        parser.addOption(device);
        parser.addOption(quiet);
    }
}

QString Command::help() const {
    QString text = parser.helpText();
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    const QString first = text.left(end);
    // Everything before " [options]" is the program's path, which the command's name replaces; the
    // argument names after it are kept.
    const qsizetype options = first.indexOf(QLatin1String(" [options]"));
    return QStringLiteral("Usage: orvexctl ") + name + first.mid(options) + text.mid(end);
}

std::optional<panel::PortChoice> Command::choice() const {
    panel::PortChoice c;
    // An unset variable in a script must not fall back on the stored port.
    if (parser.isSet(device) && parser.value(device).isEmpty()) {
        std::fprintf(stderr, "orvexctl: -d takes a device, not an empty text\n");
        return std::nullopt;
    }
    if (parser.isSet(device) && parser.isSet(port)) {
        std::fprintf(stderr, "orvexctl: -p and -d name a port each; give one of them\n");
        return std::nullopt;
    }
    // Empty when -d was not given, which is why an empty -d had to be refused above: from here on
    // the two look alike.
    c.device = parser.value(device);
    if (parser.isSet(port)) {
        const std::optional<int> n = parsePortNumber(parser.value(port));
        if (!n) {
            std::fprintf(stderr, "orvexctl: -p takes a port number from %d to %d\n", kMinPortNumber,
                         kMaxPortNumber);
            return std::nullopt;
        }
        c.number = *n;
    }
    return c;
}

panel::Session::Waiting Command::waiting() const {
    if (parser.isSet(quiet))
        return {};
    return [](const QString& line) { tell(line + QLatin1Char('\n')); };
}

} // namespace orvex::ctl
