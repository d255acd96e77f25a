/*
 * Drives the Setup dialog by typing, picking and clicking, then looks at what ended up in the
 * settings file, in the message sink and on screen. init() gives a test a fresh store, and
 * cleanup() deletes dialogs still open before the settings they were given. show() opens the
 * dialog, or returns the one already open, and looks up combo3_ anew, so a test calls it again
 * before using the list after a close. That a dialog has closed is seen by a QPointer to it
 * turning null.
 */
#include "Messages.h"
#include "PortSettings.h"
#include "RecordingSink.h"
#include "SetupDialog.h"
#include "Twips.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

// The cases that open a pseudo-terminal need POSIX.
#ifdef Q_OS_UNIX
#include "Pty.h"
using orvex::test::Pty;
#endif

using namespace orvex;

namespace {

QStringList entries(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Picks a list entry when there is one with exactly that text, else types the text.

void enter(QComboBox* list, const QString& text) {
    // The match minds case, so "COM2" picks the first entry and not "Com2", while "com7" matches
    // nothing and is typed. That is how the rows reach both ways of giving a port.
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        list->setCurrentIndex(index);
        return;
    }
    // Emptied and filled by key events, so that the line edit handles them as a user's typing,
    // completion included. With an empty text nothing follows the Delete, which leaves the box
    // empty.
    list->lineEdit()->selectAll();
    QTest::keyClick(list->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(list->lineEdit(), text);
}

} // namespace

// Every test runs in a settings file of its own, in a temporary folder that goes with it.
class TestSetupDialog : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void layout();
    void okStoresThePort_data();
    void okStoresThePort();
    void refusesTextThatNamesNoPort_data();
    void refusesTextThatNamesNoPort();
    void leavingWithoutOkStoresNothing_data();
    void leavingWithoutOkStoresNothing();
    void showingAgainBringsTheOpenOneForward();
    void tipShowsTheDevice();
    void tipShowsAMappedPathAsText();
    void okThatCannotStoreKeepsTheDialog();
    void opensOnTheScreen();
#ifdef Q_OS_UNIX
    void entriesTellTheirDevice();
    void typedDevicePathIsBound_data();
    void typedDevicePathIsBound();
#endif

  private:
    // Active and focused as for a user, so that typing behaves as it would for one.
    SetupDialog* show() {
        // showOnce returns a dialog that is already open instead of making a second, so calling
        // this twice in a test gives the same pointer. The list is looked up again because it
        // belongs to the dialog and goes with it.
        SetupDialog* d = SetupDialog::showOnce(sink_, *settings_);
        combo3_ = d->findChild<QComboBox*>(QStringLiteral("Combo3"));
        QApplication::setActiveWindow(d);
        combo3_->setFocus();
        if (!QTest::qWaitForWindowActive(d))
            qWarning("the Setup dialog did not become active");
        return d;
    }
    void click(SetupDialog* d, const char* button) {
        QTest::mouseClick(d->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }

    // The order matters: the store lies in the folder, and the settings are made on the store.
    // Destruction runs from the last member to the first, so the settings file is finished with
    // before its folder is removed.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<PortSettings> settings_;
    RecordingSink sink_;
    // A child of the dialog last shown, so it dangles once that dialog is gone; show() sets it
    // again.
    QComboBox* combo3_ = nullptr;
};

// If a check fails here, Qt Test does not run the test that was to follow, so the tests may rely
// on these members being set. The sink lives as long as the class, hence the clearing of messages
// from the test before.
void TestSetupDialog::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    store_ = std::make_unique<QSettings>(dir_->filePath(QStringLiteral("ORVEX-01.conf")),
                                         QSettings::IniFormat);
    settings_ = std::make_unique<PortSettings>(*store_);
    sink_.messages.clear();
}

void TestSetupDialog::cleanup() {
    // Whatever a test left open goes, so the next one starts from a fresh dialog.
    QList<QPointer<SetupDialog>> left;
    // Dialogs opened over another window count as top-level too, so they are found as well. The
    // list holds QPointers: should deleting one dialog take another with it, that entry becomes
    // null, and deleting null does nothing.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<SetupDialog*>(w))
            left << d;
    qDeleteAll(left);
    // After the dialogs, which were given these settings, and from the user of the store down to
    // the folder that holds its file.
    settings_.reset();
    store_.reset();
    dir_.reset();
}

void TestSetupDialog::layout() {
    SetupDialog* d = show();
    QCOMPARE(d->objectName(), QStringLiteral("frmSetup"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Setup"));
    QCOMPARE(d->size(), QSize(tw(2895), tw(3435)));
    // Equal smallest and largest sizes are what makes the dialog impossible to resize.
    QCOMPARE(d->minimumSize(), d->maximumSize());
    QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!d->isModal());
    QCOMPARE(d->findChild<QGroupBox*>()->title(), QStringLiteral("Communication Setup"));

    const auto* baud = d->findChild<QComboBox*>(QStringLiteral("Combo1"));
    const auto* parity = d->findChild<QComboBox*>(QStringLiteral("Combo2"));
    const auto* dataBits = d->findChild<QLineEdit*>(QStringLiteral("Text1"));
    const auto* stopBits = d->findChild<QLineEdit*>(QStringLiteral("Text2"));
    QVERIFY(baud && parity && dataBits && stopBits && combo3_);
    QCOMPARE(baud->currentText(), QStringLiteral("9600"));
    QCOMPARE(parity->currentText(), QStringLiteral("None"));
    QCOMPARE(dataBits->text(), QStringLiteral("8"));
    QCOMPARE(stopBits->text(), QStringLiteral("1"));
    QVERIFY(!baud->isEnabled() && !parity->isEnabled());
    QVERIFY(!dataBits->isEnabled() && !stopBits->isEnabled());

    // "COM2" in capitals comes first, then Com1 to Com20, which include a Com2 of their own: 21
    // entries. Port numbers therefore match list positions from 1 up, with position 0 as the
    // exception.
    QStringList expected{QStringLiteral("COM2")};
    for (int n = 1; n <= 20; ++n)
        expected << QStringLiteral("Com%1").arg(n);
    QCOMPARE(entries(combo3_), expected);
    QVERIFY(combo3_->isEditable() && combo3_->isEnabled());
    QCOMPARE(combo3_->insertPolicy(), QComboBox::NoInsert);
    QCOMPARE(combo3_->currentText(), QStringLiteral("Com1")); // nothing stored yet

    const auto* ok = d->findChild<QPushButton*>(QStringLiteral("Command1"));
    const auto* cancel = d->findChild<QPushButton*>(QStringLiteral("Command2"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(ok->geometry(), twRect(120, 3000, 1215, 375));
    QCOMPARE(cancel->geometry(), twRect(1560, 3000, 1215, 375));
}

void TestSetupDialog::okStoresThePort_data() {
    QTest::addColumn<QString>("stored"); // before; empty for nothing
    QTest::addColumn<QString>("entry");  // picked or typed; empty to leave as loaded
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<QString>("shownNext");
    QTest::newRow("nothing stored, OK") << ""
                                        << ""
                                        << "1"
                                        << "Com1";
    QTest::newRow("Com12") << ""
                           << "Com12"
                           << "12"
                           << "Com12";
    // Picks entry 0 over a stored 5. What is kept is the number 2, so the next dialog shows "Com2"
    // and not the capitals that were picked.
    QTest::newRow("COM2, first entry") << "5"
                                       << "COM2"
                                       << "2"
                                       << "Com2";
    QTest::newRow("stored value kept") << "5"
                                       << ""
                                       << "5"
                                       << "Com5";
    // The list ends at Com20, yet a higher number may be typed. It is shown again as text, without
    // becoming an entry.
    QTest::newRow("typed beyond the list") << ""
                                           << "Com200"
                                           << "200"
                                           << "Com200";
    QTest::newRow("typed in lower case") << ""
                                         << "com7"
                                         << "7"
                                         << "Com7";
    QTest::newRow("typed with leading zeros") << ""
                                              << "Com007"
                                              << "7"
                                              << "Com7";
#ifdef Q_OS_WIN
    // As a device path is taken on POSIX; from 10 up a port opens only by this name.
    QTest::newRow("typed by its device name") << ""
                                              << "\\\\.\\COM12"
                                              << "12"
                                              << "Com12";
    QTest::newRow("typed by its device name, lower case") << ""
                                                          << "\\\\.\\com3"
                                                          << "3"
                                                          << "Com3";
#endif
}

void TestSetupDialog::okStoresThePort() {
    QFETCH(QString, stored);
    QFETCH(QString, entry);
    // An empty value means that the key is left out of the file altogether, not that an empty text
    // is stored.
    if (!stored.isEmpty())
        QVERIFY(settings_->storeCommPort(stored).ok());
    QPointer<SetupDialog> d = show();
    if (!entry.isEmpty())
        enter(combo3_, entry);
    QCOMPARE(combo3_->count(), 21); // typing adds no entry
    click(d, "Command1");
    QVERIFY(sink_.messages.isEmpty());
    // Waits, as the dialog may be deleted only when the event loop gets to it. From here to the
    // next show(), combo3_ points to a deleted list.
    QTRY_VERIFY(d.isNull());
    // Read from the store itself. PortSettings answers "1" when nothing is stored, so asking it
    // would hide an OK that wrote nothing in the first row.
    QTEST(store_->value(QStringLiteral("Setting/Comm Port")).toString(), "storedAfter");

    show();
    QTEST(combo3_->currentText(), "shownNext");
}

void TestSetupDialog::refusesTextThatNamesNoPort_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("no number") << "Com";
    // Ports 0 and 256 are numbers, but lie outside the range that is taken; Com200 is accepted in
    // the test above.
    QTest::newRow("port 0") << "Com0";
    QTest::newRow("port 256") << "Com256";
    QTest::newRow("letters") << "Comx";
    QTest::newRow("too short") << "Co";
    QTest::newRow("empty") << "";
    QTest::newRow("fraction") << "Com1.5";
    QTest::newRow("space") << "Com 3";
    QTest::newRow("other prefix") << "Tty3";
    QTest::newRow("a path, not a device") << "/etc/hostname";
    QTest::newRow("a path to nothing") << "/dev/no-such-device";
    QTest::newRow("a relative path") << "dev/null";
#ifndef Q_OS_WIN
    QTest::newRow("a Windows device name") << "\\\\.\\COM7";
#endif
    QTest::newRow("a device name, no number") << "\\\\.\\COM";
}

void TestSetupDialog::refusesTextThatNamesNoPort() {
    QFETCH(QString, entry);
    // A stored 4 differs from the "1" given for an empty store, so the last check tells "left
    // alone" from "removed" as well as from "overwritten".
    QVERIFY(settings_->storeCommPort(QStringLiteral("4")).ok());
    QPointer<SetupDialog> d = show();
    enter(combo3_, entry); // typed, so no completion may turn "Com" into an entry
    click(d, "Command1");
    QCOMPARE(sink_.texts(), QStringList{QStringLiteral("Invalid Port Number.")});
    QCOMPARE(sink_.messages[0].icon, MessageSink::Icon::None);
    // Lets queued events run first, so that a dialog closing a moment after the click would be
    // noticed by the next check.
    QCoreApplication::processEvents();
    QVERIFY(!d.isNull() && d->isVisible());
    QCOMPARE(combo3_->currentText(), entry); // left to be corrected
    QCOMPARE(settings_->commPort(), QStringLiteral("4"));
}

void TestSetupDialog::leavingWithoutOkStoresNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("Escape") << "Escape";
}

void TestSetupDialog::leavingWithoutOkStoresNothing() {
    QFETCH(QString, how);
    QVERIFY(settings_->storeCommPort(QStringLiteral("4")).ok());
    QPointer<SetupDialog> d = show();
    // A choice other than the stored 4, so that a dialog storing it on the way out would be
    // caught.
    combo3_->setCurrentIndex(combo3_->findText(QStringLiteral("Com9")));
    if (how == QLatin1String("Cancel"))
        click(d, "Command2");
    else if (how == QLatin1String("close"))
        d->close();
    else
        QTest::keyClick(d, Qt::Key_Escape);
    QTRY_VERIFY(d.isNull());
    QCOMPARE(settings_->commPort(), QStringLiteral("4"));
    QVERIFY(sink_.messages.isEmpty());
}

void TestSetupDialog::showingAgainBringsTheOpenOneForward() {
    QPointer<SetupDialog> first = show();
    enter(combo3_, QStringLiteral("Com9")); // not yet stored
    SetupDialog* again = show();
    QCOMPARE(again, first.data());
    QCOMPARE(combo3_->currentText(), QStringLiteral("Com9")); // not loaded again

    // After Cancel a new dialog is made, which loads from the store. Nothing was stored, so it
    // shows Com1; the Com9 typed before went with the old one.
    click(first, "Command2");
    QTRY_VERIFY(first.isNull());
    SetupDialog* fresh = show();
    QVERIFY(fresh->isVisible());
    QCOMPARE(combo3_->currentText(), QStringLiteral("Com1"));
}

void TestSetupDialog::tipShowsTheDevice() {
    // A mapping under Ports takes the place of the device that a port number stands for otherwise.
    // Com15 below has none, and on POSIX falls back to the number less one: /dev/ttyUSB14.
    store_->setValue(QStringLiteral("Ports/Com3"), QStringLiteral("/dev/ttyS1"));
    show();
    enter(combo3_, QStringLiteral("Com3"));
    QVERIFY2(combo3_->toolTip().contains(QStringLiteral("/dev/ttyS1")),
             qPrintable(combo3_->toolTip()));
    enter(combo3_, QStringLiteral("Com15"));
#ifdef Q_OS_WIN
    const QString fifteen = QStringLiteral("COM15");
#else
    const QString fifteen = QStringLiteral("/dev/ttyUSB14");
#endif
    QVERIFY2(combo3_->toolTip().contains(fifteen), qPrintable(combo3_->toolTip()));
    // Names no port, so the tip must not go on naming the device of the entry before.
    enter(combo3_, QStringLiteral("Com1x"));
    QVERIFY2(!combo3_->toolTip().contains(QStringLiteral("Opens")), qPrintable(combo3_->toolTip()));
}

void TestSetupDialog::tipShowsAMappedPathAsText() {
    // A path with markup and an entity in it. Drawn as rich text without escaping, the tags would
    // vanish and the entity would turn into a bare ampersand. The tip is therefore rendered and
    // read back as plain text, which must equal the path character for character.
    const QString odd = QStringLiteral("/dev/<b>ttyS1</b>&amp;");
    store_->setValue(QStringLiteral("Ports/Com3"), odd);
    show();
    enter(combo3_, QStringLiteral("Com3"));
    QTextDocument drawn;
    drawn.setHtml(combo3_->toolTip());
    QCOMPARE(drawn.toPlainText(), QStringLiteral("Opens ") + odd);
}

// A regular file where the settings folder should be: nothing can be written there.
void TestSetupDialog::okThatCannotStoreKeepsTheDialog() {
    QFile blocker(dir_->filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QString path = blocker.fileName() + QStringLiteral("/ORVEX-01.conf");
    // Dropped before the store is replaced, since these settings were made on the old one.
    settings_.reset();
    store_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings_ = std::make_unique<PortSettings>(*store_);

    QPointer<SetupDialog> d = show();
    enter(combo3_, QStringLiteral("Com9"));
    click(d, "Command1");
    QCOMPARE(sink_.texts(), QStringList{QStringLiteral("The port choice could not be saved.")});
    QCOMPARE(sink_.messages[0].icon, MessageSink::Icon::None);
    QVERIFY2(sink_.messages[0].detail.contains(path), qPrintable(sink_.messages[0].detail));
    QCoreApplication::processEvents();
    QVERIFY(!d.isNull() && d->isVisible());
    QCOMPARE(settings_->commPort(), QStringLiteral("1")); // the choice is not used
}

// Placed over a window that stands partly off the screen, it still opens wholly on it.
void TestSetupDialog::opensOnTheScreen() {
    QWidget window;
    const QRect available = window.screen()->availableGeometry();
    // Asks for a window with about 60 by 40 pixels inside the area. Its middle lies 140 pixels
    // right of the area's edge, so a dialog simply centred over it would open off the screen.
    window.setGeometry(available.right() - 60, available.bottom() - 40, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SetupDialog* d = SetupDialog::showOnce(sink_, *settings_, &window);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QVERIFY2(available.contains(d->frameGeometry()),
             qPrintable(
                 QStringLiteral("%1,%2").arg(d->frameGeometry().x()).arg(d->frameGeometry().y())));
}

#ifdef Q_OS_UNIX
void TestSetupDialog::entriesTellTheirDevice() {
    Pty pty;
    QVERIFY(pty.isValid());
    store_->setValue(QStringLiteral("Ports/Com3"), pty.path());
    show();
    QTextDocument drawn;
    for (int i = 0; i < combo3_->count(); ++i) {
        const QString entry = combo3_->itemText(i);
        // Entry 0 is the extra "COM2"; from 1 on the position is the port number.
        const int port = i == 0 ? 2 : i;
        drawn.setHtml(combo3_->itemData(i, Qt::ToolTipRole).toString());
        // An entry's tip has two lines, the device and whether it exists. The expected state is
        // worked out from the file system of the machine, so the test holds whichever serial
        // devices it has.
        const QStringList lines = drawn.toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("Opens ") + settings_->devicePathForPort(port));
        const bool present = QFileInfo::exists(settings_->devicePathForPort(port));
        QCOMPARE(lines.value(1),
                 present ? QStringLiteral("present") : QStringLiteral("not present"));
        if (entry == QLatin1String("Com3")) {
            QCOMPARE(lines.value(0), QStringLiteral("Opens ") + pty.path());
            QCOMPARE(lines.value(1), QStringLiteral("present"));
        }
    }
    enter(combo3_, QStringLiteral("Com3")); // the list's own tip follows the current entry
    drawn.setHtml(combo3_->toolTip());
    QCOMPARE(drawn.toPlainText(), QStringLiteral("Opens ") + pty.path());
}

void TestSetupDialog::typedDevicePathIsBound_data() {
    QTest::addColumn<QStringList>("mapped"); // Ports entries before, "Com<n>=<device>", %1: the pty
    QTest::addColumn<int>("port");
    QTest::newRow("nothing mapped") << QStringList{} << 1;
    // The path is already known as Com4, so that number is chosen again, ahead of the free Com1.
    QTest::newRow("already mapped") << QStringList{QStringLiteral("Com4=%1")} << 4;
    // Com1 belongs to another device, so the path gets the next free number, 2, and the mapping of
    // Com1 is not taken over.
    QTest::newRow("Com1 taken") << QStringList{QStringLiteral("Com1=/dev/ttyS9")} << 2;
}

// A serial device typed by its path is kept as a user would have written it by hand.
void TestSetupDialog::typedDevicePathIsBound() {
    QFETCH(QStringList, mapped);
    QFETCH(int, port);
    // Port n stands for /dev/ttyUSB(n-1) unless mapped. If such a device exists, the number counts
    // as used and a later one is chosen. For an expected port 2, both ttyUSB0 and ttyUSB1 must be
    // missing.
    for (int n = 1; n <= port; ++n)
        if (QFileInfo::exists(QStringLiteral("/dev/ttyUSB%1").arg(n - 1)))
            QSKIP("a USB serial device is present here, so the numbers chosen differ");
    Pty pty;
    QVERIFY(pty.isValid());
    for (const QString& m : mapped) {
        const QStringList kv = m.arg(pty.path()).split(QLatin1Char('='));
        store_->setValue(QStringLiteral("Ports/") + kv[0], kv[1]);
    }
    QPointer<SetupDialog> d = show();
    enter(combo3_, pty.path());
    click(d, "Command1");
    QVERIFY(sink_.messages.isEmpty());
    QTRY_VERIFY(d.isNull());
    // Two things are stored: the mapping from number to path, and the number as the chosen port.
    // The next dialog then shows the short name and not the path typed.
    QCOMPARE(store_->value(QStringLiteral("Ports/Com%1").arg(port)).toString(), pty.path());
    QCOMPARE(store_->value(QStringLiteral("Setting/Comm Port")).toString(), QString::number(port));
    show();
    QCOMPARE(combo3_->currentText(), QStringLiteral("Com%1").arg(port));
}
#endif

QTEST_MAIN(TestSetupDialog)
#include "tst_setupdialog.moc"
