#pragma once

#include "AppLink.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "NotifyingPort.h"
#include "PortSettings.h"
#include "ThreadSleeper.h"

#include <memory>

class QSettings;

namespace orvex {

class MessageSink;

// The program as it runs: the window, the stored port choice, the serial port and the link
// between them, composed from a settings store and a way to tell the user things. Unsaved
// changes are kept in `recoveryFolder` for the next start, unless it is empty.
class Program {
  public:
    Program(QSettings& store, MessageSink& messages, const QString& recoveryFolder = QString());

    // Before the window shows: work a program that ended left unsaved is offered back, through
    // the window's dialogs. True when it was restored.
    bool offerRecovery();

    MainConfigWindow& window() { return window_; }
    AppLink& link() { return link_; }

  private:
    MessageSink& messages_;
    // The system's dialogs, which remember the last folder in the settings store.
    ModalDialogs dialogs_;
    PortSettings settings_;
    MainConfigWindow window_;
    std::unique_ptr<NotifyingPort> port_;
    ThreadSleeper sleeper_;
    AppLink link_;
};

} // namespace orvex
