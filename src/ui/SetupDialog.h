#pragma once

#include "Messages.h"

#include <QDialog>

#include <optional>

class QComboBox;

namespace orvex {

class BuiltControls;
class PortSettings;

// frmSetup: the choice of serial port, kept as the "Comm Port" setting. Modeless, and gone once
// closed; the link reads the setting each time it opens the port, and is told when OK stores a
// choice, so that it closes a port no longer chosen.
class SetupDialog : public QDialog {
    Q_OBJECT
  public:
    SetupDialog(MessageSink& sink, PortSettings& settings, QWidget* parent = nullptr);

    // Shows the dialog without blocking; if it is already open, brings it forward instead of
    // loading it again.
    static SetupDialog* showOnce(MessageSink& sink, PortSettings& settings,
                                 QWidget* parent = nullptr);

    // The port a list text names: "Com" (in any case) and a whole number 1..255; on Windows
    // also a COM port's full name, "\\.\COM7".
    static std::optional<int> portFromEntry(const QString& text);

  private:
    void takeControls(const BuiltControls& controls);
    void updatePortTip();
    void accept() override;
    void acceptDevice(const QString& path);

    MessageSink& sink_;
    PortSettings& settings_;
    QComboBox* combo3_ = nullptr;
};

} // namespace orvex
