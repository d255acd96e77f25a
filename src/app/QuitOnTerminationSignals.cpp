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
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [watch] {
        watch->clear();
        // At once, without asking: quit() would close the window, which asks whether to save
        // and may be cancelled, with nobody there at a logout. Unsaved work is kept on the way
        // out.
        QCoreApplication::exit(0);
    });
}
#else
void quitOnTerminationSignals(QCoreApplication&) {}
#endif

} // namespace orvex
