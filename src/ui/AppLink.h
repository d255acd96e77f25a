#pragma once

#include "ConfigFile.h"
#include "LinkController.h"
#include "Outcome.h"
#include "PanelEditor.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvex {

class MainConfigWindow;
class MessageSink;
class PortSettings;
class NotifyingPort;

// The window's side of the link: its menu entries, the Change button, the one-second timer and
// the port's notifications reach the controller as typed calls. It encodes what the window
// shows, reads the new address typed, shows every outcome in a box, decodes a read into the
// window, opens the Setup dialog after any port failure ("Invalid Port Number.") and shows the
// busy cursor.
class AppLink : public QObject, public LinkHost, public Clock {
    Q_OBJECT
  public:
    using OpenSetup = std::function<void()>;
    AppLink(MainConfigWindow& window, SerialPort& port, Sleeper& sleeper, PortSettings& settings,
            OpenSetup openSetup, QObject* parent = nullptr);
    ~AppLink() override;

    LinkController& controller() { return *controller_; }

    // The port's receive notification, and its failure after opening.
    void onPortData();
    void onPortFailed(const QString& reason);
    // Routes the real port's notifications to the two handlers above.
    void listenTo(NotifyingPort& port);
    // Setup stored a port choice: a port other than the open one is closed once the link is
    // idle, so that the next command goes to the port chosen.
    void portChoiceStored();
    // Another conversation wants the ports: the open one is closed while the link is idle, and
    // opened again by the next command.
    void releasePortIfIdle();
    // A panel on `device` was given another address outside the window: if it is the one the
    // window talks to, the current address follows, and a panel seen stays seen.
    void panelAddressChanged(const QString& device, int from, int to);

    CommPortSetting commPortSetting() const override;
    void finished(const LinkOutcome& outcome) override;
    void transferActive(bool active) override;
    // The window's words: its Com numbers, and its current address box.
    std::string portInUse(int number, const std::string& device) const override;
    std::string addressAdvice() const override;
    void start() override;
    void stop() override;

    // A panel, by the device it is on and the address it answers to.
    struct Panel {
        int port = 0;
        std::string device;
        std::uint8_t address = 0;
    };
    // The panel a command now would go to; none when the port setting names no port.
    [[nodiscard]] std::optional<Panel> target() const;

  private:
    // Encodes and writes; `verify` reads the panel back once it has acknowledged.
    void write(bool verify);
    // Reads the panel with the vote and tells how it differs from what is on screen, which it
    // leaves as it is.
    void compareWithPanel();
    // Whether a write may replace what `panel` holds: it was read in this run, or the user says
    // so when asked.
    bool mayReplace(const Panel& panel);
    [[nodiscard]] bool seen(const Panel& panel) const;
    void changeAddress();
    void tell(LinkMessage m, const std::string& detail);
    void matchPanel();

    // What a write to verify sent, to compare with what the panel holds after it.
    struct Written {
        ConfigImage image;
        files::ConfigFile file;
    };
    void readBack(const Written& written);
    panel::Outcome readWithTheVote(files::ConfigFile& into);

    // What the write under way sent: the panel holds it once the write is acknowledged.
    std::optional<PanelEditor::Snapshot> sent_;
    std::optional<Written> verify_;
    // The panels read in this run, or that the user chose to write to unread.
    std::vector<Panel> seen_;

    MainConfigWindow& window_;
    SerialPort& port_;
    PortSettings& settings_;
    OpenSetup openSetup_;
    std::unique_ptr<LinkController> controller_;
};

// What differs between what a write sent (its image, and the configuration it came from) and
// what the panel answered a read with afterwards, in the window's words: each field, or when no
// field differs, each byte. Empty when the panel holds the bytes sent.
[[nodiscard]] QStringList writtenDifferences(const ConfigImage& sent,
                                             const files::ConfigFile& written,
                                             const files::ConfigFile& read);

} // namespace orvex
