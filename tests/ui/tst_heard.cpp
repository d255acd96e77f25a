// What a screen reader is sent, through Qt's accessibility bridge on a bus of its own: a command
// that redraws many inputs sends a notice of what it did, and little else besides the focused
// control, so that the reader is free to speak it at once.
#include "EditHistory.h"
#include "Encoding.h"
#include "HeardEvents.h"
#include "MainWindow.h"
#include "RecordingSink.h"
#include "Screen.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

using namespace orvex;

namespace {

ConfigModel mixed() {
    ConfigModel m;
    m.global.pointCount = PointCount::P64;
    for (std::size_t i = 0; i < m.inputs.size(); i += 3) {
        m.inputs[i].contact = Contact::Nc;
        m.inputs[i].reset = ResetMode::Auto;
        m.inputs[i].sounder = Sounder::Bell;
    }
    return m;
}

ReadImage readImageOf(const ConfigModel& m) {
    const ConfigImage img = std::get<ConfigImage>(EncodeConfiguration(m));
    ReadImage read{};
    std::copy(img.begin(), img.end(), read.begin());
    return read;
}

} // namespace

class TestHeard : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void commandsSendTheirNoticeAlone_data();
    void commandsSendTheirNoticeAlone();
};

void TestHeard::initTestCase() {
    // The bridge starts once it has found the accessibility bus.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void TestHeard::commandsSendTheirNoticeAlone_data() {
    QTest::addColumn<QString>("button"); // pressed with Space; empty: undo with Ctrl+Z
    QTest::addColumn<QString>("told");
    QTest::newRow("Alarm(all)") << "alarm_btn"
                                << "Every input made an alarm input: no input changed";
    QTest::newRow("Indicator(all)")
        << "indicator_btn"
        << "Every input made an indicator input: 64 changed; also reset set to Manual on 22 "
           "inputs, sounder set to Buzzer on 22 inputs";
    QTest::newRow("Both(all)")
        << "bothall_btn"
        << "Both ticked on every input: 64 changed; also sounder set to Buzzer on 22 inputs";
    QTest::newRow("NC(all)") << "NC_btn"
                             << "Every input's contact set to NC: 42 changed";
    QTest::newRow("ChangeAll") << "TimeAllChange"
                               << "Every input's delay set to 0 seconds: no input changed";
    QTest::newRow("undo of the read") << ""
                                      << "Undone: Read";
}

// Each command is told as one notice, and the reader is sent next to nothing about the controls
// it redrew: before this, Both(all) sent an event for each of 48 boxes and options.
void TestHeard::commandsSendTheirNoticeAlone() {
    QFETCH(QString, button);
    RecordingSink messages;
    MainConfigWindow w(messages);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.DecodeConfiguration(1, readImageOf(mixed()));
    QWidget* focus = button.isEmpty() ? w.findChild<QWidget*>(QStringLiteral("NC_btn"))
                                      : w.findChild<QWidget*>(button);
    focus->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    heard::HeardEvents heard;
    if (button.isEmpty())
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    else
        QTest::keyClick(focus, Qt::Key_Space);
    QCoreApplication::processEvents();
    QTEST(heard.notices().join(u'\n'), "told");
    QCOMPARE(heard.aside(), 0);
}

QTEST_MAIN(TestHeard)
#include "tst_heard.moc"
