#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace orvex {

// Once a dialog over the window closes, the window is active again with focus where it was:
// some window managers leave no window active after a file dialog, and then keys go nowhere.
// Where focus was is the window's own focus widget, so a control the program gave focus to
// while the dialog was open (the list a refused write points at) keeps it.
class DialogFocus : public QObject {
  public:
    explicit DialogFocus(QWidget* window);

    // Makes the window active and its focus widget focused, unless another dialog or window of
    // the program is active; what a closing dialog does once the event loop next runs.
    void giveBack();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> window_;
};

} // namespace orvex
