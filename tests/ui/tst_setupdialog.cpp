#include "SetupDialog.h"

#include <QtTest>

// Placeholder: being written.
class TestSetupDialog : public QObject {
    Q_OBJECT
private slots:
    void constructs() {
        orvex::SetupDialog w;
        QVERIFY(w.objectName().isEmpty());
    }
};

QTEST_MAIN(TestSetupDialog)
#include "tst_setupdialog.moc"
