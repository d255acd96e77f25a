#include "PortSettings.h"

#include "LinkController.h"

#include <QSettings>

namespace orvex::portsettings {

namespace {

QSettings store() {
    return QSettings(QStringLiteral("ORVEX-01"), QStringLiteral("ORVEX-01"));
}

const QString kCommPortKey = QStringLiteral("Setting/Comm Port");

QString defaultDevice(int n) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    return QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
#endif
}

} // namespace

QString commPort() {
    return store().value(kCommPortKey, QLatin1String(kDefaultCommPort)).toString();
}

void storeCommPort(const QString& text) {
    store().setValue(kCommPortKey, text);
}

std::optional<int> parsePortNumber(const QString& text) {
    return orvex::parsePortNumber(text.toStdString());
}

QString devicePathForPort(int n) {
    const QString stored = store().value(QStringLiteral("Ports/Com%1").arg(n)).toString();
    return stored.isEmpty() ? defaultDevice(n) : stored;
}

} // namespace orvex::portsettings
