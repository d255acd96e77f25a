#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace orvex::test {

// The panel simulator on a pseudo-terminal reached by the link `link`, for as long as this
// lives. ORVEX_PANEL_SIM_PATH names the simulator.
class Sim {
  public:
    Sim(const QString& link, const QStringList& options) {
        proc_.start(QStringLiteral(ORVEX_PANEL_SIM_PATH),
                    QStringList{QStringLiteral("--link"), link} + options);
        proc_.waitForReadyRead(5000);
        proc_.readLine(); // its device
    }
    ~Sim() {
        proc_.terminate();
        proc_.waitForFinished(3000);
    }
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;
    // What it logged receiving: "rx read-request", "rx write-1" and so on.
    QString log() { return log_ += QString::fromLatin1(proc_.readAllStandardError()); }
    int reads() { return int(log().count(QStringLiteral("rx read-request"))); }
    // What it printed since it started: "image <hex>", "address <n>".
    QStringList notices() {
        proc_.waitForReadyRead(200);
        out_ += QString::fromLatin1(proc_.readAllStandardOutput());
        return out_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

  private:
    QProcess proc_;
    QString log_;
    QString out_;
};

} // namespace orvex::test
