#pragma once

#include "PortSettings.h"

#include <QStringList>

namespace orvex::ctl {

// The commands, each given the arguments after its name (the program's first kept) and the
// stored port settings; each gives the status to leave with.
int readCommand(const QStringList& args, PortSettings& settings);
int writeCommand(const QStringList& args, PortSettings& settings);
int diffCommand(const QStringList& args, PortSettings& settings);
int showCommand(const QStringList& args, PortSettings& settings);
int setAddressCommand(const QStringList& args, PortSettings& settings);
int portsCommand(const QStringList& args, PortSettings& settings);
int findCommand(const QStringList& args, PortSettings& settings);

} // namespace orvex::ctl
