#include "ConfigFile.h"
#include "Encoding.h"
#include "ImageReading.h"
#include "Sheet.h"
#include "SheetPrint.h"
#include "Texts.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimeZone>
#include <QtTest>

using namespace orvex;
using namespace orvex::files;

namespace {

// A 24-point panel with one input of each kind worth telling apart, and input 25, which is
// not in use, set apart from the rest.
ConfigFile panel24() {
    ConfigFile f;
    f.address = 7;
    GlobalSettings& g = f.model.global;
    g.pointCount = PointCount::P24;
    g.flashRate = FlashRate::Ms125;
    g.autoAck = true;
    g.autoAckTime = 29;
    g.ringback = true;
    g.reAlarm = false;
    auto& in = f.model.inputs;
    in[0].contact = Contact::Nc;
    in[2].sounders = Sounders::Both;
    in[4].reset = ResetMode::Auto;
    in[4].sounder = Sounder::Bell;
    in[5].delay = 7;
    in[16].role = Role::Indicator;
    in[24].contact = Contact::Nc;
    return f;
}

const SheetOrigin kOrigin{QStringLiteral("panel at address 7 on Com3 (/dev/ttyUSB0)"),
                          QDateTime(QDate(2027, 1, 1), QTime(9, 30), QTimeZone(3600)),
                          QStringLiteral("orvexctl 9.9")};

QString rendered(const ConfigFile& f, SheetFormat format, const SheetOrigin& origin = kOrigin) {
    return render(commissioningSheet(f, origin), format);
}

// The input rows as each format lays them out, read back cell by cell.
QList<QStringList> inputRows(const QString& page, SheetFormat format) {
    QList<QStringList> rows;
    const QStringList lines = page.split(QLatin1Char('\n'));
    switch (format) {
    case SheetFormat::Text: {
        qsizetype i = lines.indexOf(QStringLiteral("Inputs in use")) + 2;
        for (; i > 1 && i < lines.size() && !lines[i].isEmpty(); ++i)
            rows << lines[i].split(QRegularExpression(QStringLiteral("\\s+")));
        break;
    }
    case SheetFormat::Markdown: {
        qsizetype i = lines.indexOf(QStringLiteral("## Inputs in use")) + 4;
        for (; i > 3 && i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i)
            rows << lines[i].mid(2, lines[i].size() - 4).split(QStringLiteral(" | "));
        break;
    }
    case SheetFormat::Csv:
        for (const QString& l : lines.mid(1))
            if (!l.isEmpty())
                rows << l.split(QLatin1Char(',')).mid(0, 8);
        break;
    case SheetFormat::Html: {
        static const QRegularExpression row(QStringLiteral("<tr>((?:<td>[^<]*</td>)+)</tr>"));
        static const QRegularExpression cell(QStringLiteral("<td>([^<]*)</td>"));
        for (const QString& table : page.split(QStringLiteral("<table class=\"inputs\"")).mid(1))
            for (const auto& r :
                 row.globalMatch(table.left(table.indexOf(QStringLiteral("</table>"))))) {
                QStringList cells;
                for (const auto& c : cell.globalMatch(r.captured(1)))
                    cells << c.captured(1);
                rows << cells;
            }
        break;
    }
    }
    return rows;
}

// CRC-16/MODBUS bit by bit, apart from the program's tables.
QString crcOf(const ConfigImage& image) {
    unsigned crc = 0xFFFF;
    for (const std::uint8_t byte : image) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

QString identityOf(const ConfigFile& f) {
    return QStringLiteral("CRC-16 ") + crcOf(std::get<ConfigImage>(EncodeConfiguration(f.model)));
}

// panel24() as a panel holds it with flash code 07 and delay code 0D on INPUT 5, which no
// write of this program gives, read as orvexctl reads it.
ConfigImage heldOwnCodes() {
    ConfigImage img = std::get<ConfigImage>(EncodeConfiguration(panel24().model));
    img[image::kFlashRate] = 0x07;
    img[image::kDelays + 4] = 0x0D;
    return img;
}

ConfigFile readFrom(const ConfigImage& img) {
    ConfigFile f;
    f.address = 7;
    ImageReading r = readImage(img);
    f.model = r.model;
    f.readImage = img;
    f.unknown = r.unknown;
    return f;
}

} // namespace

Q_DECLARE_METATYPE(orvex::files::SheetFormat)

class TestSheet : public QObject {
    Q_OBJECT

  private slots:
    void formats_data();
    void onlyTheInputsInUseInTheWindowsWords_data() { formats_data(); }
    void onlyTheInputsInUseInTheWindowsWords();
    void headerAndSettings_data() { formats_data(); }
    void headerAndSettings();
    void identityCoversEveryByteWritten();
    void valuesHeldThatItDoesNotKnow_data() { formats_data(); }
    void valuesHeldThatItDoesNotKnow();
    void outsideTextStaysText_data() { formats_data(); }
    void outsideTextStaysText();
    void sourceReadsAsItIs_data() { formats_data(); }
    void sourceReadsAsItIs();
    void csvIsOneTable();
    void siteAndLegendsOnEveryFormat_data() { formats_data(); }
    void siteAndLegendsOnEveryFormat();
    void htmlPrintsOnOnePage_data();
    void htmlPrintsOnOnePage();
};

void TestSheet::formats_data() {
    QTest::addColumn<SheetFormat>("format");
    QTest::newRow("text") << SheetFormat::Text;
    QTest::newRow("markdown") << SheetFormat::Markdown;
    QTest::newRow("csv") << SheetFormat::Csv;
    QTest::newRow("html") << SheetFormat::Html;
}

void TestSheet::onlyTheInputsInUseInTheWindowsWords() {
    QFETCH(SheetFormat, format);
    const QList<QStringList> rows = inputRows(rendered(panel24(), format), format);
    QCOMPARE(rows.size(), 24);
    const QList<QStringList> expected{
        test::texts({"1", "Alarm", "NC", "Manual", "Buzzer", "0"}),
        test::texts({"2", "Alarm", "NO", "Manual", "Buzzer", "0"}),
        test::texts({"3", "Alarm", "NO", "Manual", "Both", "0"}),
        test::texts({"4", "Alarm", "NO", "Manual", "Buzzer", "0"}),
        test::texts({"5", "Alarm", "NO", "Auto", "Bell", "0"}),
        test::texts({"6", "Alarm", "NO", "Manual", "Buzzer", "1.4"}),
        test::texts({"7", "Alarm", "NO", "Manual", "Buzzer", "0"}),
        test::texts({"8", "Alarm", "NO", "Manual", "Buzzer", "0"}),
    };
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(rows[i].mid(0, 6), expected[i]);
    // What the window greys out for an indicator input is none of its settings.
    QCOMPARE(rows[16].mid(0, 6), test::texts({"17", "Indicator", "NO", "\u2013", "\u2013", "0"}));
    // The Tested box: to tick on paper, empty in a table.
    QCOMPARE(rows[0].last(), format == SheetFormat::Csv ? QString() : QStringLiteral("\u2610"));
    QCOMPARE(rows[23].first(), QStringLiteral("24"));
}

void TestSheet::headerAndSettings() {
    QFETCH(SheetFormat, format);
    const QString page = rendered(panel24(), format);
    QStringList told{QStringLiteral("Panel address"),
                     QStringLiteral("Points in use"),
                     kOrigin.source,
                     QStringLiteral("2027-01-01 09:30 UTC+01:00"),
                     QStringLiteral("orvexctl 9.9"),
                     identityOf(panel24()),
                     QStringLiteral("Flash rate"),
                     QStringLiteral("Auto Ack."),
                     QStringLiteral("RingbackReAlarm")};
    if (format == SheetFormat::Csv)
        told << QStringLiteral(",7,24,") << QStringLiteral(",125,On,30,On,Off,\n");
    else
        told << QStringLiteral("125 ms") << QStringLiteral("On, 30 s")
             << QStringLiteral("Commissioning engineer") << QStringLiteral("Witness")
             << QStringLiteral("Signature") << QStringLiteral("Notes");
    for (const QString& t : told)
        QVERIFY2(page.contains(t), qPrintable(t));
    QVERIFY(!page.contains(QStringLiteral("FAULT"))); // the file's words are not the window's
    if (format == SheetFormat::Text) {
        // Each signer's column stands over the lines to sign on.
        const QStringList lines = page.split(QLatin1Char('\n'));
        const qsizetype at = lines.indexOf(QStringLiteral("Sign-off"));
        QVERIFY(at > 0);
        QCOMPARE(lines[at + 1].indexOf(QStringLiteral("Commissioning engineer")),
                 lines[at + 2].indexOf(QLatin1Char('_')));
        QCOMPARE(lines[at + 1].indexOf(QStringLiteral("Witness")),
                 lines[at + 2].lastIndexOf(QStringLiteral(" _")) + 1);
    }
}

void TestSheet::identityCoversEveryByteWritten() {
    const ConfigFile f = panel24();
    ConfigFile unused = f;
    unused.model.inputs[63].role = Role::Indicator; // not in use, and still written
    QVERIFY(configurationIdentity(f.model) != configurationIdentity(unused.model));
    QCOMPARE(configurationIdentity(unused.model), identityOf(unused));
    // A delay not chosen cannot be written, so the configuration has no identity yet.
    ConfigFile unwritable = f;
    unwritable.model.inputs[7].delay = std::nullopt;
    QVERIFY(configurationIdentity(unwritable.model).startsWith(QStringLiteral("none: ")));
    QCOMPARE(inputRows(rendered(unwritable, SheetFormat::Text), SheetFormat::Text)[7][5],
             QStringLiteral("none"));
    QCOMPARE(inputRows(rendered(unwritable, SheetFormat::Csv), SheetFormat::Csv)[7][5], QString());
}

// A panel that holds codes this program does not know: each format says so, and the identity
// is of the bytes held. A file keeps that; one whose settings were changed since, and a read
// of codes it knows, show what they did before.
void TestSheet::valuesHeldThatItDoesNotKnow() {
    QFETCH(SheetFormat, format);
    const ConfigFile read = readFrom(heldOwnCodes());
    const QString held = QStringLiteral("CRC-16 ") + crcOf(heldOwnCodes());
    const QString identity =
        held + QStringLiteral(" as the panel holds it; %1 as this program writes it")
                   .arg(identityOf(read));
    QCOMPARE(configurationIdentity(read), identity);
    const auto fromFile = fromJson(toJson(read), QStringLiteral("p.json"));
    for (const ConfigFile& f : {read, std::get<ConfigFile>(fromFile)}) {
        const QString page = rendered(f, format);
        QVERIFY2(page.contains(QStringLiteral("Held by the panel, not known to this program")),
                 qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("flash rate 7: kept 250 ms")));
        QVERIFY(page.contains(QStringLiteral("INPUT 5 delay 13: kept 0 s")));
        QVERIFY(page.contains(identity));
        QCOMPARE(inputRows(page, format).size(), 24);
    }
    if (format == SheetFormat::Csv)
        QVERIFY(rendered(read, format)
                    .contains(QStringLiteral(",flash rate 7: kept 250 ms; INPUT 5 delay 13: kept "
                                             "0 s\n")));
    ConfigFile edited = read;
    edited.model.global.flashRate = FlashRate::Ms500;
    ConfigFile noRead = edited;
    noRead.readImage.reset();
    QCOMPARE(rendered(edited, format), rendered(noRead, format));
    const ConfigFile known = readFrom(std::get<ConfigImage>(EncodeConfiguration(panel24().model)));
    QCOMPARE(rendered(known, format), rendered(panel24(), format));
}

// A device path is outside text: it cannot command a terminal, break a table or run a formula.
void TestSheet::outsideTextStaysText() {
    QFETCH(SheetFormat, format);
    const SheetOrigin crafted{QStringLiteral("=1+1|<b>x</b>\x1b]0;t\x07\nForged: yes"),
                              kOrigin.made, kOrigin.program};
    const QString page = rendered(panel24(), format, crafted);
    QVERIFY(!page.contains(QChar(0x1b)));
    QVERIFY(!page.contains(QChar(0x07)));
    QVERIFY(!page.contains(QStringLiteral("\nForged")));
    // Markdown writes out each of the escapes' backslashes, and the bracket, once more.
    QVERIFY(page.contains(format == SheetFormat::Markdown
                              ? QStringLiteral("\\\\x1b\\]0;t\\\\x07\\\\nForged: yes")
                              : QStringLiteral("\\x1b]0;t\\x07\\nForged: yes")));
    if (format == SheetFormat::Html || format == SheetFormat::Markdown)
        QVERIFY(!page.contains(QStringLiteral("<b>x")));
    if (format == SheetFormat::Html)
        QVERIFY(page.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
    if (format == SheetFormat::Markdown)
        QVERIFY(page.contains(QStringLiteral("=1+1\\|\\<b\\>x\\</b\\>")));
    if (format == SheetFormat::Csv)
        QVERIFY(page.contains(QStringLiteral(",'=1+1|<b>x</b>")));
    QCOMPARE(inputRows(page, format).size(), 24);
}

// The source a reader sees is the path itself, whatever the format makes of its characters: an
// entity written in the path stays the entity's text, and a right-to-left override, which would
// make the path read as another, is written out.
void TestSheet::sourceReadsAsItIs() {
    QFETCH(SheetFormat, format);
    const QString source =
        QStringLiteral("/tmp/&lt;a&gt;&amp;\u202Egnp.exe\u2066x\u2069\u2028|<b>*x*_y_`z`\\");
    const QString shown =
        QStringLiteral("/tmp/&lt;a&gt;&amp;\\u202egnp.exe\\u2066x\\u2069\\u2028|<b>*x*_y_`z`\\");
    const QString page = rendered(panel24(), format, {source, kOrigin.made, kOrigin.program});
    for (const char16_t c : {u'\u202E', u'\u2066', u'\u2069', u'\u2028'})
        QVERIFY(!page.contains(QChar(c)));
    QString read = page;
    QTextDocument document;
    if (format == SheetFormat::Markdown) {
        document.setMarkdown(page);
        read = document.toPlainText();
    } else if (format == SheetFormat::Html) {
        document.setHtml(page);
        read = document.toPlainText();
    }
    QVERIFY2(read.contains(shown), qPrintable(read));
}

// One table a spreadsheet reads: a header row, then a row an input, each as wide, with the
// panel-wide values repeated and the delay a number.
void TestSheet::csvIsOneTable() {
    ConfigFile f = panel24();
    f.model.global.pointCount = PointCount::P64;
    const QStringList lines =
        rendered(f, SheetFormat::Csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 64);
    const QStringList titles = lines[0].split(QLatin1Char(','));
    QCOMPARE(titles.mid(0, 6),
             test::texts({"Input", "Role", "Contact", "Reset", "Sounder", "Delay (s)"}));
    const qsizetype rate = titles.indexOf(QStringLiteral("Flash rate (ms)"));
    QVERIFY(rate > 0);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char(','));
        QCOMPARE(cells.size(), titles.size());
        QCOMPARE(cells[rate], QStringLiteral("125"));
        bool number = cells[5].isEmpty();
        cells[5].toDouble(&number);
        QVERIFY2(number || cells[5].isEmpty(), qPrintable(lines[i]));
    }
    QVERIFY(lines[6].startsWith(QStringLiteral("6,Alarm,NO,Manual,Buzzer,1.4,")));
}

// The site comes first, each input's legend is in its row, and the notes after the inputs; a
// legend is outside text to every format.
void TestSheet::siteAndLegendsOnEveryFormat() {
    QFETCH(SheetFormat, format);
    ConfigFile f = panel24();
    f.record.site = {"North Works", "B2", "AN-3", "Plant room", "Sounder 2 rechecked"};
    f.record.legends[0] = "Boiler room smoke";
    f.record.legends[1] = "=cmd|<b>pump</b>";
    const QString page = rendered(f, format);
    for (const char* told :
         {"North Works", "Plant room", "AN-3", "Boiler room smoke", "Sounder 2 rechecked"})
        QVERIFY2(page.contains(QLatin1String(told)), told);
    if (format != SheetFormat::Csv) {
        QVERIFY(page.indexOf(QLatin1String("North Works")) <
                page.indexOf(QLatin1String("Panel address")));
        QVERIFY(page.indexOf(QLatin1String("Boiler room smoke")) <
                page.indexOf(QLatin1String("Sounder 2 rechecked")));
    }
    const QList<QStringList> rows = inputRows(page, format);
    QCOMPARE(rows.size(), 24);
    switch (format) {
    case SheetFormat::Text:
        QVERIFY(page.contains(QLatin1String("=cmd|<b>pump</b>")));
        break;
    case SheetFormat::Markdown:
        QCOMPARE(rows[1][6], QStringLiteral("=cmd\\|\\<b\\>pump\\</b\\>"));
        break;
    case SheetFormat::Csv:
        QCOMPARE(rows[0][6], QStringLiteral("Boiler room smoke"));
        QVERIFY(page.contains(QLatin1String(",'=cmd|<b>pump</b>,")));
        break;
    case SheetFormat::Html:
        QCOMPARE(rows[0][6], QStringLiteral("Boiler room smoke"));
        QVERIFY(page.contains(QLatin1String("=cmd|&lt;b&gt;pump&lt;/b&gt;")));
        break;
    }
}

void TestSheet::htmlPrintsOnOnePage_data() {
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<int>("points");
    for (const auto& [paper, name] :
         {std::pair{QPageSize::A4, "A4"}, {QPageSize::Letter, "Letter"}})
        for (const int points : {16, 32, 64})
            QTest::addRow("%s, %d inputs", name, points) << paper << points;
}

// Printed as the window prints it, on the paper's printable area, a whole panel with legends of
// the longest length is one page, every legend and the sign-off on it; and it needs nothing
// from outside the page.
void TestSheet::htmlPrintsOnOnePage() {
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(int, points);
    ConfigFile f = panel24();
    f.model.global.pointCount = *pointCountOf(points);
    f.record.site = {"North Works", "B2", "AN-3", "Plant room", std::string(kNotesLength, 'n')};
    for (int n = 1; n <= kInputCount; ++n)
        f.record.legends[std::size_t(n - 1)] =
            (QStringLiteral("Input %1 ").arg(n) + QString(40, QLatin1Char('W')))
                .left(int(kLegendLength))
                .toStdString();
    const Sheet sheet = commissioningSheet(f, kOrigin);
    const QString page = render(sheet, SheetFormat::Html);
    for (const char* outside : {"<script", "src=", "href=", "url(", "@import"})
        QVERIFY2(!page.contains(QLatin1String(outside)), outside);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageLayout(QPageLayout(QPageSize(paper), QPageLayout::Portrait,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        QTextDocument doc;
        setSheet(doc, sheet);
        printSheet(doc, writer);
    }
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each page is an object of its own type in the file Qt writes.
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page\\b"));
    QCOMPARE(QString::fromLatin1(file.readAll()).count(pageObject), 1);
    QCOMPARE(inputRows(page, SheetFormat::Html).size(), points);
#ifndef Q_OS_WIN
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(10000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const QString last = QString::fromStdString(f.record.legend(points));
    for (const QString& told :
         {QStringLiteral("North Works"), QStringLiteral("Legend"), QStringLiteral("Tested"), last,
          QStringLiteral("Witness"), QStringLiteral("Signature")})
        QVERIFY2(text.contains(told), qPrintable(told + QStringLiteral(" | ") + text));
    // Nothing is clipped: the legend stands whole on its row, with the box after it.
    static const QRegularExpression row(QStringLiteral("^%1\\s+Alarm\\s+NO\\s+Manual\\s+Buzzer"
                                                       "\\s+0\\s+%2\\s+\u2610$"));
    QRegularExpression lastRow(row.pattern().arg(points).arg(QRegularExpression::escape(last)),
                               QRegularExpression::MultilineOption);
    QVERIFY2(lastRow.match(text).hasMatch(), qPrintable(text));
#endif
}

QTEST_MAIN(TestSheet)
#include "tst_sheet.moc"
