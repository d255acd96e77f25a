#include "PortSettings.h"

#include "Numbers.h"

#include <QSettings>

namespace orvex {

namespace {

const QString kCommPortKey = QStringLiteral("Setting/Comm Port");

QString defaultDevice(int n) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    return QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
#endif
}

} // namespace

QString PortSettings::commPort() const {
    return store_.value(kCommPortKey, QLatin1String(kDefaultCommPort)).toString();
}

void PortSettings::storeCommPort(const QString& text) {
    store_.setValue(kCommPortKey, text);
    store_.sync();
}

QString PortSettings::devicePathForPort(int n) const {
    const QString stored = store_.value(QStringLiteral("Ports/Com%1").arg(n)).toString();
    return stored.isEmpty() ? defaultDevice(n) : stored;
}

std::unique_ptr<QSettings> openUserSettings() {
    return std::make_unique<QSettings>(QStringLiteral("ORVEX-01"), QStringLiteral("ORVEX-01"));
}

std::optional<int> parsePortNumber(const QString& text) {
    return orvex::parsePortNumber(text.toStdString());
}

} // namespace orvex
