#include "InputProperties.h"

#include <QtTest>

// Placeholder: being written.
class TestInputProperties : public QObject {
    Q_OBJECT
private slots:
    void constructs() {
        orvex::InputProperties w;
        QVERIFY(w.objectName().isEmpty());
    }
};

QTEST_MAIN(TestInputProperties)
#include "tst_inputproperties.moc"
