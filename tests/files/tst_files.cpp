/*
 * Checks how a panel configuration is kept as JSON text and compared with the bytes a panel holds.
 * The helpers build known configurations, turn them into text with toJson, and break one piece of
 * that text so that fromJson has to refuse it at an exact line and column. A second group starts
 * from a fresh configuration's image, overwrites chosen bytes and follows them through readImage
 * and EncodeConfiguration to see what survives a read and a write back. The last group fixes the
 * wording and order in which two files' settings, held bytes, site and legends are told apart. The
 * tests share no state, but the expected positions depend on the layout toJson gives the sample,
 * so a change to either moves them.
 */
#include "ConfigFile.h"
#include "Encoding.h"
#include "HeldBytes.h"
#include "ImageReading.h"
#include "Record.h"
#include "Report.h"

#include <QTemporaryDir>
#include <QtTest>

#include <random>

using namespace orvex;
using namespace orvex::files;

namespace {

// Gives QVERIFY2 the parser's own message to print when a good file is refused. A successful parse
// gives an empty string, so the call is valid before the outcome is known.
QString refusal(const std::variant<ConfigFile, FileError>& parsed) {
    const auto* e = std::get_if<FileError>(&parsed);
    return e ? e->text() : QString();
}

// Works for configurations that can be encoded: std::get throws std::bad_variant_access if
// EncodeConfiguration gives its other result. Where encoding is itself in question,
// imageReadFieldByField calls EncodeConfiguration directly and checks the result first.
ConfigImage encoded(const ConfigModel& m) {
    return std::get<ConfigImage>(EncodeConfiguration(m));
}

// A configuration with every kind of setting away from the start.
ConfigFile sample() {
    // The values set here are searched for by text in the refusal rows, as in "\"points\": 48".
    // Changing one makes replaced() stop the run or shifts the columns those rows expect.
    ConfigFile f;
    f.address = 12;
    ConfigModel& m = f.model;
    m.global.pointCount = PointCount::P48;
    m.global.flashRate = FlashRate::Ms875;
    m.global.autoAck = true;
    // Times are positions counted from 0, while the file shows the time itself: 239 is written as
    // 240 seconds, and the ringback time of 0 below as 1 minute.
    m.global.autoAckTime = 239;
    m.global.ringback = true;
    m.global.reAlarm = true;
    m.global.ringbackTime = 0;
    m.inputs[0].contact = Contact::Nc;
    m.inputs[16].role = Role::Indicator;
    m.inputs[40].sounders = Sounders::Both;
    m.inputs[40].sounder = Sounder::Bell;
    m.inputs[63].reset = ResetMode::Auto;
    // A delay is a step of 0.2 s, so 12 is written as 2.4, the longest accepted, and the 7 below
    // as 1.4. Each of the two values occurs once, which lets a row pick its input by the delay's
    // text.
    m.inputs[63].delay = 12;
    m.inputs[5].delay = 7;
    return f;
}

// What orvexctl makes of a panel that holds `img`.
ConfigFile readFrom(const ConfigImage& img) {
    // The model and the raw image are both kept because the model alone loses information: a code
    // it does not know is replaced by a known value. heldDifferences needs the original bytes to
    // notice that.
    ConfigFile f;
    ImageReading r = readImage(img);
    f.model = r.model;
    f.readImage = img;
    f.unknown = r.unknown;
    return f;
}

// A fresh configuration's image with the given bytes (index from 0, value, ...) set.
ConfigImage freshWith(std::initializer_list<std::pair<std::size_t, std::uint8_t>> set) {
    // Starting from an image that encodes cleanly means the bytes passed in are its only
    // departures from a fresh configuration. Indexes count from 0, whereas the messages count from
    // 1: index 42 is reported as byte 43.
    ConfigImage img = encoded(ConfigModel{});
    for (const auto& [at, value] : set)
        img[at] = value;
    return img;
}

// The sample with a site and legends: every site field, a legend of the longest length, texts
// that JSON escapes and that a careless formatter would take for its own.
ConfigFile recorded() {
    ConfigFile f = sample();
    f.record.site = {"North Works \u00b7 Halle 3", "B2 \"east\"", "AN-3", "Plant room\\2",
                     "Walk test with the client; 50% of the points %1"};
    f.record.legends[0] = "Boiler room smoke";
    // Exactly at the limit, so the round trip proves the longest legend is accepted, and one W
    // more makes the refused case: withRecord turns the first four into five, giving 41
    // characters.
    f.record.legends[16] = std::string(kLegendLength, 'W');
    f.record.legends[63] = "Pump 2 fault \u2013 \U0001F525";
    return f;
}

// A file's text with one piece replaced.
QByteArray replaced(QByteArray json, const char* from, const char* to) {
    // The first match is the one replaced, so a search text must be long enough to pick its place.
    // A text that is not found ends the run; otherwise a row would go on to test an unbroken file.
    const qsizetype at = json.indexOf(from);
    if (at < 0)
        qFatal("no %s in the file", from);
    return json.replace(at, qsizetype(qstrlen(from)), to);
}

// The sample file with one piece replaced.
QByteArray with(const char* from, const char* to) {
    return replaced(toJson(sample()), from, to);
}

// The recorded sample with one piece replaced.
QByteArray withRecord(const char* from, const char* to) {
    return replaced(toJson(recorded()), from, to);
}

// The same, as read from a panel: with the image as read and a value it could not hold.
QByteArray withRead(const char* from, const char* to) {
    ConfigFile f = sample();
    f.readImage = encoded(f.model);
    f.unknown = QStringList{QStringLiteral("flash rate 30: kept 875 ms")};
    return replaced(toJson(f), from, to);
}

} // namespace

// Qt Test runs each private slot as a test, and calls a slot ending in _data first to fill the
// rows for the slot of the same name. A renamed test therefore needs its _data slot renamed with
// it.
class TestFiles : public QObject {
    Q_OBJECT
  private slots:
    void imageReadFieldByField_data();
    void imageReadFieldByField();
    void fileRoundTrip();
    void randomFilesRoundTrip();
    void refusedFiles_data();
    void refusedFiles();
    void differencesReadAtAGlance();
    void differencesOfTheBytesHeld();
    void siteAndLegendsRoundTrip();
    void siteAndLegendsDifferApart();
};

// What a file keeps is what it gives back, byte for byte on the wire.
void TestFiles::fileRoundTrip() {
    ConfigFile f = sample();
    f.readImage = encoded(f.model);
    f.unknown = QStringList{QStringLiteral("flash rate 30: kept 875 ms")};
    const auto back = fromJson(toJson(f), QStringLiteral("x.json"));
    // A failed QVERIFY2 returns from the test, so the std::get below is reached with a ConfigFile
    // and cannot throw.
    QVERIFY2(std::holds_alternative<ConfigFile>(back), qPrintable(refusal(back)));
    const ConfigFile& g = std::get<ConfigFile>(back);
    QCOMPARE(g.address, 12);
    QCOMPARE(encoded(g.model), encoded(f.model));
    QCOMPARE(g.readImage, f.readImage);
    QCOMPARE(g.unknown, f.unknown);
    // Comparing the text as well covers what the encoded image does not carry, such as the
    // address, and shows that writing a file that was read back changes nothing in it.
    QCOMPARE(toJson(g), toJson(f));
}

void TestFiles::randomFilesRoundTrip() {
    // The fixed seed gives the same 200 configurations on each run, so a failure can be repeated.
    // Adding or removing a draw changes all the values after it.
    std::mt19937 r(7);
    for (int round = 0; round < 200; ++round) {
        ConfigFile f;
        f.address = int(r() % 256);
        for (InputSettings& in : f.model.inputs) {
            for (const Attribute a : kAttributes)
                in.setWord(a, r() % 2 ? Word::First : Word::Second);
            // A delay is set for each input because a file without one is refused. The remainder
            // stays between 0 and kDelayPositions - 1.
            in.delay = int(r() % kDelayPositions);
        }
        GlobalSettings& g = f.model.global;
        // The cast takes an index into kPointCounts as the enumerator, so the enumerators must
        // count from 0 without gaps. The same holds for FlashRate and kFlashRates.
        g.pointCount = PointCount(r() % kPointCounts.size());
        g.flashRate = FlashRate(r() % kFlashRates.size());
        g.autoAck = r() % 2;
        g.autoAckTime = r() % 3 && g.autoAck ? Position(int(r() % 240)) : Position(int(r() % 240));
        g.ringback = r() % 2;
        g.reAlarm = r() % 2;
        g.ringbackTime = Position(int(r() % 240));
        const auto back = fromJson(toJson(f), QStringLiteral("x.json"));
        QVERIFY2(std::holds_alternative<ConfigFile>(back), qPrintable(refusal(back)));
        QCOMPARE(encoded(std::get<ConfigFile>(back).model), encoded(f.model));
        QCOMPARE(std::get<ConfigFile>(back).address, f.address);
    }
}

void TestFiles::refusedFiles_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("told"); // after "x.json:"
    const QByteArray good = toJson(sample());
    // The missing comma is noticed where the next token begins, at the quote of "version", and not
    // at the end of the line before it.
    QTest::newRow("not JSON") << QByteArray(
                                     "{\n  \"format\": \"orvex-config\"\n  \"version\": 1\n}")
                              << "3:3: expected ',' or '}'";
    QTest::newRow("another format")
        << with("\"orvex-config\"", "\"other\"") << "2:13: expected \"format\": \"orvex-config\"";
    QTest::newRow("another version")
        << with("\"version\": 1", "\"version\": 2") << "3:14: expected \"version\": 1";
    QTest::newRow("points 20") << with("\"points\": 48", "\"points\": 20")
                               << "5:13: expected one of 16, 24, 32, 40, 48, 56, 64";
    QTest::newRow("flash rate 300") << with("\"flashRateMs\": 875", "\"flashRateMs\": 300")
                                    << "6:18: expected one of 125, 250, 375, 500, 625, 750, "
                                       "875, 1000";
    QTest::newRow("address 256") << with("\"address\": 12", "\"address\": 256")
                                 << "4:14: expected a whole number from 0 to 255";
    QTest::newRow("seconds 241") << with("\"seconds\": 240", "\"seconds\": 241")
                                 << "7:38: expected a whole number from 1 to 240";
    // Whole numbers in digits only: Qt takes each of these for a whole number.
    QTest::newRow("address 12.0")
        << with("\"address\": 12", "\"address\": 12.0")
        << "4:14: expected a whole number from 0 to 255, written in digits only";
    QTest::newRow("address 1.2e1")
        << with("\"address\": 12", "\"address\": 1.2e1")
        << "4:14: expected a whole number from 0 to 255, written in digits only";
    // The nearest double to this number is exactly 1, a whole number within the range. The
    // spelling has to be examined, since the converted value no longer shows the fraction.
    QTest::newRow("address 0.99999999999999999")
        << with("\"address\": 12", "\"address\": 0.99999999999999999")
        << "4:14: expected a whole number from 0 to 255, written in digits only";
    QTest::newRow("points 4.8E1") << with("\"points\": 48", "\"points\": 4.8E1")
                                  << "5:13: expected one of 16, 24, 32, 40, 48, 56, 64, written "
                                     "in digits only";
    QTest::newRow("seconds 240.0")
        << with("\"seconds\": 240", "\"seconds\": 240.0")
        << "7:38: expected a whole number from 1 to 240, written in digits only";
    QTest::newRow("an input's number 2.0") << with("{\"input\": 2,", "{\"input\": 2.0,")
                                           << "12:15: expected a whole number from 1 to 64, "
                                              "written in digits only";
    QTest::newRow("version 1e0") << with("\"version\": 1", "\"version\": 1e0")
                                 << "3:14: expected \"version\": 1";
    QTest::newRow("a word in lower case")
        << with("\"contact\": \"NC\"", "\"contact\": \"nc\"") << "11:29: expected \"NO\" or \"NC\"";
    // 1.3 lies between step 6 (1.2) and step 7 (1.4); it is refused and not rounded. The next
    // row's 2.6 is a whole number of steps, but it would be step 13, one past the last.
    QTest::newRow("delay between steps") << with("\"delay\": 1.4", "\"delay\": 1.3")
                                         << "16:119: expected a delay of 0 to 2.4 seconds in "
                                            "steps of 0.2";
    QTest::newRow("delay beyond 2.4") << with("\"delay\": 2.4", "\"delay\": 2.6")
                                      << "74:118: expected a delay of 0 to 2.4 seconds in "
                                         "steps of 0.2";
    // A missing key has no place of its own, so the refusal points at the opening brace of the
    // object that lacks it: 1:1 here, and 76:11 for the "read" object without "unknown".
    QTest::newRow("a key missing")
        << with("\"ringback\": true,\n", "") << "1:1: expected the key \"ringback\"";
    QTest::newRow("inputs out of order")
        << with("{\"input\": 2,", "{\"input\": 3,") << "12:15: expected input 2 here";
    // The sample has auto-acknowledge on, and null means no time was chosen. The refusal points at
    // the null.
    QTest::newRow("auto-ack on without a time") << with("\"seconds\": 240", "\"seconds\": null")
                                                << "7:38: expected Please Select Time Delay";
    QTest::newRow("re-alarm on without a time") << with("\"minutes\": 1}", "\"minutes\": null}")
                                                << "9:38: expected Please Select Time Delay";
    QTest::newRow("an input without a delay")
        << with("\"delay\": 1.4", "\"delay\": null")
        << "16:119: expected Please Select Input Delay (INPUT 6)";
    // What a lenient reading would let through: each refused where it stands.
    QTest::newRow("a raw control character in a string")
        << with("\"orvex-config\"", "\"orvex\x01-config\"")
        << "2:19: expected no control character inside a string (write it as an escape)";
    // The file's text is N\C, and column 31 is the backslash. A string that is well formed but
    // holds the wrong word is reported at its opening quote instead, column 29 in the lower-case
    // row.
    QTest::newRow("an escape JSON does not have")
        << with("\"contact\": \"NC\"", "\"contact\": \"N\\C\"")
        << "11:31: expected one of the escapes \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX";
    // The refusal points at the second "ringback", at column 21; the first, at column 3, is good
    // by itself.
    QTest::newRow("a key twice") << with("\"ringback\": true,",
                                         "\"ringback\": true, \"ringback\": true,")
                                 << "8:21: expected the key \"ringback\" only once";
    // An unknown key is reported at the column of its value: "pionts" begins at column 3, its 48
    // at column 13.
    QTest::newRow("a misspelt key")
        << with("\"points\": 48", "\"pionts\": 48")
        << "5:13: expected one of the keys \"format\", \"version\", \"address\", \"points\", "
           "\"flashRateMs\", \"autoAck\", \"ringback\", \"reAlarm\", \"inputs\", \"read\", "
           "\"site\"";
    QTest::newRow("an unknown key in an input")
        << with("{\"input\": 2,", "{\"input\": 2, \"note\": \"spare\",")
        << "12:26: expected one of the keys \"input\", \"contact\", \"reset\", \"sounder\", "
           "\"both\", \"role\", \"delay\", \"legend\"";
    QTest::newRow("characters, not bytes, are counted")
        << with("\"points\": 48", "\"p\u00f6ints\": 48")
        << "5:13: expected one of the keys \"format\", \"version\", \"address\", \"points\", "
           "\"flashRateMs\", \"autoAck\", \"ringback\", \"reAlarm\", \"inputs\", \"read\", "
           "\"site\"";
    // The refusal concerns the point count, which shows that the mark was passed over and the rest
    // of the file was read.
    QTest::newRow("after a byte order mark")
        << QByteArray("\xEF\xBB\xBF") + with("\"points\": 48", "\"points\": 20")
        << "5:13: expected one of 16, 24, 32, 40, 48, 56, 64";
    QTest::newRow("a legend too long")
        << withRecord("\"WWWW", "\"WWWWW") << "28:137: expected a text of at most 40 characters";
    // Here the file holds the escape \n, which is valid JSON, unlike the raw control character
    // above. The text is checked after the escapes are decoded, so the position is the start of
    // the legend and not the escape.
    QTest::newRow("a legend with a line end")
        << withRecord("Boiler room smoke", "Boiler\\nroom smoke")
        << "12:132: expected plain text, without the control character U+000A";
    QTest::newRow("a legend with a right-to-left override")
        << withRecord("Boiler room smoke", "Boiler \\u202Eekoms")
        << "12:132: expected plain text, without the control character U+202E";
    QTest::newRow("a legend with half a surrogate pair")
        << withRecord("Boiler room smoke", "Boiler \\uD83D room")
        << "12:132: expected plain text, without half of a surrogate pair";
    QTest::newRow("a legend that is a number")
        << withRecord("\"Boiler room smoke\"", "7")
        << "12:132: expected a text of at most 40 characters";
    // The 300 letters replace just the beginning of the notes. The rest of the original sentence
    // still follows them, which takes the text over the limit.
    QTest::newRow("notes too long")
        << withRecord("\"Walk test", (QByteArray("\"") + QByteArray(300, 'x')).constData())
        << "5:127: expected a text of at most 300 characters";
    QTest::newRow("a site's text with a tab") << withRecord("AN-3", "AN\\t3")
                                              << "5:81: expected plain text, without the control "
                                                 "character U+0009";
    QTest::newRow("an unknown key in the site")
        << withRecord("\"panel\": \"AN-3\"", "\"name\": \"AN-3\"")
        << "5:80: expected one of the keys \"site\", \"building\", \"panel\", \"location\", "
           "\"notes\"";
    QTest::newRow("a site that is a text")
        << with("\"address\": 12,", "\"address\": 12, \"site\": \"North\",")
        << "4:26: expected an object";
    QTest::newRow("a key written with an escape")
        << with("\"points\": 48", "\"\\u0070oints\": 20")
        << "5:18: expected one of 16, 24, 32, 40, 48, 56, 64";
    // The first bracket stands at column 15, so column 31 is the 17th, the first beyond the
    // permitted depth.
    QTest::newRow("nested deeper than any configuration")
        << with("\"ringback\": true", "\"ringback\": [[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]")
        << "8:31: expected nesting no deeper than 16";
    // The comma itself is allowed at column 39; what follows it, the brace at column 40, is where
    // a key had to begin.
    QTest::newRow("a trailing comma")
        << with("\"minutes\": 1}", "\"minutes\": 1,}") << "9:40: expected a key in double quotes";
    QTest::newRow("read.unknown not a list")
        << withRead("[\"flash rate 30: kept 875 ms\"]", "\"flash rate 30: kept 875 ms\"")
        << "78:16: expected a list of texts";
    QTest::newRow("read.unknown holding a number")
        << withRead("[\"flash rate 30: kept 875 ms\"]", "[\"flash rate 30: kept 875 ms\", 7]")
        << "78:47: expected a text";
    QTest::newRow("read without unknown")
        << withRead(",\n    \"unknown\": [\"flash rate 30: kept 875 ms\"]", "")
        << "76:11: expected the key \"unknown\"";
    QTest::newRow("a leading zero") << with("\"address\": 12", "\"address\": 012")
                                    << "4:14: expected no leading zero: a number may not begin "
                                       "with 0";
    // An editor that ends lines with CR alone: the lines are counted as it shows them.
    QByteArray crOnly = with("\"points\": 48", "\"points\": 20");
    crOnly.replace('\n', '\r');
    QTest::newRow("lines ended by CR alone")
        << crOnly << "5:13: expected one of 16, 24, 32, 40, 48, 56, 64";
    QByteArray crlf = with("\"points\": 48", "\"points\": 20");
    crlf.replace("\n", "\r\n");
    QTest::newRow("lines ended by CR LF")
        << crlf << "5:13: expected one of 16, 24, 32, 40, 48, 56, 64";
}

// Each refusal says where and what was expected, as the user can find it in the file.
void TestFiles::refusedFiles() {
    // QFETCH looks the column up by the variable's name and type, so both must agree with
    // addColumn in refusedFiles_data.
    QFETCH(QByteArray, json);
    QFETCH(QString, told);
    const auto parsed = fromJson(json, QStringLiteral("x.json"));
    QVERIFY(std::holds_alternative<FileError>(parsed));
    QCOMPARE(std::get<FileError>(parsed).text(), QStringLiteral("x.json:") + told);
}

// The list begins with the settings of the whole panel and goes on by input number, whatever the
// order of the edits: INPUT 17 is changed before INPUT 6 here but listed after it.
void TestFiles::differencesReadAtAGlance() {
    ConfigFile a = sample();
    ConfigFile b = sample();
    QCOMPARE(differences(a, b), QStringList());
    b.model.global.flashRate = FlashRate::Ms250;
    b.model.inputs[16].contact = Contact::Nc;
    b.model.inputs[5].delay = std::nullopt;
    // The time stays at 239 in the model, yet the new side reads plain "off": the time is shown
    // along with a switch that is on.
    b.model.global.autoAck = false;
    QCOMPARE(differences(a, b),
             (QStringList{QStringLiteral("flash rate: 875 ms \u2192 250 ms"),
                          QStringLiteral("auto-acknowledge: on, 240 s \u2192 off"),
                          QStringLiteral("INPUT 6 delay: 1.4 s \u2192 none"),
                          QStringLiteral("INPUT 17 contact: NO \u2192 NC")}));
}

// Codes this program does not know read as ones it does: the bytes tell two such apart.
void TestFiles::differencesOfTheBytesHeld() {
    const ConfigFile written; // what a write of a fresh configuration sends: 0x19, 0x00
    // Neither code is known, and readImage puts the fresh values in their place, the ones 0x19 and
    // 0x00 stand for. The two models are then equal, so differences() finds nothing and the bytes
    // alone tell the files apart.
    const ConfigFile own = readFrom(freshWith({{42, 0x07}, {49, 0x0D}}));
    QCOMPARE(differences(written, own), QStringList());
    const QString note = QStringLiteral(" (not a value this program writes: it reads it as %1)");
    QCOMPARE(heldDifferences(written, own),
             (QStringList{QStringLiteral("byte 43 (flash rate): 0x19 \u2192 0x07") +
                              note.arg(QStringLiteral("0x19")),
                          QStringLiteral("byte 50 (INPUT 5 delay): 0x00 \u2192 0x0D") +
                              note.arg(QStringLiteral("0x00"))}));
    // With the sides exchanged, the note stays with the byte it explains and so comes before the
    // arrow.
    QCOMPARE(heldDifferences(readFrom(freshWith({{42, 0x07}})), written),
             QStringList{QStringLiteral("byte 43 (flash rate): 0x07") +
                         note.arg(QStringLiteral("0x19")) + QStringLiteral(" \u2192 0x19")});
    // Read alike twice, or as written: no difference.
    QCOMPARE(heldDifferences(own, readFrom(*own.readImage)), QStringList());
    QCOMPARE(heldDifferences(written, readFrom(encoded(written.model))), QStringList());
    // A difference the settings show is said once, by them.
    ConfigFile faster = written;
    // The flash rate bytes differ here too, but so do the models, and differences() already
    // reports that. heldDifferences is for bytes that differ behind equal settings.
    faster.model.global.flashRate = FlashRate::Ms500;
    QCOMPARE(heldDifferences(faster, readFrom(encoded(written.model))), QStringList());
    // The reserved byte, which nothing reads, does not count.
    QCOMPARE(heldDifferences(written, readFrom(freshWith({{44, 0x00}}))), QStringList());
    // A file whose settings were changed since it was read stands for what it would write.
    ConfigFile edited = own;
    // The model no longer matches what its image reads as, so heldImage encodes the model and
    // leaves the image aside. The unknown 0x07 and 0x0D go with it: a write would send known codes
    // in their place.
    edited.model.inputs[4].delay = 3;
    QVERIFY(!heldAsRead(edited));
    QCOMPARE(heldImage(edited), std::optional<ConfigImage>(encoded(edited.model)));
    QCOMPARE(heldDifferences(edited, readFrom(encoded(edited.model))), QStringList());
    QCOMPARE(heldImage(own), own.readImage);
    // byteName takes the index from 0. Indexes 0 to 39 hold one bit per input, eight bytes for
    // each attribute, so the last role byte is 39. The delays take one byte per input from 45 on:
    // INPUT 5 is at 49 and INPUT 64 at 45 + 63 = 108.
    QCOMPARE(byteName(0), QStringLiteral("contact bits of INPUTs 1 to 8"));
    QCOMPARE(byteName(39), QStringLiteral("role bits of INPUTs 57 to 64"));
    QCOMPARE(byteName(108), QStringLiteral("INPUT 64 delay"));
    QCOMPARE(byteName(111), QStringLiteral("ringback flag"));
}

// A site and legends stay in the file as written, byte for byte; a file without them is what
// the program wrote before it had them, at the same version.
void TestFiles::siteAndLegendsRoundTrip() {
    const ConfigFile f = recorded();
    const QByteArray json = toJson(f);
    const auto back = fromJson(json, QStringLiteral("x.json"));
    QVERIFY2(std::holds_alternative<ConfigFile>(back), qPrintable(refusal(back)));
    const ConfigFile& g = std::get<ConfigFile>(back);
    QVERIFY(g.record == f.record);
    QCOMPARE(encoded(g.model), encoded(f.model));
    QCOMPARE(toJson(g), json);
    QVERIFY(json.contains("\"version\": 1,"));
    // The closing brace is part of the search, which fixes the legend as the last key of its
    // input.
    QVERIFY(json.contains("\"legend\": \"Boiler room smoke\"}"));
    const QByteArray plain = toJson(sample());
    QVERIFY(!plain.contains("\"site\"") && !plain.contains("\"legend\""));
    // Only the texts given are written: an empty site writes no object.
    ConfigFile some = sample();
    some.record.site.location = "Roof";
    QVERIFY(toJson(some).contains("  \"site\": {\"location\": \"Roof\"},\n"));
}

// The site and the legends are no difference of the panel's settings, and are named apart.
void TestFiles::siteAndLegendsDifferApart() {
    const ConfigFile a = recorded();
    ConfigFile b = a;
    b.record.legends[0] = "Boiler room heat";
    b.record.legends[16].clear();
    QCOMPARE(differences(a, b), QStringList());
    QCOMPARE(recordDifferences(a.record, b.record),
             (QStringList{QStringLiteral("INPUT 1 legend: \u201cBoiler room smoke\u201d \u2192 "
                                         "\u201cBoiler room heat\u201d"),
                          QStringLiteral("INPUT 17 legend: \u201c") +
                              QString(kLegendLength, QLatin1Char('W')) +
                              QStringLiteral("\u201d \u2192 none")}));
    // This summary puts the legends before the site, while recordDifferences lists the site first,
    // as the checks below show.
    QCOMPARE(recordDiffers(a.record, b.record), QStringLiteral("the legends differ"));
    b.record.site.building = "B3";
    QCOMPARE(recordDifferences(a.record, b.record).first(),
             QStringLiteral("site building: \u201cB2 \"east\"\u201d \u2192 \u201cB3\u201d"));
    QCOMPARE(recordDiffers(a.record, b.record), QStringLiteral("the legends and the site differ"));
    // Restoring the legends leaves the building as the one difference, to reach the wording for
    // the site alone.
    b.record.legends = a.record.legends;
    QCOMPARE(recordDiffers(a.record, b.record), QStringLiteral("the site differs"));
    QCOMPARE(recordDiffers(a.record, a.record), QString());
}

// A panel's image is kept field by field, so that written back it gives the same bytes; what
// cannot be kept, or would be written back otherwise, is listed.
void TestFiles::imageReadFieldByField_data() {
    // In the bit bytes the lowest bit belongs to the first input of its group. 0xFE at index 8
    // clears bit 0 and so changes the reset of input 1; 0xFC at 16 clears bits 0 and 1 and changes
    // the sounder of inputs 1 and 2.
    QTest::addColumn<QList<int>>("set"); // image index (from 0), value, ...
    QTest::addColumn<QStringList>("unknown");
    QTest::addColumn<QList<int>>("changed"); // what writing back changes
    const QStringList none;
    QTest::newRow("fresh start") << QList<int>{} << none << QList<int>{};
    // Input 1: reset AUTO, sounder BELL, both BOTH, INDICATOR; input 2: BOTH with BELL.
    QTest::newRow("what the window would normalise")
        << QList<int>{8, 0xFE, 16, 0xFC, 24, 0xFC, 32, 0xFE} << none << QList<int>{};
    QTest::newRow("re-alarm on, 10 min") << QList<int>{109, 1, 110, 10} << none << QList<int>{};
    QTest::newRow("auto-ack on, 240 s") << QList<int>{40, 0x0F, 41, 240} << none << QList<int>{};
    // Byte 44 comes back changed though nothing is listed as unknown: it carries no setting, so
    // there is nothing to tell the user.
    QTest::newRow("reserved byte") << QList<int>{44, 0} << none << QList<int>{44};
    QTest::newRow("flash rate 30")
        << QList<int>{42, 30} << QStringList{QStringLiteral("flash rate 30: kept 250 ms")}
        << QList<int>{42};
    QTest::newRow("point count 20")
        << QList<int>{43, 20} << QStringList{QStringLiteral("point count 20: kept 16")}
        << QList<int>{43};
    QTest::newRow("delay 13") << QList<int>{49, 13}
                              << QStringList{QStringLiteral("INPUT 5 delay 13: kept 0 s")}
                              << QList<int>{49};
    QTest::newRow("auto-ack flag 7")
        << QList<int>{40, 7} << QStringList{QStringLiteral("auto-acknowledge flag 7: kept off")}
        << QList<int>{40};
    // On without a time is a state that a file is refused for, so the switch is kept off. Byte 41
    // is 0 already, which leaves the flag as the one byte that changes.
    QTest::newRow("auto-ack on, code 0")
        << QList<int>{40, 0x0F, 41, 0}
        << QStringList{QStringLiteral("auto-acknowledge on with time code 0: kept off")}
        << QList<int>{40};
    QTest::newRow("auto-ack off, 30 s")
        << QList<int>{41, 30}
        << QStringList{QStringLiteral(
               "auto-acknowledge time 30 s with the switch off: written back as 0")}
        << QList<int>{41};
    // Unlike code 0 above, 241 is itself lost: the switch goes off and the time is written as 0,
    // so both bytes change.
    QTest::newRow("auto-ack on, code 241")
        << QList<int>{40, 0x0F, 41, 241}
        << QStringList{QStringLiteral("auto-acknowledge time 241: kept off, with no time")}
        << QList<int>{40, 41};
    QTest::newRow("ringback flag 2")
        << QList<int>{111, 2} << QStringList{QStringLiteral("ringback flag 2: kept off")}
        << QList<int>{111};
}

void TestFiles::imageReadFieldByField() {
    QFETCH(QList<int>, set);
    QFETCH(QList<int>, changed);
    ConfigImage img = encoded(ConfigModel{});
    // The list is flat, index then value. Testing i + 1 keeps the loop from reading past the end
    // if a row has an odd number of entries.
    for (qsizetype i = 0; i + 1 < set.size(); i += 2)
        img[std::size_t(set[i])] = std::uint8_t(set[i + 1]);
    const ImageReading r = readImage(img);
    QTEST(r.unknown, "unknown");
    const EncodeResult back = EncodeConfiguration(r.model);
    // Whatever bytes were read, the model must be one that can be written again. This is why
    // readImage settles for a known value in place of a code it cannot keep.
    QVERIFY(std::holds_alternative<ConfigImage>(back));
    const ConfigImage& written = std::get<ConfigImage>(back);
    QList<int> differ;
    // The indexes are gathered in rising order, so a row's "changed" list must be in that order as
    // well.
    for (std::size_t k = 0; k < kImageSize; ++k)
        if (written[k] != img[k])
            differ << int(k);
    QCOMPARE(differ, changed);
}

// No application object or event loop is created; these tests work on values in memory and wait
// for no events.
QTEST_APPLESS_MAIN(TestFiles)
#include "tst_files.moc"
