/*
 * Carries the tool's text to standard output and standard error. The first failure to write
 * standard output is kept in one variable, which finish() turns into the exit status, so finish()
 * has to come after the last print().
 */
#include "Output.h"

#include "OutsideText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvex::ctl {

namespace {

// Why writing standard output first failed, kept for the check at exit: errno by then may say
// something else.
int gOutputError = 0;

} // namespace

void print(const QByteArray& bytes) {
    // A short count is the sign of failure; errno is read at once, and a later failure does not
    // replace the first.
    if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) !=
            std::size_t(bytes.size()) &&
        gOutputError == 0)
        gOutputError = errno;
}

void print(const QString& text) {
    print(text.toUtf8());
}

int outputError() {
    return gOutputError;
}

void outputClosedAtStart() {
    gOutputError = EBADF;
}

int finish(int status) {
    // Buffered bytes may fail only when they are flushed, so the flush comes before the test.
    if (std::fflush(stdout) != 0 && gOutputError == 0)
        gOutputError = errno;
    // Only kOk and kDiffer give way to kCannotWrite; a run that already failed, say with kNoPort,
    // keeps its own status.
    if ((gOutputError != 0 || std::ferror(stdout)) && (status == kOk || status == kDiffer))
        return fail(kCannotWrite, QStringLiteral("standard output: %1")
                                      .arg(QString::fromLocal8Bit(std::strerror(gOutputError))));
    return status;
}

void tell(const QString& text) {
    std::fputs(escapedControls(text.toStdString(), true).c_str(), stderr);
}

int fail(int status, const QString& text) {
    tell(QStringLiteral("orvexctl: ") + text + QLatin1Char('\n'));
    return status;
}

} // namespace orvex::ctl
