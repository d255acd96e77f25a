/*
 * Keeps a window's unsaved changes on disk so that a later start can offer them after a crash. A
 * change in the edit history starts a timer; when it fires, UnsavedWork gathers the state and
 * RecoveryFolder writes it as JSON to this process's own file. A lock held beside that file tells
 * other windows that its owner is still running. offer() takes the newest file whose lock is free
 * and has the user restore or discard it. Reading refuses the whole file at the first value that
 * does not fit, so no half-read state reaches the editor.
 */
#include "Recovery.h"

#include "Dialogs.h"
#include "EditHistory.h"
#include "FileCommands.h"
#include "Messages.h"
#include "Record.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>

namespace orvex {

namespace {

const QString kFormat = QStringLiteral("orvex-config unsaved work");
constexpr int kFormatVersion = 1;
const QString kPrefix = QStringLiteral("recovery-");
const QString kSuffix = QStringLiteral(".json");

// No position is written as null, which positionFrom() tells apart from a missing key: null reads
// back as none, a missing key is refused.
QJsonValue position(const Position& p) {
    return p ? QJsonValue(*p) : QJsonValue();
}

// A list position below `count`, or none; false when the value is neither.
bool positionFrom(const QJsonValue& v, int count, Position& p) {
    if (v.isNull()) {
        p.reset();
        return true;
    }
    // toInt() gives 0 for a number that is not a whole int, so 2.5 is compared with 0.0 and
    // refused. With a count of 10, 0 to 9 pass and 10 does not.
    if (!v.isDouble() || v.toDouble() != double(v.toInt()) || v.toInt() < 0 || v.toInt() >= count)
        return false;
    p = v.toInt();
    return true;
}

// Serves both autoAck and reAlarm, which have the same three members.
template <typename S> QJsonObject switched(const S& s) {
    return {{QStringLiteral("on"), s.on},
            {QStringLiteral("selected"), position(s.selected)},
            {QStringLiteral("ruleRan"), s.ruleRan}};
}

// A value that is no object reads as an empty one and fails the first check. `s` may be partly
// filled when the position is refused, so a caller must discard it on false.
template <typename S> bool switchedFrom(const QJsonValue& v, S& s) {
    const QJsonObject o = v.toObject();
    if (!o.value(QStringLiteral("on")).isBool() || !o.value(QStringLiteral("ruleRan")).isBool())
        return false;
    s.on = o.value(QStringLiteral("on")).toBool();
    s.ruleRan = o.value(QStringLiteral("ruleRan")).toBool();
    return positionFrom(o.value(QStringLiteral("selected")), kTimePositions, s.selected);
}

// Words are stored as text in the order of kAttributes, and the flags as reset, both, sounder.
// inputFrom() reads both arrays by place, so a new order here would change the meaning of files
// already kept.
QJsonObject inputJson(const InputEditor& e, const Position& delay) {
    QJsonArray words;
    for (const Attribute a : kAttributes)
        words.append(QString::fromUtf8(wordText(a, e.word(a)).data(),
                                       qsizetype(wordText(a, e.word(a)).size())));
    const InputEditor::Enabled on = e.enabled();
    return {{QStringLiteral("words"), words},
            {QStringLiteral("enabled"), QJsonArray{on.reset, on.both, on.sounder}},
            {QStringLiteral("delay"), position(delay)}};
}

bool inputFrom(const QJsonValue& v, InputEditor& e, Position& delay) {
    const QJsonObject o = v.toObject();
    const QJsonArray words = o.value(QStringLiteral("words")).toArray();
    const QJsonArray enabled = o.value(QStringLiteral("enabled")).toArray();
    // The sizes are checked before anything is indexed below.
    if (words.size() != qsizetype(kAttributes.size()) || enabled.size() != 3)
        return false;
    InputWords w;
    for (std::size_t i = 0; i < kAttributes.size(); ++i) {
        const std::optional<Word> word =
            parseWord(kAttributes[i], words[qsizetype(i)].toString().toStdString());
        if (!word)
            return false;
        w.setWord(kAttributes[i], *word);
    }
    // toBool() would turn a value of another type into false without complaint, so the types are
    // checked first.
    for (const QJsonValue& b : enabled)
        if (!b.isBool())
            return false;
    e = InputEditor::holding(w, {enabled[0].toBool(), enabled[1].toBool(), enabled[2].toBool()});
    return positionFrom(o.value(QStringLiteral("delay")), kDelayPositions, delay);
}

bool globalsFrom(const QJsonObject& o, PanelEditor::Snapshot& s) {
    // A missing number reads as 0 and is left to pointCountOf() and flashRateOf() to judge, like
    // any other value.
    const std::optional<PointCount> points =
        pointCountOf(o.value(QStringLiteral("points")).toInt());
    const std::optional<FlashRate> rate = flashRateOf(o.value(QStringLiteral("flashMs")).toInt());
    if (!points || !rate || !o.value(QStringLiteral("ringback")).isBool())
        return false;
    s.pointCount = *points;
    s.flashRate = *rate;
    s.ringback = o.value(QStringLiteral("ringback")).toBool();
    return switchedFrom(o.value(QStringLiteral("autoAck")), s.autoAck) &&
           switchedFrom(o.value(QStringLiteral("reAlarm")), s.reAlarm);
}

// Site texts are stored under each field's key, legends by place: input n is element n - 1.
QJsonObject recordJson(const PanelRecord& r) {
    QJsonObject site;
    for (const files::SiteField& f : files::kSiteFields)
        site.insert(QLatin1String(f.key), files::qText(r.site.*f.text));
    QJsonArray legends;
    for (int n = 1; n <= kInputCount; ++n)
        legends.append(files::qText(r.legend(n)));
    return {{QStringLiteral("site"), site}, {QStringLiteral("legends"), legends}};
}

// The type is checked apart from the text, because toString() would make an empty string of a
// number or a missing value. The text then meets the same check as in the edit dialogs.
std::optional<std::string> plainFrom(const QJsonValue& v, std::size_t length) {
    if (!v.isString() || files::plainTextRefusal(v.toString(), length))
        return std::nullopt;
    return v.toString().toStdString();
}

// Work kept before the record was part of it has none.
bool recordFrom(const QJsonValue& v, PanelRecord& r) {
    // Only a missing record is let through, leaving `r` as it was; one that is present must have
    // every site text and exactly kInputCount legends.
    if (v.isUndefined())
        return true;
    const QJsonObject site = v.toObject().value(QStringLiteral("site")).toObject();
    const QJsonArray legends = v.toObject().value(QStringLiteral("legends")).toArray();
    if (legends.size() != kInputCount)
        return false;
    for (const files::SiteField& f : files::kSiteFields) {
        const auto text = plainFrom(site.value(QLatin1String(f.key)), f.length);
        if (!text)
            return false;
        r.site.*f.text = *text;
    }
    for (int n = 1; n <= kInputCount; ++n) {
        const auto text = plainFrom(legends[n - 1], kLegendLength);
        if (!text)
            return false;
        r.legends[std::size_t(n - 1)] = *text;
    }
    return true;
}

} // namespace

// Whatever is added here must also be read in fromRecoveryJson(), which accepts only the version
// written here.
QByteArray toRecoveryJson(const KeptWork& w) {
    QJsonArray inputs;
    for (int n = 1; n <= kInputCount; ++n)
        inputs.append(
            inputJson(w.state.inputs[std::size_t(n - 1)], w.state.delays[std::size_t(n - 1)]));
    const QJsonObject o{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("version"), kFormatVersion},
        {QStringLiteral("kept"), w.kept.toString(Qt::ISODateWithMs)},
        {QStringLiteral("file"), w.file},
        {QStringLiteral("source"), w.source},
        {QStringLiteral("address"), int(w.address)},
        {QStringLiteral("points"), countOf(w.state.pointCount)},
        {QStringLiteral("flashMs"), msOf(w.state.flashRate)},
        {QStringLiteral("autoAck"), switched(w.state.autoAck)},
        {QStringLiteral("ringback"), w.state.ringback},
        {QStringLiteral("reAlarm"), switched(w.state.reAlarm)},
        {QStringLiteral("inputs"), inputs},
        {QStringLiteral("record"), recordJson(w.state.record)},
    };
    return QJsonDocument(o).toJson();
}

// Bytes that are not JSON give an empty object, whose format does not match, so damaged and empty
// files end here without a case of their own.
std::optional<KeptWork> fromRecoveryJson(const QByteArray& json) {
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    if (o.value(QStringLiteral("format")).toString() != kFormat ||
        o.value(QStringLiteral("version")).toInt() != kFormatVersion)
        return std::nullopt;
    KeptWork w;
    w.kept = QDateTime::fromString(o.value(QStringLiteral("kept")).toString(), Qt::ISODateWithMs);
    w.file = o.value(QStringLiteral("file")).toString();
    w.source = o.value(QStringLiteral("source")).toString();
    const int address = o.value(QStringLiteral("address")).toInt();
    const QJsonArray inputs = o.value(QStringLiteral("inputs")).toArray();
    // A missing address reads as 0 and is refused with the rest outside 1 to 247, so the narrowing
    // to eight bits below loses nothing.
    if (!w.kept.isValid() || address < 1 || address > 247 || inputs.size() != kInputCount ||
        !globalsFrom(o, w.state) || !recordFrom(o.value(QStringLiteral("record")), w.state.record))
        return std::nullopt;
    w.address = std::uint8_t(address);
    for (std::size_t i = 0; i < std::size_t(kInputCount); ++i)
        if (!inputFrom(inputs[qsizetype(i)], w.state.inputs[i], w.state.delays[i]))
            return std::nullopt;
    return w;
}

namespace {

// The lock stands beside its file: recovery-12-34.json has recovery-12-34.lock. The other suffix
// keeps locks out of the list that takeLeft() goes through.
std::unique_ptr<QLockFile> lockFor(const QString& json) {
    auto lock = std::make_unique<QLockFile>(json.chopped(kSuffix.size()) + QStringLiteral(".lock"));
    // A window runs for days: only a process that has ended leaves its lock stale.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

RecoveryFolder::RecoveryFolder(const QString& folder) : folder_(folder) {
    // Made before the lock is tried, since the lock file is created in this folder.
    QDir().mkpath(folder_);
    // The process id names it for whoever looks; the time keeps a reused id apart.
    own_ = QDir(folder_).filePath(kPrefix +
                                  QStringLiteral("%1-%2")
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(QDateTime::currentMSecsSinceEpoch()) +
                                  kSuffix);
    ownLock_ = lockFor(own_);
    // Does not wait. Without the lock ownLock_ is null, and keep() then refuses to write.
    if (!ownLock_->tryLock(0))
        ownLock_.reset();
}

RecoveryFolder::~RecoveryFolder() = default;

QString RecoveryFolder::standardFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("recovery"));
}

// The file returned stays locked through Left, so no other window can take it while the user is
// being asked.
std::optional<RecoveryFolder::Left> RecoveryFolder::takeLeft() {
    std::optional<Left> newest;
    const QDir dir(folder_);
    for (const QString& name : dir.entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files)) {
        const QString path = dir.filePath(name);
        if (path == own_)
            continue;
        std::unique_ptr<QLockFile> lock = lockFor(path);
        if (!lock->tryLock(0))
            continue; // its window is running
        const files::FileRead read = files::readRegularFile(path);
        std::optional<KeptWork> work = fromRecoveryJson(read.bytes);
        // Work that cannot be read, or is no newer than the best so far, is passed over and its
        // file stays. With files kept at 10:00 and 10:05 the second wins in either order; of two
        // equal times the first listed wins.
        if (!work || (newest && newest->work.kept >= work->kept))
            continue;
        // Replacing an earlier candidate destroys its lock, which frees that file for others.
        newest = Left{path, std::move(lock), std::move(*work)};
    }
    return newest;
}

// The file goes while its lock is still held; in the other order another window could take it in
// between.
void RecoveryFolder::forget(Left& left) {
    QFile::remove(left.path);
    left.lock.reset(); // unlocking removes the lock file
}

files::WriteProblem RecoveryFolder::keep(const KeptWork& work) {
    // An unlocked file would look left behind to another window, which could offer it and delete
    // it while this one still runs.
    if (!ownLock_)
        return QStringLiteral("%1: its lock cannot be taken").arg(own_);
    if (!QDir().mkpath(folder_))
        return QStringLiteral("%1: the folder cannot be made").arg(folder_);
    return files::writeWhole(own_, toRecoveryJson(work));
}

// The lock is kept, so that keep() can write the same file again after later changes.
void RecoveryFolder::drop() {
    QFile::remove(own_);
}

UnsavedWork::UnsavedWork(PanelEditor& editor, EditHistory& history, FileCommands& files,
                         MessageSink& messages, const QString& folder, QObject* parent)
    : QObject(parent), editor_(editor), history_(history), files_(files), messages_(messages),
      folder_(folder), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(kDelayMs);
    connect(timer_, &QTimer::timeout, this, &UnsavedWork::keepNow);
    connect(&history_, &EditHistory::changed, this, &UnsavedWork::changed);
    connect(&history_, &EditHistory::cleanChanged, this, [this](bool clean) {
        // Once the history is clean there is nothing to recover. The timer is stopped along with
        // the file's removal, so no pending write is left over.
        if (clean) {
            timer_->stop();
            folder_.drop();
        }
    });
    // The event loop ends without the window closing: a signal, a logout.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { keepNow(); });
}

UnsavedWork::~UnsavedWork() = default;

void UnsavedWork::changed() {
    // Starting a running timer begins its wait again, so a burst of changes is written once,
    // kDelayMs after the last of them.
    if (!stopped_ && !history_.isClean())
        timer_->start();
}

// True also when there was nothing to keep; false only when the write failed.
bool UnsavedWork::keepNow() {
    timer_->stop();
    if (stopped_ || history_.isClean())
        return true;
    const KeptWork work{editor_.snapshot(), editor_.currentAddress(), files_.currentFile(),
                        files_.source(), QDateTime::currentDateTime()};
    if (const files::WriteProblem problem = folder_.keep(work)) {
        // Only the first failure is told. The flag is set before show() runs its nested event
        // loop, in which the timer may fire and fail again.
        if (!std::exchange(failureTold_, true))
            messages_.show(MessageSink::Icon::Error,
                           QStringLiteral("Unsaved changes cannot be kept for a crash."),
                           *problem + QStringLiteral("\nSave them to keep them."));
        return false;
    }
    emit kept();
    return true;
}

// Ends keeping for good: with stopped_ set, later changes start no timer and keepNow() writes
// nothing, even when the application quits.
void UnsavedWork::stop() {
    stopped_ = true;
    timer_->stop();
    folder_.drop();
}

// Returns whether the work was restored; false covers both a refusal and nothing found.
bool UnsavedWork::offer(Dialogs& dialogs, QWidget* parent) {
    std::optional<RecoveryFolder::Left> left = folder_.takeLeft();
    if (!left)
        return false;
    const bool restore =
        dialogs.askRestore(parent, left->work.kept, left->work.file) == Dialogs::KeptWork::Restore;
    if (restore) {
        // State, address and file are all put back before keepNow(), which reads each of them for
        // the new file.
        history_.startFrom(left->work.state);
        editor_.setCurrentAddress(left->work.address);
        files_.takeBack(left->work.file, left->work.source);
        // The work is this window's now: the old file goes once it is kept in its own.
        if (!keepNow())
            return true;
    }
    // Reached when the user declined or the work has its new file. If keeping it failed, the
    // return above leaves the old file on disk, and only its lock is released.
    RecoveryFolder::forget(*left);
    return restore;
}

} // namespace orvex
