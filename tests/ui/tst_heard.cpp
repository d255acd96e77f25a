// What a screen reader is sent, through Qt's accessibility bridge on a bus of its own: a command
// that redraws many inputs sends a notice of what it did, and little else besides the focused
// control, so that the reader is free to speak it at once.
#include "HeardEvents.h"
#include "MainWindow.h"
#include "MixedRead.h"
#include "RecordingSink.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace orvex;

namespace {} // namespace

class TestHeard : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void commandsSendTheirNoticeAlone_data();
    void commandsSendTheirNoticeAlone();
    void leavingATextBoxTellsNothingOfIt_data();
    void leavingATextBoxTellsNothingOfIt();
};

void TestHeard::initTestCase() {
    // The bridge starts once it has found the accessibility bus.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void TestHeard::commandsSendTheirNoticeAlone_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("downFirst"); // an arrow key in the control first
    QTest::addColumn<QString>("told");
    const int space = Qt::Key_Space;
    QTest::newRow("Alarm(all)") << "alarm_btn" << space << false
                                << "Every input made an alarm input: no input changed";
    QTest::newRow("Indicator(all)")
        << "indicator_btn" << space << false
        << "Every input made an indicator input: 64 changed; also reset set to Manual on 22 "
           "inputs, sounder set to Buzzer on 22 inputs";
    QTest::newRow("Both(all)")
        << "bothall_btn" << space << false
        << "Both ticked on every input: 64 changed; also sounder set to Buzzer on 22 inputs";
    QTest::newRow("NC(all)") << "NC_btn" << space << false
                             << "Every input's contact set to NC: 42 changed";
    QTest::newRow("ChangeAll") << "TimeAllChange" << space << false
                               << "Every input's delay set to 0 seconds: no input changed";
    QTest::newRow("undo of the read") << "NC_btn" << int(Qt::Key_Z) << false << "Undone: Read";
    // The list's own text is not told as well: it is said once, with its unit.
    QTest::newRow("Down in a delay list")
        << "ComboT2" << int(Qt::Key_Down) << false << "0.2 seconds";
    QTest::newRow("Down in the delay for all")
        << "cbbFaultDelayTime" << int(Qt::Key_Down) << false << "0.2 seconds";
    QTest::newRow("undo inside a delay list")
        << "ComboT2" << int(Qt::Key_Z) << true << "Undone: INPUT 2 delay: 0 s \u2192 0.2 s";
}

// Each command is told as one notice, and the reader is sent next to nothing about the controls
// it redrew: before this, Both(all) sent an event for each of 48 boxes and options.
void TestHeard::commandsSendTheirNoticeAlone() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(bool, downFirst);
    RecordingSink messages;
    MainConfigWindow w(messages);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.DecodeConfiguration(1, mixed::readImageOf(mixed::model()));
    QWidget* focus = w.findChild<QWidget*>(control);
    focus->setFocus(Qt::TabFocusReason);
    if (downFirst)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    heard::HeardEvents heard;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                    key == Qt::Key_Z ? Qt::ControlModifier : Qt::NoModifier);
    QCoreApplication::processEvents();
    QTEST(heard.notices().join(u'\n'), "told");
    QCOMPARE(heard.aside(), 0);
    if (qobject_cast<QComboBox*>(focus))
        QCOMPARE(heard.textChanges(), 0);
}

void TestHeard::leavingATextBoxTellsNothingOfIt_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("new address") << "TextAddrNew";
    QTest::newRow("current address") << "TextAddrNow";
    QTest::newRow("delay for all") << "cbbFaultDelayTime";
    QTest::newRow("delay of input 2") << "ComboT2";
}

// Tab into a text box selects its text; Tab out clears the selection without telling it, which
// Orca would say as "Text unselected." at the next control. The selection is gone all the same.
void TestHeard::leavingATextBoxTellsNothingOfIt() {
    QFETCH(QString, control);
    RecordingSink messages;
    MainConfigWindow w(messages);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* box = w.findChild<QWidget*>(control);
    auto* text = qobject_cast<QLineEdit*>(box);
    if (!text)
        text = box->findChild<QLineEdit*>();
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(text->hasSelectedText());
    heard::HeardEvents heard;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!text->hasFocus());
    QVERIFY(!text->hasSelectedText());
    QCOMPARE(heard.about(text), QList<QAccessible::Event>());
    QCOMPARE(heard.focusEvents(), 1);
}

QTEST_MAIN(TestHeard)
#include "tst_heard.moc"
