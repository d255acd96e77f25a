/*
 * Turns a configuration into JSON and back. Reading goes in stages: the strict scanner, Qt's
 * parser, then Reader, which walks the object in a fixed order and throws Refused at the first
 * value it cannot take; fromJson() catches that and turns its path into a line and column. The key
 * tables kAttributeNames and kSiteFields serve both directions, so a row added there is read and
 * written alike, while the other keys are spelt out once in Reader and once in toJson() and have
 * to be kept in step.
 */
#include "ConfigFile.h"

#include "AttributeWords.h"
#include "Hex.h"
#include "OutsideText.h"
#include "Record.h"
#include "StrictJson.h"

#include "Encoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <vector>

namespace orvex::files {

namespace {

// toJson() writes both and Reader::read() demands both, so changing either makes the files already
// written refusable at "/format" or "/version".
constexpr const char* kFormat = "orvex-config";
constexpr int kVersion = 1;

// Lines and columns as an editor shows them: a column is a character, not a byte of one.
FileError errorAt(const QByteArray& text, qsizetype offset, const QString& file,
                  const QString& expected) {
    FileError e{file, 1, 1, expected};
    for (qsizetype i = 0; i < offset && i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // LF, CR LF and a lone CR (as old Mac editors write) each end a line.
        const bool lineEnd =
            c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
        // The CR of a CR LF is counted as a column, which the LF right after it resets, so the
        // pair adds one line.
        if (lineEnd) {
            ++e.line;
            e.column = 1;
        } else if ((c & 0xC0) != 0x80) { // not the continuation of a UTF-8 sequence
            // An accented letter stored as C3 A9 counts once: C3 masks to C0 and is counted, A9
            // masks to 80 and is not.
            ++e.column;
        }
    }
    return e;
}

// toJson() puts this text into the file without quotes, so it has to be a number that
// Reader::delay() takes back.
QString delayWords(int position) {
    return QString::fromStdString(delayText(position));
}

QString wordOf(const InputWords& in, Attribute a) {
    return wordString(a, in.word(a));
}

// An input's keys in the file, in their order there.
std::vector<const char*> inputKeys() {
    // Built from the table readInputs() walks, so the keys allowed and the keys asked for cannot
    // drift apart. "legend" is listed although it is optional, since onlyKeys() refuses what it is
    // not told of.
    std::vector<const char*> keys{"input"};
    for (const AttributeName& k : kAttributeNames)
        keys.push_back(k.name);
    keys.push_back("delay");
    keys.push_back("legend");
    return keys;
}

// A refusal of one value, thrown inside the reader and caught once.
struct Refused {
    // Such as "/inputs/4/delay", list places counted from 0; empty for the root object.
    QString path;
    QString expected;
};

// Built and used once for a file. The helpers are given an object, that object's path and a key,
// so that a refusal can name its exact place: a bad value at its own path, a missing key at the
// object that lacks it.
class Reader {
  public:
    Reader(const QJsonObject& root, const QSet<QString>& fractional)
        : root_(root), fractional_(fractional) {}

    // Only the first refusal reaches the user, so the order decides what is reported: stray keys,
    // then format and version, then the settings. The check of the model as a whole comes last, as
    // it needs the settings and the inputs filled in.
    ConfigFile read() {
        ConfigFile f;
        // This only bars extra keys. That the required ones are there is found out by field() as
        // each is read; "site" and "read" may be absent.
        onlyKeys(root_, QString(),
                 {"format", "version", "address", "points", "flashRateMs", "autoAck", "ringback",
                  "reAlarm", "inputs", "read", "site"});
        // A value that is not a text gives an empty one here and fails the comparison like a wrong
        // name.
        if (field(root_, QString(), QStringLiteral("format")).toString() != QLatin1String(kFormat))
            throw Refused{QStringLiteral("/format"),
                          QStringLiteral("\"format\": \"%1\"").arg(QLatin1String(kFormat))};
        // Anything but a whole number becomes -1 and is refused. 1.0 still reads as 1, which is
        // why the set of fractional spellings is asked too.
        if (field(root_, QString(), QStringLiteral("version")).toInt(-1) != kVersion ||
            fractional_.contains(QStringLiteral("/version")))
            throw Refused{QStringLiteral("/version"),
                          QStringLiteral("\"version\": %1").arg(kVersion)};
        f.address = integer(root_, QString(), QStringLiteral("address"), 0, 255);
        GlobalSettings& g = f.model.global;
        // oneOf() returns a member of kPointCounts or throws, and the dereference relies on
        // pointCountOf() knowing every member; the flash rate below works the same way with its
        // own table.
        g.pointCount =
            *pointCountOf(oneOf(root_, QString(), QStringLiteral("points"), kPointCounts));
        g.flashRate =
            *flashRateOf(oneOf(root_, QString(), QStringLiteral("flashRateMs"), kFlashRates));
        // The switch and its time are read apart, so a null time passes here even with the switch
        // on. Whether the pair can be written is judged by the encoder at the end of read().
        const QJsonObject ack = object(root_, QString(), QStringLiteral("autoAck"));
        onlyKeys(ack, QStringLiteral("/autoAck"), {"on", "seconds"});
        g.autoAck = boolean(ack, QStringLiteral("/autoAck"), QStringLiteral("on"));
        g.autoAckTime = time(ack, QStringLiteral("/autoAck"), QStringLiteral("seconds"));
        g.ringback = boolean(root_, QString(), QStringLiteral("ringback"));
        const QJsonObject reAlarm = object(root_, QString(), QStringLiteral("reAlarm"));
        onlyKeys(reAlarm, QStringLiteral("/reAlarm"), {"on", "minutes"});
        g.reAlarm = boolean(reAlarm, QStringLiteral("/reAlarm"), QStringLiteral("on"));
        // The re-alarm minutes live in ringbackTime; the "ringback" switch above has no time of
        // its own in the file.
        g.ringbackTime = time(reAlarm, QStringLiteral("/reAlarm"), QStringLiteral("minutes"));
        readSite(f.record.site);
        readInputs(f);
        readRead(f);
        refuseWhatTheWindowWould(f.model);
        return f;
    }

  private:
    // A misspelt key must not pass for a missing optional one, nor be ignored.
    static void onlyKeys(const QJsonObject& o, const QString& at,
                         const std::vector<const char*>& known) {
        // QJsonObject iterates in key order, so of several stray keys the first by name is
        // reported, not the first in the file.
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            for (const char* k : known)
                ok = ok || it.key() == QLatin1String(k);
            if (ok)
                continue;
            QStringList names;
            for (const char* k : known)
                names << QLatin1Char('"') + QLatin1String(k) + QLatin1Char('"');
            throw Refused{at + QLatin1Char('/') + it.key(),
                          QStringLiteral("one of the keys ") + names.join(QStringLiteral(", "))};
        }
    }
    // A null that is present passes: time() and delay() take it as a value, so it must not be
    // confused with an absent key.
    QJsonValue field(const QJsonObject& o, const QString& at, const QString& key) {
        if (!o.contains(key))
            throw Refused{at, QStringLiteral("the key \"%1\"").arg(key)};
        return o.value(key);
    }
    QJsonObject object(const QJsonObject& o, const QString& at, const QString& key) {
        const QJsonValue v = field(o, at, key);
        if (!v.isObject())
            throw Refused{at + QLatin1Char('/') + key, QStringLiteral("an object")};
        return v.toObject();
    }
    // toBool() alone would turn 0, 1 or "true" into false without a word, hence the test of the
    // type first.
    bool boolean(const QJsonObject& o, const QString& at, const QString& key) {
        const QJsonValue v = field(o, at, key);
        if (!v.isBool())
            throw Refused{at + QLatin1Char('/') + key, QStringLiteral("true or false")};
        return v.toBool();
    }
    // Digits only: Qt takes 1.0, 1e2 and 0.99999999999999999 for 1, 100 and 1.
    void wholeLiteral(const QString& at, const QString& key, const QString& expected) const {
        // A QJsonValue no longer knows how its number was spelt; the paths the scanner collected
        // do.
        if (fractional_.contains(at + QLatin1Char('/') + key))
            throw Refused{at + QLatin1Char('/') + key,
                          expected + QStringLiteral(", written in digits only")};
    }
    int integer(const QJsonObject& o, const QString& at, const QString& key, int lo, int hi) {
        const QJsonValue v = field(o, at, key);
        const double d = v.toDouble(-1);
        const QString expected = QStringLiteral("a whole number from %1 to %2").arg(lo).arg(hi);
        // The range is tested on the double, before the cast, because converting something like
        // 1e300 to int is undefined. The spelling is judged after that: 1.5 is told to be a whole
        // number, 5.0 to be written in digits.
        if (!v.isDouble() || d != std::floor(d) || d < lo || d > hi)
            throw Refused{at + QLatin1Char('/') + key, expected};
        wholeLiteral(at, key, expected);
        return int(d);
    }
    // Returns the table's own int, so the caller's lookup gets an exact member. The refusal lists
    // the values in the table's order.
    template <std::size_t N>
    int oneOf(const QJsonObject& o, const QString& at, const QString& key,
              const std::array<int, N>& values) {
        const QJsonValue v = field(o, at, key);
        QStringList names;
        for (int x : values)
            names << QString::number(x);
        const QString expected = QStringLiteral("one of ") + names.join(QStringLiteral(", "));
        for (int x : values) {
            if (v.isDouble() && v.toDouble() == x) {
                wholeLiteral(at, key, expected);
                return x;
            }
        }
        throw Refused{at + QLatin1Char('/') + key, expected};
    }
    // A time list's value: 1 to 240, or null for a list left empty.
    Position time(const QJsonObject& o, const QString& at, const QString& key) {
        if (field(o, at, key).isNull())
            return std::nullopt;
        // The file counts from 1 and a Position from 0, so 240 is kept as 239. A 0 is out of
        // range: only null means no time.
        return integer(o, at, key, 1, kTimePositions) - 1;
    }
    Word word(const QJsonObject& o, const QString& at, const QString& key, Attribute a) {
        const QJsonValue v = field(o, at, key);
        // toString() gives an empty text for a number or a list, so isString() is asked as well
        // and the outcome does not hang on what parseWord() makes of that.
        if (const auto w = parseWord(a, v.toString().toStdString()); w && v.isString())
            return *w;
        throw Refused{at + QLatin1Char('/') + key,
                      QStringLiteral("\"%1\" or \"%2\"")
                          .arg(wordString(a, Word::First), wordString(a, Word::Second))};
    }
    // An optional plain text of bounded length; empty when the key is absent.
    std::string text(const QJsonObject& o, const QString& at, const QString& key,
                     std::size_t length) {
        if (!o.contains(key))
            return {};
        const QJsonValue v = o.value(key);
        if (!v.isString())
            throw Refused{at + QLatin1Char('/') + key,
                          QStringLiteral("a text of at most %1 characters").arg(length)};
        // The refusal text is used as the expectation as it stands, so it has to read well after
        // "expected".
        if (const std::optional<QString> refusal = plainTextRefusal(v.toString(), length))
            throw Refused{at + QLatin1Char('/') + key, *refusal};
        return v.toString().toStdString();
    }
    void readSite(SiteRecord& site) {
        // Without the key the record stays as it was built.
        if (!root_.contains(QStringLiteral("site")))
            return;
        const QJsonObject o = object(root_, QString(), QStringLiteral("site"));
        std::vector<const char*> keys;
        for (const SiteField& f : kSiteFields)
            keys.push_back(f.key);
        onlyKeys(o, QStringLiteral("/site"), keys);
        // f.text is a pointer to a member of SiteRecord, so one row of kSiteFields is enough for a
        // field to be allowed, read with its own length limit and written.
        for (const SiteField& f : kSiteFields)
            site.*f.text = text(o, QStringLiteral("/site"), QLatin1String(f.key), f.length);
    }
    void readInputs(ConfigFile& f) {
        ConfigModel& m = f.model;
        const QJsonValue inputs = field(root_, QString(), QStringLiteral("inputs"));
        // The size is checked before any entry is looked at, so the indexing below stays within
        // the list.
        if (!inputs.isArray() || inputs.toArray().size() != kInputCount)
            throw Refused{QStringLiteral("/inputs"), QStringLiteral("a list of the 64 inputs")};
        const QJsonArray list = inputs.toArray();
        for (int n = 1; n <= kInputCount; ++n) {
            // Paths count from 0 and inputs from 1: input 5 is at "/inputs/4" and goes to
            // m.inputs[4].
            const QString at = QStringLiteral("/inputs/%1").arg(n - 1);
            if (!list[n - 1].isObject())
                throw Refused{at, QStringLiteral("an object for input %1").arg(n)};
            const QJsonObject o = list[n - 1].toObject();
            onlyKeys(o, at, inputKeys());
            // The place in the list decides which input an entry sets; its number is only compared
            // with that place. Two entries swapped by hand are therefore refused, not silently
            // exchanged.
            if (integer(o, at, QStringLiteral("input"), 1, kInputCount) != n)
                throw Refused{at + QStringLiteral("/input"),
                              QStringLiteral("input %1 here").arg(n)};
            InputSettings& in = m.inputs[std::size_t(n - 1)];
            for (const AttributeName& k : kAttributeNames)
                in.setWord(k.attribute, word(o, at, QLatin1String(k.name), k.attribute));
            in.delay = delay(o, at);
            f.record.legends[std::size_t(n - 1)] =
                text(o, at, QStringLiteral("legend"), kLegendLength);
        }
    }
    Position delay(const QJsonObject& o, const QString& at) {
        const QJsonValue v = field(o, at, QStringLiteral("delay"));
        if (v.isNull())
            return std::nullopt;
        // From seconds to a step number: 1.4 / 0.2 is about 7 but need not be exactly 7 in binary,
        // so a quotient within 1e-9 of a whole number is taken. 0.5 gives 2.5 and is refused.
        // Fractions are the usual spelling here, so wholeLiteral() is not asked.
        const double steps = v.toDouble(-1) / 0.2;
        const double p = std::round(steps);
        if (!v.isDouble() || std::fabs(steps - p) > 1e-9 || p < 0 || p >= kDelayPositions)
            throw Refused{at + QStringLiteral("/delay"),
                          QStringLiteral("a delay of 0 to 2.4 seconds in steps of 0.2")};
        return int(p);
    }
    void readRead(ConfigFile& f) {
        // readImage then stays unset, which heldAsRead() takes as not read from a panel.
        if (!root_.contains(QStringLiteral("read")))
            return;
        const QJsonObject read = object(root_, QString(), QStringLiteral("read"));
        onlyKeys(read, QStringLiteral("/read"), {"image", "unknown"});
        const QString hex =
            field(read, QStringLiteral("/read"), QStringLiteral("image")).toString();
        const std::optional<Bytes> bytes = fromHex(hex.toStdString());
        // The size has to be right before the copy below, which has no bound of its own and fills
        // a fixed array.
        if (!bytes || bytes->size() != kImageSize)
            throw Refused{QStringLiteral("/read/image"),
                          QStringLiteral("the 112 bytes as 224 hex digits")};
        ConfigImage img{};
        std::copy(bytes->begin(), bytes->end(), img.begin());
        // Kept beside the settings without comparing the two: a file may have been edited since
        // the read, and heldAsRead() finds that out when the bytes are wanted.
        f.readImage = img;
        const QJsonValue unknown = field(read, QStringLiteral("/read"), QStringLiteral("unknown"));
        if (!unknown.isArray())
            throw Refused{QStringLiteral("/read/unknown"), QStringLiteral("a list of texts")};
        const QJsonArray notes = unknown.toArray();
        for (qsizetype i = 0; i < notes.size(); ++i) {
            if (!notes[i].isString())
                throw Refused{QStringLiteral("/read/unknown/%1").arg(i), QStringLiteral("a text")};
            f.unknown << notes[i].toString();
        }
    }
    // The same refusals, in the same order, as "WriteConfig." in the window.
    void refuseWhatTheWindowWould(const ConfigModel& m) {
        // Run only for its verdict; the image it makes on success is dropped.
        const EncodeResult r = EncodeConfiguration(m);
        const auto* err = std::get_if<ValidationError>(&r);
        if (!err)
            return;
        const QString message = QString::fromStdString(err->message);
        switch (err->field) {
        case ValidationError::Field::AutoAckTime:
            throw Refused{QStringLiteral("/autoAck/seconds"), message};
        case ValidationError::Field::InputDelay:
            // err->input counts from 1: a bad delay of input 5 is reported at "/inputs/4/delay".
            throw Refused{QStringLiteral("/inputs/%1/delay").arg(err->input - 1), message};
        case ValidationError::Field::RingbackTime:
            break;
        }
        // Standing after the switch, this also catches a field without a case of its own, so that
        // no error from the encoder passes as success.
        throw Refused{QStringLiteral("/reAlarm/minutes"), message};
    }

    QJsonObject root_;
    // A reference, so the set has to outlive the Reader; fromJson() keeps it in a local that does.
    const QSet<QString>& fractional_; // paths of numbers written with a fraction or exponent
};

QString timeText(Position p) {
    // The inverse of Reader::time(): position 29 is written as 30.
    return p ? QString::number(*p + 1) : QStringLiteral("null");
}

} // namespace

// The file's name and the keys the expectation names come from outside.
QString FileError::text() const {
    // Escaping happens only in the text made for display; the fields keep what they were given.
    const auto escaped = [](const QString& t) {
        return QString::fromStdString(escapedControls(t.toStdString()));
    };
    return QStringLiteral("%1:%2:%3: expected %4")
        .arg(escaped(file))
        .arg(line)
        .arg(column)
        .arg(escaped(expected));
}

// Put together by hand because QJsonDocument would sort the keys and, when indenting, give each a
// line of its own; here an input stays on one line. Texts from outside have to go through quote(),
// as nothing else escapes them.
QByteArray toJson(const ConfigFile& f) {
    const GlobalSettings& g = f.model.global;
    // Qt escapes a string only as part of a document, so it is wrapped in a list of one and the
    // brackets are cut off. The compact form adds no line end, so one character at each end is
    // exactly right.
    const auto quote = [](const QString& s) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1);
    };
    QString out;
    out += QStringLiteral("{\n  \"format\": \"%1\",\n  \"version\": %2,\n")
               .arg(QLatin1String(kFormat))
               .arg(kVersion);
    out += QStringLiteral("  \"address\": %1,\n").arg(f.address);
    if (!f.record.site.empty()) {
        QStringList site;
        // Empty fields are left out; the reader gives an absent one back as empty, so nothing is
        // lost.
        for (const SiteField& k : kSiteFields)
            if (!(f.record.site.*k.text).empty())
                site << QStringLiteral("\"%1\": %2")
                            .arg(QLatin1String(k.key), quote(qText(f.record.site.*k.text)));
        out += QStringLiteral("  \"site\": {%1},\n").arg(site.join(QStringLiteral(", ")));
    }
    // Both numbers have to be members of kPointCounts and kFlashRates, or the reader would refuse
    // the file.
    out += QStringLiteral("  \"points\": %1,\n  \"flashRateMs\": %2,\n")
               .arg(countOf(g.pointCount))
               .arg(msOf(g.flashRate));
    out += QStringLiteral("  \"autoAck\": {\"on\": %1, \"seconds\": %2},\n")
               .arg(g.autoAck ? QStringLiteral("true") : QStringLiteral("false"),
                    timeText(g.autoAckTime));
    out += QStringLiteral("  \"ringback\": %1,\n")
               .arg(g.ringback ? QStringLiteral("true") : QStringLiteral("false"));
    out += QStringLiteral("  \"reAlarm\": {\"on\": %1, \"minutes\": %2},\n")
               .arg(g.reAlarm ? QStringLiteral("true") : QStringLiteral("false"),
                    timeText(g.ringbackTime));
    out += QStringLiteral("  \"inputs\": [\n");
    for (int n = 1; n <= kInputCount; ++n) {
        const InputSettings& in = f.model.inputs[std::size_t(n - 1)];
        out += QStringLiteral("    {\"input\": %1").arg(n);
        for (const AttributeName& k : kAttributeNames)
            out += QStringLiteral(", \"%1\": \"%2\"")
                       .arg(QLatin1String(k.name), wordOf(in, k.attribute));
        out += QStringLiteral(", \"delay\": %1")
                   .arg(in.delay ? delayWords(*in.delay) : QStringLiteral("null"));
        if (const std::string& legend = f.record.legend(n); !legend.empty())
            out += QStringLiteral(", \"legend\": %1").arg(quote(qText(legend)));
        // JSON allows no comma after the last element.
        out += QStringLiteral("}%1\n").arg(n < kInputCount ? QStringLiteral(",") : QString());
    }
    out += QStringLiteral("  ]");
    // The comma leads because "inputs" is otherwise the last key. Notes in unknown are written
    // only along with the bytes they tell of.
    if (f.readImage) {
        const QByteArray hex = QByteArray::fromStdString(toHex(*f.readImage));
        QStringList unknown;
        for (const QString& u : f.unknown)
            unknown << quote(u);
        // arg() with two texts fills both places in one pass, so a "%2" inside a note stays as it
        // is; chained calls could replace it.
        out +=
            QStringLiteral(",\n  \"read\": {\n    \"image\": \"%1\",\n    \"unknown\": [%2]\n  }")
                .arg(QString::fromLatin1(hex), unknown.join(QStringLiteral(", ")));
    }
    out += QStringLiteral("\n}\n");
    return out.toUtf8();
}

std::variant<ConfigFile, FileError> fromJson(const QByteArray& file, const QString& fileName) {
    // A byte order mark is allowed and ignored; positions are counted after it.
    const QByteArray json = file.startsWith("\xEF\xBB\xBF") ? file.mid(3) : file;
    // The strict scanner first: it says more precisely what is wrong where.
    QSet<QString> fractional;
    // The same pass fills fractional for the Reader, so it is needed even where Qt would find the
    // error itself.
    if (const auto problem = checkStrictJson(json, &fractional))
        return errorAt(json, problem->offset, fileName, problem->expected);
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    // Qt may still refuse what the scanner let through, and its offset is turned into a place in
    // the same way.
    if (parse.error != QJsonParseError::NoError)
        return errorAt(json, parse.offset, fileName,
                       QStringLiteral("well-formed JSON (%1)").arg(parse.errorString()));
    if (!doc.isObject())
        return errorAt(json, 0, fileName, QStringLiteral("an object"));
    try {
        // A refusal leaves nothing half-read behind: the ConfigFile being filled is local to
        // read() and goes with the throw.
        return Reader(doc.object(), fractional).read();
    } catch (const Refused& r) {
        // The Reader knows paths, not offsets, so the text is searched for the place only once a
        // value has been refused.
        return errorAt(json, offsetOfPath(json, r.path), fileName, r.expected);
    }
}

QStringList shownOtherwise(const ConfigModel& m) {
    QStringList out;
    for (int n = 1; n <= kInputCount; ++n) {
        const InputSettings& in = m.inputs[std::size_t(n - 1)];
        // At most one line for an input: an indicator with both sounders and BELL fits both
        // conditions, and the first message already names all three words.
        if (in.role == Role::Indicator &&
            (in.reset != ResetMode::Manual || in.sounders != Sounders::Single ||
             in.sounder != Sounder::Buzzer))
            out << QStringLiteral("INPUT %1: an indicator input with %2, %3, %4; the window "
                                  "shows MANUAL, SINGLE, BUZZER for it")
                       .arg(n)
                       .arg(wordOf(in, Attribute::FaultType), wordOf(in, Attribute::OutputBoth),
                            wordOf(in, Attribute::OutputType));
        else if (in.sounders == Sounders::Both && in.sounder != Sounder::Buzzer)
            out << QStringLiteral("INPUT %1: both sounders with BELL; the window shows BUZZER "
                                  "for it")
                       .arg(n);
    }
    return out;
}

} // namespace orvex::files
