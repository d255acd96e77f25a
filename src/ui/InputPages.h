#pragma once

#include "ConfigModel.h"
#include "PanelEditor.h"

#include <QStringList>
#include <QWidget>
#include <array>

class QFrame;
class QScrollBar;
class QTabBar;

namespace orvex {

class EditableList;
class InputProperties;

// Where input n stands: its page (0..6), its row (0..7) and the lefts of its editor and delay
// frame, in twips.
struct InputSlot {
    int page;
    int row;
    int editorLeft;
    int delayLeft;
    int homeTop() const { return kFirstRowTop + kRowPitch * row; }

    static constexpr int kFirstRowTop = 120;
    static constexpr int kRowPitch = 960;
};
[[nodiscard]] InputSlot slotOf(int n);

// The 13 texts of a delay list.
QStringList delayListTexts();

constexpr int kPageCount = 7;
constexpr int kRowsPerPage = 8;
constexpr int kScrollMax = InputSlot::kRowPitch; // one row

// The tab container of the seven input pages, holding all 64 input editors and delay boxes.
// Its tab row and page switching are its own, so that figures stay in twips and disabling
// the tab on view does not switch pages.
//
// A page's inputs are built when the page is first shown or one of them is first asked for:
// the state holds every input, so nothing but drawing and focus needs their widgets. Built
// late, an input draws the state as it stands then.
class InputPages : public QWidget {
    Q_OBJECT
  public:
    // The editors draw the inputs of `panel`.
    InputPages(PanelEditor& panel, QWidget* parent = nullptr);

    // Input n's controls, built with the rest of its page if they were not yet.
    InputProperties* editor(int n);
    EditableList* delayBox(int n);
    QFrame* delayFrame(int n);
    QScrollBar* scrollBar(int page) const { return bars_[page]; }
    QTabBar* tabBar() const { return tabs_; }
    int pageOnView() const { return pageOnView_; }

    // Draws what a change touched on the inputs built; the others draw it when built.
    void render(const PanelEditor::Changes& changes);
    // Enables the tabs of the pages given; changes nothing else, not even the page on view.
    void setPagesEnabled(const std::array<bool, kPageCount>& enabled);
    // Sets the top of every editor and delay frame from its page's scroll bar.
    void applyScroll();
    // Shows the next (step 1) or previous (step -1) enabled page, round the end as tab
    // dialogs do. Focus on a field of an input goes to the same field of the input in the same
    // row of the page turned to, in one move, so that a screen reader tells that field.
    void turnPage(int step);
    // Shows the page of input n, when its tab is enabled.
    void showInput(int n);

  signals:
    // "Legend…" was chosen from input n's context menu.
    void legendAsked(int n);
    // What to tell a screen reader beside focus: a click on an input changed more than the
    // element clicked (InputProperties::alsoChanged), or an arrow key stepped a delay list.
    void alsoChanged(const QString& what);
    // The page on view changed to `page`, named as its tab, while focus stayed where it was.
    void pageTurned(const QString& page);

  private:
    void buildPage(int page);
    void buildInputs(int page);
    void buildSlot(int n);
    void place(int n);
    void showPage(int page);
    [[nodiscard]] QWidget* sameFieldOn(int page, QWidget* focused);

    PanelEditor& panel_;
    const QStringList delayTexts_;
    QTabBar* tabs_ = nullptr;
    std::array<QWidget*, kPageCount> pages_{};
    std::array<QFrame*, kPageCount> frames_{};
    std::array<QScrollBar*, kPageCount> bars_{};
    std::array<bool, kPageCount> built_{};
    std::array<InputProperties*, kInputCount> editors_{};
    std::array<EditableList*, kInputCount> delays_{};
    std::array<QFrame*, kInputCount> delayFrames_{};
    int pageOnView_ = 0;
    bool applyingPointCount_ = false;
    QWidget* focusOnShow_ = nullptr; // what takes focus when the next page is shown
};

} // namespace orvex
