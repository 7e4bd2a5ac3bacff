/*
 * Ties the current amplifier model to the Bluetooth handler and carries traffic both ways. Status
 * reports from the handler drive the link: a connection selects the model by advertised name, then
 * the firmware query and the protocol object's steps follow, each reporting back here until the
 * link is complete. Edits go the other way, from the models' signals through the listeners to
 * sendBLEData(). Delayed steps live in timer handles, and cancelLinkWork() ends them both when a
 * link begins and when it ends. The last model and firmware version are restored from the
 * preferences at construction.
 */
#include "bluetooth/NuxDeviceControl.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxMighty2040BT.h"
#include "bluetooth/devices/NuxMighty8BT.h"
#include "bluetooth/devices/NuxMighty8BTMk2.h"
#include "bluetooth/devices/NuxMightyLite.h"
#include "bluetooth/devices/NuxMightyLiteMk2.h"
#include "bluetooth/devices/NuxMightyPlug.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/NuxMightySpace.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/communication/NuxMessages.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/effects/Processor.h"
#include "bluetooth/devices/effects/plug_air/Cabinet.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/PrefKeys.h"
#include "platform/SharedPrefs.h"
#include "utilities/DebugPrint.h"

namespace {
// Owned through a raw pointer, so only resetForTests() destroys the control; at a normal program
// exit its destructor does not run and makes no calls into the handler.
NuxDeviceControl* g_instance = nullptr;
}  // namespace

NuxDeviceControl& NuxDeviceControl::instance() {
    // The pointer is set only after the constructor has returned. Code run from the constructor,
    // that of the models included, must therefore use the host pointer it was given; calling
    // instance() there would start building a second control.
    if (!g_instance) g_instance = new NuxDeviceControl();
    return *g_instance;
}

void NuxDeviceControl::resetForTests() {
    delete g_instance;
    g_instance = nullptr;
}

NuxDeviceControl::NuxDeviceControl() {
    BLEMidiHandler& handler = BLEMidiHandler::instance();
    // The lambda holds this and stays with the handler, so the destructor has to withdraw it.
    handler.setAmpDeviceIdProvider([this] { return deviceBLEName(); });
    connect(&handler, &BLEMidiHandler::statusChanged, this, &NuxDeviceControl::statusListener);
    // A change that did not reach the amplifier: the channel is read back from it, so the
    // window shows what the amplifier holds, not what was lost on the way.
    connect(&handler, &BLEMidiHandler::packetLost, this, [this] {
        // Until the connection is complete the protocol object is still going through its own
        // steps, so no extra read is put between them.
        if (isConnected() && isConnectionComplete()) requestPreset(_device->selectedChannel());
    });

    // The position in this list is the model index used by deviceIndex(), setDeviceIndex() and
    // deviceNameList(). The first entry is also the fallback for an unknown stored id or an
    // unknown Bluetooth name, so reordering changes more than the display.
    _devices.push_back(std::make_unique<NuxMightyPlug>(this));
    _devices.push_back(std::make_unique<NuxMightyPlugPro>(this));
    _devices.push_back(std::make_unique<NuxMightySpace>(this));
    _devices.push_back(std::make_unique<NuxMighty8BT>(this));
    _devices.push_back(std::make_unique<NuxMighty2040BT>(this));
    _devices.push_back(std::make_unique<NuxMightyLite>(this));
    _devices.push_back(std::make_unique<NuxMightyLiteMk2>(this));
    _devices.push_back(std::make_unique<NuxMighty8BTMk2>(this));

    SharedPrefs& prefs = SharedPrefs::instance();
    const QString id = prefs.getString(PrefKeys::device, _devices.front()->productStringId());
    _device = getDeviceFromId(id);
    if (!_device) _device = _devices.front().get();

    const int newest = _device->firmwareVersionCount() - 1;
    // A stored version outside the model's range becomes the newest, not the nearest: with three
    // versions newest is 2, and both -1 and 7 end up as 2.
    qint64 version = prefs.getInt(PrefKeys::deviceVersion, newest);
    if (version < 0 || version > newest) version = newest;
    _device->setFirmwareVersionByIndex(int(version));

    // Other models keep their level in the preset, so the stored volume is applied only where the
    // master volume is emulated.
    if (_device->masterVolumeEmulated()) setMasterVolume(prefs.getDouble(PrefKeys::volume, 100.0));

    // The Vorove Dadu/Air cabinets show the user's names kept for the current model.
    plug_air::CabinetMP2::setCurrentProductIdProvider(
        [this] { return _device->productStringId(); });

    // Each model is wired once, so changing _device needs no reconnecting. The slot listeners act
    // on _device and not on the sender, which means they rely on the signal coming from the
    // current model.
    for (const auto& d : _devices) {
        connect(d.get(), &NuxDevice::parameterChanged, this,
                &NuxDeviceControl::parameterChangedListener);
        connect(d.get(), &NuxDevice::effectChanged, this, &NuxDeviceControl::effectChangedListener);
        connect(d.get(), &NuxDevice::effectSwitched, this,
                &NuxDeviceControl::effectSwitchedListener);
        connect(d.get(), &NuxDevice::slotSwapped, this, &NuxDeviceControl::slotSwappedListener);
    }
}

NuxDeviceControl::~NuxDeviceControl() {
    cancelLinkWork();
    // This provider also captures this and is kept outside the object, so it must go before the
    // object does.
    plug_air::CabinetMP2::setCurrentProductIdProvider(nullptr);
    BLEMidiHandler::instance().setAmpDeviceIdProvider({});
}

// ---- models ---------------------------------------------------------------------------

NuxDeviceControl* NuxDevice::deviceControl() const {
    // Gives null when the model was built over some other NuxDeviceHost.
    return dynamic_cast<NuxDeviceControl*>(host());
}

int NuxDeviceControl::deviceIndex() const {
    for (size_t i = 0; i < _devices.size(); ++i)
        if (_devices[i].get() == _device) return int(i);
    return 0;
}

// An index outside the list leaves everything as it was. Otherwise the loaded preset's data is
// cleared before the switch, so listeners to presetNameChanged still see the old model, while
// changed() comes once the new one is in place and saved.
void NuxDeviceControl::setDeviceIndex(int index) {
    if (index < 0 || index >= int(_devices.size())) {
        debugPrint(QStringLiteral("Ignoring model index %1").arg(index));
        return;
    }
    clearAllDevicesStack();
    clearPresetData();
    _device = _devices[size_t(index)].get();
    SharedPrefs::instance().setString(PrefKeys::device, _device->productStringId());
    SharedPrefs::instance().setInt(PrefKeys::deviceVersion, _device->productVersion());
    Q_EMIT changed();
}

int NuxDeviceControl::deviceFirmwareVersion() const {
    return _device->productVersion();
}

// The version is an index into deviceVersionsList(), not a firmware number, and it is stored in
// that form.
void NuxDeviceControl::setDeviceFirmwareVersion(int version) {
    clearDeviceStack();
    clearPresetData();
    _device->setFirmwareVersionByIndex(version);
    SharedPrefs::instance().setInt(PrefKeys::deviceVersion, version);
}

QStringList NuxDeviceControl::deviceNameList() const {
    QStringList names;
    for (const auto& d : _devices) names << d->productNameShort();
    return names;
}

QStringList NuxDeviceControl::deviceVersionsList() const {
    QStringList names;
    for (int i = 0; i < _device->firmwareVersionCount(); ++i)
        names << _device->getProductNameVersion(i);
    return names;
}

// Returns null for an unknown id; the constructor depends on this to fall back to the first model.
NuxDevice* NuxDeviceControl::getDeviceFromId(const QString& id) const {
    for (const auto& d : _devices)
        if (d->productStringId() == id) return d.get();
    return nullptr;
}

NuxDevice* NuxDeviceControl::getDeviceFromPresetClass(const QString& presetClass) const {
    for (const auto& d : _devices)
        if (d->presetClass() == presetClass) return d.get();
    return nullptr;
}

// The match is a case-sensitive substring search in model order, so a name containing fragments of
// two models goes to the one listed earlier.
NuxDevice& NuxDeviceControl::deviceFromBLEId(const QString& name) const {
    for (const auto& d : _devices)
        for (const QString& fragment : d->productBLENames())
            if (name.contains(fragment)) return *d;
    return *_devices.front();
}

QStringList NuxDeviceControl::deviceBLEName() const {
    QStringList all;
    for (const auto& d : _devices) all << d->productBLENames();
    return all;
}

// ---- connection -------------------------------------------------------------------------

bool NuxDeviceControl::isConnected() const {
    return BLEMidiHandler::instance().connectedDevice().has_value();
}

// The answer comes from the current model's protocol object, so unlike isConnected() it depends on
// which model _device points to.
bool NuxDeviceControl::isConnectionComplete() const {
    return _device->communication().isConnectionReady();
}

QString NuxDeviceControl::connectedDeviceName() const {
    const auto device = BLEMidiHandler::instance().connectedDevice();
    return device ? device->name : QString();
}

void NuxDeviceControl::statusListener(MidiSetupStatus status) {
    BLEMidiHandler& handler = BLEMidiHandler::instance();
    switch (status) {
        case MidiSetupStatus::deviceFound: {
            QStringList found;
            for (const auto& hit : handler.nuxDevices()) found << hit.device.name;
            debugPrint(QStringLiteral("Devices found [") + found.join(QStringLiteral(", ")) +
                       QLatin1Char(']'));
            // The connect callback is left empty because a successful link returns to this
            // listener as deviceConnected.
            if (handler.mayConnectUnasked(BLEMidiHandler::Unasked::found))
                for (const auto& hit : handler.nuxDevices())
                    handler.connectToDevice(hit.device, [](const auto&) {});
            break;
        }
        case MidiSetupStatus::deviceConnected: {
            clearDeviceStack();
            const auto connected = handler.connectedDevice();
            // Without a device there is no name to choose a model by, so no connection sequence is
            // started.
            if (!connected) break;
            debugPrint(connected->name + QStringLiteral(" connected"));
            // The advertised name decides, even over a model chosen by hand, and the result is
            // remembered for the next start.
            _device = &deviceFromBLEId(connected->name);
            SharedPrefs::instance().setString(PrefKeys::device, _device->productStringId());
            // Sent before onConnect(), so listeners have already moved to the new model when
            // connectionBegin arrives.
            Q_EMIT changed();
            onConnect();
            break;
        }
        case MidiSetupStatus::deviceDisconnected:
            // The histories go without a redraw of their own: the drop is published first,
            // so the window tells it before it redraws what needs the amplifier, once.
            clearDeviceStack(_device);
            onDisconnect();
            break;
        default:
            break;
    }
}

// Raising _link makes delayed steps that captured the earlier number return without acting. The
// store timer does not compare the number, so for it the cancel below is essential. Calling this
// with nothing pending does no harm beyond advancing the counter.
void NuxDeviceControl::cancelLinkWork() {
    ++_link;
    _awaitingFirmware = false;
    if (_rxSubscription) QObject::disconnect(_rxSubscription);
    _rxSubscription = {};
    _firmwareTimer.cancel();
    _batteryTimer.cancel();
    _saveTimer.cancel();
    _resetTimer.cancel();
    // A store interrupted during its full-level wait gives the user's level back.
    if (_volumeDuringStore) _masterVolume = *std::exchange(_volumeDuringStore, std::nullopt);
}

void NuxDeviceControl::onConnect() {
    // A new link starts from nothing: what belonged to an earlier one is cancelled.
    cancelLinkWork();
    clearPresetData();
    _device->onConnect();
    // Set before the signal, because listeners may ask connectionUnasked() while handling
    // connectionBegin.
    _connectionUnasked = !BLEMidiHandler::instance().ampLinkAskedFor();
    Q_EMIT connectStatus(DeviceConnectionState::connectionBegin);
    // cancelLinkWork() has already dropped the earlier subscription; with two in place each packet
    // would be handled twice.
    _rxSubscription = BLEMidiHandler::instance().registerDataListener(
        [this](const Packet& p) { onDataReceive(p); });
    requestFirmwareVersion();
}

// The first message waits connectionWaitMs (1000 ms) after the link is up. The captured number
// ties the wait to this link, so a quick drop and reconnect cannot let the old wait act on the new
// one.
void NuxDeviceControl::requestFirmwareVersion() {
    const quint64 link = _link;
    _firmwareTimer = Scheduler::instance().singleShot(connectionWaitMs, [this, link] {
        if (link != _link || !isConnected()) return;
        const Packet message = _device->communication().createFirmwareMessage();
        // Must be set before either branch, since onFirmwareVersionReady() ignores calls while it
        // is false. An empty message means there is nothing to ask, and the steps then start
        // without a reply.
        _awaitingFirmware = true;
        if (message.isEmpty())
            onFirmwareVersionReady();
        else
            sendBLEData(message);
    });
}

void NuxDeviceControl::onFirmwareVersionReady() {
    // The connection steps start once per link; a late or repeated firmware reply
    // must not start them again.
    if (!_awaitingFirmware) return;
    // Cleared before the step runs, so a second reply arriving during it is ignored too.
    _awaitingFirmware = false;
    _device->communication().performNextConnectionStep();
}

// The connection sequence is a loop through the protocol object: each finished step calls back
// here, and the next one is started until the protocol reports itself ready. Only then does the
// completion part below run.
void NuxDeviceControl::onConnectionStepReady() {
    DeviceCommunication& comm = _device->communication();
    if (!comm.isConnectionReady()) {
        comm.performNextConnectionStep();
        return;
    }
    if (_device->batterySupported()) {
        _batteryTimer =
            Scheduler::instance().periodic(batteryPeriodMs, [this] { onBatteryTimer(); });
        // Asks once right away, so the first reading does not have to wait for the 15000 ms
        // period.
        onBatteryTimer();
    }
    // The level comes from the current channel's preset: until the amplifier's presets
    // have been read it would be the default's, and the player would hear a dip. Models
    // that complete before their presets arrive send it once they are read.
    if (_device->presetsReady()) _device->sendAmpLevel();
    // The channel the amplifier plays was read with its unstored edits.
    comm.presetReadWhileCurrent(_device->selectedChannel());
    // Both flags change before the signals, so a listener that asks linkDropped() on
    // connectionComplete already gets false.
    _linkComplete = true;
    _linkDropped = false;
    Q_EMIT connectStatus(DeviceConnectionState::connectionComplete);
    debugPrint(QStringLiteral("Device connection complete"));
    Q_EMIT changed();
}

void NuxDeviceControl::onPresetsReady() {
    Q_EMIT connectStatus(DeviceConnectionState::presetsLoaded);
}

void NuxDeviceControl::onBatteryPercentage(int percent) {
    Q_EMIT batteryPercentage(percent);
}

void NuxDeviceControl::onBatteryTimer() {
    _device->communication().requestBatteryStatus();
}

void NuxDeviceControl::onDataReceive(const Packet& packet) {
    // The developer callback sees the raw packet before the protocol object has changed anything
    // in response to it.
    if (_developerMode && _developerDataCallback) _developerDataCallback(packet);
    _device->communication().onDataReceive(packet);
}

void NuxDeviceControl::onDisconnect() {
    // Comes first, so no timer or incoming packet of the ended link can touch the model while it
    // is being reset.
    cancelLinkWork();
    clearPresetData();
    _device->onDisconnect();
    debugPrint(QStringLiteral("Device disconnected"));
    // Once set, this stays true through failed retries: a complete link that drops gives true, and
    // a retry that ends before completion keeps it, although _linkComplete is false by then. A
    // first link that never completes leaves it false.
    _linkDropped = _linkDropped || _linkComplete;
    _linkComplete = false;
    Q_EMIT connectStatus(DeviceConnectionState::disconnected);
    // What needs the amplifier redraws without it.
    Q_EMIT changed();
}

// ---- master volume and the loaded preset ----------------------------------------------------

double NuxDeviceControl::masterVolume() const {
    // An emulated level is kept here for the whole model, while the other models carry it in each
    // preset, so there it changes with the channel. Without a preset the result is 0.
    if (_device->masterVolumeEmulated()) return _masterVolume;
    const Preset* preset = _device->currentPreset();
    return preset ? preset->volume() : 0.0;
}

void NuxDeviceControl::setMasterVolume(double volume) {
    // Stored first: listeners read masterVolume() when told, and must see the new value.
    if (_device->masterVolumeEmulated()) {
        // 150 becomes 100 and -3 becomes 0. NaN and infinities become 0 through the separate test,
        // since std::clamp would let NaN pass.
        _masterVolume = std::isfinite(volume) ? std::clamp(volume, 0.0, 100.0) : 0.0;
        if (isConnected()) _device->sendAmpLevel();
    } else if (Preset* preset = _device->currentPreset()) {
        preset->setVolume(volume, true);
    }
    Q_EMIT masterVolumeChanged(volume);
}

void NuxDeviceControl::setPresetName(const QString& name) {
    _presetName = name;
    Q_EMIT presetNameChanged(name);
}

void NuxDeviceControl::clearPresetData() {
    // Goes through the setter so that listeners hear of the empty name; category and uuid have no
    // signal of their own.
    setPresetName(QString());
    _presetCategory.clear();
    _presetUuid.clear();
}

ChangeStack& NuxDeviceControl::changes() {
    // The caller must be sure that the current model has a preset, because a reference cannot
    // express its absence.
    return _device->currentPreset()->changes();
}

// Null means the current model and announces a redraw. An explicit pointer clears silently, even
// when it is the current model, and callers then emit changed() themselves at the right moment.
void NuxDeviceControl::clearDeviceStack(NuxDevice* device) {
    NuxDevice* d = device ? device : _device;
    for (int ch = 0; ch < d->channelCount(); ++ch)
        if (Preset* preset = d->getPreset(ch)) preset->changes().clear();
    if (!device) Q_EMIT changed();
}

void NuxDeviceControl::clearAllDevicesStack() {
    for (const auto& d : _devices) clearDeviceStack(d.get());
}

// ---- send path --------------------------------------------------------------------------------

NuxDeviceControl::Packet NuxDeviceControl::createCCMessage(int cc, int value) {
    return NuxMessages::controlChange(cc, value);
}

// The set of one-shot control changes is handed over again with each packet, so a switch of model
// cannot leave the previous model's set in force.
void NuxDeviceControl::sendBLEData(const Packet& packet) {
    // Which control changes are commands the queue must not merge depends on the kind.
    BLEMidiHandler::instance().setOneShotControlChanges(
        _device->communication().oneShotControlChanges());
    BLEMidiHandler::instance().sendData(packet);
}

int NuxDeviceControl::parameterMidiValue(const Parameter* parameter) const {
    // While a store is waiting _masterVolume is 100, so parameters go out at full level with no
    // special case here.
    if (_device->masterVolumeEmulated() && parameter->scaledByMasterVolume())
        return parameter->masterVolMidiValue(_masterVolume);
    return parameter->midiValue();
}

// Does not test the link itself; parameterChangedListener() does so before calling.
NuxDeviceControl::Packet NuxDeviceControl::sendParameter(const Parameter* parameter) {
    const Packet message = createCCMessage(parameter->midiCC(), parameterMidiValue(parameter));
    sendBLEData(message);
    return message;
}

void NuxDeviceControl::parameterChangedListener(Parameter* parameter) {
    if (isConnected()) sendParameter(parameter);
}

void NuxDeviceControl::effectChangedListener(int slot) {
    // The link test is made inside, so an edit without an amplifier sends nothing.
    sendFullEffectSettings(slot);
}

void NuxDeviceControl::effectSwitchedListener(int slot) {
    _device->communication().sendSlotEnabledState(slot);
}

void NuxDeviceControl::slotSwappedListener(int) {
    // Only the kinds with a reorderable chain send anything.
    _device->communication().sendSlotOrder();
}

// Queues one slot in a fixed order: effect selection, parameter values, then the on/off state.
// Nothing is sent without a link or a preset, or when the selected index is outside the slot's
// effects, which also covers an empty slot.
void NuxDeviceControl::sendFullEffectSettings(int slot) {
    if (!isConnected()) return;
    Preset* preset = _device->currentPreset();
    if (!preset) return;
    const auto& effects = preset->getEffectsForSlot(slot);
    const int selected = preset->getSelectedEffectForSlot(slot);
    if (selected < 0 || selected >= int(effects.size())) return;
    const Processor* effect = effects[size_t(selected)];
    const int selectionCC = effect->midiCCSelectionValue();
    // One control change may both select the effect and switch it. If both numbers are 10, the
    // enabled state is sent once, ahead of the parameters, and the last line is skipped. With 10
    // and 20 the effect goes first and the enabled state last. If both are -1, only the parameters
    // are sent.
    const bool shared = selectionCC == effect->midiCCEnableValue();
    DeviceCommunication& comm = _device->communication();

    if (selectionCC >= 0) {
        if (shared) {
            comm.sendSlotEnabledState(slot);
        } else {
            // A slot that offers a single effect has nothing to select, so no selection message is
            // sent. The count is taken from the first channel's preset.
            const Preset* first = _device->getPreset(0);
            if (first && first->getEffectsForSlot(slot).size() > 1)
                comm.sendSlotEffect(slot, effect->nuxIndex());
        }
    }
    // Queued after the selection, so the values follow the effect they belong to.
    for (const Parameter* p : effect->parameters())
        sendBLEData(createCCMessage(p->midiCC(), parameterMidiValue(p)));
    if (preset->slotSwitchable(slot) && !shared) comm.sendSlotEnabledState(slot);
}

void NuxDeviceControl::sendFullPresetSettings() {
    if (!isConnected()) return;
    // Whatever still waits is dropped, since the complete preset that follows replaces it.
    BLEMidiHandler::instance().clearDataQueue();
    sendPresetAfterQueued();
}

void NuxDeviceControl::sendPresetAfterQueued() {
    Preset* preset = _device->currentPreset();
    if (!preset) return;
    // With an emulated master volume the level is already contained in the scaled parameters, so
    // no separate volume message is needed.
    if (!_device->masterVolumeEmulated()) preset->sendVolume();
    for (int slot = 0; slot < int(_device->processorList().size()); ++slot)
        sendFullEffectSettings(slot);
    if (_device->effectsReorderable()) _device->communication().sendSlotOrder();
}

// Only tells the amplifier; the model's own selected channel is not changed here.
void NuxDeviceControl::changeDeviceChannel(int channel) {
    if (!isConnected()) return;
    sendBLEData(_device->communication().channelChangeMessage(channel));
}

// The queue is emptied before the channel change, not after: a packet still in its
// write slot keeps the change waiting, and emptying the queue then would send the
// preset to the channel the amplifier is still on.
void NuxDeviceControl::resetToChannelDefaults() {
    if (!isConnected()) return;
    BLEMidiHandler::instance().clearDataQueue();
    changeDeviceChannel(_device->selectedChannel());
    // sendFullPresetSettings() would be wrong at this point, because it empties the queue and
    // would drop the channel change just added.
    sendPresetAfterQueued();
}

// Only sends the question; the answer arrives later through onDataReceive(). The link is not
// tested here, so callers check it first.
void NuxDeviceControl::requestPreset(int channel) {
    sendBLEData(_device->communication().requestPresetByIndex(channel));
}

void NuxDeviceControl::requestPresetDelayed() {
    const quint64 link = _link;
    _resetTimer = Scheduler::instance().singleShot(resetWaitMs, [this, link] {
        if (link != _link || !isConnected()) return;
        requestPreset(0);
    });
}

// The amplifier stores what it is playing, so a reduced emulated level is first raised to 100 and
// put back after the store. Without a link the method returns at once and done is not called; the
// same holds for done if the link ends during the wait.
void NuxDeviceControl::saveNuxPreset(std::function<void()> done) {
    if (!isConnected()) return;
    const double kept = _masterVolume;
    const bool raise = _device->masterVolumeEmulated() && kept < 100.0;
    // The level is captured by value because _masterVolume already reads 100 when a delayed store
    // runs.
    auto store = [this, kept, raise, done] {
        sendBLEData(_device->communication().storePresetMessage(_device->selectedChannel()));
        // The stored channel is read back before the user's level goes out again: the
        // amplifier answers with what it plays, and a scaled level read back as the
        // channel's own would be scaled once more at the next send.
        requestPreset(_device->selectedChannel());
        if (raise) {
            _masterVolume = kept;
            // The amplifier stored the channel at full level; give it back the user's level.
            _device->sendAmpLevel();
        }
        if (done) done();
    };
    if (!raise) {
        store();
        return;
    }
    // With a level of 40, 40 is kept here and _masterVolume becomes 100 for the 200 ms wait.
    // Normally store() then brings 40 back; if the link ends first, cancelLinkWork() restores it
    // from this value.
    _volumeDuringStore = kept;
    _masterVolume = 100.0;
    _device->sendAmpLevel();
    _saveTimer = Scheduler::instance().singleShot(storeLevelWaitMs, [this, store] {
        // From here on store() restores the level itself. A value left behind would make a later
        // cancelLinkWork() bring back an outdated level.
        _volumeDuringStore.reset();
        store();
    });
}

// Two waits follow one another: 3000 ms after the reset the reload is announced, and
// requestPresetDelayed() waits another 3000 ms, so channel 0 is requested about 6000 ms after the
// reset. done runs after the first wait, before any preset has been read back.
void NuxDeviceControl::resetNuxPresets(std::function<void()> done) {
    if (!isConnected()) return;
    _device->communication().sendPresetsReset();
    const quint64 link = _link;
    _resetTimer = Scheduler::instance().singleShot(resetWaitMs, [this, link, done] {
        if (link != _link || !isConnected()) return;
        // Cleared before the signal, so listeners treat this reload as something the user asked
        // for, even on a link the program made by itself.
        _connectionUnasked = false;
        Q_EMIT connectStatus(DeviceConnectionState::connectionBegin);
        requestPresetDelayed();
        if (done) done();
    });
}
