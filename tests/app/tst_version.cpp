// One version everywhere: the window's sheet names the program with the project's version, on
// Windows too, where Qt would otherwise read a four-part one from the file's version resource.
#include "FileCommands.h"
#include "MainWindow.h"
#include "RecordingSink.h"
#include "Startup.h"

#include <QtTest>

using namespace orvex;

class TestVersion : public QObject {
    Q_OBJECT
  private slots:
    void sheetNamesTheProjectVersion();
};

void TestVersion::sheetNamesTheProjectVersion() {
    nameApplication();
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(ORVEX_VERSION));
    RecordingSink messages;
    MainConfigWindow w(messages);
    QString program;
    for (const files::SheetField& f : w.files().sheet().header)
        if (f.name == QLatin1String("Program"))
            program = f.value;
    QCOMPARE(program, QStringLiteral("orvex-config " ORVEX_VERSION));
}

QTEST_MAIN(TestVersion)
#include "tst_version.moc"
