#include "Session.h"

#include "Encoding.h"
#include "EventLoopWake.h"
#include "Numbers.h"
#include "Outside.h"
#include "OutsideText.h"
#include "ReplyVote.h"
#include "TerminationStops.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>

namespace orvex::panel {

namespace {

// A pause that lets the event loop run: other sessions go on meanwhile. Pauses of equal length
// that nest end in the order they began, so each ends at most a little late.
class EventLoopSleeper : public Sleeper {
  public:
    void sleepMs(int ms) override {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

std::unique_ptr<Sleeper> makeSleeper(Session::Pauses pauses) {
    if (pauses == Session::Pauses::InTheEventLoop)
        return std::make_unique<EventLoopSleeper>();
    return std::make_unique<ThreadSleeper>();
}

} // namespace

Session::Session(PortSettings& settings, PortChoice choice, Waiting waiting, Pauses pauses)
    : settings_(settings), choice_(std::move(choice)), waiting_(std::move(waiting)),
      port_(makeSerialPort([this](int n) {
          return choice_.device.isEmpty() ? settings_.devicePathForPort(n) : choice_.device;
      })),
      sleeper_(makeSleeper(pauses)), controller_(*port_, *sleeper_, *this, *this) {
    // A device given by name opens whatever number is asked; the window's numbers are these.
    port_->setPortForDevice(
        [this](const QString& device) { return settings_.portOpening(device); });
    port_->setAddressee(Addressee::CommandLine);
    timer_.setInterval(1000);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { controller_.onTimerTick(); });
    connect(port_.get(), &NotifyingPort::dataReceived, this,
            [this] { controller_.onPortNotification(true); });
    connect(port_.get(), &NotifyingPort::failed, this,
            [this](const QString& reason) { controller_.onPortFailed(reason.toStdString()); });
}

QString Session::portName() const {
    if (!choice_.device.isEmpty())
        return outside(choice_.device);
    const int n = choice_.number.value_or(
        parsePortNumber(settings_.commPort().toStdString()).value_or(kMinPortNumber));
    return QString::fromStdString(portInUse(n, settings_.devicePathForPort(n).toStdString()));
}

CommPortSetting Session::commPortSetting() const {
    if (!choice_.device.isEmpty())
        return {"1", std::nullopt}; // any number: the device is given
    // The number's device comes from the same settings, so a settings file that cannot be
    // read fails with -p as without it.
    CommPortSetting stored = settings_.commPortSetting();
    if (choice_.number && !stored.unreadable)
        return {std::to_string(*choice_.number), std::nullopt};
    return stored;
}

void Session::say(const QString& text) const {
    if (waiting_)
        waiting_(text);
}

Outcome Session::read(ConfigFile& into, bool once) {
    readInto_ = &into;
    say(QStringLiteral("Reading the panel on %1 ...").arg(portName()));
    ReplyVote vote;
    for (;;) {
        const Outcome o = run([this] { controller_.read(); });
        if (!o.ok() || once || vote.agrees(*lastReply_))
            return o;
        if (vote.exhausted())
            return ReplyVote::disagreement();
    }
}

Outcome Session::write(const ConfigFile& config, std::uint8_t address) {
    const EncodeResult r = EncodeConfiguration(config.model);
    const auto* image = std::get_if<ConfigImage>(&r);
    if (!image) // nothing is sent, so no outcome would ever come from the panel
        return Outcome{LinkMessage::InvalidAddress, QString(),
                       QString::fromStdString(std::get<ValidationError>(r).message), 0, false};
    say(QStringLiteral("Writing to the panel at address %1 on %2 ...")
            .arg(address)
            .arg(portName()));
    return run([this, address, image] { controller_.write(address, *image); });
}

Outcome Session::changeAddress(std::uint8_t from, std::uint8_t to) {
    say(QStringLiteral("Changing the panel's address from %1 to %2 on %3 ...")
            .arg(from)
            .arg(to)
            .arg(portName()));
    return run([this, from, to] { controller_.changeAddress(from, to); });
}

// A kill, Ctrl+C or hang-up while waiting ends the conversation as the window's closing does:
// the port is closed, and with it its lock.
template <class Command> Outcome Session::run(Command command) {
    outcome_.reset();
    const StopRequests stops;
    command();
    while (!outcome_ && stops.signal() == 0) // replies and ticks come through the event loop
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    timer_.stop();
    if (!outcome_)
        stop(stops.signal());
    return *outcome_;
}

void Session::startRead(ConfigFile& into) {
    readInto_ = &into;
    outcome_.reset();
    controller_.read();
}

void Session::stop(int signal) {
    timer_.stop();
    if (done())
        return;
    outcome_ = Outcome{LinkMessage::Ignored, QString(), QString(), signal,
                       controller_.state() == LinkState::Download};
    port_->close();
}

// The command line's words: the device given with -d, and the options that set the address.
std::string Session::portInUse(int number, const std::string& device) const {
    if (!choice_.device.isEmpty())
        return outsideText(choice_.device.toStdString());
    return comPortName(number, device);
}

std::string Session::addressAdvice() const {
    return "that its address is the one given by --address or in the file (orvexctl read shows "
           "the address the panel answers from)";
}

// A file holds the panel's fields as the panel holds them, so that it restores them exactly.
void Session::finished(const LinkOutcome& o) {
    if (o.reply)
        lastReply_ = o.reply;
    if (o.reply && readInto_) {
        ConfigImage img{};
        std::copy_n(o.reply->image.begin(), kImageSize, img.begin());
        files::ImageReading r = files::readImage(img);
        readInto_->address = o.reply->address;
        readInto_->model = r.model;
        readInto_->readImage = img;
        readInto_->unknown = std::move(r.unknown);
    }
    outcome_ = Outcome{o.message, QString::fromStdString(o.detail), QString(), 0, false};
    wakeTheWait();
}

} // namespace orvex::panel
