#include "EditableList.h"
#include "Encoding.h"
#include "InputPages.h"
#include "InputProperties.h"
#include "MainWindow.h"
#include "Messages.h"
#include "PanelEditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

#include <random>

using namespace orvex;

namespace {

// The window and the rules without it, put in the same state step by step.
struct Both {
    RecordingSink messages;
    MainConfigWindow window{messages};
    PanelEditor panel;

    template <class T> T* find(const char* name) {
        return window.findChild<T*>(QLatin1String(name));
    }

    void set(int n, Attribute a, InputEditor::Choice c) {
        static const char* const properties[] = {"InputType", "FaultType", "OutputType",
                                                 "OutputBoth", "Fault_Indicator"};
        window.editor(n)->setProperty(properties[int(a)],
                                      QString::fromLatin1(InputEditor::choiceWord(a, c)));
        panel.input(n).set(a, c);
    }
    void tick(const char* box, bool on) {
        find<QCheckBox>(box)->setChecked(on);
        if (qstrcmp(box, "chkAutoAck") == 0)
            panel.setAutoAck(on);
        else if (qstrcmp(box, "CheckRefault") == 0)
            panel.setReAlarm(on);
        else
            panel.setRingback(on);
    }
    void selectList(const char* list, Position p) {
        auto* l = find<EditableList>(list);
        p ? l->selectPosition(*p) : l->clearSelection();
        if (qstrcmp(list, "cbbAutoAckTime") == 0)
            panel.selectAutoAckTime(p);
        else
            panel.selectRingbackTime(p);
    }
    void selectDelay(int n, Position p) {
        p ? window.delayBox(n)->selectPosition(*p) : window.delayBox(n)->clearSelection();
        panel.selectDelay(n, p);
    }
    void selectPointCount(int count) {
        find<QRadioButton>(qPrintable(QStringLiteral("OptNoInput%1").arg(count)))->setChecked(true);
        panel.selectPointCount(count);
    }
    void selectFlash(int ms) {
        find<QRadioButton>(qPrintable(QStringLiteral("OptflashingRate%1").arg(ms)))
            ->setChecked(true);
        panel.selectFlashRate(ms);
    }
    void decode(std::uint8_t address, const ReadImage& image) {
        window.DecodeConfiguration(address, image);
        panel.decode(address, image);
    }
};

QString encoded(const ConfigModel& m) {
    const EncodeResult r = EncodeConfiguration(m);
    if (const auto* err = std::get_if<ValidationError>(&r))
        return QString::fromStdString(err->message);
    const ConfigImage& img = std::get<ConfigImage>(r);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(img.data()), qsizetype(img.size())).toHex());
}

// Everything either side shows, in one text, so that a difference reads at a glance.
QString shown(Both& b, bool window) {
    QStringList out;
    const ConfigModel m = window ? b.window.currentModel() : b.panel.model();
    out << encoded(m);
    for (int n = 1; n <= kInputCount; ++n) {
        const InputEditor& e = window ? b.window.editor(n)->rules() : b.panel.input(n);
        QString s;
        for (std::size_t i = 0; i < InputEditor::kElements; ++i) {
            const auto el = static_cast<InputEditor::Element>(i);
            s += QLatin1Char(e.isOn(el) ? '1' : '0');
            s += QLatin1Char(e.isEnabled(el) ? 'e' : 'd');
        }
        const InputSettings& in = m.inputs[std::size_t(n - 1)];
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(n)
                   .arg(s)
                   .arg(QString::fromStdString(in.inputType), QString::fromStdString(in.faultType),
                        QString::fromStdString(in.outputType),
                        QString::fromStdString(in.outputBoth),
                        QString::fromStdString(in.faultIndicator))
                   .arg(in.delay ? *in.delay : -1);
    }
    const GlobalSettings& g = m.global;
    out << QStringLiteral("points %1 flash %2 ack %3/%4 ringback %5 realarm %6/%7")
               .arg(g.pointCount)
               .arg(g.flashRateMs)
               .arg(g.autoAck)
               .arg(g.autoAckTime ? *g.autoAckTime : -1)
               .arg(g.ringback)
               .arg(g.reAlarm)
               .arg(g.ringbackTime ? *g.ringbackTime : -1);
    if (window) {
        out << QStringLiteral("lists %1%2 %3%4")
                   .arg(b.find<EditableList>("cbbAutoAckTime")->isEnabled())
                   .arg(b.find<QLabel>("Label1")->isEnabled())
                   .arg(b.find<EditableList>("ComboRingback")->isEnabled())
                   .arg(b.find<QLabel>("Label3")->isEnabled());
        QString tabs;
        for (int p = 0; p < PanelEditor::kPages; ++p)
            tabs += QLatin1Char(b.window.pages()->tabBar()->isTabEnabled(p) ? '1' : '0');
        out << QStringLiteral("tabs ") + tabs;
        out << QStringLiteral("address ") + b.window.currentAddressBox()->text();
    } else {
        out << QStringLiteral("lists %1%2 %3%4")
                   .arg(b.panel.autoAckTime().enabled)
                   .arg(b.panel.autoAckTime().labelEnabled)
                   .arg(b.panel.ringbackTime().enabled)
                   .arg(b.panel.ringbackTime().labelEnabled);
        QString tabs;
        for (int p = 0; p < PanelEditor::kPages; ++p)
            tabs += QLatin1Char(b.panel.pageEnabled(p) ? '1' : '0');
        out << QStringLiteral("tabs ") + tabs;
        out << QStringLiteral("address ") + QString::fromStdString(b.panel.currentAddress());
    }
    return out.join(QLatin1Char('\n'));
}

template <class T, std::size_t N> T pick(std::mt19937& r, const T (&from)[N]) {
    return from[r() % N];
}

// Codes at and around every boundary, and now and then anything.
ReadImage randomReply(std::mt19937& r) {
    ReadImage img{};
    for (std::size_t i = 0; i < img.size(); ++i)
        img[i] = std::uint8_t(r());
    const int times[] = {0, 1, 2, 239, 240, 241, 255, int(r() % 256)};
    const int flags[] = {0x0F, 0xF0, 0x00, int(r() % 256)};
    const int flashes[] = {12, 25, 37, 50, 62, 75, 87, 100, 0, 30, 255};
    const int points[] = {16, 24, 32, 40, 48, 56, 64, 0, 20, 255};
    const int onOff[] = {0, 1, 2, int(r() % 256)};
    img[image::kAutoAckFlag] = std::uint8_t(pick(r, flags));
    img[image::kAutoAckTime] = std::uint8_t(pick(r, times));
    img[image::kFlashRate] = std::uint8_t(pick(r, flashes));
    img[image::kPointCount] = std::uint8_t(pick(r, points));
    for (int n = 0; n < kInputCount; ++n)
        img[image::kDelays + std::size_t(n)] = std::uint8_t(r() % 4 ? r() % 13 : r() % 256);
    img[image::kReAlarmFlag] = std::uint8_t(pick(r, onOff));
    img[image::kRingbackTime] = std::uint8_t(pick(r, times));
    img[image::kRingbackFlag] = std::uint8_t(pick(r, onOff));
    return img;
}

} // namespace

// Random states, random replies: the window and PanelEditor end alike, in every setting shown
// and in the image a write would send.
class TestDecodeDiff : public QObject {
    Q_OBJECT
  private slots:
    void windowAndRulesAgree();
};

void TestDecodeDiff::windowAndRulesAgree() {
    std::mt19937 r(2026);
    const Position positions[] = {0, 1, 5, 239, std::nullopt};
    const Position delays[] = {0, 6, 12, std::nullopt};
    const int counts[] = {16, 24, 32, 40, 48, 56, 64};
    const int rates[] = {125, 250, 375, 500, 625, 750, 875, 1000};
    const char* boxes[] = {"chkAutoAck", "CheckRefault", "ChkRingback"};
    const char* lists[] = {"cbbAutoAckTime", "ComboRingback"};
    Both b;
    for (int round = 0; round < 60; ++round) {
        for (int step = 0; step < 40; ++step) {
            switch (r() % 6) {
            case 0:
                b.tick(pick(r, boxes), r() % 2);
                break;
            case 1:
                b.selectList(pick(r, lists), pick(r, positions));
                break;
            case 2:
                b.selectDelay(int(1 + r() % 64), pick(r, delays));
                break;
            case 3:
                b.selectPointCount(pick(r, counts));
                break;
            case 4:
                b.selectFlash(pick(r, rates));
                break;
            default:
                b.set(int(1 + r() % 64), static_cast<Attribute>(r() % 5),
                      r() % 2 ? InputEditor::Choice::First : InputEditor::Choice::Second);
            }
        }
        QCOMPARE(shown(b, true), shown(b, false));
        b.decode(std::uint8_t(r()), randomReply(r));
        QCOMPARE(shown(b, true), shown(b, false));
    }
}

QTEST_MAIN(TestDecodeDiff)
#include "tst_decodediff.moc"
