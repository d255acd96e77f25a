#pragma once

#include "DeviceInfo.h"
#include "WinPortFacts.h"

#include <QList>
#include <QString>

namespace orvex {

// Why a COM port could not be opened or stopped working, in words a Windows user can act on.
// Each gives the lines that follow "<port>: <system reason>" in the detail of "Invalid Port
// Number." (or of a failed transfer).
namespace winadvice {

// A port that is not there, with the COM ports that are (`present`: presentPorts()).
[[nodiscard]] QString missingPort(const QString& port, const QList<DeviceInfo>& present);
[[nodiscard]] QString inUse(const QString& port);
[[nodiscard]] QString accessDenied(const QString& port);
[[nodiscard]] QString removed(const QString& port);

// The advice for how an open failed; empty when there is none to give beyond the reason.
[[nodiscard]] QString forOpen(winport::Fault fault, const QString& port,
                              const QList<DeviceInfo>& present);
// The same for a read or write that failed on an open port.
[[nodiscard]] QString forTransfer(winport::Fault fault, const QString& port);

} // namespace winadvice
} // namespace orvex
