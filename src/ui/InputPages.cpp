#include "InputPages.h"

#include "AccessibleRole.h"
#include "DisabledTabs.h"
#include "EditableList.h"
#include "InputProperties.h"
#include "Layout.h"
#include "OptionKeys.h"
#include "QuietAside.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>

#include <utility>

namespace orvex {
namespace {

constexpr int kTabRowHeight = 360; // twips; page contents are placed relative to the container
constexpr int kContainerWidth = 14175;
constexpr int kContainerHeight = 8655;

// The seven pages: tab caption, frame, and the frame's and scroll bar's places in the container.
// Page 1 holds two columns and is wider; the others' bars stand at their frame's right edge.
constexpr struct {
    const char* tab;
    const char* frame;
    TwipsRect frameAt;
    TwipsRect barAt;
} kPages[kPageCount] = {
    {"INPUT 1-16", "Frame5", {240, 360, 13695, 8175}, {13920, 480, 255, 6735}},
    {"INPUT 17-24", "Frame6", {240, 360, 12735, 8055}, {12975, 480, 495, 6735}},
    {"INPUT 25-32", "Frame7", {240, 360, 12735, 8055}, {12975, 480, 495, 6735}},
    {"INPUT 33-40", "Frame8", {240, 360, 12735, 8055}, {12975, 480, 495, 6735}},
    {"INPUT 41-48", "Frame9", {240, 360, 12735, 8055}, {12975, 480, 495, 6735}},
    {"INPUT 49-56", "Frame10", {240, 360, 12735, 8055}, {12975, 480, 495, 6735}},
    {"INPUT 57-64", "Frame11", {240, 360, 12735, 8055}, {12975, 480, 495, 6735}},
};

// The columns of eight inputs, one row each: which page they are on and the lefts of their
// editors and delay frames within the page frame.
constexpr struct {
    int firstInput;
    int page;
    int editorLeft;
    int delayLeft;
} kColumns[] = {
    {1, 0, 120, 5760},   {9, 0, 6840, 12480}, {17, 1, 3840, 9480}, {25, 2, 3840, 9480},
    {33, 3, 3840, 9480}, {41, 4, 3840, 9480}, {49, 5, 3840, 9480}, {57, 6, 3840, 9480},
};

// Delay frames and the delay box inside each, in twips.
constexpr TwipsRect kDelayFrameSize{0, 0, 1095, 975};
constexpr TwipsRect kDelayCaptionAt{90, 60, 990, 255};
constexpr TwipsRect kDelayBoxAt{120, 360, 855, 315};

// Container coordinates in twips to a rectangle inside a page, which starts below the tabs.
QRect inPage(const TwipsRect& r) {
    return twRect(r.left, r.top - kTabRowHeight, r.width, r.height);
}

} // namespace

InputSlot slotOf(int n) {
    const auto& column = kColumns[(n - 1) / kRowsPerPage];
    return {column.page, (n - 1) % kRowsPerPage, column.editorLeft, column.delayLeft};
}

QStringList delayListTexts() {
    QStringList t;
    for (int p = 0; p < kDelayPositions; ++p)
        t << QString::fromStdString(delayText(p));
    return t;
}

InputPages::InputPages(PanelEditor& panel, QWidget* parent)
    : QWidget(parent), panel_(panel), delayTexts_(delayListTexts()) {
    setObjectName(QStringLiteral("SSTab1"));
    resize(tw(kContainerWidth), tw(kContainerHeight));
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("SSTab1Tabs"));
    tabs_->setDrawBase(true);
    tabs_->setExpanding(true);
    tabs_->setGeometry(twRect(0, 0, kContainerWidth, kTabRowHeight));
    fadeDisabledTabs(*tabs_);
    for (int p = 0; p < kPageCount; ++p) {
        tabs_->addTab(QLatin1String(kPages[p].tab));
        buildPage(p);
    }
    connect(tabs_, &QTabBar::currentChanged, this, [this](int page) {
        if (!applyingPointCount_ && page >= 0)
            showPage(page);
    });
    showPage(0);
}

InputProperties* InputPages::editor(int n) {
    buildInputs(slotOf(n).page);
    return editors_[n - 1];
}

EditableList* InputPages::delayBox(int n) {
    buildInputs(slotOf(n).page);
    return delays_[n - 1];
}

QFrame* InputPages::delayFrame(int n) {
    buildInputs(slotOf(n).page);
    return delayFrames_[n - 1];
}

// The page, its frame and its scroll bar; its inputs come when they are needed.
void InputPages::buildPage(int p) {
    auto* page = new QWidget(this);
    page->setGeometry(twRect(0, kTabRowHeight, kContainerWidth, kContainerHeight - kTabRowHeight));
    page->hide();
    // A pane named as its tab, so that a screen reader says which page focus has come to; as a
    // plain widget it would be layout, which readers pass over.
    giveAccessibleRole(page, QAccessible::Pane);
    page->setAccessibleName(QLatin1String(kPages[p].tab));
    pages_[p] = page;

    auto* frame = new QFrame(page);
    frame->setObjectName(QLatin1String(kPages[p].frame));
    frame->setGeometry(inPage(kPages[p].frameAt));
    frames_[p] = frame;

    auto* bar = new QScrollBar(Qt::Vertical, page);
    bar->setObjectName(QStringLiteral("VScroll1"));
    bar->setProperty("index", p);
    bar->setGeometry(inPage(kPages[p].barAt));
    bar->setRange(0, kScrollMax);
    bar->setSingleStep(kScrollMax);
    bar->setPageStep(kScrollMax);
    bar->setTracking(false); // rows move when the thumb is released, not while it is dragged
    bar->setAccessibleName(QLatin1String(kPages[p].tab) + QLatin1String(" rows"));
    connect(bar, &QScrollBar::valueChanged, this, &InputPages::applyScroll);
    bars_[p] = bar;
}

// Built while the page is hidden, so that they show with it. Focus order is the order widgets
// are made in; the inputs of a page follow everything else of the window, as they did when all
// were made at once, and only one page's inputs are ever on view.
void InputPages::buildInputs(int page) {
    if (std::exchange(built_[page], true))
        return;
    // What new controls tell of their first values is no news to a screen reader, which asks
    // them when focus comes; told, it would keep the reader busy past the page turn's notice.
    const QuietAside quiet;
    for (int n = 1; n <= kInputCount; ++n)
        if (slotOf(n).page == page)
            buildSlot(n);
}

void InputPages::buildSlot(int n) {
    const InputSlot s = slotOf(n);
    QFrame* frame = frames_[s.page];

    auto* editor = new InputProperties(panel_, n, frame);
    editor->setObjectName(QStringLiteral("InputP%1").arg(n));
    editor->move(tw(s.editorLeft), 0);
    editor->setCaption(QStringLiteral("INPUT %1").arg(n));
    editors_[n - 1] = editor;
    auto* legend = new QAction(QStringLiteral("&Legend\u2026"), editor);
    legend->setObjectName(QStringLiteral("actLegend"));
    editor->addAction(legend);
    editor->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(legend, &QAction::triggered, this, [this, n] { emit legendAsked(n); });
    connect(editor, &InputProperties::alsoChanged, this, &InputPages::alsoChanged);

    // A plain frame: 64 group boxes cost noticeably more to create and paint.
    auto* box = new QFrame(frame);
    box->setObjectName(QStringLiteral("FrameT%1").arg(n));
    box->setFrameShape(QFrame::StyledPanel);
    box->setGeometry(twRect(s.delayLeft, 0, kDelayFrameSize.width, kDelayFrameSize.height));
    if (s.row == 0) {
        auto* caption = new QLabel(QStringLiteral("Input Delay"), box);
        caption->setGeometry(twRect(kDelayCaptionAt));
    }
    delayFrames_[n - 1] = box;

    auto* list = new EditableList(box);
    list->setObjectName(QStringLiteral("ComboT%1").arg(n));
    list->setGeometry(twRect(kDelayBoxAt));
    nameList(list, QStringLiteral("INPUT %1 delay, seconds").arg(n));
    list->setUnit(QStringLiteral("seconds"));
    connect(list, &EditableList::stepped, this, &InputPages::alsoChanged);
    list->setEntries(delayTexts_);
    list->showPosition(panel_.delay(n));
    connect(list, &EditableList::positionChanged, this,
            [this, n](Position p) { panel_.selectDelay(n, p); });
    delays_[n - 1] = list;
    place(n);
}

// The new page is shown, and takes the focus, before the old one is hidden: hiding the focused
// control first would move focus elsewhere, and a screen reader would tell that first.
void InputPages::showPage(int page) {
    buildInputs(page);
    QWidget* old = pages_[pageOnView_];
    pageOnView_ = page;
    pages_[page]->show();
    QWidget* target = std::exchange(focusOnShow_, nullptr);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    if (old == pages_[page])
        return;
    old->hide();
    // Focus that moved with the page, or sits on the tabs, says which page it is on already.
    const QWidget* focused = QApplication::focusWidget();
    if (!target && focused != tabs_)
        emit pageTurned(QLatin1String(kPages[page].tab));
}

// The control of the page's input in the same row that matches the focused one: the same
// element of the editor (where Tab would land in its group) or the delay box; the page's scroll
// bar for the scroll bar. Nothing when focus is not on the page on view.
QWidget* InputPages::sameFieldOn(int page, QWidget* focused) {
    if (!focused || !pages_[pageOnView_]->isAncestorOf(focused))
        return nullptr;
    if (focused == bars_[pageOnView_])
        return bars_[page];
    for (int n = 1; n <= kInputCount; ++n) {
        if (slotOf(n).page != pageOnView_)
            continue;
        const bool inEditor = editors_[n - 1]->isAncestorOf(focused);
        const bool inDelay = delays_[n - 1] == focused || delays_[n - 1]->isAncestorOf(focused);
        if (!inEditor && !inDelay)
            continue;
        int m = n;
        for (const auto& c : kColumns)
            if (c.page == page) {
                m = c.firstInput + slotOf(n).row;
                break;
            }
        if (inDelay)
            return delayBox(m);
        QAbstractButton* same = editor(m)->findChild<QAbstractButton*>(focused->objectName());
        if (auto* option = qobject_cast<QRadioButton*>(same))
            same = tabStopOf(option);
        if (same && same->isEnabled())
            return same;
        return editor(m)->findChild<QAbstractButton*>(QStringLiteral("ChkIndicator"));
    }
    return nullptr;
}

void InputPages::turnPage(int step) {
    for (int p = pageOnView_ + step; p != pageOnView_; p += step) {
        p = (p + kPageCount) % kPageCount;
        if (p == pageOnView_)
            break;
        if (tabs_->isTabEnabled(p)) {
            focusOnShow_ = sameFieldOn(p, QApplication::focusWidget());
            tabs_->setCurrentIndex(p);
            focusOnShow_ = nullptr;
            return;
        }
    }
}

void InputPages::showInput(int n) {
    const int page = slotOf(n).page;
    if (tabs_->isTabEnabled(page))
        tabs_->setCurrentIndex(page);
}

void InputPages::render(const PanelEditor::Changes& c) {
    for (int n = 1; n <= kInputCount; ++n) {
        if (!built_[slotOf(n).page])
            continue;
        if (c.inputs.test(std::size_t(n - 1)))
            editors_[n - 1]->render();
        if (c.delays.test(std::size_t(n - 1)))
            delays_[n - 1]->showPosition(panel_.delay(n));
    }
}

void InputPages::setPagesEnabled(const std::array<bool, kPageCount>& enabled) {
    applyingPointCount_ = true;
    for (int p = 1; p < kPageCount; ++p) // page 1's tab is never touched
        tabs_->setTabEnabled(p, enabled[std::size_t(p)]);
    tabs_->setCurrentIndex(pageOnView_); // the tab bar may have moved off a disabled tab
    applyingPointCount_ = false;
}

void InputPages::applyScroll() {
    for (int n = 1; n <= kInputCount; ++n)
        if (built_[slotOf(n).page])
            place(n);
}

// Input n's editor and delay frame at their row's top, less what its page is scrolled by.
void InputPages::place(int n) {
    const InputSlot s = slotOf(n);
    const int top = tw(s.homeTop() - bars_[s.page]->value());
    editors_[n - 1]->move(editors_[n - 1]->x(), top);
    delayFrames_[n - 1]->move(delayFrames_[n - 1]->x(), top);
}

} // namespace orvex
