// Find Panel from the window, against two panel simulators and a silent line on
// pseudo-terminals, in real time.
#include "FindPanelDialog.h"
#include "MainWindow.h"
#include "PanelSim.h"
#include "PortSettings.h"
#include "Program.h"
#include "Pty.h"
#include "RecordingSink.h"
#include "ScriptedDialogs.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace orvex;
using test::Sim;

namespace {

// The program with its store in a folder of its own, its questions scripted, and two panels
// and a silent line to find: "first" the demonstration at address 7, "second" a fresh one at 3.
struct Site {
    QTemporaryDir dir;
    QSettings store{dir.filePath(QStringLiteral("ORVEX-01.conf")), QSettings::IniFormat};
    RecordingSink messages;
    ScriptedDialogs dialogs;
    Program program{store, messages};
    QString first = dir.filePath(QStringLiteral("first"));
    QString second = dir.filePath(QStringLiteral("second"));
    Sim a{first, {QStringLiteral("--demo"), QStringLiteral("--address"), QStringLiteral("7")}};
    Sim b{second, {QStringLiteral("--address"), QStringLiteral("3")}};
    test::Pty silent;

    Site() { program.window().setDialogs(dialogs); }
    MainConfigWindow& window() { return program.window(); }

    // "Find Panel…" from the menu bar, searching the three lines only; once it has ended.
    FindPanelDialog* find() {
        window().findPanelAction()->trigger();
        FindPanelDialog* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<FindPanelDialog*>(w); f && f->isVisible())
                d = f;
        if (!d)
            return nullptr;
        d->setDevices([this] { return QStringList{first, silent.path(), second}; });
        QTest::qWait(50); // it starts searching once shown
        if (!QTest::qWaitFor([d] { return !d->searching(); }, 10000))
            return nullptr;
        return d;
    }
    QTreeWidgetItem* row(FindPanelDialog* d, const QString& device) {
        const auto rows =
            d->results()->findItems(device, Qt::MatchExactly, FindPanelDialog::Device);
        return rows.isEmpty() ? nullptr : rows.first();
    }
    void select(FindPanelDialog* d, const QString& device) {
        d->results()->setCurrentItem(row(d, device));
    }
    QString shownAddress() { return window().currentAddressBox()->text(); }
};

} // namespace

class TestFindPanel : public QObject {
    Q_OBJECT
  private slots:
    void findsBothPanelsAndTellsTheSilentLine();
    void useThisPortIsWhereTheNextReadGoes();
    void changeAddressAsksNamingThePanel_data();
    void changeAddressAsksNamingThePanel();
    void cancelStopsTheSearch();
    void everyControlIsNamedAndOnTheTabChain();
    void compareWithPanelChangesNothingShown();
    void compareFirstWritesNothing();
    void writeAndVerifyReadsBack();
};

// Both panels are listed first with what they hold; the silent line after them, said to be
// silent. The search takes one round of the read's time limit, shown as it goes.
void TestFindPanel::findsBothPanelsAndTellsTheSilentLine() {
    Site s;
    QVERIFY(s.silent.isValid());
    QElapsedTimer t;
    t.start();
    FindPanelDialog* d = s.find();
    QVERIFY(d);
    QVERIFY2(t.elapsed() < 6000, qPrintable(QString::number(t.elapsed())));
    QTreeWidget* list = d->results();
    QCOMPARE(list->topLevelItemCount(), 3);
    const auto columns = [](const QTreeWidgetItem* r) {
        QStringList c;
        for (int i : {FindPanelDialog::Device, FindPanelDialog::Address, FindPanelDialog::Points,
                      FindPanelDialog::Found})
            c << r->text(i);
        return c;
    };
    QCOMPARE(
        columns(list->topLevelItem(0)),
        (QStringList{s.first, QStringLiteral("7"), QStringLiteral("32"), QStringLiteral("Panel")}));
    QCOMPARE(columns(list->topLevelItem(1)),
             (QStringList{s.second, QStringLiteral("3"), QStringLiteral("16"),
                          QStringLiteral("Panel")}));
    QCOMPARE(columns(list->topLevelItem(2)),
             (QStringList{s.silent.path(), QString(), QString(),
                          QStringLiteral("Silent: nothing came within 4 s")}));
    QCOMPARE(list->topLevelItem(0)->text(FindPanelDialog::Com), QStringLiteral("none yet"));
    QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(),
             QStringLiteral("2 panels found on 3 ports searched."));
    // What a screen reader is told: the outcome with the list, which takes focus, and cells
    // that say what their numbers are, as it reads them without their headers.
    QVERIFY2(list->accessibleDescription().startsWith(
                 QStringLiteral("2 panels found on 3 ports searched. Each port")),
             qPrintable(list->accessibleDescription()));
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(list);
    QVERIFY(tree && tree->tableInterface());
    const auto spoken = [&](int row, int column) {
        QAccessibleInterface* cell = tree->tableInterface()->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)");
    };
    QCOMPARE(spoken(0, FindPanelDialog::Com), QStringLiteral("no Com number yet"));
    QCOMPARE(spoken(0, FindPanelDialog::Address), QStringLiteral("address 7"));
    QCOMPARE(spoken(0, FindPanelDialog::Points), QStringLiteral("32 points"));
    QCOMPARE(spoken(2, FindPanelDialog::Found), QStringLiteral("Silent: nothing came within 4 s"));
    // Nothing but the read request went out.
    for (Sim* sim : {&s.a, &s.b})
        QVERIFY2(!sim->log().contains(QStringLiteral("rx write")), qPrintable(sim->log()));
    // The first panel is selected and can be used at once; the silent line cannot.
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    auto* use = d->findChild<QPushButton*>(QStringLiteral("cmdUsePort"));
    QVERIFY(use->isEnabled() && use->isDefault());
    s.select(d, s.silent.path());
    QVERIFY(!use->isEnabled());
    d->close();
}

// Use This Port binds a number to the device and makes it the Comm Port: the next read goes
// there, even after a read has opened another port.
void TestFindPanel::useThisPortIsWhereTheNextReadGoes() {
    Site s;
    FindPanelDialog* d = s.find();
    QVERIFY(d);
    for (const auto& [device, sim, address] : {std::tuple{s.first, &s.a, QStringLiteral("7")},
                                               std::tuple{s.second, &s.b, QStringLiteral("3")}}) {
        s.select(d, device);
        const int before = sim->reads();
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdUsePort")), Qt::LeftButton);
        const QString com = s.row(d, device)->text(FindPanelDialog::Com);
        QVERIFY2(com.startsWith(QStringLiteral("Com")), qPrintable(com));
        QCOMPARE(s.program.link().commPortSetting().text, com.mid(3).toStdString());
        s.messages.messages.clear();
        s.window().readAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(s.messages.texts(),
                                  QStringList{QStringLiteral("UPLOAD COMPLETED")}, 5000);
        QCOMPARE(sim->reads(), before + 1);
        QCOMPARE(s.shownAddress(), address);
    }
    d->close();
}

void TestFindPanel::changeAddressAsksNamingThePanel_data() {
    QTest::addColumn<bool>("goAhead");
    QTest::newRow("Change Address") << true;
    QTest::newRow("Cancel") << false;
}

// The question names the panel; the frame goes only when told, and the panel is then read again
// to show the address it answers at. The window talking to that panel follows it.
void TestFindPanel::changeAddressAsksNamingThePanel() {
    QFETCH(bool, goAhead);
    Site s;
    s.dialogs.goAhead = goAhead;
    FindPanelDialog* d = s.find();
    QVERIFY(d);
    s.select(d, s.first);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdUsePort")), Qt::LeftButton);
    const QString com = s.row(d, s.first)->text(FindPanelDialog::Com);
    s.window().readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(s.shownAddress(), QStringLiteral("7"), 5000);

    d->findChild<QSpinBox*>(QStringLiteral("spnNewAddress"))->setValue(9);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdChangeAddress")),
                      Qt::LeftButton);
    QCOMPARE(s.dialogs.confirmations.size(), 1);
    QCOMPARE(s.dialogs.confirmations[0].text,
             QStringLiteral("Change the address of the panel at address 7 on %1 (%2) to 9?")
                 .arg(com, s.first));
    QTRY_COMPARE(s.a.log().contains(QStringLiteral("rx address-change")), goAhead);
    QCOMPARE(s.row(d, s.first)->text(FindPanelDialog::Address),
             goAhead ? QStringLiteral("9") : QStringLiteral("7"));
    QCOMPARE(s.shownAddress(), goAhead ? QStringLiteral("9") : QStringLiteral("7"));
    QVERIFY(!s.b.log().contains(QStringLiteral("rx address-change")));
    d->close();
}

// Cancel, while silent lines keep the search waiting, ends it at once; Escape then closes.
void TestFindPanel::cancelStopsTheSearch() {
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("ORVEX-01.conf")), QSettings::IniFormat);
    PortSettings settings(store);
    ScriptedDialogs dialogs;
    test::Pty silent[2];
    FindPanelDialog d(settings, dialogs);
    d.setDevices([&] { return QStringList{silent[0].path(), silent[1].path()}; });
    d.show();
    auto* cancel = d.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    QTimer::singleShot(500, cancel, [cancel] {
        QVERIFY(cancel->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QElapsedTimer t;
    t.start();
    d.search();
    QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!d.searching());
    QVERIFY(!cancel->isEnabled());
    QCOMPARE(d.results()->topLevelItemCount(), 2);
    QCOMPARE(d.results()->topLevelItem(0)->text(FindPanelDialog::Found),
             QStringLiteral("Not decided: the search was cancelled"));
    QVERIFY(d.findChild<QLabel*>(QStringLiteral("lblStatus"))
                ->text()
                .startsWith(QStringLiteral("Cancelled.")));
    QVERIFY(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
}

// From the list of ports, Tab reaches every command in turn, and each says what it is.
void TestFindPanel::everyControlIsNamedAndOnTheTabChain() {
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("ORVEX-01.conf")), QSettings::IniFormat);
    PortSettings settings(store);
    ScriptedDialogs dialogs;
    const QString device = dir.filePath(QStringLiteral("panel"));
    Sim sim(device, {});
    FindPanelDialog d(settings, dialogs);
    d.setDevices([&] { return QStringList{device}; });
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.search();
    QCOMPARE(QApplication::focusWidget(), d.results());
    QStringList visited;
    for (int i = 0; i < 8; ++i) {
        QWidget* w = QApplication::focusWidget();
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        QVERIFY(a);
        const QString name = a->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(w->objectName()));
        visited << w->objectName();
        QTest::keyClick(w, Qt::Key_Tab);
    }
    for (const char* name :
         {"lstPorts", "cmdUsePort", "spnNewAddress", "cmdChangeAddress", "cmdSearch", "cmdClose"})
        QVERIFY2(visited.contains(QLatin1String(name)), qPrintable(visited.join(QLatin1Char(' '))));
}

// Compare reads the panel twice (the vote), tells each difference in the window's words and
// changes nothing on screen; after a read, the two are the same. The panel it compared with
// is then known, and a write to it asks nothing. Its time is that of the two reads it needs.
void TestFindPanel::compareWithPanelChangesNothingShown() {
    Site s;
    FindPanelDialog* d = s.find();
    QVERIFY(d);
    s.select(d, s.first);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdUsePort")), Qt::LeftButton);
    d->close();
    const ConfigModel shown = s.window().currentModel();
    const int before = s.a.reads();
    QElapsedTimer t;
    t.start();
    s.window().compareAction()->trigger();
    const qint64 compared = t.elapsed();
    QCOMPARE(s.a.reads(), before + 2);
    QCOMPARE(s.messages.messages.size(), 1);
    const auto& told = s.messages.messages[0];
    QVERIFY2(told.text.startsWith(QStringLiteral("The panel differs from what is on screen in ")),
             qPrintable(told.text));
    QVERIFY2(told.detail.contains(QStringLiteral("points: panel 32, here 16")),
             qPrintable(told.detail));
    QVERIFY2(told.detail.startsWith(QStringLiteral("The panel at address 7 on Com")),
             qPrintable(told.detail));
    QCOMPARE(s.window().currentModel(), shown);
    QCOMPARE(s.shownAddress(), QStringLiteral("1"));

    s.window().readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(s.messages.texts().size(), 2, 5000);
    t.restart();
    s.window().readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(s.messages.texts().size(), 3, 5000);
    const qint64 oneRead = t.elapsed();
    s.window().compareAction()->trigger();
    QCOMPARE(s.messages.texts().last(), QStringLiteral("The panel holds what is on screen."));
    qInfo("Compare with Panel took %lld ms; one ReadConfig. %lld ms", compared, oneRead);
    QVERIFY2(compared < 3 * oneRead, qPrintable(QString::number(compared)));
    QVERIFY(!s.a.log().contains(QStringLiteral("rx write")));
}

// Asked before a write to a panel not read, "Compare First" lists how it differs and sends no
// write frame.
void TestFindPanel::compareFirstWritesNothing() {
    Site s;
    s.dialogs.goAhead = false;
    s.dialogs.otherwise = true;
    FindPanelDialog* d = s.find();
    QVERIFY(d);
    s.select(d, s.second);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdUsePort")), Qt::LeftButton);
    d->close();
    s.window().findChild<QPushButton*>(QStringLiteral("NC_btn"))->click();
    s.window().writeAction()->trigger();
    QCOMPARE(s.dialogs.confirmations.size(), 1);
    QCOMPARE(s.b.reads(), 2 + 2); // the search's two, the comparison's two
    QCOMPARE(s.messages.texts().size(), 1);
    QVERIFY2(s.messages.messages[0].detail.contains(
                 QStringLiteral("INPUT 64 contact: panel NO, here NC")),
             qPrintable(s.messages.messages[0].detail));
    QTest::qWait(300);
    QVERIFY(!s.b.log().contains(QStringLiteral("rx write")));
}

// Write and Verify writes as WriteConfig. does, then reads the panel back with the vote.
void TestFindPanel::writeAndVerifyReadsBack() {
    Site s;
    s.store.setValue(QStringLiteral("Ports/Com1"), s.second);
    s.window().state().setCurrentAddress(3); // the second panel's, as if typed in and changed
    s.window().findChild<QPushButton*>(QStringLiteral("NC_btn"))->click();
    s.window().verifyAction()->trigger();
    QCOMPARE(s.dialogs.confirmations.size(), 1); // the panel was not read
    QTRY_COMPARE_WITH_TIMEOUT(
        s.messages.texts(), QStringList{QStringLiteral("The panel holds what was written.")}, 8000);
    const QString log = s.b.log();
    QVERIFY2(log.contains(QStringLiteral("rx write-3")), qPrintable(log));
    QCOMPARE(s.b.reads(), 2);
    QVERIFY(log.indexOf(QStringLiteral("rx read-request")) >
            log.indexOf(QStringLiteral("rx write-3")));
    // Read back, it is known: a plain write now goes unasked and ends as specified.
    s.window().writeAction()->trigger();
    QCOMPARE(s.dialogs.confirmations.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(s.messages.texts().size(), 2, 5000);
    QCOMPARE(s.messages.texts().last(), QStringLiteral("DOWNLOAD COMPLETED"));
}

QTEST_MAIN(TestFindPanel)
#include "tst_findpanel.moc"
