// The main window used from the keyboard alone: where Tab goes, what the arrow keys and Space do
// in the option groups, and the menus' Alt keys.
#include "Contrast.h"
#include "FocusRing.h"
#include "InputPages.h"
#include "InputProperties.h"
#include "MainWindow.h"
#include "RecordingSink.h"
#include "Screen.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest>

using namespace orvex;

namespace {

// The window shown and active, as a user has it.
struct Window {
    RecordingSink messages;
    MainConfigWindow w{messages};

    Window() {
        w.show();
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("the window did not become active");
    }
    template <typename T = QWidget> T* find(const QString& path) const {
        return screen::control<T>(w, path);
    }
    void click(const char* button) const { find<QPushButton>(QLatin1String(button))->click(); }
};

// A focus stop as a test names it: "InputP3/OptNc" within an editor, else the control's name.
QString stopName(const QWidget* w) {
    if (!w)
        return QStringLiteral("(nothing)");
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const InputProperties*>(p))
            return p->objectName() + QLatin1Char('/') + w->objectName();
    return w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className())
                                     : w->objectName();
}

QString focused() {
    return stopName(QApplication::focusWidget());
}

// The stops that `count` presses of `key` pass through, from where focus is now.
QStringList walk(Qt::Key key, qsizetype count) {
    QStringList stops;
    for (qsizetype i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        stops << focused();
    }
    return stops;
}

// The whole Tab cycle of the window, starting after the tab row, for the selected options
// given: per input of the page on view, from `first` to `last`, the editor's stops, then its
// delay box.
QStringList cycleOf(const QString& points, const QString& flash, const QStringList& perInput,
                    int first = 1, int last = 16) {
    QStringList cycle;
    for (int n = first; n <= last; ++n) {
        for (const QString& e : perInput)
            cycle << QStringLiteral("InputP%1/%2").arg(n).arg(e);
        cycle << QStringLiteral("ComboT%1").arg(n);
    }
    cycle << points << QStringLiteral("chkAutoAck") << flash << QStringLiteral("TextAddrNow")
          << QStringLiteral("TextAddrNew") << QStringLiteral("Command1")
          << QStringLiteral("cbbFaultDelayTime") << QStringLiteral("TimeAllChange")
          << QStringLiteral("ChkRingback") << QStringLiteral("CheckRefault");
    for (const char* b : {"alarm_btn", "indicator_btn", "NO_btn", "NC_btn", "manual_btn",
                          "auto_btn", "Buzzer_btn", "Bell_btn", "bothnon_btn", "bothall_btn"})
        cycle << QLatin1String(b);
    cycle << QStringLiteral("SSTab1Tabs");
    return cycle;
}

// Pixels in the outer band of `area` (3 pixels wide) whose colour with focus on `w` contrasts
// at least 3:1 with their colour while focus is on `elsewhere`: what an eye sees change at the
// control's edge when it takes focus.
qsizetype ringPixels(QWidget* w, const QRect& area, QWidget* elsewhere) {
    // Not a Tab reason, which would send focus on from an option that is not selected.
    elsewhere->setFocus(Qt::OtherFocusReason);
    const QImage before = w->grab(area).toImage();
    w->setFocus(Qt::OtherFocusReason);
    const QImage after = w->grab(area).toImage();
    qsizetype changed = 0;
    const QRect inner = QRect(QPoint(0, 0), before.size()).adjusted(3, 3, -3, -3);
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (!inner.contains(x, y) &&
                contrastRatio(before.pixelColor(x, y), after.pixelColor(x, y)) >= kFocusContrast)
                ++changed;
    return changed;
}

QPalette darkPalette() {
    QPalette p;
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        p.setColor(role, QColor(0x35, 0x35, 0x35));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, QColor(0xF0, 0xF0, 0xF0));
    return p;
}

// The mnemonic letter of a caption, or nothing.
QString mnemonicOf(const QString& text) {
    return QKeySequence::mnemonic(text).toString();
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { useFocusRing(); } // as the program does
    void startsOnTheSelectedPointCount();
    void tabCycle_data();
    void tabCycle();
    void tabCycleOfAPageBuiltLater();
    void arrowKeysSelect_data();
    void arrowKeysSelect();
    void spaceOnTheSelectedOption_data();
    void spaceOnTheSelectedOption();
    void menuMnemonics_data();
    void menuMnemonics();
    void altRThenEnterReads_data();
    void altRThenEnterReads();
    void mnemonicsDoNotClash();
    void focusIndicatorContrast_data();
    void focusIndicatorContrast();
    void pageKeysKeepTheField_data();
    void pageKeysKeepTheField();
};

// The first stop is a control one can see, not the surface the controls stand on.
void TestKeyboard::startsOnTheSelectedPointCount() {
    Window t;
    QCOMPARE(focused(), QStringLiteral("OptNoInput16"));
}

void TestKeyboard::tabCycle_data() {
    QTest::addColumn<QStringList>("commands"); // clicked, in order, before tabbing
    QTest::addColumn<QStringList>("cycle");
    const QStringList everything{QStringLiteral("ChkIndicator"), QStringLiteral("OptNo"),
                                 QStringLiteral("OptManual"), QStringLiteral("OptBuzzer"),
                                 QStringLiteral("ChkBoth")};
    QTest::newRow("fresh") << QStringList{}
                           << cycleOf(QStringLiteral("OptNoInput16"),
                                      QStringLiteral("OptflashingRate250"), everything);
    QTest::newRow("other options selected")
        << QStringList{QStringLiteral("NC_btn"), QStringLiteral("auto_btn"),
                       QStringLiteral("Bell_btn"), QStringLiteral("OptNoInput56"),
                       QStringLiteral("OptflashingRate1000")}
        << cycleOf(QStringLiteral("OptNoInput56"), QStringLiteral("OptflashingRate1000"),
                   {QStringLiteral("ChkIndicator"), QStringLiteral("OptNc"),
                    QStringLiteral("OptAuto"), QStringLiteral("OptBell"),
                    QStringLiteral("ChkBoth")});
    // Disabled elements are no stops: an indicator input offers its role and contact only.
    QTest::newRow("indicator inputs")
        << QStringList{QStringLiteral("indicator_btn")}
        << cycleOf(QStringLiteral("OptNoInput16"), QStringLiteral("OptflashingRate250"),
                   {QStringLiteral("ChkIndicator"), QStringLiteral("OptNo")});
    QTest::newRow("both sounders")
        << QStringList{QStringLiteral("bothall_btn")}
        << cycleOf(QStringLiteral("OptNoInput16"), QStringLiteral("OptflashingRate250"),
                   {QStringLiteral("ChkIndicator"), QStringLiteral("OptNo"),
                    QStringLiteral("OptManual"), QStringLiteral("ChkBoth")});
}

// Every stop is one the user sees, each option group is entered on its selected option, and
// Shift+Tab goes back the same way.
void TestKeyboard::tabCycle() {
    QFETCH(QStringList, commands);
    QFETCH(QStringList, cycle);
    Window t;
    // Each option focused once first: Qt would otherwise send Tab to the option last focused.
    for (int n = 1; n <= 16; ++n)
        for (const char* e : {"OptNo", "OptManual", "OptBuzzer"})
            t.find(QStringLiteral("InputP%1/%2").arg(n).arg(QLatin1String(e)))
                ->setFocus(Qt::TabFocusReason);
    t.find(QStringLiteral("OptNoInput16"))->setFocus(Qt::TabFocusReason);
    t.find(QStringLiteral("OptflashingRate250"))->setFocus(Qt::TabFocusReason);
    for (const QString& c : commands)
        t.find<QAbstractButton>(c)->click();

    t.w.pages()->tabBar()->setFocus(Qt::TabFocusReason);
    QCOMPARE(walk(Qt::Key_Tab, cycle.size()), cycle);
    QStringList back(cycle.rbegin() + 1, cycle.rend());
    back << cycle.last();
    QCOMPARE(walk(Qt::Key_Backtab, cycle.size()), back);
}

// A page's inputs are built when it is first shown, after the window's other controls and after
// other pages': they still stand after the tab row and before the band above, as the first
// page's do.
void TestKeyboard::tabCycleOfAPageBuiltLater() {
    Window t;
    t.find<QAbstractButton>(QStringLiteral("OptNoInput64"))->click();
    for (const int page : {6, 2}) // page 7 built before page 3
        t.w.pages()->tabBar()->setCurrentIndex(page);
    for (int n = 25; n <= 32; ++n)
        for (const char* e : {"OptNo", "OptManual", "OptBuzzer"})
            t.find(QStringLiteral("InputP%1/%2").arg(n).arg(QLatin1String(e)))
                ->setFocus(Qt::TabFocusReason);
    t.find(QStringLiteral("OptflashingRate250"))->setFocus(Qt::TabFocusReason);
    t.w.pages()->tabBar()->setFocus(Qt::TabFocusReason);
    const QStringList cycle = cycleOf(
        QStringLiteral("OptNoInput64"), QStringLiteral("OptflashingRate250"),
        {QStringLiteral("ChkIndicator"), QStringLiteral("OptNo"), QStringLiteral("OptManual"),
         QStringLiteral("OptBuzzer"), QStringLiteral("ChkBoth")},
        25, 32);
    QCOMPARE(walk(Qt::Key_Tab, cycle.size()), cycle);
}

void TestKeyboard::arrowKeysSelect_data() {
    QTest::addColumn<QString>("start"); // selected and focused first
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("selected"); // and focused afterwards
    QTest::addColumn<QString>("shows");    // the setting, as the state has it

    QTest::newRow("contact: Down") << "InputP5/OptNo" << int(Qt::Key_Down) << "InputP5/OptNc"
                                   << "NC";
    QTest::newRow("contact: Down round the end")
        << "InputP5/OptNc" << int(Qt::Key_Down) << "InputP5/OptNo"
        << "NO";
    QTest::newRow("contact: Up round the start")
        << "InputP5/OptNo" << int(Qt::Key_Up) << "InputP5/OptNc"
        << "NC";
    // Qt's own arrows go by geometry, and the pairs stand in one column: Right did nothing.
    QTest::newRow("reset: Right") << "InputP12/OptManual" << int(Qt::Key_Right)
                                  << "InputP12/OptAuto"
                                  << "AUTO";
    QTest::newRow("sounder: Left") << "InputP1/OptBuzzer" << int(Qt::Key_Left) << "InputP1/OptBell"
                                   << "BELL";
    QTest::newRow("point count: Right at a row's end")
        << "OptNoInput32" << int(Qt::Key_Right) << "OptNoInput40"
        << "40";
    QTest::newRow("point count: Down round the end")
        << "OptNoInput64" << int(Qt::Key_Down) << "OptNoInput16"
        << "16";
    QTest::newRow("point count: Left") << "OptNoInput24" << int(Qt::Key_Left) << "OptNoInput16"
                                       << "16";
    QTest::newRow("flash: Up round the start")
        << "OptflashingRate125" << int(Qt::Key_Up) << "OptflashingRate1000"
        << "1000";
    QTest::newRow("flash: Down") << "OptflashingRate375" << int(Qt::Key_Down)
                                 << "OptflashingRate500"
                                 << "500";
}

namespace {

// What a group shows, read from the state the window draws.
QString settingOf(const MainConfigWindow& w, const QString& option) {
    if (option.startsWith(QLatin1String("OptNoInput")))
        return QString::number(countOf(w.state().pointCount()));
    if (option.startsWith(QLatin1String("OptflashingRate")))
        return QString::number(msOf(w.state().flashRate()));
    const InputProperties* e = w.findChild<InputProperties*>(option.section(u'/', 0, 0));
    const QString element = option.section(u'/', 1);
    if (element == QLatin1String("OptNo") || element == QLatin1String("OptNc"))
        return e->inputType();
    if (element == QLatin1String("OptManual") || element == QLatin1String("OptAuto"))
        return e->faultType();
    return e->outputType();
}

} // namespace

// An arrow key moves the selection through the group in order, round the ends, and the setting
// follows as it does a click.
void TestKeyboard::arrowKeysSelect() {
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, selected);
    Window t;
    t.w.pages()->showInput(64); // the page on view does not matter to the keys
    t.w.pages()->tabBar()->setCurrentIndex(0);
    auto* from = t.find<QRadioButton>(start);
    from->click();
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClick(from, Qt::Key(key));
    QCOMPARE(focused(), selected);
    QVERIFY(t.find<QRadioButton>(selected)->isChecked());
    QVERIFY(!from->isChecked());
    QTEST(settingOf(t.w, selected), "shows");
}

void TestKeyboard::spaceOnTheSelectedOption_data() {
    QTest::addColumn<QString>("before");  // focused first, then left
    QTest::addColumn<QString>("command"); // then clicked, which selects another option
    QTest::addColumn<QString>("from");    // where Tab or Shift+Tab is pressed
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("lands"); // the option selected by the command
    QTest::newRow("contact after NC(all)")
        << "InputP2/OptNo"
        << "NC_btn"
        << "InputP2/ChkIndicator" << int(Qt::Key_Tab) << "InputP2/OptNc";
    QTest::newRow("reset after Auto(all), backwards")
        << "InputP9/OptManual"
        << "auto_btn"
        << "InputP9/OptBuzzer" << int(Qt::Key_Backtab) << "InputP9/OptAuto";
    QTest::newRow("point count picked elsewhere")
        << "OptNoInput16"
        << "OptNoInput48"
        << "chkAutoAck" << int(Qt::Key_Backtab) << "OptNoInput48";
    QTest::newRow("flash rate picked elsewhere")
        << "OptflashingRate250"
        << "OptflashingRate625"
        << "chkAutoAck" << int(Qt::Key_Tab) << "OptflashingRate625";
}

// The option last focused is not where Tab goes when another one has been selected since; so
// Space, pressed where Tab lands, changes nothing.
void TestKeyboard::spaceOnTheSelectedOption() {
    QFETCH(QString, before);
    QFETCH(QString, command);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, lands);
    Window t;
    t.find(before)->setFocus(Qt::TabFocusReason);
    t.find<QAbstractButton>(command)->click();
    t.find(from)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(focused(), lands);
    const ConfigModel shown = t.w.currentModel();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(t.w.currentModel(), shown);
    QVERIFY(t.find<QRadioButton>(lands)->isChecked());
}

void TestKeyboard::menuMnemonics_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");   // the menu that opens, if any
    QTest::addColumn<QString>("action"); // the command that runs, if any
    QTest::newRow("Alt+F opens File") << int(Qt::Key_F) << "mnuFile"
                                      << "";
    QTest::newRow("Alt+R opens Read/WriteConfig") << int(Qt::Key_R) << "mnuReadWrite"
                                                  << "";
    QTest::newRow("Alt+C runs Communication Setting") << int(Qt::Key_C) << ""
                                                      << "mnuComSetting";
}

void TestKeyboard::menuMnemonics() {
    QFETCH(int, key);
    QFETCH(QString, menu);
    QFETCH(QString, action);
    Window t;
    QSignalSpy triggered(t.w.setupAction(), &QAction::triggered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    if (!menu.isEmpty()) {
        auto* opened = t.w.findChild<QMenu*>(menu);
        QVERIFY(opened);
        QTRY_VERIFY(opened->isVisible());
        QTest::keyClick(opened, Qt::Key_Escape);
        QTRY_VERIFY(!opened->isVisible());
    }
    QCOMPARE(triggered.count(), action == QLatin1String("mnuComSetting") ? 1 : 0);
}

void TestKeyboard::altRThenEnterReads_data() {
    QTest::addColumn<bool>("settled"); // the menu has shown before Enter comes
    QTest::newRow("Enter at once") << false;
    QTest::newRow("Enter once the menu shows") << true;
}

// Read/WriteConfig keeps its entries in their order, but opens with the read highlighted: Alt+R
// then Enter reads, however fast the Enter comes, and writes nothing. Up reaches the write.
void TestKeyboard::altRThenEnterReads() {
    QFETCH(bool, settled);
    Window t;
    auto* menu = t.w.findChild<QMenu*>(QStringLiteral("mnuReadWrite"));
    QVERIFY(menu);
    QCOMPARE(menu->actions().mid(0, 2), (QList<QAction*>{t.w.writeAction(), t.w.readAction()}));
    QSignalSpy read(t.w.readAction(), &QAction::triggered);
    QSignalSpy written(t.w.writeAction(), &QAction::triggered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    if (settled) {
        QTRY_COMPARE(menu->activeAction(), t.w.readAction());
        QTest::keyClick(menu, Qt::Key_Up);
        QCOMPARE(menu->activeAction(), t.w.writeAction());
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), t.w.readAction());
    }
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE(read.count(), 1);
    QCOMPARE(written.count(), 0);
}

// Within the bar and within each menu every letter opens one thing only.
void TestKeyboard::mnemonicsDoNotClash() {
    Window t;
    const auto letters = [](const QList<QAction*>& actions) {
        QStringList found;
        qsizetype separators = 0;
        for (const QAction* a : actions) {
            if (a->isSeparator()) {
                ++separators;
                continue;
            }
            const QString m = mnemonicOf(a->text());
            if (m.isEmpty())
                qWarning("%s has no mnemonic", qPrintable(a->text()));
            else if (found.contains(m))
                qWarning("%s repeats %s", qPrintable(a->text()), qPrintable(m));
            else
                found << m;
        }
        return found.size() + separators == actions.size();
    };
    QVERIFY(letters(t.w.menuBar()->actions()));
    for (const QAction* top : t.w.menuBar()->actions())
        if (top->menu())
            QVERIFY2(letters(top->menu()->actions()), qPrintable(top->text()));
}

void TestKeyboard::focusIndicatorContrast_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("elsewhere"); // where focus is before
    QTest::addColumn<bool>("dark");         // under a dark application palette
    QTest::newRow("selected option, on the highlight") << "InputP3/OptNo"
                                                       << "InputP3/ChkIndicator" << false;
    QTest::newRow("other option, on the button face") << "InputP3/OptNc"
                                                      << "InputP3/ChkIndicator" << false;
    QTest::newRow("point count option") << "OptNoInput16"
                                        << "chkAutoAck" << false;
    QTest::newRow("check box") << "InputP3/ChkBoth"
                               << "InputP3/OptBuzzer" << false;
    QTest::newRow("delay list") << "ComboT3"
                                << "InputP3/ChkBoth" << false;
    QTest::newRow("list of the band") << "cbbFaultDelayTime"
                                      << "TimeAllChange" << false;
    QTest::newRow("address box") << "TextAddrNew"
                                 << "TextAddrNow" << false;
    QTest::newRow("group button") << "NO_btn"
                                  << "alarm_btn" << false;
    QTest::newRow("tab row") << "SSTab1Tabs"
                             << "bothall_btn" << false;
    // The highlight stays light grey on a dark face: one colour cannot suit both.
    QTest::newRow("dark: selected option") << "InputP3/OptNo"
                                           << "InputP3/ChkIndicator" << true;
    QTest::newRow("dark: other option") << "InputP3/OptNc"
                                        << "InputP3/ChkIndicator" << true;
    QTest::newRow("dark: delay list") << "ComboT3"
                                      << "InputP3/ChkBoth" << true;
    QTest::newRow("dark: group button") << "NO_btn"
                                        << "alarm_btn" << true;
}

// Taking focus changes a line round the control, as long as its edge, to a colour that
// contrasts 3:1 or more with what was there: on the highlight, the button face and a list's
// field alike. On the tab row, that control is the tab on view.
void TestKeyboard::focusIndicatorContrast() {
    QFETCH(QString, control);
    QFETCH(QString, elsewhere);
    QFETCH(bool, dark);
    const QPalette standard = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(standard); });
    if (dark)
        QApplication::setPalette(darkPalette());
    Window t;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // styles show focus once Tab is used
    QWidget* w = t.find(control);
    QRect area = w->rect();
    if (auto* tabs = qobject_cast<QTabBar*>(w))
        area = tabs->tabRect(tabs->currentIndex());
    const qsizetype line = 2 * (area.width() + area.height()) - 4;
    const qsizetype ring = ringPixels(w, area, t.find(elsewhere));
    QVERIFY2(ring >= line, qPrintable(QStringLiteral("%1 pixels of %2 change enough (%3x%4)")
                                          .arg(ring)
                                          .arg(line)
                                          .arg(area.width())
                                          .arg(area.height())));
}

void TestKeyboard::pageKeysKeepTheField_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    const int down = Qt::Key_PageDown, up = Qt::Key_PageUp;
    QTest::newRow("an option, to the next page") << "InputP1/OptNc" << down << "InputP17/OptNc";
    QTest::newRow("back from page 2") << "InputP18/OptNc" << up << "InputP2/OptNc";
    QTest::newRow("a box, the second column") << "InputP12/ChkBoth" << down << "InputP20/ChkBoth";
    QTest::newRow("a delay list") << "ComboT19" << up << "ComboT3";
    // Input 33 is NO: the pair's selected option, where Tab would land.
    QTest::newRow("an option not selected there") << "InputP25/OptNc" << down << "InputP33/OptNo";
    QTest::newRow("the rows' scroll bar") << "VScroll1@2" << down << "VScroll1@3";
}

// Ctrl+PgDn and Ctrl+PgUp turn the page with focus on the same field of the input in the same
// row, in one move: what a screen reader is told is that field, not the top of the window.
void TestKeyboard::pageKeysKeepTheField() {
    QFETCH(QString, from);
    QFETCH(int, key);
    Window t;
    t.w.state().selectPointCount(PointCount::P64);
    for (int n = 1; n <= 32; ++n)
        t.w.state().setInput(n, Attribute::InputType, InputEditor::Choice::Second); // NC
    const auto at = [&t](const QString& name) -> QWidget* {
        if (name.contains(QLatin1Char('@'))) {
            const int page = name.section(QLatin1Char('@'), 1).toInt() - 1;
            return t.w.pages()->scrollBar(page);
        }
        return t.find(name);
    };
    QWidget* start = at(from);
    t.w.pages()->showInput(from.startsWith(QLatin1String("VScroll"))
                               ? 17
                               : from.section(QLatin1Char('/'), 0, 0)
                                     .remove(QLatin1String("InputP"))
                                     .remove(QLatin1String("ComboT"))
                                     .toInt());
    start->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);
    int changes = 0;
    const auto counting =
        connect(qApp, &QApplication::focusChanged, this, [&changes] { ++changes; });
    QTest::keyClick(start, Qt::Key(key), Qt::ControlModifier);
    disconnect(counting);
    QFETCH(QString, to);
    QCOMPARE(QApplication::focusWidget(), at(to));
    QCOMPARE(changes, 1);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
