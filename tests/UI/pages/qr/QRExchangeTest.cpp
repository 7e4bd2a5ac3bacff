/*
 * Checks that a channel's preset survives the trip out as a QR picture and back in, and that
 * refused, cancelled or failed trips leave the right traces. The fixture joins a simulated
 * amplifier on virtual time, a window that owns the dialogs and snack bars, and faked file
 * dialogs. A test typically edits the channel, shares or imports, advances the clock past the
 * render or send delay, and then compares the channel's text, the snack bar and what was written
 * to the amplifier. The camera factory, the QR module path and the preset menu's handler are set
 * through static calls and outlast a test, so they are put back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

#include "UI/pages/presets/PresetListMethods.h"
#include "UI/pages/qr/ImageSharer.h"
#include "UI/pages/qr/QRExchange.h"
#include "UI/pages/qr/QrScanner.h"
#include "UI/popups/InputDialog.h"
#include "UI/popups/QRExportDialog.h"
#include "UI/shell/ShellWorld.h"
#include "UI/widgets/common/SnackBar.h"
#include "bluetooth/devices/effects/Processor.h"
#include "bluetooth/devices/presets/ChangeStack.h"
#include "bluetooth/devices/presets/Preset.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"
#include "platform/QrCamera.h"
#include "platform/QrImage.h"
#include "support/FakeFileDialogs.h"

namespace {

// Opens of local files, caught before they reach the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its name, so open must stay a slot taking one QUrl, and the class
    // needs Q_OBJECT and the moc include at the end.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The handler holds for the whole program. Once it is removed, file URLs go Qt's ordinary way
    // again, which AShareThatFailsSaysWhy uses by ending the catcher's scope halfway.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    std::vector<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.push_back(url); }
};

// A camera that shows the same picture over and over.
class PictureCamera final : public CameraFrameSource {
public:
    explicit PictureCamera(QImage picture) : _picture(std::move(picture)) {}
    QString description() const override { return QStringLiteral("Test camera"); }
    // Keeps only the frame callback. The error callback is dropped, so this camera cannot report a
    // failure.
    void start(std::function<void(const QImage&)> onFrame,
               std::function<void(const QString&)>) override {
        _onFrame = std::move(onFrame);
        running = true;
    }
    void stop() override { running = false; }
    // Calls the frame callback directly, so the scan has dealt with the picture when this returns.
    // Before start or after stop it does nothing.
    void deliver() {
        if (running && _onFrame) _onFrame(_picture);
    }
    bool running = false;

private:
    QImage _picture;
    std::function<void(const QImage&)> _onFrame;
};

QImage codeOf(const QString& text) {
    return QrImage::encode(text, 300);
}

// The program against a simulated Vorove Dadu/Air, with a window for the dialogs and
// snack bars, the file dialogs faked.
class QRExchangeTest : public ShellTest {
protected:
    // The module path is set for each test, before a code is made, so a test that pointed it
    // elsewhere cannot spoil the next one. The amplifier is added before the connection that needs
    // it.
    QRExchangeTest() {
        QrImage::setModulePath(TONEWELL_QRCODEC_MODULE);
        world.addAmpFor(0);
        world.connectAndSettle();
        window.resize(480, 800);
        window.show();
    }
    // Factories in these tests capture local variables by reference. Resetting here keeps such a
    // factory from being called after its test has ended.
    ~QRExchangeTest() override { QrCamera::setFactory(nullptr); }

    NuxDevice& device() { return world.control().device(); }
    Preset& channel() { return *device().currentPreset(); }
    // Encodes the channel as it is at the moment of the call, so two calls before and after an
    // action can be compared.
    QString channelText() { return device().channelToQR(device().selectedChannel()); }

    // Every parameter of the channel to a value of its own, all of which survive the
    // trip through a QR payload.
    void editEveryParameter(int seed) {
        // The index counts on across slots, so a parameter's value depends on its position and the
        // seed. 37 and 101 share no factor, so 101 parameters in a row get different steps from 0
        // to 100. Seed 3 gives the first one 111 % 101 = 10, a tenth of its range, and the next
        // one 148 % 101 = 47.
        int i = seed;
        for (int slot = 0; slot < device().effectsChainLength(); ++slot) {
            Processor* effect = channel().selectedEffect(slot);
            if (!effect) continue;
            for (Parameter* p : effect->parameters()) {
                const ValueFormatter* f = p->formatter();
                const int step = (i++ * 37) % 101;
                channel().setParameterValue(p, f->min() + (f->max() - f->min()) * step / 100.0,
                                            false);
            }
        }
    }
    // Lists the values in the slot and parameter order of editEveryParameter. Two lists match item
    // by item only while the same effects are selected.
    std::vector<double> parameterValues() {
        std::vector<double> values;
        for (int slot = 0; slot < device().effectsChainLength(); ++slot)
            if (Processor* effect = channel().selectedEffect(slot))
                for (Parameter* p : effect->parameters()) values.push_back(p->value());
        return values;
    }
    // A pair of empty functions is enough to make undo possible. A failed ASSERT in here leaves
    // only this helper, not the test that called it.
    void someUndoHistory() {
        world.control().changes().add({[] {}, [] {}});
        ASSERT_TRUE(world.control().changes().canUndo());
    }
    SnackBar* snack() { return SnackBar::current(&window); }
    // Gives the first open export card, or null when there is none, so tests also use it to check
    // that no card came up.
    static QRExportDialog* card() {
        for (AppDialog* d : openDialogs())
            if (auto* c = qobject_cast<QRExportDialog*>(d)) return c;
        return nullptr;
    }
    // The card saved through the save dialog, as the PNG it wrote.
    QByteArray saveCard(QRExportDialog* dialog) {
        // Clearing first means the result can only come from this click. An empty result says that
        // nothing was saved.
        files.saved.clear();
        dialog->saveButton()->click();
        // The card writes its picture after a delay on the virtual clock. Without this step
        // nothing would have been saved yet.
        world.clock.advance(QRExportDialog::renderDelayMs);
        return files.saved.empty() ? QByteArray() : files.saved.back().data;
    }
    void importPng(const QByteArray& png) {
        // The reply has to be in place before the import opens the dialog. The import is over when
        // the call returns, so tests look at the snack bar at once.
        files.openReply = FilePickerPlatform::Reply::success(png);
        QRExchange::importQRImage(&window);
    }

    QWidget window;
    FakeFileDialogs files;
};

TEST_F(QRExchangeTest, ASavedCardReadsBackToTheChannelsTextAndImportsIntoAFreshProgram) {
    editEveryParameter(3);
    world.control().setPresetName(QStringLiteral("Crunch: live/2"));
    const QString text = channelText();
    QRExchange::shareChannelQR(&window);
    QRExportDialog* dialog = card();
    ASSERT_TRUE(dialog) << "a stored preset is loaded: no name is asked";
    EXPECT_EQ(dialog->productLabel()->text(), device().getProductNameForQR());
    EXPECT_EQ(dialog->nameLabel()->text(), "Crunch: live/2");

    const QByteArray png = saveCard(dialog);
    ASSERT_EQ(files.saved.size(), 1u);
    EXPECT_EQ(files.saved[0].mime, "image/png");
    // The file name has ':' and '/' each turned into '_', while the label on the card keeps the
    // name as typed.
    EXPECT_EQ(files.saved[0].name, "Crunch_ live_2.png");
    EXPECT_EQ(QrImage::decode(QImage::fromData(png, "PNG")), text);
    closeDialogs();

    // Another program, another amplifier: the channel there starts elsewhere.
    world.~SimulatedAmpWorld();
    // The new world takes the storage of the one just destroyed, so the fixture can still destroy
    // its member as usual at the end. No reference got from device() or channel() may be carried
    // across this point; both look through world at each call and so reach the new amplifier.
    new (&world) SimulatedAmpWorld();
    SimulatedAmp& amp = world.addAmpFor(0);
    world.connectAndSettle();
    // With seed 50 the first parameter gets 1850 % 101 = 32 instead of 10. Each step is shifted by
    // 22 modulo 101 against seed 3, so none stays equal and the import has real work to do.
    editEveryParameter(50);
    ASSERT_NE(channelText(), text);
    // A preset name and an undo step are set up so that the checks after the import can see both
    // being cleared.
    world.control().setPresetName(QStringLiteral("Loaded"));
    someUndoHistory();
    world.clearWritten();
    int redraws = 0;
    QObject::connect(&world.control(), &NuxDeviceControl::changed, [&] { ++redraws; });

    importPng(png);
    EXPECT_GE(redraws, 1) << "the editor redraws the imported channel";
    ASSERT_TRUE(snack());
    EXPECT_EQ(snack()->text(), "Imported Successfully");
    EXPECT_EQ(snack()->kind(), SnackBar::Kind::Success);
    EXPECT_EQ(channelText(), text);
    EXPECT_TRUE(world.control().presetName().isEmpty());
    EXPECT_FALSE(world.control().changes().canUndo());
    // Lets the messages to the amplifier go out on the virtual clock before they are looked at.
    world.clock.advance(1000);
    ASSERT_FALSE(world.written().empty());
    // Compares what the amplifier last received for each parameter with the program's own value,
    // so an import that changed only the program's side would fail here.
    for (int slot = 0; slot < device().effectsChainLength(); ++slot)
        if (Processor* effect = channel().selectedEffect(slot))
            for (Parameter* p : effect->parameters())
                EXPECT_EQ(amp.lastControlValue(p->midiCC()), world.control().parameterMidiValue(p))
                    << "slot " << slot << " " << p->name().toStdString();
}

TEST_F(QRExchangeTest, RefusedCodesLeaveTheChannelAsItWas) {
    NuxDevice& other = world.model(1);
    struct Case {
        const char* name;
        QString text;
        QString message;
    };
    // The cut payload keeps 12 characters after the prefix. As base64 that is 9 bytes, readable as
    // such but too short for a preset, which makes it a different case from the broken one above
    // it.
    const Case cases[] = {
        {"not a preset at all", QStringLiteral("hello"), "Error! Unsupported Format!"},
        {"another model's preset", other.channelToQR(0),
         "Error! This preset is for different amp model!"},
        {"the scheme with a broken payload", Preset::qrPrefix() + QStringLiteral("%%not base64%%"),
         "Error! Unsupported Format!"},
        {"the scheme with a cut payload", channelText().left(Preset::qrPrefix().size() + 12),
         "Error! Unsupported Format!"},
    };
    editEveryParameter(7);
    const std::vector<double> before = parameterValues();
    for (const auto& c : cases) {
        // The history is filled anew in each round because the import clears it even when it
        // refuses the code. The name and the written messages are reset too, so that a case does
        // not depend on the one before.
        someUndoHistory();
        world.control().setPresetName(QStringLiteral("Loaded"));
        world.clearWritten();
        importPng(QrImage::toPng(codeOf(c.text)));
        ASSERT_TRUE(snack()) << c.name;
        EXPECT_EQ(snack()->text(), c.message) << c.name;
        EXPECT_EQ(snack()->kind(), SnackBar::Kind::Error) << c.name;
        EXPECT_EQ(parameterValues(), before) << c.name << ": the sliders keep their values";
        // Waits on the virtual clock so that a message sent with a delay would show up as well.
        world.clock.advance(500);
        EXPECT_TRUE(world.written().empty()) << c.name << ": nothing is sent";
        EXPECT_EQ(world.control().presetName(), "Loaded") << c.name;
        EXPECT_FALSE(world.control().changes().canUndo())
            << c.name << ": the history is cleared whatever the result";
    }
}

// Covers three ways to end without a code: a valid picture with nothing in it, bytes that are no
// picture, and a cancelled dialog. The first two give the same message, the third gives none.
TEST_F(QRExchangeTest, APictureWithoutACodeOrNoPictureAtAll) {
    editEveryParameter(1);
    const std::vector<double> before = parameterValues();
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    importPng(QrImage::toPng(blank));
    ASSERT_TRUE(snack());
    EXPECT_EQ(snack()->text(), "No QR code found in the image!");
    EXPECT_EQ(snack()->kind(), SnackBar::Kind::Error);

    importPng(QByteArray("not a picture"));
    EXPECT_EQ(snack()->text(), "No QR code found in the image!");
    EXPECT_EQ(parameterValues(), before);

    // The earlier snack bar is removed so that the last check sees only what the cancelled import
    // shows.
    delete snack();
    files.openReply = FilePickerPlatform::Reply::success(std::nullopt);  // cancelled
    QRExchange::importQRImage(&window);
    EXPECT_FALSE(snack());
}

TEST_F(QRExchangeTest, ScanningWithoutACameraSaysSoAndOffersTheImageImport) {
    NuxDevice& here = device();
    editEveryParameter(11);
    const QString text = channelText();
    // Moves the channel away from the text just taken. Otherwise the import at the end would pass
    // without changing anything.
    editEveryParameter(60);
    // A factory that returns null stands for a machine without a camera. The scan then shows its
    // message and goes straight on to the picture dialog, whose reply decides whether done is
    // called.
    QrCamera::setFactory([]() -> std::unique_ptr<CameraFrameSource> { return nullptr; });
    files.openReply = FilePickerPlatform::Reply::success(std::nullopt);  // cancelled
    bool done = false;
    QRExchange::scanQR(&window, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_TRUE(openDialogs().isEmpty());
    ASSERT_TRUE(snack());
    EXPECT_EQ(snack()->text(), QRExchange::noCameraText());
    EXPECT_EQ(snack()->kind(), SnackBar::Kind::Error);

    // The picture of a code, chosen in the dialog that opens in the camera's place.
    files.openReply = FilePickerPlatform::Reply::success(QrImage::toPng(codeOf(text)));
    QRExchange::scanQR(&window, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(here.channelToQR(here.selectedChannel()), text);
    EXPECT_EQ(snack()->text(), "Imported Successfully");
}

TEST_F(QRExchangeTest, ScanningWithTheProgramsCameraModuleAndNoCameraSaysSo) {
    // The program's own camera module, on a machine without a camera.
    QrCamera::setFactory([] { return QrCamera::loadFromModule(TONEWELL_CAMERA_MODULE); });
    // The skip leaves the test here, so the scan below does not run on a machine that has a
    // camera.
    if (QrCamera::open()) GTEST_SKIP() << "this machine has a camera";
    QRExchange::scanQR(&window);
    EXPECT_TRUE(openDialogs().isEmpty());
    ASSERT_TRUE(snack());
    EXPECT_EQ(snack()->text(), QRExchange::noCameraText());
}

TEST_F(QRExchangeTest, ACameraScanImportsTheFirstCodeItSees) {
    NuxDevice& here = device();
    editEveryParameter(11);
    const QString text = channelText();
    editEveryParameter(60);
    PictureCamera* camera = nullptr;
    QrCamera::setFactory([&]() -> std::unique_ptr<CameraFrameSource> {
        auto c = std::make_unique<PictureCamera>(codeOf(text));
        // The scan takes ownership with the returned pointer. The test only borrows the camera,
        // and does not touch it after the delivery that ends the scan.
        camera = c.get();
        return c;
    });
    someUndoHistory();
    bool done = false;
    QRExchange::scanQR(&window, [&] { done = true; });
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->running);
    ASSERT_EQ(openDialogs().size(), 1);
    camera->deliver();
    EXPECT_TRUE(done);
    EXPECT_EQ(here.channelToQR(here.selectedChannel()), text);
    EXPECT_EQ(snack()->text(), "Imported Successfully");
    EXPECT_FALSE(world.control().changes().canUndo());
    // Runs pending deferred deletes first, so that a scan dialog still waiting for its deletion is
    // not counted as open.
    widget_events::flushDeletes();
    EXPECT_TRUE(openDialogs().isEmpty());
}

TEST_F(QRExchangeTest, ACancelledScanChangesNothing) {
    PictureCamera* camera = nullptr;
    QrCamera::setFactory([&]() -> std::unique_ptr<CameraFrameSource> {
        auto c = std::make_unique<PictureCamera>(QImage(64, 48, QImage::Format_RGB32));
        camera = c.get();
        return c;
    });
    // An import clears the history even when it refuses a code, so history that survives the
    // cancel shows that no import was started.
    someUndoHistory();
    bool done = false;
    QRExchange::scanQR(&window, [&] { done = true; });
    ASSERT_EQ(openDialogs().size(), 1);
    camera->deliver();  // nothing to read in it
    AppDialog* dialog = openDialogs().front();
    dialog->button(QStringLiteral("Cancel"))->click();
    EXPECT_FALSE(done);
    EXPECT_TRUE(world.control().changes().canUndo()) << "no import, no clearing";
    EXPECT_FALSE(snack());
}

// An empty preset name is what brings up the prompt. Cancelling shows no card, and a second share
// asks again and puts the typed name on the card.
TEST_F(QRExchangeTest, SharingWithoutALoadedPresetAsksForTheName) {
    world.control().setPresetName(QString());
    QRExchange::shareChannelQR(&window);
    ASSERT_EQ(openDialogs().size(), 1);
    auto* prompt = qobject_cast<InputDialog*>(openDialogs().front());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->windowTitle(), "Enter preset name");
    EXPECT_EQ(prompt->fieldLabel()->text(), "It will be displayed below the QR code.");
    EXPECT_TRUE(prompt->field()->text().isEmpty());
    prompt->cancelButton()->click();
    EXPECT_FALSE(card()) << "cancelling ends it";

    QRExchange::shareChannelQR(&window);
    prompt = qobject_cast<InputDialog*>(openDialogs().front());
    prompt->field()->setText(QStringLiteral("Blues Lead"));
    prompt->confirmButton()->click();
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->nameLabel()->text(), "Blues Lead");
}

TEST_F(QRExchangeTest, ShareWritesOnlyIntoAPrivateFolderAndOffersTheImage) {
    UrlCatcher urls;
    world.control().setPresetName(QStringLiteral("Clean"));
    QRExchange::shareChannelQR(&window);
    ASSERT_TRUE(card());
    card()->shareButton()->click();
    world.clock.advance(QRExportDialog::renderDelayMs);

    ASSERT_EQ(urls.opened.size(), 1u);
    const QFileInfo file(urls.opened[0].toLocalFile());
    // The name is fixed and does not come from the preset, which is called "Clean" here.
    EXPECT_EQ(file.fileName(), "preset.png");
    EXPECT_EQ(file.absoluteFilePath(),
              QFileInfo(DesktopImageSharer::lastFile()).absoluteFilePath());
    const QFileInfo folder(file.absolutePath());
    // The bits for everyone but the owner. A folder of mode 0700 has none of them and passes; 0750
    // would still have the group's read and execute bits and fail.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(folder.permissions() & others) << "only the user may look inside";
    EXPECT_TRUE(folder.absoluteFilePath().startsWith(QDir::tempPath()));
    EXPECT_EQ(QDir(folder.absoluteFilePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"preset.png"});
    EXPECT_EQ(QrImage::decode(QImage(file.absoluteFilePath())), channelText());
    EXPECT_EQ(QrImage::decode(QGuiApplication::clipboard()->image()), channelText())
        << "ready to paste";
}

// A share that cannot write its image, or that no viewer opens, says so on the card.
TEST_F(QRExchangeTest, AShareThatFailsSaysWhy) {
    world.control().setPresetName(QStringLiteral("Clean"));
    QRExchange::shareChannelQR(&window);
    ASSERT_TRUE(card());
    {
        // Inside this scope file URLs go to the catcher, so opening succeeds. The share after the
        // scope runs without it and has to report that no viewer opened the file.
        UrlCatcher urls;
        card()->shareButton()->click();
        world.clock.advance(QRExportDialog::renderDelayMs);
        ASSERT_EQ(urls.opened.size(), 1u);
        EXPECT_FALSE(SnackBar::current(card())) << "a share that worked says nothing";
        // Something in the image's place that no file can replace.
        const QString path = DesktopImageSharer::lastFile();
        // A folder under the picture's name makes the next write fail. The count of opened URLs
        // must then stay at 1.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkdir(path));
        card()->shareButton()->click();
        world.clock.advance(QRExportDialog::renderDelayMs);
        EXPECT_EQ(urls.opened.size(), 1u) << "nothing to open";
        ASSERT_TRUE(SnackBar::current(card()));
        EXPECT_TRUE(
            SnackBar::current(card())->text().startsWith("Could not write the QR code image: "))
            << SnackBar::current(card())->text().toStdString();
        EXPECT_TRUE(SnackBar::current(card())->text().endsWith("ready to paste"));
        EXPECT_EQ(SnackBar::current(card())->kind(), SnackBar::Kind::Warning);
        // Frees the name so that the last share can write its picture and fail only at opening it.
        // The call succeeds only on an empty folder, so the failed share has left nothing inside.
        ASSERT_TRUE(QDir().rmdir(path));
    }
    // Without a viewer for the file: the test platform has none.
    card()->shareButton()->click();
    world.clock.advance(QRExportDialog::renderDelayMs);
    ASSERT_TRUE(SnackBar::current(card()));
    EXPECT_EQ(SnackBar::current(card())->text(),
              "No image viewer could open the QR code; it is on the clipboard, ready to paste");
    // Told above the buttons, which stay in reach to try again.
    for (QPushButton* button : {card()->saveButton(), card()->shareButton()}) {
        // The button's corner is mapped into the card's coordinates, since a button's own position
        // is relative to its direct parent. Only then can it be compared with the snack bar's
        // place on the card.
        const QRect at(button->mapTo(card(), QPoint(0, 0)), button->size());
        EXPECT_FALSE(SnackBar::current(card())->geometry().intersects(at))
            << button->text().toStdString();
    }
}

TEST_F(QRExchangeTest, AStoredPresetOfTheOtherGenerationIsDrawnWithItsOwnLists) {
    NuxDevice& plug = world.model(0);
    const int generation = plug.productVersion();
    const int other = generation == 0 ? 1 : 0;
    Json preset = plug.presetToJson();
    preset["name"] = "Old firmware";
    preset["version"] = other;
    // Builds the expected text by hand: switch the device to the other generation, encode, switch
    // back. The export must do the same by itself, so the device has to be back on its own
    // generation before it is called.
    plug.setFirmwareVersionByIndex(other);
    const std::optional<QString> expected = plug.jsonToQR(preset);
    plug.setFirmwareVersionByIndex(generation);
    ASSERT_TRUE(expected);

    QRExportDialog* dialog = QRExchange::exportQR(preset, &window);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(plug.productVersion(), generation) << "switched back before the card shows";
    EXPECT_EQ(dialog->nameLabel()->text(), "Old firmware");
    EXPECT_EQ(QrImage::decode(QImage::fromData(saveCard(dialog), "PNG")), *expected);
    EXPECT_EQ(files.saved.back().name, "Old firmware.png");
}

TEST_F(QRExchangeTest, SharingAPresetOfTheOtherGenerationLeavesEveryChannelAsItWas) {
    NuxDevice& plug = world.model(0);
    plug.setFirmwareVersionByIndex(0);
    // The first generation's Shimmer (reverb 4) has no place in the second's shorter
    // list: a switch to it and back would leave the channel on reverb 3.
    constexpr int reverbSlot = 6;
    Preset& live = *plug.presets().at(1);
    live.setSelectedEffectForSlot(reverbSlot, 4, false);
    std::vector<NuxData> before;
    // Takes a copy of each channel's data, not only of the selected one, because a switch of
    // generation can change effects on channels that are not being shared.
    for (const auto& p : plug.presets()) before.push_back(p->createNuxDataFromPreset());

    Json preset = plug.presetToJson();
    preset["name"] = "Second generation";
    preset["version"] = 1;
    QRExportDialog* dialog = QRExchange::exportQR(preset, &window);
    ASSERT_TRUE(dialog);
    // A picture that cannot be decoded becomes an empty text here. The payload is then empty too,
    // and the size check below fails instead of an empty optional being read.
    const QString text =
        QrImage::decode(QImage::fromData(saveCard(dialog), "PNG")).value_or(QString());
    dialog->close();
    QApplication::processEvents();

    EXPECT_EQ(plug.productVersion(), 0);
    EXPECT_EQ(live.getSelectedEffectForSlot(reverbSlot), 4);
    for (size_t c = 0; c < before.size(); ++c)
        EXPECT_EQ(plug.presets()[c]->createNuxDataFromPreset(), before[c]) << "channel " << c;
    // The card speaks the preset's own generation: firmware 2.1 in its header.
    const QByteArray payload =
        QByteArray::fromBase64(text.mid(Preset::qrPrefix().size()).toLatin1());
    ASSERT_GE(payload.size(), 2);
    // The byte goes through quint8 because char may be signed, and through int so that a failure
    // prints a number and not a character.
    EXPECT_EQ(int(quint8(payload[1])), 2);
}

TEST_F(QRExchangeTest, ACardThatCannotBeSavedSaysWhy) {
    world.control().setPresetName(QStringLiteral("Clean"));
    QRExchange::shareChannelQR(&window);
    QRExportDialog* dialog = card();
    ASSERT_TRUE(dialog);
    // The save dialog answers with an error of the platform. The card must pass its text on, and
    // on the card itself, not on the window behind it.
    files.saveReply = FileSaveChannel::Reply::platformError("No space left on device");
    saveCard(dialog);
    ASSERT_TRUE(SnackBar::current(dialog));
    EXPECT_EQ(SnackBar::current(dialog)->text(), "Error saving file: No space left on device");
    EXPECT_EQ(SnackBar::current(dialog)->kind(), SnackBar::Kind::Error);
}

TEST_F(QRExchangeTest, ThePresetMenusShareEntryShowsTheCard) {
    QRExchange::install();
    Json preset = world.model(0).presetToJson();
    preset["name"] = "Stored";
    PresetListMethods::exportQR(preset, &window);
    // The handler is taken out before the first ASSERT. A failure there leaves the test, and the
    // handler would otherwise stay set for the tests that follow.
    PresetListMethods::setExportQRHandler(nullptr);
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->nameLabel()->text(), "Stored");
}

// Without the QR module no code is made or read: every action that needs one says so,
// where Share did nothing and a picture's code was "not found".
TEST_F(QRExchangeTest, WithoutTheQrModuleEachActionSaysWhyItMakesOrReadsNoCode) {
    // The code is made while the module can still be loaded. After the path changes it could not
    // be made, and the import would have no picture to refuse.
    const QImage code = codeOf(channelText());
    ASSERT_FALSE(code.isNull());
    QrImage::setModulePath(QStringLiteral("/nonexistent/libtonewell_qrcodec.so"));
    const QString made =
        "No QR code can be made: QR module not found: /nonexistent/libtonewell_qrcodec.so.";
    world.control().setPresetName("Lead");
    QRExchange::shareChannelQR(&window);
    ASSERT_TRUE(snack());
    EXPECT_EQ(snack()->text(), made);
    EXPECT_EQ(snack()->kind(), SnackBar::Kind::Error);
    // Each message is deleted before the next action, so a check cannot pass on the text left by
    // the action before.
    delete snack();
    EXPECT_FALSE(QRExchange::exportQR(world.model(0).presetToJson(), &window));
    ASSERT_TRUE(snack());
    EXPECT_EQ(snack()->text(), made);
    delete snack();
    importPng(QrImage::toPng(code));
    ASSERT_TRUE(snack());
    EXPECT_EQ(snack()->text(),
              "No QR code can be read: QR module not found: /nonexistent/libtonewell_qrcodec.so.");
    EXPECT_TRUE(openDialogs().isEmpty());
    // Puts the working path back for tests outside the fixture; those inside get it from the
    // constructor even if an ASSERT ended this one early.
    QrImage::setModulePath(TONEWELL_QRCODEC_MODULE);
}

TEST_F(QRExchangeTest, StoredPresetsThatGiveNoCodeShowNoCard) {
    NuxDevice& plug = world.model(0);
    const int generation = plug.productVersion();
    // One preset names an amplifier that does not exist, the other two values are not even JSON
    // objects. The export must return null for each and leave the device's generation alone.
    Json unknownModel = plug.presetToJson();
    unknownModel["product_id"] = "no such amp";
    for (const Json& preset : {unknownModel, Json::array(), Json("text")})
        EXPECT_FALSE(QRExchange::exportQR(preset, &window));
    EXPECT_TRUE(openDialogs().isEmpty());
    EXPECT_EQ(plug.productVersion(), generation);
}

TEST_F(QRExchangeTest, TheEditorsQrMenuNumbersReachTheirActions) {
    int cameras = 0;
    // Counts how often a camera is asked for. Together with files.reads this tells the menu
    // actions apart: 1 raises both counts, 2 only the reads, and 3 neither.
    QrCamera::setFactory([&]() -> std::unique_ptr<CameraFrameSource> {
        ++cameras;
        return nullptr;
    });
    world.control().setPresetName(QStringLiteral("Clean"));
    files.openReply = FilePickerPlatform::Reply::success(std::nullopt);
    QRExchange::channelQrAction(1, &window);  // "Scan QR", here without a camera
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(files.reads, 1) << "the image import is offered in its place";
    QRExchange::channelQrAction(2, &window);  // "Import QR Image"
    EXPECT_EQ(files.reads, 2);
    QRExchange::channelQrAction(3, &window);  // "Share QR"
    EXPECT_TRUE(card());
    // Closes the card from action 3, so that the last check speaks only for the numbers 0 and 4,
    // which must do nothing.
    closeDialogs();
    for (int other : {0, 4}) QRExchange::channelQrAction(other, &window);
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(files.reads, 2);
    EXPECT_TRUE(openDialogs().isEmpty());
}

TEST(QRExportDialogNames, ThePngNameIsThePresetNameMadeSafe) {
    // Characters unfit for file names, tabs included, each become '_'. A leading dot goes, and a
    // name with nothing left falls back to "preset". Letters beyond ASCII stay. The limit of 100
    // characters applies before the ending is added, so 150 letters give a file name of 104
    // characters.
    const std::pair<QString, QString> cases[] = {
        {"Clean", "Clean.png"},
        {"AC/DC: Back in Black?", "AC_DC_ Back in Black_.png"},
        {"..", "preset.png"},
        {"  ", "preset.png"},
        {QString("tab\there"), "tab_here.png"},
        {"Ünïcode ♪", "Ünïcode ♪.png"},
        {".hidden", "hidden.png"},
        {QString(150, QLatin1Char('a')), QString(100, QLatin1Char('a')) + ".png"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(QRExportDialog::pngFileName(name), file) << name.toStdString();
}

}  // namespace

#include "QRExchangeTest.moc"
