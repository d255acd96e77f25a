// What a screen reader can tell apart: every control of the window and of the Setup dialog, as
// QAccessible publishes it, has a name of its own. A list is named by the labels it is labelled
// by, as Linux screen readers name it (its own accessible name there is its value).
#include "ConfigFile.h"
#include "EditHistory.h"
#include "EditableList.h"
#include "Encoding.h"
#include "FileCommands.h"
#include "InputPages.h"
#include "InputProperties.h"
#include "MainWindow.h"
#include "MixedRead.h"
#include "Notices.h"
#include "PortSettings.h"
#include "RecordingSink.h"
#include "Screen.h"
#include "SetupDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvex;

namespace {

// Roles a user acts on, which a screen reader announces by name.
bool needsName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::ScrollBar:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
        return true;
    default:
        return false;
    }
}

// The name a Linux screen reader announces: a list's labels' names, else its own.
QString spokenName(QAccessibleInterface* iface) {
    if (iface->role() != QAccessible::ComboBox)
        return iface->text(QAccessible::Name);
    QStringList labels;
    for (const auto& [label, relation] : iface->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    return labels.join(u' ');
}

QString describe(QAccessibleInterface* iface) {
    const QObject* o = iface->object();
    return o && !o->objectName().isEmpty()
               ? QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName()
               : QStringLiteral("role %1").arg(int(iface->role()));
}

// Every control below iface by its spoken name. A list's parts (its line edit and popup) are
// the list, read as one.
void collect(QAccessibleInterface* iface, QMap<QString, QStringList>& byName) {
    if (needsName(iface->role()))
        byName[spokenName(iface).trimmed()] << describe(iface);
    if (iface->role() == QAccessible::ComboBox)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i))
            collect(child, byName);
}

QMap<QString, QStringList> controlsByName(QWidget& root) {
    QMap<QString, QStringList> byName;
    collect(QAccessible::queryAccessibleInterface(&root), byName);
    return byName;
}

// "name: control, control" for every name that is empty or shared.
QStringList faults(const QMap<QString, QStringList>& byName) {
    QStringList out;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        if (it.key().isEmpty() || it.value().size() > 1)
            out << u'"' + it.key() + QStringLiteral("\": ") + it.value().join(QStringLiteral(", "));
    return out;
}

// Qt tells a screen reader of each focus change as it makes it (QWidget::setFocus sends the
// accessibility focus event), so the changes a Tab makes are what Orca is told, in order.
struct FocusChange {
    QPointer<QWidget> to;
};

} // namespace

class TestAccessible : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void everyWindowControlHasANameOfItsOwn();
    void everySetupControlHasANameOfItsOwn();
    void namesSaySomething_data();
    void namesSaySomething();
    void setupDescriptionIsPlainText();
    void groupCommandsSayWhatTheyDo();
    void commandsAreToldOnce_data();
    void commandsAreToldOnce();
    void pageTurnsAreNamed_data();
    void pageTurnsAreNamed();
    void focusFollowsTheSelection_data();
    void focusFollowsTheSelection();
    void focusComesBackAfterADialog_data();
    void focusComesBackAfterADialog();
    void delayListsKeepTheirNameWhenTyped();
    void tabTellsOnlyTheOptionSelected_data();
    void tabTellsOnlyTheOptionSelected();

  private:
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<PortSettings> settings_;
};

namespace {

// The window shown and active, as a user has it.
struct ActiveWindow {
    RecordingSink messages;
    MainConfigWindow w{messages};
    ActiveWindow() {
        w.show();
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("the window did not become active");
    }
    QWidget* control(const QString& name) { return screen::control<QWidget>(w, name); }
    // The notices shown, each as the reader is told of it.
    QStringList notices;
    void listen() {
        QObject::connect(&w.notices(), &Notices::said, &w.notices(),
                         [this](const QString& text) { notices << text; });
    }
};

// One step of a user's: a key on a control.
struct Step {
    QString control;
    int key;
    Qt::KeyboardModifiers modifiers;
};

} // namespace
Q_DECLARE_METATYPE(Step)
namespace {

// What a screen reader names the control with focus by.
QString focusName() {
    QWidget* focused = QApplication::focusWidget();
    return focused ? spokenName(QAccessible::queryAccessibleInterface(focused))
                   : QStringLiteral("nothing");
}

void press(ActiveWindow& t, const Step& step) {
    t.control(step.control)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(step.key), step.modifiers);
}

} // namespace

// A group command says what it does before it is pressed.
void TestAccessible::groupCommandsSayWhatTheyDo() {
    ActiveWindow t;
    auto* nc = t.w.findChild<QPushButton*>(QStringLiteral("NC_btn"));
    QCOMPARE(nc->accessibleDescription(), QStringLiteral("Sets every input to NC"));
    nc->click();
    QCOMPARE(nc->accessibleDescription(), QStringLiteral("Sets every input to NC"));
}

void TestAccessible::commandsAreToldOnce_data() {
    QTest::addColumn<bool>("afterRead"); // a read of mixed::model() first
    QTest::addColumn<QList<Step>>("before");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("told");
    const Step space{QStringLiteral("NC_btn"), Qt::Key_Space, {}};
    const auto on = [](const char* control, int key = Qt::Key_Space, Qt::KeyboardModifiers m = {}) {
        return Step{QLatin1String(control), key, m};
    };
    const Step undo = on("NC_btn", Qt::Key_Z, Qt::ControlModifier);
    QTest::newRow("NC(all)") << false << QList<Step>{} << space
                             << "Every input's contact set to NC: 64 changed";
    QTest::newRow("NC(all) twice") << false << QList<Step>{space} << space
                                   << "Every input's contact set to NC: no input changed";
    QTest::newRow("Both(all) after a read")
        << true << QList<Step>{} << on("bothall_btn")
        << "Both ticked on every input: 64 changed; also sounder set to Buzzer on 22 inputs";
    QTest::newRow("Indicator(all) after a read")
        << true << QList<Step>{} << on("indicator_btn")
        << "Every input made an indicator input: 64 changed; also reset set to Manual on 22 "
           "inputs, sounder set to Buzzer on 22 inputs";
    QTest::newRow("ChangeAll") << false << QList<Step>{on("cbbFaultDelayTime", Qt::Key_Down)}
                               << on("TimeAllChange")
                               << "Every input's delay set to 0.2 seconds: 64 changed";
    QTest::newRow("undo") << false << QList<Step>{space} << undo << "Undone: NC(all)";
    QTest::newRow("redo") << false << QList<Step>{space, undo}
                          << on("NC_btn", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)
                          << "Redone: NC(all)";
    QTest::newRow("undo in a delay list") << false << QList<Step>{on("ComboT3", Qt::Key_Down)}
                                          << on("ComboT3", Qt::Key_Z, Qt::ControlModifier)
                                          << "Undone: INPUT 3 delay: 0 s \u2192 0.2 s";
    QTest::newRow("Both on one input") << true << QList<Step>{} << on("InputP1/ChkBoth")
                                       << "sounder set to Buzzer, sounder disabled";
    QTest::newRow("Indicator on one input")
        << true << QList<Step>{} << on("InputP1/ChkIndicator")
        << "reset set to Manual, sounder set to Buzzer, reset disabled, sounder disabled, Both "
           "disabled";
}

// What a command did where focus does not show it is told once, as a notice, after the key.
void TestAccessible::commandsAreToldOnce() {
    QFETCH(bool, afterRead);
    QFETCH(QList<Step>, before);
    QFETCH(Step, step);
    ActiveWindow t;
    if (afterRead)
        t.w.DecodeConfiguration(1, mixed::readImageOf(mixed::model()));
    for (const Step& b : before)
        press(t, b);
    QCoreApplication::processEvents();
    t.listen();
    press(t, step);
    QCOMPARE(t.notices, QStringList()); // a notice waits for the command's own events
    QCoreApplication::processEvents();
    QTEST(t.notices.join(u'\n'), "told");
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(&t.w.notices());
    QCOMPARE(notice->role(), QAccessible::Notification);
    QCOMPARE(notice->text(QAccessible::Name), t.notices.value(0));
    QVERIFY(t.w.notices().isVisible());
    QCOMPARE(t.w.notices().focusPolicy(), Qt::NoFocus);
}

void TestAccessible::pageTurnsAreNamed_data() {
    QTest::addColumn<QString>("control"); // where focus is
    QTest::addColumn<int>("step");        // Ctrl+PgDn (1) or Ctrl+PgUp (-1)
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("focused"); // the name of what has focus then
    QTest::newRow("from Use Auto Ack.")
        << "chkAutoAck" << 1 << QStringList{QStringLiteral("Page INPUT 17-24")} << "Use Auto Ack.";
    QTest::newRow("from the current address, back round the end")
        << "TextAddrNow" << -1 << QStringList{QStringLiteral("Page INPUT 57-64")}
        << "Current address";
    // Focus that moves to the page turned to tells it by the input it lands on.
    QTest::newRow("from a field") << "InputP1/OptNc" << 1 << QStringList{} << "INPUT 17 contact NO";
}

// The page turned to is named whatever has focus: by the control focus moves to, else by a
// notice.
void TestAccessible::pageTurnsAreNamed() {
    QFETCH(QString, control);
    QFETCH(int, step);
    ActiveWindow t;
    t.w.DecodeConfiguration(1, mixed::readImageOf(mixed::model())); // 64 points: every page enabled
    t.control(control)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    t.listen();
    QTest::keyClick(QApplication::focusWidget(), step > 0 ? Qt::Key_PageDown : Qt::Key_PageUp,
                    Qt::ControlModifier);
    QCoreApplication::processEvents();
    QTEST(t.notices, "told");
    QTEST(focusName(), "focused");
}

void TestAccessible::focusFollowsTheSelection_data() {
    QTest::addColumn<QString>("control"); // where focus is: the option selected at first
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("focused"); // the option selected after it, which has focus
    QTest::newRow("a read") << "OptNoInput16"
                            << "read"
                            << "64 points";
    QTest::newRow("a read under a box") << "OptNoInput16"
                                        << "read under a box"
                                        << "64 points";
    QTest::newRow("an Open") << "OptNoInput16"
                             << "open"
                             << "64 points";
    QTest::newRow("a group command") << "InputP4/OptNo"
                                     << "NC(all)"
                                     << "INPUT 4 contact NC";
    QTest::newRow("an undo") << "InputP4/OptNc"
                             << "undo"
                             << "INPUT 4 contact NO";
}

// Focus on an option whose group's selection a change moves goes to the option selected, in one
// move, and that option is the group's Tab stop: Tab away and back lands on it.
void TestAccessible::focusFollowsTheSelection() {
    QFETCH(QString, control);
    QFETCH(QString, change);
    ActiveWindow t;
    if (change == QLatin1String("undo"))
        t.w.findChild<QPushButton*>(QStringLiteral("NC_btn"))->click();
    t.control(control)->setFocus(Qt::TabFocusReason);
    QVERIFY(t.control(control)->hasFocus());
    int moves = 0; // focus changes, each of which a screen reader tells
    connect(qApp, &QApplication::focusChanged, &t.w, [&moves] { ++moves; });
    QTemporaryDir dir;
    if (change == QLatin1String("read")) {
        t.w.DecodeConfiguration(1, mixed::readImageOf(mixed::model()));
    } else if (change == QLatin1String("read under a box")) {
        QDialog box(&t.w);
        box.setModal(true);
        box.show();
        QApplication::setActiveWindow(&box);
        t.w.DecodeConfiguration(1, mixed::readImageOf(mixed::model()));
        box.close();
        QApplication::setActiveWindow(&t.w);
    } else if (change == QLatin1String("open")) {
        files::ConfigFile file;
        file.model = mixed::model();
        const QString path = dir.filePath(QStringLiteral("mixed.json"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(files::toJson(file));
        out.close();
        QVERIFY(t.w.files().openFile(path));
    } else if (change == QLatin1String("NC(all)")) {
        t.w.findChild<QPushButton*>(QStringLiteral("NC_btn"))->click();
    } else {
        t.w.history().stack().undo();
    }
    QCoreApplication::processEvents();
    QTEST(focusName(), "focused");
    if (change != QLatin1String("read under a box")) // the box takes focus and gives it back
        QCOMPARE(moves, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTEST(focusName(), "focused");
}

void TestAccessible::focusComesBackAfterADialog_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("control");   // where focus is when the dialog opens
    QTest::addColumn<QString>("meanwhile"); // what the program gives focus to while it is open
    QTest::addColumn<QString>("focused");
    QTest::newRow("a file dialog, from the new address") << "file"
                                                         << "TextAddrNew"
                                                         << ""
                                                         << "New address";
    QTest::newRow("a message box, from an option of input 5") << "message"
                                                              << "InputP5/OptNc"
                                                              << ""
                                                              << "INPUT 5 contact NC";
    QTest::newRow("a dialog of the program's, from Use Auto Ack.") << "dialog"
                                                                   << "chkAutoAck"
                                                                   << ""
                                                                   << "Use Auto Ack.";
    QTest::newRow("a message box, then the list the program points at") << "message"
                                                                        << "NC_btn"
                                                                        << "ComboT2"
                                                                        << "INPUT 2 delay, seconds";
}

// The window manager may leave no window active once a dialog closes; the window takes
// activation back, with focus where it was or where the program put it meanwhile.
void TestAccessible::focusComesBackAfterADialog() {
    QFETCH(QString, dialog);
    QFETCH(QString, control);
    QFETCH(QString, meanwhile);
    ActiveWindow t;
    t.control(control)->setFocus(Qt::TabFocusReason);
    std::unique_ptr<QDialog> d;
    if (dialog == QLatin1String("file")) {
        auto* files = new QFileDialog(&t.w);
        files->setOption(QFileDialog::DontUseNativeDialog);
        d.reset(files);
    } else if (dialog == QLatin1String("message")) {
        d = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("ORVEX-01"),
                                          QStringLiteral("UPLOAD COMPLETED."), QMessageBox::Ok,
                                          &t.w);
    } else {
        d = std::make_unique<QDialog>(&t.w);
    }
    d->open(); // window-modal, without a loop of its own
    QApplication::setActiveWindow(d.get());
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    if (!meanwhile.isEmpty())
        t.control(meanwhile)->setFocus(Qt::OtherFocusReason);
    d->close();
    QApplication::setActiveWindow(nullptr);
    QTRY_COMPARE(QApplication::activeWindow(), &t.w);
    QTEST(focusName(), "focused");
}

// The text field inside a delay list, where typing and the arrow keys go, has the list's name.
void TestAccessible::delayListsKeepTheirNameWhenTyped() {
    RecordingSink messages;
    MainConfigWindow w(messages);
    QCOMPARE(w.delayBox(7)->lineEdit()->accessibleName(), QStringLiteral("INPUT 7 delay, seconds"));
}

void TestAccessible::tabTellsOnlyTheOptionSelected_data() {
    QTest::addColumn<QString>("before"); // what changes the selections before the walk
    QTest::newRow("after a read") << "read";
    QTest::newRow("after a group command") << "NC(all)";
    QTest::newRow("on the first visit") << "";
}

// Every Tab stop of the window, visited by Tab as Orca's user did: each Tab moves focus once, so
// a screen reader is told of one control, and an option it lands on is the selected one.
void TestAccessible::tabTellsOnlyTheOptionSelected() {
    QFETCH(QString, before);
    RecordingSink messages;
    MainConfigWindow w(messages);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    if (before == QLatin1String("read"))
        w.DecodeConfiguration(1, mixed::readImageOf(mixed::model()));
    else if (!before.isEmpty())
        w.findChild<QPushButton*>(QStringLiteral("NC_btn"))->click();
    else
        w.state().selectPointCount(PointCount::P64);
    QList<FocusChange> changes;
    connect(qApp, &QApplication::focusChanged, this,
            [&changes](QWidget*, QWidget* now) { changes << FocusChange{now}; });
    w.findChild<QLineEdit*>(QStringLiteral("TextAddrNew"))->setFocus(Qt::OtherFocusReason);
    QStringList wrong;
    QSet<const QRadioButton*> options;
    for (int page = 0; page < 7; ++page) {
        for (int stop = 0; stop < 150; ++stop) {
            changes.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            const QString at = focused ? focused->accessibleName() : QStringLiteral("nothing");
            if (changes.size() != 1)
                wrong << QStringLiteral("%1: %2 focus changes").arg(at).arg(changes.size());
            if (const auto* option = qobject_cast<QRadioButton*>(focused)) {
                options << option;
                if (!option->isChecked())
                    wrong << at + QStringLiteral(": not the selected option");
            }
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    }
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The walk went through the three pairs of every input in use and the two groups above.
    QCOMPARE(options.size(), countOf(w.state().pointCount()) * 3 + 2);
    QCOMPARE(wrong.mid(0, 5).join(QLatin1Char('\n')), QString());
}

void TestAccessible::init() {
    home_ = std::make_unique<QTemporaryDir>();
    store_ = std::make_unique<QSettings>(home_->filePath(QStringLiteral("s.conf")),
                                         QSettings::IniFormat);
    settings_ = std::make_unique<PortSettings>(*store_);
}

void TestAccessible::everyWindowControlHasANameOfItsOwn() {
    RecordingSink messages;
    MainConfigWindow w(messages);
    w.show();
    // At start, with the first page's inputs alone built.
    const auto atStart = controlsByName(w);
    for (const char* reached : {"INPUT 16 delay, seconds", "INPUT 9 sounder Both",
                                "INPUT 57-64 rows", "Exit", "ReadConfig."})
        QVERIFY2(atStart.contains(QLatin1String(reached)), reached);
    QCOMPARE(faults(atStart), QStringList());
    // Once every page's inputs are built, the walk reaches the hidden pages too.
    screen::needEveryInput(w);
    const auto byName = controlsByName(w);
    for (const char* reached : {"INPUT 64 delay, seconds", "INPUT 57 sounder Both",
                                "INPUT 57-64 rows", "Exit", "ReadConfig."})
        QVERIFY2(byName.contains(QLatin1String(reached)), reached);
    QCOMPARE(faults(byName), QStringList());
}

void TestAccessible::everySetupControlHasANameOfItsOwn() {
    RecordingSink messages;
    SetupDialog d(messages, *settings_);
    d.show();
    const auto byName = controlsByName(d);
    QVERIFY(byName.contains(QStringLiteral("Cancel")));
    QCOMPARE(faults(byName), QStringList());
}

void TestAccessible::namesSaySomething_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("option of input 5") << "InputP5/OptNc"
                                       << "INPUT 5 contact NC";
    QTest::newRow("option of input 64") << "InputP64/OptBuzzer"
                                        << "INPUT 64 sounder Buzzer";
    QTest::newRow("box of input 17") << "InputP17/ChkBoth"
                                     << "INPUT 17 sounder Both";
    QTest::newRow("indicator of input 9") << "InputP9/ChkIndicator"
                                          << "INPUT 9 indicator";
    QTest::newRow("delay of input 5") << "ComboT5"
                                      << "INPUT 5 delay, seconds";
    QTest::newRow("delay of input 57") << "ComboT57"
                                       << "INPUT 57 delay, seconds";
    QTest::newRow("current address") << "TextAddrNow"
                                     << "Current address";
    QTest::newRow("new address") << "TextAddrNew"
                                 << "New address";
    QTest::newRow("auto-acknowledge") << "cbbAutoAckTime"
                                      << "Auto-acknowledge seconds Auto Ack. Setting";
    QTest::newRow("ringback") << "ComboRingback"
                              << "Ringback minutes Ringback";
    QTest::newRow("all delays") << "cbbFaultDelayTime"
                                << "Delay for all inputs, seconds Input Delay";
    QTest::newRow("point count") << "OptNoInput24"
                                 << "24 points";
}

// The right number in the right place: a name that is unique but names another input is caught.
void TestAccessible::namesSaySomething() {
    QFETCH(QString, control);
    RecordingSink messages;
    MainConfigWindow w(messages);
    QWidget* target = screen::control<QWidget>(w, control);
    QTEST(spokenName(QAccessible::queryAccessibleInterface(target)), "name");
}

void TestAccessible::setupDescriptionIsPlainText() {
    RecordingSink messages;
    SetupDialog d(messages, *settings_);
    auto* port = d.findChild<QComboBox*>(QStringLiteral("Combo3"));
    const QString description =
        QAccessible::queryAccessibleInterface(port)->text(QAccessible::Description);
    // Nothing is stored, so the entry shown is Com1.
    QVERIFY2(description.startsWith(QStringLiteral("Opens ") + settings_->devicePathForPort(1)),
             qPrintable(description));
    QVERIFY2(!description.contains(u'<'), qPrintable(description));
}

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
