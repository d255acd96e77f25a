// What a screen reader can tell apart: every control of the window and of the Setup dialog, as
// QAccessible publishes it, has a name of its own. A list is named by the labels it is labelled
// by, as Linux screen readers name it (its own accessible name there is its value).
#include "EditableList.h"
#include "Encoding.h"
#include "InputPages.h"
#include "InputProperties.h"
#include "MainWindow.h"
#include "PortSettings.h"
#include "RecordingSink.h"
#include "Screen.h"
#include "SetupDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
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

// A read that leaves options selected that differ from a fresh start's, on every page.
ReadImage readImageOf(const ConfigModel& m) {
    const ConfigImage img = std::get<ConfigImage>(EncodeConfiguration(m));
    ReadImage read{};
    std::copy(img.begin(), img.end(), read.begin());
    return read;
}

ConfigModel mixed() {
    ConfigModel m;
    m.global.pointCount = PointCount::P64;
    m.global.flashRate = FlashRate::Ms750;
    for (std::size_t i = 0; i < m.inputs.size(); i += 3) {
        m.inputs[i].contact = Contact::Nc;
        m.inputs[i].reset = ResetMode::Auto;
        m.inputs[i].sounder = Sounder::Bell;
    }
    return m;
}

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
    void groupCommandsSayWhatTheyDid();
    void delayListsKeepTheirNameWhenTyped();
    void tabTellsOnlyTheOptionSelected_data();
    void tabTellsOnlyTheOptionSelected();

  private:
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<PortSettings> settings_;
};

// A group command says what it does, and once pressed, what it did; moving on, it says what it
// does again.
void TestAccessible::groupCommandsSayWhatTheyDid() {
    RecordingSink messages;
    MainConfigWindow w(messages);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* nc = w.findChild<QPushButton*>(QStringLiteral("NC_btn"));
    QCOMPARE(nc->accessibleDescription(), QStringLiteral("Sets every input to NC"));
    nc->setFocus(Qt::TabFocusReason);
    QTest::keyClick(nc, Qt::Key_Space);
    QCOMPARE(w.editor(64)->inputType(), QStringLiteral("NC"));
    QCOMPARE(nc->accessibleDescription(),
             QStringLiteral("Sets every input to NC. Done for all 64 inputs."));
    QTest::keyClick(nc, Qt::Key_Tab);
    QCOMPARE(nc->accessibleDescription(), QStringLiteral("Sets every input to NC"));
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
        w.DecodeConfiguration(1, readImageOf(mixed()));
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
    screen::needInputOf(w, control);
    QWidget* target = &w;
    for (const QString& part : control.split(u'/')) {
        target = target->findChild<QWidget*>(part);
        QVERIFY2(target, qPrintable(part));
    }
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
