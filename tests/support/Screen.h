#pragma once

// What the main window shows, read from its widgets alone, and what a state says it should
// show, in the same form, so that a test compares the screen with a state and not two models.

#include "EditableList.h"
#include "Encoding.h"
#include "InputPages.h"
#include "InputProperties.h"
#include "MainWindow.h"
#include "PanelEditor.h"
#include "TestHex.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>

#include <span>

namespace screen {

using orvex::InputEditor;

inline const char* const kElementNames[] = {"ChkIndicator", "OptNo",     "OptNc",   "OptManual",
                                            "OptAuto",      "OptBuzzer", "OptBell", "ChkBoth"};

inline QAbstractButton* element(const orvex::InputProperties* e, std::size_t i) {
    return e->findChild<QAbstractButton*>(QLatin1String(kElementNames[i]));
}

// A page's inputs are built when it is first shown or they are first asked for. A control a test
// names ("InputP20/OptNc", "ComboT20", "FrameT20") is asked for through its input, so that its
// page is built as the window builds it when it needs that input; a lookup by name then finds it.
// Other names are left alone.
inline void needInputOf(const orvex::MainConfigWindow& w, const QString& name) {
    static const QRegularExpression input(QStringLiteral("^(?:InputP|ComboT|FrameT)(\\d+)(?:/|$)"));
    if (const QRegularExpressionMatch m = input.match(name); m.hasMatch())
        w.editor(m.captured(1).toInt());
}

// Every page's inputs, as a user who has been to every page has them.
inline void needEveryInput(const orvex::MainConfigWindow& w) {
    for (int n = 1; n <= orvex::kInputCount; ++n)
        w.editor(n);
}

// A control of the window by name, or by a path such as "InputP3/OptNc" for an element of an
// input's editor, built with its page if need be. There must be one.
template <class T> T* control(const orvex::MainConfigWindow& w, const QString& path) {
    needInputOf(w, path);
    const QStringList parts = path.split(u'/');
    const QObject* in = &w;
    for (qsizetype i = 0; in && i + 1 < parts.size(); ++i)
        in = in->findChild<QObject*>(parts[i]);
    T* c = in ? in->findChild<T*>(parts.last()) : nullptr;
    if (!c)
        qFatal("no control %s", qPrintable(path));
    return c;
}

template <class T> T* control(const orvex::MainConfigWindow& w, const char* name) {
    return control<T>(w, QLatin1String(name));
}

inline bool lit(const QAbstractButton* b) {
    return b->palette().color(QPalette::Window) == QColor(0xC0, 0xC0, 0xC0);
}

inline QChar flag(bool on, char yes) {
    return QLatin1Char(on ? yes : '.');
}

// Checked, enabled and lit of the eight elements, in element order: "cccccccc eeeeeeee llllll".
inline QString editorShown(const orvex::InputProperties* e) {
    QString checked, enabled, lights;
    for (std::size_t i = 0; i < InputEditor::kElements; ++i) {
        const QAbstractButton* b = element(e, i);
        checked += flag(b->isChecked(), 'c');
        enabled += flag(b->isEnabled(), 'e');
        if (InputEditor::isOption(static_cast<InputEditor::Element>(i)))
            lights += flag(lit(b), 'l');
    }
    return checked + u' ' + enabled + u' ' + lights;
}

inline QString editorState(const InputEditor& s) {
    QString checked, enabled, lights;
    for (std::size_t i = 0; i < InputEditor::kElements; ++i) {
        const auto e = static_cast<InputEditor::Element>(i);
        checked += flag(s.isOn(e), 'c');
        enabled += flag(s.isEnabled(e), 'e');
        if (InputEditor::isOption(e))
            lights += flag(s.isLit(e), 'l');
    }
    return checked + u' ' + enabled + u' ' + lights;
}

// The caption of the checked option of a group, or "none".
inline QString checkedOf(const orvex::MainConfigWindow& w, const QString& prefix,
                         std::span<const int> values) {
    QStringList on;
    for (int v : values)
        if (control<QRadioButton>(w, qPrintable(prefix + QString::number(v)))->isChecked())
            on << QString::number(v);
    return on.isEmpty() ? QStringLiteral("none") : on.join(u'+');
}

inline QString listShown(const orvex::EditableList* l) {
    return QStringLiteral("%1'%2'").arg(flag(l->isEnabled(), 'e')).arg(l->currentText());
}

inline int pageShown(const orvex::MainConfigWindow& w) {
    for (int p = 0; p < orvex::kPageCount; ++p)
        if (w.pages()->scrollBar(p)->parentWidget()->isVisibleTo(w.pages()))
            return p;
    return -1;
}

// Everything the window shows, one line per input and one for the panel as a whole.
inline QString shown(const orvex::MainConfigWindow& w) {
    QStringList out;
    for (int n = 1; n <= orvex::kInputCount; ++n)
        out << QStringLiteral("%1 %2 '%3' %4")
                   .arg(n)
                   .arg(editorShown(w.editor(n)))
                   .arg(w.delayBox(n)->currentText())
                   .arg(w.editor(n)->caption());
    QString tabs;
    for (int p = 0; p < orvex::kPageCount; ++p)
        tabs += flag(w.pages()->tabBar()->isTabEnabled(p), 'e');
    out << QStringLiteral("points %1 flash %2")
               .arg(checkedOf(w, QStringLiteral("OptNoInput"), orvex::kPointCounts),
                    checkedOf(w, QStringLiteral("OptflashingRate"), orvex::kFlashRates));
    out << QStringLiteral("ack %1 %2 %3 ringback %4 realarm %5 %6 %7")
               .arg(flag(control<QCheckBox>(w, "chkAutoAck")->isChecked(), 'c'))
               .arg(listShown(control<orvex::EditableList>(w, "cbbAutoAckTime")))
               .arg(flag(control<QLabel>(w, "Label1")->isEnabled(), 'e'))
               .arg(flag(control<QCheckBox>(w, "ChkRingback")->isChecked(), 'c'))
               .arg(flag(control<QCheckBox>(w, "CheckRefault")->isChecked(), 'c'))
               .arg(listShown(control<orvex::EditableList>(w, "ComboRingback")))
               .arg(flag(control<QLabel>(w, "Label3")->isEnabled(), 'e'));
    out << QStringLiteral("tabs %1 tab %2 page %3 address %4")
               .arg(tabs)
               .arg(w.pages()->tabBar()->currentIndex())
               .arg(pageShown(w))
               .arg(w.currentAddressBox()->text());
    return out.join(u'\n');
}

inline QString timeText(const orvex::PanelEditor::TimeList& t) {
    return QStringLiteral("%1'%2'")
        .arg(flag(t.enabled, 'e'))
        .arg(t.selected ? QString::number(*t.selected + 1) : QString());
}

// What the window should show for a state, with the page the user has on view.
inline QString expected(const orvex::PanelEditor& s, int page) {
    QStringList out;
    for (int n = 1; n <= orvex::kInputCount; ++n) {
        const orvex::Position d = s.delay(n);
        out << QStringLiteral("%1 %2 '%3' INPUT %1")
                   .arg(n)
                   .arg(editorState(s.input(n)))
                   .arg(d ? QString::fromStdString(orvex::delayText(*d)) : QString());
    }
    QString tabs;
    for (int p = 0; p < orvex::kPageCount; ++p)
        tabs += flag(s.pageEnabled(p), 'e');
    out << QStringLiteral("points %1 flash %2")
               .arg(orvex::countOf(s.pointCount()))
               .arg(orvex::msOf(s.flashRate()));
    out << QStringLiteral("ack %1 %2 %3 ringback %4 realarm %5 %6 %7")
               .arg(flag(s.autoAck(), 'c'))
               .arg(timeText(s.autoAckTime()))
               .arg(flag(s.autoAckTime().labelEnabled, 'e'))
               .arg(flag(s.ringback(), 'c'))
               .arg(flag(s.reAlarm(), 'c'))
               .arg(timeText(s.ringbackTime()))
               .arg(flag(s.ringbackTime().labelEnabled, 'e'));
    out << QStringLiteral("tabs %1 tab %2 page %2 address %3")
               .arg(tabs)
               .arg(page)
               .arg(s.currentAddress());
    return out.join(u'\n');
}

// The position a list shows: the entry its text is, or none.
inline orvex::Position positionShown(const QComboBox* l) {
    const int i = l->currentIndex();
    if (i < 0 || l->itemText(i) != l->currentText())
        return std::nullopt;
    return i;
}

// The configuration the widgets show.
inline orvex::ConfigModel model(const orvex::MainConfigWindow& w) {
    using orvex::Attribute;
    orvex::ConfigModel m;
    for (int n = 1; n <= orvex::kInputCount; ++n) {
        orvex::InputSettings& in = m.inputs[std::size_t(n - 1)];
        const auto on = [&](std::size_t i) { return element(w.editor(n), i)->isChecked(); };
        in.role = on(0) ? orvex::Role::Indicator : orvex::Role::Fault;
        in.contact = on(1) ? orvex::Contact::No : orvex::Contact::Nc;
        in.reset = on(3) ? orvex::ResetMode::Manual : orvex::ResetMode::Auto;
        in.sounder = on(5) ? orvex::Sounder::Buzzer : orvex::Sounder::Bell;
        in.sounders = on(7) ? orvex::Sounders::Both : orvex::Sounders::Single;
        in.delay = positionShown(w.delayBox(n));
    }
    orvex::GlobalSettings& g = m.global;
    const QString points = checkedOf(w, QStringLiteral("OptNoInput"), orvex::kPointCounts);
    const QString flash = checkedOf(w, QStringLiteral("OptflashingRate"), orvex::kFlashRates);
    g.pointCount = orvex::pointCountOf(points.toInt()).value();
    g.flashRate = orvex::flashRateOf(flash.toInt()).value();
    g.autoAck = control<QCheckBox>(w, "chkAutoAck")->isChecked();
    g.autoAckTime = positionShown(control<orvex::EditableList>(w, "cbbAutoAckTime"));
    g.ringback = control<QCheckBox>(w, "ChkRingback")->isChecked();
    g.reAlarm = control<QCheckBox>(w, "CheckRefault")->isChecked();
    g.ringbackTime = positionShown(control<orvex::EditableList>(w, "ComboRingback"));
    return m;
}

// What encoding a configuration gives, as one text: the image in hex, or the message.
inline QString encoded(const orvex::ConfigModel& m) {
    const orvex::EncodeResult r = orvex::EncodeConfiguration(m);
    if (const auto* err = std::get_if<orvex::ValidationError>(&r))
        return QString::fromStdString(err->message);
    const orvex::ConfigImage& img = std::get<orvex::ConfigImage>(r);
    return QString::fromLatin1(orvex::test::hex(img, '\0'));
}

} // namespace screen
