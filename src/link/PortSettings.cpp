#include "PortSettings.h"

#include "Numbers.h"
#include "OutsideText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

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

// QSettings tells only that a file could not be read or written; the system says why.
QString reasonFor(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("it is a folder");
    if (QFile file(path); info.exists() && !file.open(QIODevice::ReadWrite))
        return file.errorString();
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("its folder %1 cannot be made").arg(folder);
    // The file is written anew beside the old one and renamed into its place.
    if (QTemporaryFile probe(folder + QStringLiteral("/.XXXXXX")); !probe.open())
        return QStringLiteral("%1: %2").arg(folder, probe.errorString());
    return QStringLiteral("access denied");
}

} // namespace

PortSettings::PortSettings(QSettings& store)
    : store_(store), readable_(store.status() != QSettings::AccessError) {}

QString PortSettings::commPort() const {
    return store_.value(kCommPortKey, QLatin1String(kDefaultCommPort)).toString();
}

CommPortSetting PortSettings::commPortSetting() const {
    CommPortSetting s{commPort().toStdString(), std::nullopt};
    if (!readable_)
        s.unreadable = problem("could not be read, so the port to open is not known");
    return s;
}

// QSettings keeps the first error it met, so once a store has failed every later one is told
// as failed too; the choice is then never taken for stored when it may not be.
PortResult PortSettings::storeCommPort(const QString& text) {
    const QVariant before = store_.value(kCommPortKey);
    store_.setValue(kCommPortKey, text);
    store_.sync();
    if (readable_ && store_.status() == QSettings::NoError)
        return PortResult::success();
    if (before.isValid())
        store_.setValue(kCommPortKey, before);
    else
        store_.remove(kCommPortKey);
    return PortResult::failure(problem("could not be written"));
}

std::string PortSettings::problem(const char* what) const {
    const QString path = store_.fileName();
    return "The settings file " + shortened(path.toStdString()) + " " + what + ": " +
           shortened(reasonFor(path).toStdString()) + ".";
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
