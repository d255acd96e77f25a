#pragma once

namespace orvex {

// Who reads the advice on a port, and so how it says to choose one: the window's Setup
// dialog, or orvexctl's -d and --bind.
enum class Addressee { Window, CommandLine };

} // namespace orvex
