/*
 * Words the differences between two configurations by turning both into display strings and
 * comparing those, not the settings behind them. differences walks the panel-wide values from
 * globals in pairs, then the cells that row gives for each input, with the names from header. Two
 * values that read alike give no line, so time and delay have to word distinct states apart
 * wherever the difference matters.
 */
#include "Report.h"

#include "AttributeWords.h"

namespace orvex::files {

namespace {

// Off with the list at its first entry is written apart from off (time code 1, not 0), so a
// sheet and a difference tell them apart too.
QString time(bool on, Position p, const char* unit) {
    // An empty p is not equal to 0, so off with no time chosen reads plain "off".
    if (!on)
        return p == 0 ? QStringLiteral("off (list at 1 %1)").arg(QLatin1String(unit))
                      : QStringLiteral("off");
    // Positions count from zero: 29 with the unit "s" reads "on, 30 s".
    return p ? QStringLiteral("on, %1 %2").arg(*p + 1).arg(QLatin1String(unit))
             : QStringLiteral("on, no time chosen");
}

QString delay(Position p) {
    return p ? QString::fromStdString(delayText(*p)) + QStringLiteral(" s")
             : QStringLiteral("none");
}

struct Global {
    QString name;
    QString value;
};

QList<Global> globals(const ConfigFile& f) {
    const GlobalSettings& g = f.model.global;
    return {
        {QStringLiteral("address"), QString::number(f.address)},
        {QStringLiteral("points"), QString::number(countOf(g.pointCount))},
        {QStringLiteral("flash rate"), QStringLiteral("%1 ms").arg(msOf(g.flashRate))},
        {QStringLiteral("auto-acknowledge"), time(g.autoAck, g.autoAckTime, "s")},
        {QStringLiteral("ringback"), g.ringback ? QStringLiteral("on") : QStringLiteral("off")},
        {QStringLiteral("re-alarm"), time(g.reAlarm, g.ringbackTime, "min")},
    };
}

QStringList row(const ConfigFile& f, int n) {
    const InputSettings& in = f.model.inputs[std::size_t(n - 1)];
    QStringList cells{QString::number(n)};
    for (const AttributeName& c : kAttributeNames)
        cells << wordString(c.attribute, in.word(c.attribute));
    cells << delay(in.delay);
    return cells;
}

// The order here has to match row cell for cell, since differences names cell c of a row by title
// c.
QStringList header() {
    QStringList cells{QStringLiteral("input")};
    for (const AttributeName& c : kAttributeNames)
        cells << QLatin1String(c.name);
    cells << QStringLiteral("delay");
    return cells;
}

} // namespace

QStringList differences(const ConfigFile& a, const ConfigFile& b) {
    QStringList out;
    const QList<Global> ga = globals(a), gb = globals(b);
    for (qsizetype i = 0; i < ga.size(); ++i)
        if (ga[i].value != gb[i].value)
            out << QStringLiteral("%1: %2 \u2192 %3").arg(ga[i].name, ga[i].value, gb[i].value);
    for (int n = 1; n <= kInputCount; ++n) {
        const QStringList ra = row(a, n), rb = row(b, n);
        const QStringList titles = header();
        // Starts at 1 because cell 0 is the input's number, the same on both sides.
        for (qsizetype c = 1; c < ra.size(); ++c)
            if (ra[c] != rb[c])
                out << QStringLiteral("INPUT %1 %2: %3 \u2192 %4")
                           .arg(n)
                           .arg(titles[c], ra[c], rb[c]);
    }
    return out;
}

} // namespace orvex::files
