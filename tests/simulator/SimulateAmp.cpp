// A simulated amplifier beside the real program: a private D-Bus bus with the mock BlueZ
// of the end-to-end tests, one amplifier of the chosen model on it, answered by the
// tests' own simulated amplifier, and the program started against that bus. Run through
// scripts/simulate-amp, which builds everything and provides a display when there is none.
#include <signal.h>

#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/Preset.h"
#include "support/MockBlueZ.h"
#include "support/ScriptedBLEController.h"
#include "support/SimulatedAmp.h"
#include "support/SimulatedLiteAmp.h"
#include "support/SimulatedLiteMk2Amp.h"
#include "support/SimulatedPlugProAmp.h"

namespace {

// The only thing the signal handlers touch. A handler may interrupt any code, so it may not call
// into Qt; it sets this flag, and a timer in main reads it and quits the event loop.
volatile std::sig_atomic_t stopRequested = 0;

const QString kAdapter = QStringLiteral("hci0");
// Upper case as given to the mock, and onWritten compares it exactly. The amplifier's own
// configuration gets the lower-case form in main.
const QString kAddress = QStringLiteral("AA:BB:CC:00:13:01");
// A BLE-MIDI foot controller beside the amplifier, on demand.
const QString kPedalAddress = QStringLiteral("FC:00:00:00:00:01");
// Passed for the foot controller only; the amplifier is announced with an empty string in the same
// place.
const QString kMidiService = QStringLiteral("03b80e5a-ede8-4b33-a751-6ce34ec4c700");

// The prefix tells these lines from the program's own output, which is forwarded to the same
// terminal.
void say(const QString& line) {
    std::fprintf(stderr, "[simulate-amp] %s\n", line.toLocal8Bit().constData());
}

// The wall-clock time to the millisecond (UTC), so that the lines of --verbose can be set
// beside those of another process on the same machine.
QString stamp() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("HH:mm:ss.zzz"));
}

// The amplifier's radio is the mock BlueZ: it is announced while the program scans, and
// its replies are notifications on the BLE-MIDI data characteristic.
class MockBlueZRadio final : public QObject, public SimulatedAmpRadio {
    Q_OBJECT
public:
    // The adapter comes first because the peripheral is added to it by name. Of the scan result
    // only the advertised name is used; the address is fixed.
    void advertise(const BLEScanResult& hit) override {
        report(MockBlueZ::call(QStringLiteral("AddMidiAdapter"), {kAdapter}));
        report(MockBlueZ::call(
            QStringLiteral("AddPeripheral"),
            {kAdapter, kAddress, hit.localName, QString(), QStringLiteral("midi")}));
    }
    // The device id can be ignored, as there is one amplifier on this radio. Packets cross the bus
    // as hex text, so the bytes 0x80 0xB0 go out as "80b0", the form onWritten decodes.
    void notify(const QString& /*deviceId*/, const QByteArray& packet) override {
        report(MockBlueZ::call(QStringLiteral("Notify"),
                               {kAddress, QString::fromLatin1(packet.toHex())}));
    }

    // Every write of the program reaches the amplifier through here.
    SimulatedAmp* amp = nullptr;
    // Also read by the xdotool timers in main, so that the input events and the packets they cause
    // are stamped in one log.
    bool verbose = false;

public Q_SLOTS:
    // Connected by its signature as text, so a change of name or parameter types has to be made in
    // main too. Writes to another address, such as the foot controller's, are dropped, and so are
    // writes before main has set the amplifier.
    void onWritten(const QString& address, const QString& hex) {
        if (address != kAddress || !amp) return;
        const QByteArray packet = QByteArray::fromHex(hex.toLatin1());
        if (verbose) say(QStringLiteral("%1 program wrote %2").arg(stamp(), hex));
        amp->onWrite(packet);
    }

private:
    // A failed call to the mock is printed and the run goes on. Other replies are not shown.
    static void report(const QString& reply) {
        if (reply.startsWith(QStringLiteral("error:"))) say(reply);
    }
};

// Lets a model be typed loosely: "mighty_8bt", "Mighty 8BT" and "mighty-8bt" all become
// "mighty8bt".
QString folded(const QString& s) {
    QString out;
    for (QChar c : s)
        if (c.isLetterOrNumber()) out += c.toLower();
    return out;
}

// The model named by its id, its name or its list position; null when none matches.
NuxDevice* findModel(const QString& wanted) {
    // The returned model stays owned by NuxDeviceControl, so the pointer holds only until that is
    // reset at the end of main.
    const auto& models = NuxDeviceControl::instance().devices();
    bool isIndex = false;
    // Anything that reads as a whole number is a list position and nothing else: a number outside
    // the list gives null and is not tried as a part of a name.
    const int index = wanted.toInt(&isIndex);
    if (isIndex)
        return index >= 0 && index < int(models.size()) ? models[size_t(index)].get() : nullptr;
    const QString w = folded(wanted);
    // Names first: two models share one id.
    for (const auto& m : models)
        if (folded(m->productNameShort()) == w || folded(m->productName()) == w) return m.get();
    for (const auto& m : models)
        if (folded(m->productStringId()) == w) return m.get();
    // The last resort, a part of the full name. Several models may contain it; the first in list
    // order is taken.
    for (const auto& m : models)
        if (folded(m->productName()).contains(w)) return m.get();
    return nullptr;
}

// The number printed is the position in devices(), the same one findModel accepts.
void listModels() {
    const auto& models = NuxDeviceControl::instance().devices();
    std::fprintf(stderr, "Models (give the number, the name or the id):\n");
    for (size_t i = 0; i < models.size(); ++i)
        std::fprintf(stderr, "  %zu  %-22s %s\n", i,
                     models[i]->productNameShort().toLocal8Bit().constData(),
                     models[i]->productStringId().toLocal8Bit().constData());
}

// Asked only for models of Kind::Lite. Two of them are told apart by their id, and any other id
// falls to Family::Lite.
SimulatedLiteAmp::Family liteFamily(const NuxDevice& model) {
    const QString id = model.productStringId();
    if (id == QStringLiteral("mighty_8bt")) return SimulatedLiteAmp::Family::M8BT;
    if (id == QStringLiteral("mighty_20_40bt")) return SimulatedLiteAmp::Family::M2040;
    return SimulatedLiteAmp::Family::Lite;
}

}  // namespace

// The order matters throughout: options, private bus, amplifier, program, then the timed actions,
// which wait for the event loop near the end. Wrong arguments return 2, a bus or program that
// cannot be started returns 1, and otherwise the result is the program's own exit code.
int main(int argc, char** argv) {
    // This process only borrows the models; it must not read or write the user's files.
    QTemporaryDir ownData;
    qputenv("XDG_DATA_HOME", QDir(ownData.path()).absolutePath().toLocal8Bit());

    // A screenshot needs the display; otherwise nothing here draws.
    bool wantsScreen = false;
    // Looked up by hand because the kind of application object has to be chosen before the command
    // line parser can run, and the parser needs that object.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--screenshot") wantsScreen = true;
    std::unique_ptr<QCoreApplication> app;
    if (wantsScreen)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Starts a simulated amplifier on a private mock BlueZ and the program against it."));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("model"),
                              QStringLiteral("Model number, name or id; \"list\" lists them."));
    const QCommandLineOption program(
        QStringLiteral("program"), QStringLiteral("The program to start."), QStringLiteral("path"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the screen to this PNG, then quit."),
                                        QStringLiteral("png"));
    // Defaults are given as text and go through the same conversion as typed values: "6" becomes
    // 6000 ms.
    const QCommandLineOption after(QStringLiteral("after"),
                                   QStringLiteral("Seconds before the screenshot (default 6)."),
                                   QStringLiteral("seconds"), QStringLiteral("6"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Window size, WIDTHxHEIGHT (default 900x700)."),
                                  QStringLiteral("size"), QStringLiteral("900x700"));
    const QCommandLineOption data(
        QStringLiteral("data"),
        QStringLiteral("Data folder for the program (default: a fresh one per run)."),
        QStringLiteral("dir"));
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("Advertised name (default: the model's first)."),
                                  QStringLiteral("name"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Print every packet the program writes."));
    // The actions that end in @SECONDS are only collected here. They are taken apart after the
    // program has started, so their times count from about then.
    const QCommandLineOption click(
        QStringLiteral("click"),
        QStringLiteral("Click the screen at X,Y after SECONDS (X,Y@SECONDS; repeatable), "
                       "e.g. to open a tab before the screenshot."),
        QStringLiteral("x,y@seconds"));
    const QCommandLineOption drag(
        QStringLiteral("drag"),
        QStringLiteral("Drag from X1,Y1 to X2,Y2 in STEPS moves 50 ms apart, starting after "
                       "SECONDS (X1,Y1:X2,Y2/STEPS@SECONDS; repeatable)."),
        QStringLiteral("x1,y1:x2,y2/steps@seconds"));
    const QCommandLineOption key(
        QStringLiteral("key"),
        QStringLiteral("Press a key (an xdotool key name) after SECONDS (KEY@SECONDS; "
                       "repeatable)."),
        QStringLiteral("key@seconds"));
    const QCommandLineOption dropLink(
        QStringLiteral("drop-link"),
        QStringLiteral("The amplifier goes out of range after SECONDS (repeatable)."),
        QStringLiteral("seconds"));
    const QCommandLineOption restoreLink(
        QStringLiteral("restore-link"),
        QStringLiteral("The amplifier is back in range after SECONDS (repeatable)."),
        QStringLiteral("seconds"));
    const QCommandLineOption shot(
        QStringLiteral("shot"),
        QStringLiteral("Save the screen to this PNG after SECONDS and go on (PNG@SECONDS; "
                       "repeatable, with --screenshot)."),
        QStringLiteral("png@seconds"));
    const QCommandLineOption pedal(
        QStringLiteral("pedal"),
        QStringLiteral("A BLE-MIDI foot controller of this name is in range as well."),
        QStringLiteral("name"));
    const QCommandLineOption pedalSend(
        QStringLiteral("pedal-send"),
        QStringLiteral("The foot controller sends the notification HEX after SECONDS "
                       "(HEX@SECONDS; repeatable), e.g. 80b0147f@12."),
        QStringLiteral("hex@seconds"));
    const QCommandLineOption pedalAfter(
        QStringLiteral("pedal-after"),
        QStringLiteral("The foot controller comes into range only after SECONDS."),
        QStringLiteral("SECONDS"));
    const QCommandLineOption pedalDrop(
        QStringLiteral("pedal-drop"),
        QStringLiteral("The foot controller's link drops after SECONDS."),
        QStringLiteral("seconds"));
    const QCommandLineOption loseReply(
        QStringLiteral("lose-reply"),
        QStringLiteral("The amplifier never answers its requests of this command number "
                       "(repeatable), e.g. 27 for a Bluetooth EQ group."),
        QStringLiteral("command"));
    const QCommandLineOption stall(
        QStringLiteral("stall-bluetooth"),
        QStringLiteral("The Bluetooth service stops answering after SECONDS for FOR seconds "
                       "(SECONDS+FOR; repeatable): the mock BlueZ is frozen, as a service that "
                       "hangs."),
        QStringLiteral("seconds+for"));
    cli.addOptions({program, screenshot, after, size, data, name, verbose, click, drag, key,
                    dropLink, restoreLink, shot, pedal, pedalSend, pedalDrop, pedalAfter, loseReply,
                    stall});
    // Ends the process by itself for --help and for an unknown option, so the code below sees only
    // options it knows.
    cli.process(*app);

    // The models, without a link: only their constants and default presets are read.
    BLEMidiHandler::resetInstance(std::make_unique<ScriptedBLEController>());
    const QStringList args = cli.positionalArguments();
    // Comes after the models are reachable, as listing needs them. No model or more than one is an
    // error; an explicit "list" is not.
    if (args.size() != 1 || args[0] == QStringLiteral("list")) {
        listModels();
        return args.size() == 1 ? 0 : 2;
    }
    NuxDevice* model = findModel(args[0]);
    if (!model) {
        say(QStringLiteral("no model \"%1\"").arg(args[0]));
        listModels();
        return 2;
    }
    if (!cli.isSet(program)) {
        say(QStringLiteral("--program is missing"));
        return 2;
    }

    // An empty text means the mock can run.
    const QString why = MockBlueZ::unavailableReason();
    if (!why.isEmpty()) {
        say(QStringLiteral("the mock BlueZ cannot run: ") + why);
        return 1;
    }
    // Declared before the radio, the amplifier and the program's process, so it is destroyed after
    // them and the bus outlives everything that talks over it.
    MockBlueZ mock;
    QString error;
    if (!mock.start(true, &error)) {
        say(error);
        return 1;
    }
    // From here on this process's system bus is the private one.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", mock.busAddress().toLocal8Bit());

    MockBlueZRadio radio;
    radio.verbose = cli.isSet(verbose);
    SimulatedAmp::Config config = SimulatedAmp::Config::forModel(*model, cli.value(name));
    config.deviceId = kAddress.toLower();
    // The amplifier answers through the radio, which is therefore declared first and outlives it.
    // The way back, from the radio to the amplifier, is set further down once the amplifier is
    // fully prepared.
    SimulatedAmp amp(radio, config);
    for (int ch = 0; ch < config.channelCount; ++ch) {
        // Each channel starts with the model's own preset for it. The data is made in the form
        // used for QR codes, two bytes longer at the front than what the amplifier keeps.
        NuxData payload = model->getCustomPreset(ch)->createNuxDataFromPreset();
        payload.erase(payload.begin(), payload.begin() + 2);  // the QR header
        amp.setPayload(ch, payload);
    }
    // At most one of the three is created, to add its family's behaviour to the amplifier. They
    // are declared outside the switch so that the chosen one lives through the event loop, and
    // after amp so that it goes first.
    std::unique_ptr<SimulatedPlugProAmp> plugPro;
    std::unique_ptr<SimulatedLiteMk2Amp> liteMk2;
    std::unique_ptr<SimulatedLiteAmp> lite;
    switch (config.kind) {
        case SimulatedAmp::Kind::PlugPro:
            plugPro = std::make_unique<SimulatedPlugProAmp>(amp);
            break;
        case SimulatedAmp::Kind::LiteMk2:
            liteMk2 = std::make_unique<SimulatedLiteMk2Amp>(amp);
            break;
        case SimulatedAmp::Kind::Lite:
            lite = std::make_unique<SimulatedLiteAmp>(amp, liteFamily(*model));
            break;
        // This kind needs nothing beyond the plain SimulatedAmp.
        case SimulatedAmp::Kind::PlugAir:
            break;
    }
    for (const QString& value : cli.values(loseReply)) {
        bool ok = false;
        const int command = value.toInt(&ok);
        if (!ok) {
            say(QStringLiteral("--lose-reply takes a command number, not \"%1\"").arg(value));
            return 2;
        }
        // Set before the amplifier is advertised, so not even the first request gets an answer.
        // The command is captured by value because the test runs long after this loop has ended.
        amp.misbehave(
            {SimulatedAmp::Misbehaviour::What::Missing,
             [command](const QByteArray& p) { return SimulatedAmp::isProCommand(p, command); },
             -1});
    }
    radio.amp = &amp;
    // The system bus connection is opened on first use and then kept, so the private address must
    // be in the environment by now. The empty service name accepts the signal from any sender.
    // Following starts before the amplifier is advertised, so no write is missed.
    if (!QDBusConnection::systemBus().connect(
            QString(), QStringLiteral("/"), QStringLiteral("org.bluez.Mock"),
            QStringLiteral("Written"), &radio, SLOT(onWritten(QString, QString)))) {
        say(QStringLiteral("cannot follow the program's writes on the private bus"));
        return 1;
    }
    amp.advertise();
    say(QStringLiteral("%1 advertised as \"%2\" (%3)")
            .arg(model->productNameShort(), config.name, kAddress));
    // The foot controller in range from the start, or from --pedal-after on (switched on
    // while the program runs).
    auto addPedal = [&cli, &pedal] {
        // May run from a timer, but inside app->exec(), while the parser and the option it refers
        // to still exist in main.
        const QString reply = MockBlueZ::call(
            QStringLiteral("AddPeripheral"),
            {kAdapter, kPedalAddress, cli.value(pedal), kMidiService, QStringLiteral("midi")});
        if (reply.startsWith(QStringLiteral("error:"))) say(reply);
        say(QStringLiteral("foot controller advertised as \"%1\" (%2)")
                .arg(cli.value(pedal), kPedalAddress));
    };
    if (cli.isSet(pedal) && !cli.isSet(pedalAfter)) addPedal();
    // The timer is set before the program starts, yet it can fire only once the event loop runs.
    // Without --pedal the option has no effect.
    if (cli.isSet(pedal) && cli.isSet(pedalAfter))
        QTimer::singleShot(int(cli.value(pedalAfter).toDouble() * 1000), app.get(), addPedal);

    // Separate from the folder this process uses for itself. It is removed when main returns, so
    // settings survive a run only with --data.
    QTemporaryDir programData;
    QProcessEnvironment env = mock.childEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"),
               cli.isSet(data) ? QDir(cli.value(data)).absolutePath() : programData.path());
    QStringList programArgs;
    const QStringList wh = cli.value(size).split(QLatin1Char('x'));
    // A missing or unreadable part becomes 0 and is refused below: "900" gives width 900 and
    // height 0. The same size is used for the screenshots, which grab that area from the corner
    // where the window is placed.
    const int width = wh.value(0).toInt(), height = wh.value(1).toInt();
    if (width <= 0 || height <= 0) {
        say(QStringLiteral("--size wants WIDTHxHEIGHT"));
        return 2;
    }
    // Xcb places and sizes the first window from this.
    programArgs << QStringLiteral("-geometry")
                << QStringLiteral("%1x%2+0+0").arg(width).arg(height);

    QProcess tonewell;
    tonewell.setProcessEnvironment(env);
    // Started away from the repository, so it finds its modules only where it looks itself.
    tonewell.setWorkingDirectory(env.value(QStringLiteral("XDG_DATA_HOME")));
    // The program's output appears on this process's own, beside the lines of say().
    tonewell.setProcessChannelMode(QProcess::ForwardedChannels);
    int exitCode = 0;
    // The program closing, by its user or by itself, ends the simulation too, and its exit code is
    // kept for the return value.
    QObject::connect(&tonewell, &QProcess::finished, app.get(),
                     [&](int code, QProcess::ExitStatus) {
                         exitCode = code;
                         app->quit();
                     });
    // The path is made absolute against this process's folder, because the program is started in
    // another one, where a relative path would point elsewhere.
    tonewell.start(QFileInfo(cli.value(program)).absoluteFilePath(), programArgs);
    if (!tonewell.waitForStarted(10000)) {
        say(QStringLiteral("the program did not start: ") + tonewell.errorString());
        return 1;
    }

    // Clicks, drags and keys go through xdotool on the same display, as a person's would.
    // With --verbose the time each xdotool call starts is printed; its events reach the
    // display some 90 ms later (the process's own start and its connection to it).
    auto xdotoolAt = [&app, &radio](double seconds, const QStringList& xdo) {
        // The arguments are captured by value since the timer fires long after the caller's list
        // is gone. The command is detached because a drag takes a while, and waiting for it here
        // would keep the amplifier from answering.
        QTimer::singleShot(int(seconds * 1000), app.get(), [xdo, &radio] {
            if (radio.verbose)
                say(stamp() + QStringLiteral(" xdotool ") + xdo.join(QLatin1Char(' ')));
            if (!QProcess::startDetached(QStringLiteral("xdotool"), xdo))
                say(QStringLiteral("xdotool could not be started"));
        });
    };
    static const QRegularExpression clickForm(QStringLiteral("^(\\d+),(\\d+)@(\\d+(?:\\.\\d+)?)$"));
    for (const QString& spec : cli.values(click)) {
        const auto m = clickForm.match(spec);
        if (!m.hasMatch()) {
            say(QStringLiteral("--click wants X,Y@SECONDS, e.g. 400,60@5; not \"%1\"").arg(spec));
            return 2;
        }
        // One xdotool call carries both commands, so the pointer is in place before button 1 is
        // pressed.
        const QStringList xdo{QStringLiteral("mousemove"), m.captured(1), m.captured(2),
                              QStringLiteral("click"), QStringLiteral("1")};
        xdotoolAt(m.captured(3).toDouble(), xdo);
    }

    static const QRegularExpression dragForm(
        QStringLiteral("^(\\d+),(\\d+):(\\d+),(\\d+)/(\\d+)@(\\d+(?:\\.\\d+)?)$"));
    for (const QString& spec : cli.values(drag)) {
        const auto m = dragForm.match(spec);
        if (!m.hasMatch()) {
            say(QStringLiteral("--drag wants X1,Y1:X2,Y2/STEPS@SECONDS, e.g. 100,300:180,300/7@5; "
                               "not \"%1\"")
                    .arg(spec));
            return 2;
        }
        const int x1 = m.captured(1).toInt(), y1 = m.captured(2).toInt();
        const int x2 = m.captured(3).toInt(), y2 = m.captured(4).toInt();
        // Zero steps count as one. With none the loop below would not run, and the button would be
        // released where it was pressed.
        const int steps = std::max(1, m.captured(5).toInt());
        QStringList xdo{QStringLiteral("mousemove"), QString::number(x1), QString::number(y1),
                        QStringLiteral("mousedown"), QStringLiteral("1")};
        // Multiplies before dividing, so the last step lands exactly on the target. From 100 to
        // 180 in 7 steps the first move goes to 100 + 80 * 1 / 7 = 111 and the last to 180;
        // dividing first would stop at 100 + 11 * 7 = 177.
        for (int i = 1; i <= steps; ++i)
            xdo << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                << QString::number(x1 + (x2 - x1) * i / steps)
                << QString::number(y1 + (y2 - y1) * i / steps);
        // The pointer rests on the target for one more interval before the release. A drag of 7
        // steps thus sleeps 8 times, about 400 ms.
        xdo << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup")
            << QStringLiteral("1");
        xdotoolAt(m.captured(6).toDouble(), xdo);
    }
    // The key name is whatever stands before the single @, passed to xdotool unchecked.
    static const QRegularExpression keyForm(QStringLiteral("^([^@]+)@(\\d+(?:\\.\\d+)?)$"));
    for (const QString& spec : cli.values(key)) {
        const auto m = keyForm.match(spec);
        if (!m.hasMatch()) {
            say(QStringLiteral("--key wants KEY@SECONDS, e.g. t@5; not \"%1\"").arg(spec));
            return 2;
        }
        const QStringList xdo{QStringLiteral("key"), m.captured(1)};
        xdotoolAt(m.captured(2).toDouble(), xdo);
    }

    // The link drops and comes back on the mock's side, as a radio going out of range.
    for (const auto& [option, method] : {std::pair{&dropLink, QStringLiteral("DropLink")},
                                         std::pair{&restoreLink, QStringLiteral("RestoreLink")}}) {
        for (const QString& at : cli.values(*option)) {
            bool ok = false;
            const double seconds = at.toDouble(&ok);
            // A plain number without a pattern to match, so the flag is needed to tell "0", which
            // is allowed, from text that is no number.
            if (!ok || seconds < 0) {
                say(QStringLiteral("--%1 wants SECONDS; not \"%2\"")
                        .arg(option->names().front(), at));
                return 2;
            }
            // A copy for the timer: the pair that method refers to is gone once the outer loop
            // ends, and a structured binding cannot be captured directly before C++20.
            const QString call = method;
            const bool drop = method == QStringLiteral("DropLink");
            QTimer::singleShot(int(seconds * 1000), app.get(), [&app, call, drop, width, height] {
                // How long the window takes to show the drop: the screen is compared with
                // the one just before it, every few milliseconds, for up to 5 s.
                auto* screen = drop && qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                   ? QGuiApplication::primaryScreen()
                                   : nullptr;
                // Taken before the link is cut. The image stays null when the link is being
                // restored or when there is no display connection, and then nothing is measured.
                const QImage before =
                    screen ? screen->grabWindow(0, 0, 0, width, height).toImage() : QImage();
                QElapsedTimer sinceDrop;
                say(call);
                // Started before the call to the mock, so the reported time includes the call
                // itself.
                sinceDrop.start();
                const QString reply = MockBlueZ::call(call, {kAddress});
                if (reply.startsWith(QStringLiteral("error:"))) say(reply);
                if (before.isNull()) return;
                auto* watch = new QTimer(app.get());
                // Sets how fine the measurement can be: a change is noticed up to 20 ms late, plus
                // the time of one grab.
                watch->setInterval(20);
                // The clock is copied with its starting point, so the copy keeps counting from the
                // drop. The timer belongs to the application and deletes itself once there is a
                // result.
                QObject::connect(watch, &QTimer::timeout, app.get(),
                                 [watch, screen, before, sinceDrop, width, height] {
                                     const QImage now =
                                         screen->grabWindow(0, 0, 0, width, height).toImage();
                                     const qint64 ms = sinceDrop.elapsed();
                                     // Any differing pixel counts as the change. No difference
                                     // within the 5 s returns early and leaves the timer running;
                                     // the other two branches go on to stop it.
                                     if (now != before)
                                         say(QStringLiteral("the window changed %1 ms after "
                                                            "the drop")
                                                 .arg(ms));
                                     else if (ms < 5000)
                                         return;
                                     else
                                         say(QStringLiteral("the window did not change in 5 s"));
                                     watch->stop();
                                     watch->deleteLater();
                                 });
                watch->start();
            });
        }
    }

    static const QRegularExpression shotForm(QStringLiteral("^(.+)@(\\d+(?:\\.\\d+)?)$"));
    for (const QString& spec : cli.values(shot)) {
        const auto m = shotForm.match(spec);
        // Refused without --screenshot, since that option is what gives this process a connection
        // to the display.
        if (!m.hasMatch() || !cli.isSet(screenshot)) {
            say(QStringLiteral("--shot wants PNG@SECONDS beside --screenshot; not \"%1\"")
                    .arg(spec));
            return 2;
        }
        const QString png = m.captured(1);
        QTimer::singleShot(int(m.captured(2).toDouble() * 1000), app.get(), [png, width, height] {
            const QPixmap picture =
                QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, width, height);
            if (picture.isNull() || !picture.save(png, "PNG"))
                say(QStringLiteral("could not save %1").arg(png));
        });
    }

    static const QRegularExpression stallForm(
        QStringLiteral("^(\\d+(?:\\.\\d+)?)\\+(\\d+(?:\\.\\d+)?)$"));
    for (const QString& spec : cli.values(stall)) {
        const auto m = stallForm.match(spec);
        if (!m.hasMatch()) {
            say(QStringLiteral("--stall-bluetooth wants SECONDS+FOR, e.g. 12+20; not \"%1\"")
                    .arg(spec));
            return 2;
        }
        const double lasting = m.captured(2).toDouble();
        // With "12+20" the service freezes 12 s after this point and wakes at about 32 s. The
        // process id is looked up when the timer fires, not now.
        QTimer::singleShot(int(m.captured(1).toDouble() * 1000), app.get(), [lasting] {
            // The bus itself answers this, not the service. A failed lookup reads as 0, and the
            // check below is vital: a signal sent to process 0 would stop this process and its
            // whole group.
            const uint pid =
                QDBusConnection::systemBus().interface()->servicePid(QStringLiteral("org.bluez"));
            if (pid == 0) return say(QStringLiteral("no Bluetooth service to stall"));
            say(QStringLiteral("%1 the Bluetooth service stops answering for %2 s")
                    .arg(stamp())
                    .arg(lasting));
            ::kill(pid_t(pid), SIGSTOP);
            // Woken by a process of its own: this one may wait on the frozen service.
            QProcess::startDetached(
                QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("sleep %1; kill -CONT %2").arg(lasting).arg(pid)});
        });
    }

    auto mockAt = [&app](double seconds, const QString& method, const QStringList& args) {
        QTimer::singleShot(int(seconds * 1000), app.get(), [method, args] {
            // The mock takes variants. Unlike the radio's report, the line printed below shows any
            // reply that is not empty, not just errors.
            QVariantList callArgs;
            for (const QString& a : args) callArgs << a;
            const QString reply = MockBlueZ::call(method, callArgs);
            say(method + QLatin1Char(' ') + args.join(QLatin1Char(' ')) +
                (reply.isEmpty() ? QString() : QStringLiteral(": ") + reply));
        });
    };
    // The address given is the foot controller's, so the amplifier's link stays up.
    if (cli.isSet(pedalDrop))
        mockAt(cli.value(pedalDrop).toDouble(), QStringLiteral("DropLink"), {kPedalAddress});
    static const QRegularExpression sendForm(QStringLiteral("^([0-9a-fA-F]+)@(\\d+(?:\\.\\d+)?)$"));
    for (const QString& spec : cli.values(pedalSend)) {
        const auto m = sendForm.match(spec);
        if (!m.hasMatch() || !cli.isSet(pedal)) {
            say(QStringLiteral("--pedal-send wants HEX@SECONDS and a --pedal; not \"%1\"")
                    .arg(spec));
            return 2;
        }
        // The hex goes to the mock as it was typed: "80b0147f@12" sends the four bytes 80 b0 14 7f
        // after 12 s.
        mockAt(m.captured(2).toDouble(), QStringLiteral("Notify"), {kPedalAddress, m.captured(1)});
    }

    if (cli.isSet(screenshot)) {
        const QString png = cli.value(screenshot);
        const int ms = int(cli.value(after).toDouble() * 1000);
        // Runs inside app->exec(), so the references to main's locals hold. The picture is taken
        // before the program is told to end, while its window is still on the screen.
        QTimer::singleShot(ms, app.get(), [&, png, width, height] {
            const QPixmap shot =
                QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, width, height);
            if (shot.isNull() || !shot.save(png, "PNG"))
                say(QStringLiteral("could not save %1").arg(png));
            else
                say(QStringLiteral("screenshot saved to %1").arg(png));
            tonewell.terminate();
            // A polite request first, so the program can close down in order; after 5 s without an
            // end it is killed.
            if (!tonewell.waitForFinished(5000)) tonewell.kill();
            app->quit();
        });
    }
    // Ctrl-C or a kill ends the program and the private bus with it, not just this process.
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, app.get(), [&] {
        if (stopRequested) app->quit();
    });
    // A signal takes effect within about 100 ms, the interval of this check.
    stopPoll.start(100);
    // The timed actions set up above start to fire only from here.
    app->exec();
    // Reached with the program still running when a signal ended the loop. It must go before main
    // returns, as the private bus goes with the mock.
    if (tonewell.state() != QProcess::NotRunning) {
        tonewell.terminate();
        if (!tonewell.waitForFinished(5000)) tonewell.kill();
    }
    // Both are taken down while the application object still exists, rather than left to the end
    // of the process.
    NuxDeviceControl::resetForTests();
    BLEMidiHandler::resetInstance(nullptr);
    // Stays 0 unless the finished handler has run, which can also happen during the wait just
    // above.
    return exitCode;
}

#include "SimulateAmp.moc"
