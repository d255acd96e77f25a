#include "QuitOnTerminationSignals.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include "TerminationSignals.h"

#include <QSocketNotifier>
#endif

namespace orvex {

#ifdef Q_OS_UNIX
void quitOnTerminationSignals(QCoreApplication& app) {
    // The signals have one watch per process, so one notifier.
    static bool watching = false;
    if (watching)
        return;
    TerminationSignals* watch = watchTerminationSignals();
    if (!watch)
        return;
    watching = true;
    auto* notifier = new QSocketNotifier(qintptr(watch->waitHandle()), QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, watch] {
        watch->clear();
        app.quit();
    });
}
#else
void quitOnTerminationSignals(QCoreApplication&) {}
#endif

} // namespace orvex
