/*
 * Turns a panel's image into settings without ever refusing it: a code that DecodeImage() does not
 * know leaves the model's initial value in place and adds a note to unknown. readTime() does more,
 * bringing a switch and its time to a pair that can be written.
 */
#include "ImageReading.h"

#include "Decoding.h"

namespace orvex::files {

namespace {

// A switch with its time list, so that writing it back gives the same two bytes: a code the
// encoding could not give again is normalised here, and said.
void readTime(const char* what, std::uint8_t flagByte, std::optional<bool> flag, std::uint8_t code,
              const char* unit, bool& on, Position& time, QStringList& unknown) {
    const QString name = QLatin1String(what);
    // An unknown flag leaves the caller's value alone, so the note is true only while the model
    // starts with the switch off.
    if (flag)
        on = *flag;
    else
        unknown << QStringLiteral("%1 flag %2: kept off").arg(name).arg(flagByte);
    if (code >= 1 && code <= kTimePositions) {
        // Code 30 becomes position 29, kept in the model even with the switch off.
        time = code - 1;
        if (!on && code > 1)
            unknown << QStringLiteral("%1 time %2 %3 with the switch off: written back as 0")
                           .arg(name)
                           .arg(code)
                           .arg(QLatin1String(unit));
        return;
    }
    time.reset();
    // Code 0 with the switch off is the plain off state and gets no note.
    if (code == 0 && on)
        unknown << QStringLiteral("%1 on with time code 0: kept off").arg(name);
    else if (code > kTimePositions)
        unknown << QStringLiteral("%1 time %2: %3")
                       .arg(name)
                       .arg(code)
                       .arg(on ? QStringLiteral("kept off, with no time")
                               : QStringLiteral("written back as 0"));
    // Cleared only after the notes, which tell apart whether the switch had been on.
    if (code == 0 || code > kTimePositions)
        on = false;
}

} // namespace

ImageReading readImage(const ConfigImage& img) {
    ImageReading r;
    const DecodedImage d = DecodeImage(img);
    ConfigModel& m = r.model;
    GlobalSettings& g = m.global;
    for (int n = 1; n <= kInputCount; ++n) {
        InputSettings& in = m.inputs[std::size_t(n - 1)];
        // Assigns only the InputWords part of the input; the delay is set apart, as its code may
        // be unknown.
        static_cast<InputWords&>(in) = d.words[std::size_t(n - 1)];
        if (const Position p = d.delays[std::size_t(n - 1)])
            in.delay = p;
    }
    readTime("auto-acknowledge", img[image::kAutoAckFlag], d.autoAck, img[image::kAutoAckTime], "s",
             g.autoAck, g.autoAckTime, r.unknown);
    // The note reads the value from the model, so it names the rate really kept.
    if (d.flashRate)
        g.flashRate = *d.flashRate;
    else
        r.unknown << QStringLiteral("flash rate %1: kept %2 ms")
                         .arg(img[image::kFlashRate])
                         .arg(msOf(g.flashRate));
    if (d.pointCount)
        g.pointCount = *d.pointCount;
    else
        r.unknown << QStringLiteral("point count %1: kept %2")
                         .arg(img[image::kPointCount])
                         .arg(countOf(g.pointCount));
    // A loop of its own, so that these notes follow those on flash rate and point count.
    for (int n = 1; n <= kInputCount; ++n)
        if (!d.delays[std::size_t(n - 1)])
            r.unknown << QStringLiteral("INPUT %1 delay %2: kept 0 s")
                             .arg(n)
                             .arg(img[image::kDelays + std::size_t(n - 1)]);
    readTime("re-alarm", img[image::kReAlarmFlag], d.reAlarm, img[image::kRingbackTime], "min",
             g.reAlarm, g.ringbackTime, r.unknown);
    if (d.ringback)
        g.ringback = *d.ringback;
    else
        r.unknown << QStringLiteral("ringback flag %1: kept off").arg(img[image::kRingbackFlag]);
    return r;
}

} // namespace orvex::files
