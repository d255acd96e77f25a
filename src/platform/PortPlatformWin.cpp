#include "PortPlatform.h"

#include "WinPortFacts.h"

#include <QSettings>

#include <windows.h>

namespace orvex {

QString defaultDeviceForPort(int n) {
    return QStringLiteral("COM%1").arg(n);
}

QString deviceToOpen(const QString& named) {
    return named;
}

// A DOS device name is defined for every port the system has, listed or not (a virtual one,
// or one that wine links to a Unix device).
bool deviceExists(const QString& device) {
    const QString name = winport::dosName(device);
    wchar_t target[1024];
    return ::QueryDosDeviceW(reinterpret_cast<const wchar_t*>(name.utf16()), target,
                             DWORD(std::size(target))) != 0;
}

bool sameDevice(const QString& a, const QString& b) {
    return winport::portName(a).compare(winport::portName(b), Qt::CaseInsensitive) == 0;
}

std::optional<int> portNumberNamedBy(const QString& text) {
    return winport::comNumber(text);
}

bool settingsInRegistry(const QSettings& store) {
    const QSettings::Format f = store.format();
    return f == QSettings::NativeFormat || f == QSettings::Registry32Format ||
           f == QSettings::Registry64Format;
}

} // namespace orvex
