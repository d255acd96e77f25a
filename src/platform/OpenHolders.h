#pragma once

#include <QList>
#include <QString>

namespace orvex::portadvice {

// The processes that have a device open, found under /proc whether or not they took a lock
// file, and how the advice on a failed open or transfer names them (PortAdvice.h).

// A process that has the device open.
struct OpenHolder {
    qint64 pid = 0;
    QString command; // empty when unknown
    friend bool operator==(const OpenHolder&, const OpenHolder&) = default;
};
// The processes under `procRoot` (laid out as /proc) with a descriptor on `device`, by pid.
// Only those whose descriptors this user may read are found.
[[nodiscard]] QList<OpenHolder> openHolders(const QString& device,
                                            const QString& procRoot = QStringLiteral("/proc"));
// The command process `pid` runs, as `procRoot` names it; empty when it cannot be read.
[[nodiscard]] QString commandOf(const QString& procRoot, qint64 pid);

// `holders` empty: another program, which this user may not see, has it.
[[nodiscard]] QString heldOpen(const QString& device, const QList<OpenHolder>& holders);
// For a device that failed while open, or gave no answer: others that have it too, or nothing.
[[nodiscard]] QString sharedWith(const QString& device, const QList<OpenHolder>& others);

} // namespace orvex::portadvice
