/*
 * Checks small text helpers against tables: Qt Test calls each test method once per row that its
 * _data method adds. The helpers work on std::string in UTF-8, so the rows are converted on the
 * way in and the results on the way out. The rows sit mostly at the edges, where a limit, a
 * malformed input or a multi-byte character decides the result. No row depends on another, and no
 * application object is needed.
 */
#include "Hex.h"
#include "Numbers.h"
#include "OutsideText.h"

#include <QtTest>

using namespace orvex;

// The helpers every layer uses: whole numbers, hex, outside texts and port names.
class TestBase : public QObject {
    Q_OBJECT
  private slots:
    void wholeNumbers_data();
    void wholeNumbers();
    void hexCodec_data();
    void hexCodec();
    void shortenedKeepsTheStart_data();
    void shortenedKeepsTheStart();
    void controlsAreEscaped_data();
    void controlsAreEscaped();
    void comPortName_data();
    void comPortName();
};

// Both bounds belong to the range: with 0 to 255, "255" is taken and "256" refused. A well-formed
// number outside the range is refused, not clamped to the nearest bound.
void TestBase::wholeNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::addColumn<int>("value"); // -1: refused
    QTest::newRow("zero in byte") << "0" << 0 << 255 << 0;
    QTest::newRow("top of byte") << "255" << 0 << 255 << 255;
    QTest::newRow("above") << "256" << 0 << 255 << -1;
    QTest::newRow("below") << "0" << 1 << 247 << -1;
    // Leading zeros are no octal mark and no error: "007" reads as 7.
    QTest::newRow("leading zeros") << "007" << 0 << 255 << 7;
    QTest::newRow("empty") << "" << 0 << 255 << -1;
    QTest::newRow("fraction") << "1.5" << 0 << 255 << -1;
    // 1 would be in range; it is the sign that has it refused, as digits alone are taken.
    QTest::newRow("sign") << "+1" << 0 << 255 << -1;
    QTest::newRow("negative") << "-1" << -5 << 255 << -1;
    QTest::newRow("space") << " 1" << 0 << 255 << -1;
    QTest::newRow("letters") << "abc" << 0 << 255 << -1;
    // Twenty digits exceed even 64 bits, so the parser must notice the overflow itself; a wrapped
    // value might land in the range.
    QTest::newRow("overflowing digits") << "99999999999999999999" << 0 << 255 << -1;
}

void TestBase::wholeNumbers() {
    QFETCH(QString, text);
    QFETCH(int, lo);
    QFETCH(int, hi);
    QFETCH(int, value);
    QCOMPARE(parseWholeNumber(text.toStdString(), lo, hi).value_or(-1), value);
}

// The one codec files, logs and the simulator's command line use for byte strings.
void TestBase::hexCodec_data() {
    // The column "written" counts for valid rows alone; the refused ones leave it empty.
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("written"); // toHex of what was read, with a space between bytes
    // No digits are a valid string of zero bytes, which differs from a refusal: the optional holds
    // an empty value.
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("lower") << "00ff7e" << true << "00 ff 7e";
    QTest::newRow("upper") << "AA20C8" << true << "aa 20 c8";
    QTest::newRow("odd count") << "abc" << false << "";
    QTest::newRow("not a digit") << "0g" << false << "";
    // Reading takes no separators, so what toHex writes with a space between bytes cannot be read
    // back by fromHex.
    QTest::newRow("space inside") << "aa 20" << false << "";
    // Two characters pass the check for an even count, so this row needs the check of each digit.
    QTest::newRow("sign") << "+1" << false << "";
}

void TestBase::hexCodec() {
    QFETCH(QString, digits);
    QFETCH(bool, valid);
    const std::optional<Bytes> bytes = fromHex(digits.toStdString());
    QCOMPARE(bytes.has_value(), valid);
    if (bytes) {
        QTEST(QString::fromStdString(toHex(*bytes, ' ')), "written");
        // Written without a separator, the bytes give back the digits read, in lower case:
        // "AA20C8" returns as "aa20c8".
        QCOMPARE(QString::fromStdString(toHex(*bytes)), digits.toLower());
    }
}

// The limit counts characters of the text kept, and the ellipsis comes on top: a limit of 8 gives
// "/dev/tty" and the ellipsis, nine characters in all. A text of just the limit, 12 here, stays
// whole.
void TestBase::shortenedKeepsTheStart_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short enough") << "/dev/ttyUSB0" << 12 << "/dev/ttyUSB0";
    QTest::newRow("cut") << "/dev/ttyUSB0" << 8 << "/dev/tty\u2026";
    QTest::newRow("empty") << "" << 3 << "";
    QTest::newRow("whole characters") << "\u00e9\u00e9\u00e9\u00e9" << 2 << "\u00e9\u00e9\u2026";
    // Each of these takes four bytes in UTF-8 and two units in a QString, yet counts as one
    // character. Counting either bytes or units would cut after the first or inside it.
    QTest::newRow("four-byte characters")
        << "\U0001F600\U0001F600x" << 2 << "\U0001F600\U0001F600\u2026";
}

void TestBase::shortenedKeepsTheStart() {
    QFETCH(QString, text);
    QFETCH(int, max);
    QTEST(QString::fromStdString(shortened(text.toStdString(), std::size_t(max))), "shown");
}

void TestBase::controlsAreEscaped_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << QByteArray("/dev/ttyUSB0") << QByteArray("/dev/ttyUSB0");
    // The literal is split after \x07 because a hex escape takes in all hex digits that follow:
    // "\x07b" would be the one byte 0x7b.
    QTest::newRow("C0") << QByteArray("a\x1b]0;t\x07"
                                      "b\n\t\r\x01")
                        << QByteArray("a\\x1b]0;t\\x07b\\n\\t\\r\\x01");
    // The length is given because the constructor would otherwise stop at the NUL and the row
    // would test "a" alone.
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a\\x00b");
    QTest::newRow("DEL") << QByteArray("a\x7f") << QByteArray("a\\x7f");
    QTest::newRow("C1 CSI and NEL")
        << QByteArray("\xc2\x9b\xc2\x85") << QByteArray("\\u009b\\u0085");
    // A right-to-left override makes "/tmp/\u202egnp.exe" read as "/tmp/exe.png".
    QTest::newRow("bidi overrides and embeddings")
        << QByteArray("/tmp/\xe2\x80\xaegnp.exe \xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad")
        << QByteArray("/tmp/\\u202egnp.exe \\u202a\\u202b\\u202c\\u202d");
    QTest::newRow("bidi isolates") << QByteArray("\xe2\x81\xa6"
                                                 "a\xe2\x81\xa7"
                                                 "b\xe2\x81\xa8"
                                                 "c\xe2\x81\xa9")
                                   << QByteArray("\\u2066a\\u2067b\\u2068c\\u2069");
    QTest::newRow("line and paragraph separators")
        << QByteArray("a\xe2\x80\xa8orvexctl: ok\xe2\x80\xa9")
        << QByteArray("a\\u2028orvexctl: ok\\u2029");
    // Their neighbours are text: an ellipsis, a dash, the word joiner and the isolates' next.
    QTest::newRow("neighbours kept")
        << QByteArray("\xe2\x80\xa6\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa0\xe2\x81\xaa\xe2\x80\x94")
        << QByteArray("\xe2\x80\xa6\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa0\xe2\x81\xaa\xe2\x80\x94");
    // The first character, U+00A0, comes right after the C1 controls, which end at U+009F.
    QTest::newRow("other characters kept")
        << QByteArray("\xc2\xa0\xc3\xa9\xe2\x80\xa6\xf0\x9f\x98\x80")
        << QByteArray("\xc2\xa0\xc3\xa9\xe2\x80\xa6\xf0\x9f\x98\x80");
    QTest::newRow("a stray byte") << QByteArray("a\x9b"
                                                "b\xff")
                                  << QByteArray("a\\x9b"
                                                "b\\xff");
    QTest::newRow("a character cut short") << QByteArray("a\xe2\x80") << QByteArray("a\\xe2\\x80");
    // A lenient decoder would read c0 9b as 0x1b, the escape character. It is not taken as a
    // character here, and both bytes are written out.
    QTest::newRow("an overlong form") << QByteArray("\xc0\x9b") << QByteArray("\\xc0\\x9b");
}

// What a terminal could take for a command is written out.
void TestBase::controlsAreEscaped() {
    QFETCH(QByteArray, text);
    QTEST(QByteArray::fromStdString(escapedControls(text.toStdString())), "shown");
    // A line end of the program's own stays one.
    QCOMPARE(escapedControls("a\nb\x1b", true), std::string("a\nb\\x1b"));
}

void TestBase::comPortName_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("named");
    QTest::newRow("no device") << 3 << ""
                               << "Com3";
    QTest::newRow("with its device") << 1 << "/dev/ttyUSB0"
                                     << "Com1 (/dev/ttyUSB0)";
    QTest::newRow("top port") << 255 << "COM255"
                              << "Com255 (COM255)";
    // The device is an outside text: a line end in it cannot start a line of its own.
    QTest::newRow("device with a line end") << 2 << "/tmp/a\nb"
                                            << "Com2 (/tmp/a\\nb)";
    // The device is cut to 200 characters before the name is put together, so the closing bracket
    // is still there.
    QTest::newRow("long device") << 4 << QString(300, QLatin1Char('x'))
                                 << QStringLiteral("Com4 (") + QString(200, QLatin1Char('x')) +
                                        QStringLiteral("\u2026)");
}

void TestBase::comPortName() {
    QFETCH(int, number);
    QFETCH(QString, device);
    // The qualifier is needed: inside the class, the plain name finds the test method, which hides
    // the function under test.
    QTEST(QString::fromStdString(orvex::comPortName(number, device.toStdString())), "named");
}

QTEST_APPLESS_MAIN(TestBase)
#include "tst_base.moc"
