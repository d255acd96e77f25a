#pragma once

#include <QString>
#include <QVector>

#include <memory>

class QMessageBox;
class QWidget;

namespace orvex {

// Every message the user is told goes through this, so tests can record instead of showing a
// modal box.
class MessageSink {
  public:
    enum class Icon { None, Information, Error };
    virtual ~MessageSink() = default;
    // Returns when the user has acknowledged the message (a modal box runs a nested event
    // loop, so timers and port notifications may be handled meanwhile).
    virtual void show(Icon icon, const QString& text, const QString& detail = QString()) = 0;
};

// The program's sink: a modal QMessageBox captioned "ORVEX-01" with an OK button.
class MessageBoxSink : public MessageSink {
  public:
    explicit MessageBoxSink(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void show(Icon icon, const QString& text, const QString& detail = QString()) override;

    // The box show() runs. Both texts are shown as plain text, whatever they hold, and cut to a
    // length a box can show.
    static std::unique_ptr<QMessageBox> makeBox(QWidget* parent, Icon icon, const QString& text,
                                                const QString& detail);
    static constexpr int kMaxShownText = 1000;
    // Where the detail's lines are wrapped, in characters.
    static constexpr int kDetailColumns = 72;
    // What a title bar takes besides its caption: its buttons, icon and margins, in pixels.
    static constexpr int kTitleBarButtons = 160;

  private:
    QWidget* parent_;
};

// `text` wrapped at spaces to lines of about `columns` characters, so that a path or a word is
// never split where a box's own wrapping would split it (after a '-' or a '/'). Indented lines,
// commands to copy, are kept whole. Only a word longer than a line is split, between its path
// components, and only one longer than two lines is cut where it must be.
[[nodiscard]] QString wrappedDetail(const QString& text, int columns);

// A tooltip that shows `text` as it is, even when it looks like markup (a device path may).
[[nodiscard]] QString plainToolTip(const QString& text);

} // namespace orvex
