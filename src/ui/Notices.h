#pragma once

#include <QStringList>
#include <QWidget>

namespace orvex {

// Tells a screen reader what a command did where focus shows none of it: a group command's
// outcome, what an undo undid, the page turned to. Each notice is an unfocusable object of the
// notification role shown with its text, which screen readers speak as it appears, once.
// Notices given in one turn of the event loop are spoken as one, after what the command itself
// made the reader say.
class Notices : public QWidget {
    Q_OBJECT
  public:
    explicit Notices(QWidget* parent);

    void say(const QString& text);

  signals:
    // A notice was shown with `text`.
    void said(const QString& text);

  private:
    void showPending();

    QStringList pending_;
};

} // namespace orvex
