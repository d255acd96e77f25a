/*
 * Checks the message box and tooltip text that the code behind Messages.h produces, without
 * opening a window. Qt Test runs each slot once per row of its matching _data function, if it has
 * one, and the slot fetches the row's columns by name. The box tests build a box with makeBox and
 * then read its properties, its inner labels or its laid-out size. Wrapping is first tested on
 * wrappedDetail alone with fixed expected lines. The box tests then use wrappedDetail to work out
 * what the informative text should be.
 */
#include "Messages.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QtTest>

using namespace orvex;

namespace {

// Looks up a label by the object name QMessageBox gives it internally. The result is null when no
// such label exists, so callers check it before use. The informative label is created only once a
// non-empty informative text is set.
QLabel* label(const QMessageBox& box, const char* name) {
    return box.findChild<QLabel*>(QLatin1String(name));
}

} // namespace

// The program's message box, built but never run: its texts come partly from outside (device
// paths, settings values, the system's reasons) and must be shown as they are.
class TestMessages : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test pairs the functions by name: the one ending in _data fills the table for the slot
    // without that ending. Renaming one of them alone breaks the pair.
    void boxIsCaptionedWithOkOnly_data();
    void boxIsCaptionedWithOkOnly();
    void markupIsShownAsText_data();
    void markupIsShownAsText();
    void hugeTextIsCutAndQuick();
    void detailIsWrappedOutsidePaths_data();
    void detailIsWrappedOutsidePaths();
    void boxShowsTheDetailAsWrapped();
    void wideEnoughForTheCaption_data();
    void wideEnoughForTheCaption();
    void toolTipShowsMarkupAsText_data();
    void toolTipShowsMarkupAsText();
};

void TestMessages::boxIsCaptionedWithOkOnly_data() {
    QTest::addColumn<MessageSink::Icon>("icon");
    QTest::addColumn<QMessageBox::Icon>("shown");
    QTest::newRow("none") << MessageSink::Icon::None << QMessageBox::NoIcon;
    QTest::newRow("information") << MessageSink::Icon::Information << QMessageBox::Information;
    QTest::newRow("error") << MessageSink::Icon::Error << QMessageBox::Critical;
}

void TestMessages::boxIsCaptionedWithOkOnly() {
    QFETCH(MessageSink::Icon, icon);
    const auto box = MessageBoxSink::makeBox(nullptr, icon, QStringLiteral("UPLOAD FAIL."), {});
    QCOMPARE(box->windowTitle(), QStringLiteral("ORVEX-01"));
    QCOMPARE(box->text(), QStringLiteral("UPLOAD FAIL."));
    // QTEST compares with the current row's "shown" column, so no QFETCH is needed for it.
    QTEST(box->icon(), "shown");
    // Equality, not a flag test: any button beside OK fails here.
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    QVERIFY(box->informativeText().isEmpty());
}

void TestMessages::markupIsShownAsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");
    QTest::newRow("a link in the detail")
        << "Invalid Port Number."
        << "<a href=\"http://example.invalid/\">/dev/ttyUSB0</a>: Permission denied";
    QTest::newRow("an image in the detail")
        << "Invalid Port Number."
        << "Comm Port \"<img src=\"/etc/hostname\">\" is not a port";
    // The detail may be plain but not empty, or there would be no informative label to find.
    QTest::newRow("markup in the text") << "<b>bold</b> & <i>more</i>"
                                        << "plain";
}

void TestMessages::markupIsShownAsText() {
    QFETCH(QString, text);
    QFETCH(QString, detail);
    const auto box = MessageBoxSink::makeBox(nullptr, MessageSink::Icon::None, text, detail);
    QLabel* main = label(*box, "qt_msgbox_label");
    QLabel* informative = label(*box, "qt_msgbox_informativelabel");
    QVERIFY(main && informative);
    // QLabel::text() returns the source string even when it is drawn as rich text, so comparing
    // texts would not reveal rendered markup. The format check does that.
    QCOMPARE(main->textFormat(), Qt::PlainText);
    QCOMPARE(informative->textFormat(), Qt::PlainText);
    QCOMPARE(main->text(), text);
    QCOMPARE(informative->text(), detail);
}

// A megabyte from the settings file once took the window 13 s to lay out.
void TestMessages::hugeTextIsCutAndQuick() {
    // 11 characters of prefix plus 1,000,000 without a space, so no word boundary offers a place
    // to break.
    const QString huge = QStringLiteral("Comm Port \"") + QString(1'000'000, QLatin1Char('x'));
    QElapsedTimer t;
    t.start();
    const auto box = MessageBoxSink::makeBox(nullptr, MessageSink::Icon::None, huge, huge);
    // Sizing the box forces its layout, which has to fall within the timed span.
    box->adjustSize();
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    const QString shown = box->text();
    // The extra character is the ellipsis (U+2026) that marks the cut. Text and detail were given
    // the same string, so the cut text also serves below as the expected cut detail.
    QCOMPARE(shown.size(), MessageBoxSink::kMaxShownText + 1);
    QVERIFY(shown.startsWith(QStringLiteral("Comm Port \"xxx")));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // The detail is cut alike, then put in lines.
    QCOMPARE(box->informativeText(), wrappedDetail(shown, MessageBoxSink::kDetailColumns));
}

void TestMessages::detailIsWrappedOutsidePaths_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString byId =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0");
    QTest::newRow("short") << 72 << "UPLOAD FAIL."
                           << "UPLOAD FAIL.";
    QTest::newRow("lines stay lines") << 72 << "one\ntwo\n\nfour"
                                      << "one\ntwo\n\nfour";
    // "Close that program," takes 19 of 20 columns and " or" would make 22, so the line breaks
    // there. "or choose another" is 17, and " port." would make 23.
    QTest::newRow("prose at spaces") << 20 << "Close that program, or choose another port."
                                     << "Close that program,\nor choose another\nport.";
    // The path is 60 characters, 61 with its colon. Adding " Permission" gives 72, past 65, so the
    // break falls at the space and not inside the path.
    QTest::newRow("a path whole, on a line of its own")
        << 65 << byId + QStringLiteral(": Permission denied")
        << byId + QStringLiteral(":\nPermission denied");
    // At 60 characters the path cannot fit in 40 columns, so it starts a new line and is broken
    // after a '/'. Its last component has 42 characters and still stays whole, as a break at a '-'
    // or '_' would garble the name.
    QTest::newRow("a path longer than a line, between components")
        << 40 << QStringLiteral("Opens ") + byId + QStringLiteral(" now")
        << "Opens\n/dev/serial/by-id/\nusb-FTDI_FT232R_USB_UART_A12345-if00-port0\nnow";
    // The indented line is 65 characters, well past 40, yet must come back unbroken with its two
    // leading spaces, so that it can be copied as one command.
    QTest::newRow("a command to copy, whole")
        << 40
        << "put the line\n  SUBSYSTEM==\"tty\", KERNEL==\"ttyS0\", MODE=\"0660\", "
           "GROUP=\"dialout\"\nin"
        << "put the line\n  SUBSYSTEM==\"tty\", KERNEL==\"ttyS0\", MODE=\"0660\", "
           "GROUP=\"dialout\"\nin";
    // The word has 25 characters and two lines of 10 columns make 20, so it is cut after 20. The
    // remaining 5 start the next line, where " b" still fits.
    QTest::newRow("a word past two lines, cut") << 10 << "a xxxxxxxxxxxxxxxxxxxxxxxxx b"
                                                << "a\nxxxxxxxxxxxxxxxxxxxx\nxxxxx b";
}

void TestMessages::detailIsWrappedOutsidePaths() {
    QFETCH(int, columns);
    QFETCH(QString, text);
    QTEST(wrappedDetail(text, columns), "shown");
}

// The box shows the detail in the lines made for it, and wraps it no further: its own wrapping
// would split a path after a '-' or a '/'.
void TestMessages::boxShowsTheDetailAsWrapped() {
    const QString detail = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-"
                                          "port0: Permission denied\n/dev/serial/by-id/usb-FTDI_"
                                          "FT232R_USB_UART_A12345-if00-port0 belongs to group "
                                          "dialout. Add yourself to it with");
    const auto box = MessageBoxSink::makeBox(nullptr, MessageSink::Icon::None,
                                             QStringLiteral("Invalid Port Number."), detail);
    QLabel* informative = label(*box, "qt_msgbox_informativelabel");
    QVERIFY(informative);
    QCOMPARE(informative->text(), wrappedDetail(detail, MessageBoxSink::kDetailColumns));
    // Guards the comparison above: if the detail needed no wrapping, that would pass even for a
    // box that never wrapped it.
    QVERIFY(informative->text() != detail);
    QVERIFY(!informative->wordWrap());
}

void TestMessages::wideEnoughForTheCaption_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << "UPLOAD FAIL.";
    QTest::newRow("no icon") << "Invalid Port Number.";
}

// The shortest box still leaves the title bar room for "ORVEX-01" in a larger bold face.
void TestMessages::wideEnoughForTheCaption() {
    QFETCH(QString, text);
    // An empty detail keeps the box as narrow as it gets, since only the short text and the icon
    // add to its width.
    const auto box = MessageBoxSink::makeBox(nullptr, MessageSink::Icon::Error, text, {});
    box->adjustSize();
    QFont title = box->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.25);
    const int caption = QFontMetrics(title).horizontalAdvance(QStringLiteral("ORVEX-01"));
    // The 160 pixels on top of the caption's own width leave room for what else a title bar holds.
    // A failure prints the actual width.
    QVERIFY2(box->width() >= caption + 160, qPrintable(QString::number(box->width())));
}

void TestMessages::toolTipShowsMarkupAsText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("plain path") << "Opens /dev/ttyUSB0";
    QTest::newRow("link") << "Opens <a href=\"x\">/dev/ttyS0</a>";
    QTest::newRow("image") << "Opens <img src=\"/etc/hostname\">";
    // The text already contains an entity and must appear as "&amp;", not as "&". Its ampersand
    // therefore has to be escaped once more in the tooltip.
    QTest::newRow("entities") << "Opens /tmp/a&amp;b";
}

// A tooltip is drawn as rich text whenever it looks like markup; what it draws must be the text.
void TestMessages::toolTipShowsMarkupAsText() {
    QFETCH(QString, text);
    const QString tip = plainToolTip(text);
    // Must hold for the plain path too: a tip not recognised as rich text would be drawn
    // literally, showing any escapes in it.
    QVERIFY(Qt::mightBeRichText(tip));
    QTextDocument drawn;
    // Parsing the tip as HTML and reading back the plain text gives what a user would see, so
    // escaping and display are checked together.
    drawn.setHtml(tip);
    QCOMPARE(drawn.toPlainText(), text);
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
