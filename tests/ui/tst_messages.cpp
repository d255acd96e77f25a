#include "Messages.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QtTest>

using namespace orvex;

namespace {

QLabel* label(const QMessageBox& box, const char* name) {
    return box.findChild<QLabel*>(QLatin1String(name));
}

} // namespace

// The program's message box, built but never run: its texts come partly from outside (device
// paths, settings values, the system's reasons) and must be shown as they are.
class TestMessages : public QObject {
    Q_OBJECT
  private slots:
    void boxIsCaptionedWithOkOnly_data();
    void boxIsCaptionedWithOkOnly();
    void markupIsShownAsText_data();
    void markupIsShownAsText();
    void hugeTextIsCutAndQuick();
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
    QTEST(box->icon(), "shown");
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
    QCOMPARE(main->textFormat(), Qt::PlainText);
    QCOMPARE(informative->textFormat(), Qt::PlainText);
    QCOMPARE(main->text(), text);
    QCOMPARE(informative->text(), detail);
}

// A megabyte from the settings file once took the window 13 s to lay out.
void TestMessages::hugeTextIsCutAndQuick() {
    const QString huge = QStringLiteral("Comm Port \"") + QString(1'000'000, QLatin1Char('x'));
    QElapsedTimer t;
    t.start();
    const auto box = MessageBoxSink::makeBox(nullptr, MessageSink::Icon::None, huge, huge);
    box->adjustSize();
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    for (const QString& shown : {box->text(), box->informativeText()}) {
        QCOMPARE(shown.size(), MessageBoxSink::kMaxShownText + 1);
        QVERIFY(shown.startsWith(QStringLiteral("Comm Port \"xxx")));
        QVERIFY(shown.endsWith(QChar(0x2026)));
    }
}

void TestMessages::toolTipShowsMarkupAsText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("plain path") << "Opens /dev/ttyUSB0";
    QTest::newRow("link") << "Opens <a href=\"x\">/dev/ttyS0</a>";
    QTest::newRow("image") << "Opens <img src=\"/etc/hostname\">";
    QTest::newRow("entities") << "Opens /tmp/a&amp;b";
}

// A tooltip is drawn as rich text whenever it looks like markup; what it draws must be the text.
void TestMessages::toolTipShowsMarkupAsText() {
    QFETCH(QString, text);
    const QString tip = plainToolTip(text);
    QVERIFY(Qt::mightBeRichText(tip));
    QTextDocument drawn;
    drawn.setHtml(tip);
    QCOMPARE(drawn.toPlainText(), text);
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
