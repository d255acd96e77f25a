#pragma once

#include "Bytes.h"

#include <QString>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace orvex::test {

// A pseudo-terminal: a real character device whose far end, its non-blocking master, stands
// in for the panel.
class Pty {
  public:
    Pty() {
        int slave = -1;
        char name[128] = {};
        if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0)
            return;
        ::close(slave);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        // A program the test starts must not hold the far end too: it would be the panel.
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        path_ = QString::fromLocal8Bit(name);
    }
    ~Pty() { hangUp(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool isValid() const { return master_ >= 0; }
    QString path() const { return path_; }
    int master() const { return master_; }
    void write(const Bytes& b) {
        QCOMPARE(::write(master_, b.data(), b.size()), ssize_t(b.size()));
    }
    Bytes readAvailable() {
        Bytes out;
        std::uint8_t buf[4096];
        for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;)
            out.insert(out.end(), buf, buf + n);
        return out;
    }
    void hangUp() {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

  private:
    int master_ = -1;
    QString path_;
};

} // namespace orvex::test
