// The window's captions in the font it was laid out for: none is clipped, on Linux and, from
// the fonts its package brings, on Windows.
#include "CaptionFit.h"
#include "Fonts.h"
#include "MainWindow.h"
#include "PortSettings.h"
#include "RecordingSink.h"
#include "SetupDialog.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvex;

class TestCaptions : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(useDesignFont(bundledFontFolder())); }
    void mainWindowCaptionsFit();
    void setupCaptionsFit();
};

void TestCaptions::mainWindowCaptionsFit() {
    QCOMPARE(QApplication::font().family(), QStringLiteral("DejaVu Sans"));
    RecordingSink messages;
    MainConfigWindow w(messages);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(test::clippedCaptions(&w).join(QLatin1Char('\n')), QString());
}

void TestCaptions::setupCaptionsFit() {
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    PortSettings settings(store);
    RecordingSink messages;
    SetupDialog d(messages, settings);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(test::clippedCaptions(&d).join(QLatin1Char('\n')), QString());
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
