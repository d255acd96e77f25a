/*
 * Keeps the chosen port number and the map from numbers to devices in a QSettings store. Reads go
 * straight to the store and fill in defaults where nothing is stored. Writes all pass through
 * store(), which syncs at once and puts the old values back on failure. Choosing a device first
 * looks for a number that opens it already, and binds a new one only when there is none.
 */
#include "PortSettings.h"

#include "Numbers.h"
#include "OutsideText.h"
#include "PortPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

namespace orvex {

namespace {

const QString kCommPortKey = QStringLiteral("Setting/Comm Port");

// QSettings tells only that a file could not be read or written; the system says why.
QString reasonFor(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("it is a folder");
    // exists() is tested before open(), since opening a missing file for reading and writing would
    // create it.
    if (QFile file(path); info.exists() && !file.open(QIODevice::ReadWrite))
        return file.errorString();
    const QString folder = info.absolutePath();
    // mkpath() also succeeds when the folder is there already; otherwise this check creates it.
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

PortResult PortSettings::storeCommPort(const QString& text) {
    return store({{kCommPortKey, text}});
}

PortResult PortSettings::bindDevice(const QString& path, int& port) {
    const std::optional<int> n = portFor(path);
    if (!n)
        return PortResult::failure("Every port number from 1 to " + std::to_string(kMaxPortNumber) +
                                   " is taken.");
    // Set before the write, so the caller has the number even when storing fails. Both keys go in
    // one store() call, so that a failure undoes the mapping together with the choice.
    port = *n;
    return store(
        {{QStringLiteral("Ports/Com%1").arg(*n), path}, {kCommPortKey, QString::number(*n)}});
}

PortResult PortSettings::chooseDevice(const QString& path, int& port) {
    // Default devices count here too, so a device that a number opens by default gets no "Ports"
    // key of its own.
    const std::optional<int> n = portOpening(path);
    if (!n)
        return bindDevice(path, port);
    port = *n;
    return storeCommPort(QString::number(*n));
}

PortResult PortSettings::mapPort(int n, const QString& device) {
    return store({{QStringLiteral("Ports/Com%1").arg(n), device}});
}

// The first pass runs over all numbers before a free one is considered, so a path mapped to Com7
// keeps 7 even if 2 is free. The second skips a number whose default device exists, as binding it
// would hide that device: on Linux, with no mappings and only /dev/ttyUSB0 present, /dev/ttyACM0
// gets 2.
std::optional<int> PortSettings::portFor(const QString& path) const {
    for (int n = kMinPortNumber; n <= kMaxPortNumber; ++n)
        if (store_.value(QStringLiteral("Ports/Com%1").arg(n)).toString() == path)
            return n;
    for (int n = kMinPortNumber; n <= kMaxPortNumber; ++n)
        if (!store_.contains(QStringLiteral("Ports/Com%1").arg(n)) &&
            !deviceExists(defaultDeviceForPort(n)))
            return n;
    return std::nullopt;
}

// QSettings keeps the first error it met, so once a store has failed every later one is told
// as failed too; a choice is then never taken for stored when it may not be.
PortResult PortSettings::store(const QList<QPair<QString, QString>>& values) {
    QList<QVariant> before;
    for (const auto& [key, value] : values) {
        // An invalid QVariant marks a key that was not stored, which the undo below removes rather
        // than sets, so that its default applies again.
        before << store_.value(key);
        store_.setValue(key, value);
    }
    // setValue() only changes the value in memory; the status tells of the write after sync().
    store_.sync();
    if (readable_ && store_.status() == QSettings::NoError)
        return PortResult::success();
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (before[i].isValid())
            store_.setValue(values[i].first, before[i]);
        else
            store_.remove(values[i].first);
    }
    return PortResult::failure(problem("could not be written"));
}

std::string PortSettings::problem(const char* what) const {
    const QString path = store_.fileName();
    // Qt names the key as "\HKEY_CURRENT_USER\Software\..." and does not say why it failed.
    if (settingsInRegistry(store_))
        return "The registry key " +
               outsideText(path.mid(path.startsWith(QLatin1Char('\\')) ? 1 : 0).toStdString()) +
               " " + what + ".";
    return "The settings file " + outsideText(path.toStdString()) + " " + what + ": " +
           outsideText(reasonFor(path).toStdString()) + ".";
}

QString PortSettings::devicePathForPort(int n) const {
    const QString stored = store_.value(QStringLiteral("Ports/Com%1").arg(n)).toString();
    return stored.isEmpty() ? defaultDeviceForPort(n) : stored;
}

QList<QPair<int, QString>> PortSettings::boundDevices() const {
    QList<QPair<int, QString>> bound;
    // Going through the numbers, not the stored keys, gives ascending order and passes over keys
    // outside the range.
    for (int n = kMinPortNumber; n <= kMaxPortNumber; ++n)
        if (const QString device = store_.value(QStringLiteral("Ports/Com%1").arg(n)).toString();
            !device.isEmpty())
            bound.push_back({n, device});
    return bound;
}

std::optional<int> PortSettings::portOpening(const QString& device) const {
    // Compares what each number really opens, mapped or default, so a number mapped elsewhere no
    // longer matches its default device.
    for (int n = kMinPortNumber; n <= kMaxPortNumber; ++n)
        if (sameDevice(devicePathForPort(n), device))
            return n;
    return std::nullopt;
}

std::unique_ptr<QSettings> openUserSettings() {
    return std::make_unique<QSettings>(QStringLiteral("ORVEX-01"), QStringLiteral("ORVEX-01"));
}

std::optional<int> parsePortNumber(const QString& text) {
    // The std::string argument selects the other overload, so this does not call itself.
    return orvex::parsePortNumber(text.toStdString());
}

} // namespace orvex
