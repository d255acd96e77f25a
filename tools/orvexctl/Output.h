#pragma once

#include <QByteArray>
#include <QString>

namespace orvex::ctl {

// Exit statuses: each kind of failure has its own, so that scripts can tell them apart.
enum Exit {
    kOk = 0,
    kDiffer = 1,
    kUsage = 2,
    kBadFile = 3,
    kNoPort = 4,
    kNoAnswer = 5,
    kCannotWrite = 6,
};

// Writes to standard output; a failure is kept for finish().
void print(const QByteArray& bytes);
void print(const QString& text);

// Why writing standard output failed (a full disk, a closed pipe, EBADF when it was closed
// from the start), or 0.
[[nodiscard]] int outputError();
void outputClosedAtStart();

// What was printed must have reached standard output: a full disk or a closed pipe is a
// failure, not a success with a truncated sheet. Every way out that printed goes through here.
[[nodiscard]] int finish(int status);

// Every message reaches standard error through here, so that no control character that came
// with an outside text reaches the terminal: only the message's own line ends do.
void tell(const QString& text);

// Tells "orvexctl: <text>" and gives the status to leave with.
int fail(int status, const QString& text);

} // namespace orvex::ctl
