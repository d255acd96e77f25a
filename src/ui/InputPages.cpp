#include "InputPages.h"

#include "EditableList.h"
#include "InputProperties.h"
#include "Twips.h"

#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>

namespace orvex {
namespace {

constexpr int kTabRowHeight = 360; // twips; page contents are placed relative to the container
constexpr int kContainerWidth = 14175;
constexpr int kContainerHeight = 8655;

// Container coordinates in twips to a rectangle inside a page, which starts below the tabs.
QRect inPage(int left, int top, int width, int height) {
    return twRect(left, top - kTabRowHeight, width, height);
}

QString tabCaption(int page) {
    if (page == 0)
        return QStringLiteral("INPUT 1-16");
    const int first = 17 + 8 * (page - 1);
    return QStringLiteral("INPUT %1-%2").arg(first).arg(first + 7);
}

} // namespace

InputSlot slotOf(int n) {
    const int row = (n - 1) % 8;
    if (n <= 8)
        return {0, row, 120, 5760};
    if (n <= 16)
        return {0, row, 6840, 12480};
    return {1 + (n - 17) / 8, row, 3840, 9480};
}

InputPages::InputPages(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SSTab1"));
    resize(tw(kContainerWidth), tw(kContainerHeight));
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("SSTab1Tabs"));
    tabs_->setDrawBase(true);
    tabs_->setExpanding(true);
    tabs_->setGeometry(twRect(0, 0, kContainerWidth, kTabRowHeight));
    for (int p = 0; p < kPageCount; ++p) {
        tabs_->addTab(tabCaption(p));
        buildPage(p);
    }
    for (int n = 1; n <= kInputCount; ++n)
        buildSlot(n);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int page) {
        if (!applyingPointCount_ && page >= 0)
            showPage(page);
    });
    showPage(0);
}

void InputPages::buildPage(int p) {
    auto* page = new QWidget(this);
    page->setGeometry(twRect(0, kTabRowHeight, kContainerWidth, kContainerHeight - kTabRowHeight));
    page->hide();
    pages_[p] = page;

    auto* frame = new QFrame(page);
    frame->setObjectName(QStringLiteral("Frame%1").arg(5 + p));
    frame->setGeometry(p == 0 ? inPage(240, 360, 13695, 8175) : inPage(240, 360, 12735, 8055));
    frames_[p] = frame;

    auto* bar = new QScrollBar(Qt::Vertical, page);
    bar->setObjectName(QStringLiteral("VScroll1"));
    bar->setProperty("index", p);
    bar->setGeometry(p == 0 ? inPage(13920, 480, 255, 6735) : inPage(12975, 480, 495, 6735));
    bar->setRange(0, kScrollMax);
    bar->setSingleStep(kScrollMax);
    bar->setPageStep(kScrollMax);
    bar->setTracking(false); // rows move when the thumb is released, not while it is dragged
    connect(bar, &QScrollBar::valueChanged, this, &InputPages::applyScroll);
    bars_[p] = bar;
}

void InputPages::buildSlot(int n) {
    const InputSlot s = slotOf(n);
    QFrame* frame = frames_[s.page];

    auto* editor = new InputProperties(frame);
    editor->setObjectName(QStringLiteral("InputP%1").arg(n));
    editor->move(tw(s.editorLeft), tw(s.homeTop()));
    editors_[n - 1] = editor;

    // A plain frame: 64 group boxes cost noticeably more to create and paint.
    auto* box = new QFrame(frame);
    box->setObjectName(QStringLiteral("FrameT%1").arg(n));
    box->setFrameShape(QFrame::StyledPanel);
    box->setGeometry(twRect(s.delayLeft, s.homeTop(), 1095, 975));
    if (s.row == 0) {
        auto* caption = new QLabel(QStringLiteral("Input Delay"), box);
        caption->setGeometry(twRect(90, 60, 990, 255));
    }
    delayFrames_[n - 1] = box;

    auto* list = new EditableList(box);
    list->setObjectName(QStringLiteral("ComboT%1").arg(n));
    list->setGeometry(twRect(120, 360, 855, 315));
    delays_[n - 1] = list;
}

void InputPages::showPage(int page) {
    pages_[pageOnView_]->hide();
    pageOnView_ = page;
    pages_[page]->show();
}

void InputPages::applyPointCount(int count) {
    const int k = (count - 16) / 8;
    applyingPointCount_ = true;
    for (int p = 2; p <= kPageCount; ++p)
        tabs_->setTabEnabled(p - 1, p - 1 <= k);
    tabs_->setCurrentIndex(pageOnView_); // the tab bar may have moved off a disabled tab
    applyingPointCount_ = false;
}

void InputPages::applyScroll() {
    for (int n = 1; n <= kInputCount; ++n) {
        const InputSlot s = slotOf(n);
        const int top = tw(s.homeTop() - bars_[s.page]->value());
        editors_[n - 1]->move(editors_[n - 1]->x(), top);
        delayFrames_[n - 1]->move(delayFrames_[n - 1]->x(), top);
    }
}

} // namespace orvex
