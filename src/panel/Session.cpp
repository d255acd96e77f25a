#include "Session.h"

#include "Encoding.h"
#include "EventLoopWake.h"
#include "Numbers.h"
#include "Outside.h"
#include "OutsideText.h"
#include "ReplyVote.h"
#include "TerminationSignals.h"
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

// "2nd" for 2.
QString ordinal(std::size_t n) {
    const char* suffix = n == 1 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th";
    return QString::number(n) + QLatin1String(suffix);
}

} // namespace

std::optional<Outcome> notAPanel(const ConfigFile& read) {
    if (!read.readImage)
        return std::nullopt;
    const int count = (*read.readImage)[image::kPointCount];
    if (pointCountOf(count))
        return std::nullopt;
    return Outcome{LinkMessage::UploadFail,
                   QStringLiteral("%1 bytes came, but their point count, %2, is not one a panel "
                                  "has: is another device on this port?")
                       .arg(frame::kReadReplySize)
                       .arg(count),
                   QString(), 0, false};
}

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
    // From here a kill is taken as a request: the port, and its lock, are closed on the way out.
    static_cast<void>(watchTerminationSignals());
    timer_.setInterval(1000);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { controller_.onTimerTick(); });
    connect(port_.get(), &NotifyingPort::dataReceived, this, [this] {
        heard_ = true;
        controller_.onPortNotification(true);
    });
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

Outcome Session::read(ConfigFile& into, bool once, PointCounts taken) {
    readInto_ = &into;
    say(QStringLiteral("Reading the panel on %1 ...").arg(portName()));
    ReplyVote vote;
    for (;;) {
        Outcome o = run([this] { controller_.read(); });
        if (!o.ok())
            return vote.replies() == 0 ? o : unansweredAfter(vote.replies(), std::move(o));
        if (!once && !vote.agrees(*lastReply_)) {
            if (vote.exhausted())
                return vote.disagreement();
            continue;
        }
        if (const std::optional<Outcome> refused = notAPanel(into);
            refused && taken == PointCounts::OfAPanel)
            return *refused;
        return o;
    }
}

// A line that answered the first reads and then fell silent is no panel that was never there.
Outcome unansweredAfter(std::size_t answered, Outcome o) {
    if (o.message != LinkMessage::UploadFail)
        return o;
    o.detail = QStringLiteral("The panel answered %1, but not the %2, which is to confirm the "
                              "reply: is its power or its line failing?\n")
                   .arg(answered == 1 ? QStringLiteral("the 1st read")
                                      : QStringLiteral("%1 reads").arg(answered))
                   .arg(ordinal(answered + 1)) +
               o.detail;
    return o;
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

void Session::askAmongMany() {
    amongMany_ = true;
    port_->setLineTimeWaited(false);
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
