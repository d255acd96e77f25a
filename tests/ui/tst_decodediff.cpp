/*
 * Runs the real configuration window and a PanelEditor without a window through the same 900
 * random steps and stops at the first one after which they disagree. The methods of Both act on
 * the widgets, make the matching call on the panel and add the step to a log for the failure
 * message. The test then compares the screen's text with the text predicted from the panel and the
 * open page, and the encoding of what is shown with what the window would send. One pair serves
 * the whole run, so the effects of earlier steps carry over into later ones.
 */
#include "Messages.h"
#include "Pick.h"
#include "RecordingSink.h"
#include "Screen.h"
#include "TestHex.h"

#include <QPushButton>
#include <QtTest>

#include <random>

using namespace orvex;

namespace {

using Choice = InputEditor::Choice;
using Element = InputEditor::Element;

// The window, driven as the user and a read drive it, and a state without a window that is
// given the same steps, from which the screen is predicted.
struct Both {
    // Declared before the window, which is built from it: members are made in this order and
    // destroyed in reverse, so the sink outlives the window.
    RecordingSink messages;
    MainConfigWindow window{messages};
    PanelEditor panel;
    // The open tab, counted from 0. The panel is not told of it, so it is kept here and handed to
    // screen::expected() beside the panel.
    int page = 0;
    QString log;

    template <class T> T* find(const char* name) { return screen::control<T>(window, name); }

    // The panel's own rules decide whether the click counts, while the button is clicked in either
    // case. A disabled button that reacted would therefore show up as a difference.
    void clickElement(int n, std::size_t i) {
        const auto e = static_cast<Element>(i);
        if (panel.input(n).isEnabled(e)) { // a disabled element ignores the click
            if (InputEditor::isOption(e))
                panel.selectOption(n, e);
            else
                panel.setTicked(n, e, !panel.input(n).isOn(e));
        }
        screen::element(window.editor(n), i)->click();
        log +=
            QStringLiteral("click %1 of %2; ").arg(QLatin1String(screen::kElementNames[i])).arg(n);
    }
    // The window gets the value as a word through a Qt property, the panel gets the choice itself.
    // Unlike a click, this is not held back by a disabled element: the panel is set in either
    // case.
    void setProperty(int n, Attribute a, Choice c) {
        // Indexed by the number of the Attribute, so the order must follow its enumerators.
        static const char* const properties[] = {"InputType", "FaultType", "OutputType",
                                                 "OutputBoth", "Fault_Indicator"};
        const std::string_view w = wordText(a, InputEditor::choiceWord(a, c));
        window.editor(n)->setProperty(properties[int(a)],
                                      QString::fromLatin1(w.data(), qsizetype(w.size())));
        panel.setInput(n, a, c);
        log += QStringLiteral("%1 %2=%3; ")
                   .arg(n)
                   .arg(QLatin1String(properties[int(a)]))
                   .arg(QLatin1String(w.data(), qsizetype(w.size())));
    }
    // Nothing here ties a button to its effect, so the caller must pass the attribute and choice
    // that belong to it, as paired in kGroupCommands.
    void groupCommand(const char* button, Attribute a, Choice c) {
        find<QPushButton>(button)->click();
        panel.setAll(a, c);
        log += QLatin1String(button) + QStringLiteral("; ");
    }
    void clickBox(const char* box) {
        QCheckBox* b = find<QCheckBox>(box);
        // Read before the click, which flips the box: read afterwards, the negation would give the
        // old state instead of the new one.
        const bool on = !b->isChecked();
        b->click();
        if (qstrcmp(box, "chkAutoAck") == 0)
            panel.setAutoAck(on);
        else if (qstrcmp(box, "CheckRefault") == 0)
            panel.setReAlarm(on);
        else
            panel.setRingback(on);
        log += QLatin1String(box) + QStringLiteral("; ");
    }
    void pickTime(const char* list, int p) {
        auto* l = find<EditableList>(list);
        // A disabled list is left alone on both sides, and the step is not logged.
        if (!l->isEnabled())
            return;
        pick(l, p);
        if (qstrcmp(list, "cbbAutoAckTime") == 0)
            panel.selectAutoAckTime(p);
        else
            panel.selectRingbackTime(p);
        log += QStringLiteral("%1 %2; ").arg(QLatin1String(list)).arg(p);
    }
    void pickDelay(int n, int p) {
        pick(window.delayBox(n), p);
        panel.selectDelay(n, p);
        log += QStringLiteral("delay %1 %2; ").arg(n).arg(p);
    }
    void changeAll(int p) {
        pick(find<EditableList>("cbbFaultDelayTime"), p);
        find<QPushButton>("TimeAllChange")->click();
        panel.selectAllDelays(p);
        log += QStringLiteral("ChangeAll %1; ").arg(p);
    }
    // The button's name is the prefix followed by the number: "OptNoInput" and 32 click
    // OptNoInput32. The number must be one that pointCountOf() or flashRateOf() knows, as the
    // result is dereferenced straight away.
    void choose(const char* prefix, int value) {
        find<QRadioButton>(qPrintable(QLatin1String(prefix) + QString::number(value)))->click();
        if (qstrcmp(prefix, "OptNoInput") == 0)
            panel.selectPointCount(*pointCountOf(value));
        else
            panel.selectFlashRate(*flashRateOf(value));
        log += QLatin1String(prefix) + QString::number(value) + QStringLiteral("; ");
    }
    void openTab(int p) {
        if (!panel.pageEnabled(p)) // a disabled tab cannot be clicked
            return;
        // This is a program call rather than a click and does not itself ask whether the tab is
        // enabled, hence the test above.
        window.pages()->tabBar()->setCurrentIndex(p);
        page = p;
        log += QStringLiteral("tab %1; ").arg(p);
    }
    void decode(std::uint8_t address, const ReadImage& image) {
        window.DecodeConfiguration(address, image);
        panel.decode(address, image);
        log += QStringLiteral("read; ");
    }
};

// What the window sends for its own state, as one text: the image in hex, or the message.
QString sent(Both& b) {
    // Counted first, so that without an image the message added by this very call is returned and
    // not one left by an earlier step. If none was added, value() gives an empty string.
    const std::size_t told = b.messages.messages.size();
    const auto img = b.window.encodeForWrite();
    if (!img)
        return b.messages.texts().value(qsizetype(told));
    return QString::fromLatin1(test::hex(*img, '\0'));
}

template <class T, std::size_t N> T any(std::mt19937& r, const T (&from)[N]) {
    return from[r() % N];
}

// Codes at and around every boundary, and now and then anything.
ReadImage randomReply(std::mt19937& r) {
    ReadImage img{};
    // Every byte is random to begin with, so those not set by name below still vary from read to
    // read.
    for (std::size_t i = 0; i < img.size(); ++i)
        img[i] = std::uint8_t(r());
    // The last entry is drawn anew for each reply, which lets a code outside the listed ones come
    // up.
    const int times[] = {0, 1, 2, 239, 240, 241, 255, int(r() % 256)};
    const int flags[] = {0x0F, 0xF0, 0x00, int(r() % 256)};
    const int flashes[] = {12, 25, 37, 50, 62, 75, 87, 100, 0, 30, 255};
    const int points[] = {16, 24, 32, 40, 48, 56, 64, 0, 20, 255};
    const int onOff[] = {0, 1, 2, int(r() % 256)};
    img[image::kAutoAckFlag] = std::uint8_t(any(r, flags));
    img[image::kAutoAckTime] = std::uint8_t(any(r, times));
    img[image::kFlashRate] = std::uint8_t(any(r, flashes));
    img[image::kPointCount] = std::uint8_t(any(r, points));
    // Three delays in four fall in 0 to 12, the range the picks also use; the fourth may be any
    // byte, so codes above 12 are met too.
    for (int n = 0; n < kInputCount; ++n)
        img[image::kDelays + std::size_t(n)] = std::uint8_t(r() % 4 ? r() % 13 : r() % 256);
    img[image::kReAlarmFlag] = std::uint8_t(any(r, onOff));
    img[image::kRingbackTime] = std::uint8_t(any(r, times));
    img[image::kRingbackFlag] = std::uint8_t(any(r, onOff));
    return img;
}

struct GroupCommand {
    const char* button;
    Attribute attribute;
    Choice choice;
};
const GroupCommand kGroupCommands[] = {
    {"alarm_btn", Attribute::FaultIndicator, Choice::Second},
    {"indicator_btn", Attribute::FaultIndicator, Choice::First},
    {"NO_btn", Attribute::InputType, Choice::First},
    {"NC_btn", Attribute::InputType, Choice::Second},
    {"manual_btn", Attribute::FaultType, Choice::First},
    {"auto_btn", Attribute::FaultType, Choice::Second},
    {"Buzzer_btn", Attribute::OutputType, Choice::First},
    {"Bell_btn", Attribute::OutputType, Choice::Second},
    {"bothnon_btn", Attribute::OutputBoth, Choice::Second},
    {"bothall_btn", Attribute::OutputBoth, Choice::First},
};

} // namespace

// Random clicks, group commands, picks and reads: after every step the screen, read from the
// widgets alone, shows what the same steps give without a window, and what it shows encodes to
// exactly what a write sends.
class TestDecodeDiff : public QObject {
    Q_OBJECT
  private slots:
    void screenShowsWhatIsSent();
};

void TestDecodeDiff::screenShowsWhatIsSent() {
    // The fixed seed makes a build repeat the same steps on each run, so a failure can be
    // reproduced.
    std::mt19937 r(2026);
    const char* boxes[] = {"chkAutoAck", "CheckRefault", "ChkRingback"};
    const char* lists[] = {"cbbAutoAckTime", "ComboRingback"};
    const int times[] = {0, 1, 5, 239};
    const int counts[] = {16, 24, 32, 40, 48, 56, 64};
    const int rates[] = {125, 250, 375, 500, 625, 750, 875, 1000};
    Both b;
    for (int step = 0; step < 900; ++step) {
        // Cases 0 to 7 get one draw in ten each; 8 and 9 both fall to the default, so single
        // elements are clicked twice as often as anything else happens.
        switch (r() % 10) {
        case 0:
            b.clickBox(any(r, boxes));
            break;
        case 1:
            b.pickTime(any(r, lists), any(r, times));
            break;
        case 2:
            b.pickDelay(int(1 + r() % 64), int(r() % 13));
            break;
        case 3:
            if (r() % 2)
                b.choose("OptNoInput", any(r, counts));
            else
                b.choose("OptflashingRate", any(r, rates));
            break;
        case 4: {
            const GroupCommand& g = any(r, kGroupCommands);
            b.groupCommand(g.button, g.attribute, g.choice);
            break;
        }
        case 5:
            b.setProperty(int(1 + r() % 64), static_cast<Attribute>(r() % 5),
                          r() % 2 ? Choice::First : Choice::Second);
            break;
        case 6:
            b.openTab(int(r() % kPageCount));
            break;
        case 7:
            // One draw in four here changes all delays, the others are reads: of 900 steps,
            // roughly 22 and 67.
            if (r() % 4 == 0)
                b.changeAll(int(r() % 13));
            else
                b.decode(std::uint8_t(r()), randomReply(r));
            break;
        default:
            b.clickElement(int(1 + r() % 64), r() % InputEditor::kElements);
        }
        const QString shown = screen::shown(b.window);
        if (shown != screen::expected(b.panel, b.page)) {
            // The texts are split only once they differ, to name the first differing line with the
            // steps that led to it instead of printing two whole screens.
            const QStringList s = shown.split(u'\n');
            const QStringList e = screen::expected(b.panel, b.page).split(u'\n');
            for (qsizetype i = 0; i < s.size(); ++i)
                QVERIFY2(s[i] == e.value(i),
                         qPrintable(QStringLiteral("shown %1, expected %2 after %3")
                                        .arg(s[i], e.value(i), b.log)));
        }
        // Two separate routes to one text: the left side starts from a model rebuilt from the
        // widgets, the right from the window's own state.
        QCOMPARE(screen::encoded(screen::model(b.window)), sent(b));
        // Emptied after the checks, so a failure message lists at most the last 40 steps. The
        // state itself is not reset, and may still depend on steps no longer listed.
        if (step % 40 == 0)
            b.log.clear();
    }
}

QTEST_MAIN(TestDecodeDiff)
#include "tst_decodediff.moc"
