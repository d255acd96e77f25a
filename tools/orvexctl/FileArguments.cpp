/*
 * Reads configurations named on the command line and writes them back, with "-" standing for the
 * standard streams. A command that saves asks writable() before it talks to the panel, so that a
 * bad destination is told before the read is spent. It then calls keptOver() while the old file is
 * still there, and save() last. Failures are told where they are found and passed up as an exit
 * status.
 */
#include "FileArguments.h"

#include "Descriptors.h"
#include "Output.h"
#include "Outside.h"
#include "OutsideText.h"
#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace orvex::ctl {

using panel::outside;
using namespace files;

namespace {

// Standard input for "-", up to the size cap; otherwise a regular file as the window reads one.
std::variant<QByteArray, int> readInput(const QString& path) {
    if (path != QLatin1String("-")) {
        FileRead r = readRegularFile(path);
        if (r.problem == FileRead::Problem::None)
            return std::move(r.bytes);
        QString told = outside(path) + QStringLiteral(": ") + outside(r.reason);
        if (r.problem == FileRead::Problem::NotRegular)
            told += QStringLiteral(" (a device needs -d)");
        return fail(kBadFile, told);
    }
    QFile f;
    if (!f.open(stdin, QIODevice::ReadOnly))
        return fail(kBadFile, QStringLiteral("standard input: %1").arg(outside(f.errorString())));
    // A pipe gives what it holds at each read; read on until the end or past the cap.
    QByteArray text;
    while (text.size() <= kMaxConfigFileSize) {
        // Asks for one byte past the cap, so that input of exactly kMaxConfigFileSize is accepted
        // and one byte more is noticed without reading the rest. At the cap the request is for a
        // single byte.
        const QByteArray part = f.read(kMaxConfigFileSize + 1 - text.size());
        if (part.isEmpty())
            break;
        text += part;
    }
    if (text.size() > kMaxConfigFileSize)
        return fail(kBadFile, QStringLiteral("standard input: larger than any configuration"));
    return text;
}

} // namespace

int refuseUnreadableArguments(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray given(argv[i]);
        // Decoding replaces what it cannot read, so only valid text survives the round trip: in
        // UTF-8 a lone 0xFF becomes U+FFFD, which is encoded as three other bytes.
        if (QString::fromLocal8Bit(given).toLocal8Bit() == given)
            continue;
        return fail(kUsage,
                    QStringLiteral("argument %1, %2, is not valid UTF-8, so it cannot be named "
                                   "again as given: rename the file, or give a link to it whose "
                                   "name is UTF-8")
                        .arg(i)
                        .arg(QString::fromStdString(escapedControls(given.toStdString()))));
    }
    return kOk;
}

// Gives the configuration, or the status of a failure already told. The caller must test for the
// int first and has nothing to add to the message.
std::variant<ConfigFile, int> load(const QString& path) {
    auto text = readInput(path);
    if (const int* status = std::get_if<int>(&text))
        return *status;
    auto parsed = fromJson(std::get<QByteArray>(text),
                           path == QLatin1String("-") ? QStringLiteral("-") : path);
    if (const auto* e = std::get_if<FileError>(&parsed))
        return fail(kBadFile, e->text());
    return std::get<ConfigFile>(parsed);
}

// What a read and then a save open at once, beyond what is open when this is asked: the pipe
// that takes termination signals (two), the lock file, the port, and the new file.
constexpr int kFilesToReadAndSave = 5;

int writable(const QString& path) {
    // An error already recorded on standard output would lose the result, so it is refused here.
    // An empty path, as when no -o is given, means standard output too.
    if ((path.isEmpty() || path == QLatin1String("-")) && outputError() != 0)
        return fail(kCannotWrite, QStringLiteral("standard output: %1")
                                      .arg(QString::fromLocal8Bit(std::strerror(outputError()))));
    if (path.isEmpty() || path == QLatin1String("-"))
        return kOk;
    if (isOtherThanFile(path))
        return fail(
            kUsage,
            QStringLiteral("%1: not a regular file; -o takes a file or '-'").arg(outside(path)));
    // With 3 descriptors to spare the command stops here and names both the 3 and the 5 it needs;
    // with 5 it goes on. Running out halfway would waste the read.
    if (const int spare = spareDescriptors(kFilesToReadAndSave); spare < kFilesToReadAndSave) {
        const std::optional<long> limit = descriptorLimit();
        return fail(kCannotWrite,
                    QStringLiteral("%1: this process may open %2 more files (its limit, ulimit "
                                   "-n, is %3), and reading the panel into a file takes %4: "
                                   "raise the limit (ulimit -n 1024), then try again")
                        .arg(outside(path))
                        .arg(spare)
                        .arg(limit ? QString::number(*limit) : QStringLiteral("reached"))
                        .arg(kFilesToReadAndSave));
    }
    // The problem names the path, and its folder, as given: escaped whole, as one line.
    if (const WriteProblem problem = checkReplaceable(path))
        return fail(kCannotWrite, outside(*problem));
    return kOk;
}

// Finds what the file about to be replaced holds that a panel read cannot supply. It must run
// before save(), which overwrites that file. It never stops the command: an unreadable file gives
// an empty record and a note saying why.
Kept keptOver(const QString& path) {
    // Nothing is being replaced here, so there is neither a record nor a note.
    if (path.isEmpty() || path == QLatin1String("-") || !QFileInfo::exists(path))
        return {};
    const FileRead r = readRegularFile(path);
    if (r.problem != FileRead::Problem::None)
        return {{},
                QStringLiteral("orvexctl: %1 is replaced, and nothing of it is kept: %2\n")
                    .arg(outside(path), outside(r.reason))};
    auto parsed = fromJson(r.bytes, path);
    if (const auto* e = std::get_if<FileError>(&parsed))
        return {{},
                QStringLiteral("orvexctl: %1 is replaced, and nothing of it is kept: it is not a "
                               "configuration (%2)\n")
                    .arg(outside(path), outside(e->text()))};
    const PanelRecord& record = std::get<ConfigFile>(parsed).record;
    if (record.empty())
        return {};
    // An empty record has been ruled out above, so a missing site leaves only the legends to name.
    // A site without legends reads "the site".
    const QString what = record.site.empty()   ? QStringLiteral("the legends")
                         : record.hasLegends() ? QStringLiteral("the site and the legends")
                                               : QStringLiteral("the site");
    return {record, QStringLiteral("orvexctl: kept %1 of %2, which the panel does not hold\n")
                        .arg(what, outside(path))};
}

int save(const ConfigFile& config, const QString& path) {
    // The whole text is made before the destination is touched, so writeWhole() gets it in one
    // piece.
    const QByteArray json = toJson(config);
    if (path.isEmpty() || path == QLatin1String("-")) {
        print(json); // checked with everything else printed, before the exit
        return kOk;
    }
    if (const WriteProblem problem = writeWhole(path, json))
        return fail(kCannotWrite, outside(*problem));
    return kOk;
}

} // namespace orvex::ctl
