#pragma once

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bluetooth/devices/DrumStyles.h"
#include "bluetooth/devices/LiteFXID.h"
#include "bluetooth/devices/NuxDeviceConfiguration.h"
#include "bluetooth/devices/NuxFXID.h"
#include "bluetooth/devices/PlugAirFXID.h"
#include "bluetooth/devices/PlugBTFXID.h"
#include "bluetooth/devices/PlugProFXID.h"
#include "bluetooth/devices/ProcessorInfo.h"
#include "bluetooth/devices/SlotGlyphs.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/presets/PresetQRError.h"
#include "utilities/Json.h"

class DeviceCommunication;
class Looper;
class Tuner;
class NuxDeviceControl;
class NuxDeviceHost;
class Preset;
class ValueFormatter;

// The settings block a model hands to the Settings tab. The core links no widgets, so a
// model names its block and the UI builds it.
enum class NuxSettingsBlock { None, PlugAir, PlugPro, PlugProSpace, LiteMk2 };

// The abstract model of one kind of amplifier. One instance per model exists for the
// whole run; it owns one preset per channel, its configuration record and its protocol
// object, and turns what the amplifier reports into changes of its presets.
//
// Constant per-model data is expressed as overridden getters. The presets need only the
// first block below (chain length, amplifier slot, QR header, slot descriptors, the two
// sends and the four streams); a small stand-in model for preset tests can be made with
// the default constructor and those members alone.
class NuxDevice : public QObject {
    Q_OBJECT
public:
    // A model without a device control, for preset tests.
    explicit NuxDevice(QObject* parent = nullptr);
    ~NuxDevice() override;

    // ---- what the presets need ---------------------------------------------------------
    virtual int effectsChainLength() const = 0;
    virtual int amplifierSlotIndex() const = 0;
    // The two header bytes of the model's QR texts, and which headers it can load.
    virtual int deviceQRId() const = 0;
    virtual int deviceQRVersion() const = 0;
    virtual bool checkQRValid(int deviceId, int version) const = 0;
    // The slot descriptor of an identifier; nullptr when the model has none.
    virtual const ProcessorInfo* getProcessorInfoByFXID(NuxFXID id) const;
    // The whole preset of the current channel (nothing while no amplifier is connected).
    virtual void sendFullPresetSettings();
    // The current channel's volume, 0..100 as the amplifier takes it (Rodu Vod kind).
    virtual void sendChannelVolume(int value);

    NuxDeviceHost* host() const { return _host; }
    // The device control that owns the model (null for a stand-in model); defined beside
    // the device control, so the models need not know it.
    NuxDeviceControl* deviceControl() const;

    // ---- identity and constants ----------------------------------------------------
    // Every concrete model answers all of these; the defaults serve the stand-in models.
    virtual QString productName() const { return {}; }
    virtual QString productNameShort() const { return {}; }
    virtual QString productNameForQR() const { return productNameShort(); }
    virtual QString productIconLabel() const { return {}; }
    virtual QString productStringId() const { return {}; }
    virtual QString presetClass() const { return {}; }
    virtual QStringList productBLENames() const { return {}; }
    virtual int productVID() const { return 0; }
    virtual int productVersion() const { return 0; }
    virtual int firmwareVersionCount() const { return 1; }
    // -1: the channel is switched by a program change.
    virtual int channelChangeCC() const { return -1; }
    virtual int channelCount() const { return int(presets().size()); }
    virtual int cabinetSlotIndex() const { return 0; }
    virtual const std::vector<ProcessorInfo>& processorList() const;
    virtual double drumsMaxTempo() const { return 240.0; }
    // Labels and scales the master volume on models without an emulated one.
    virtual const ValueFormatter* decibelFormatter() const { return nullptr; }
    const QStringList& channelNames() const { return _channelNames; }

    // ---- flags -----------------------------------------------------------------------
    virtual bool masterVolumeEmulated() const { return false; }
    virtual bool batterySupported() const { return false; }
    virtual bool cabinetSupported() const { return false; }
    virtual bool cabinetRenameSupported() const { return false; }
    virtual bool effectsReorderable() const { return false; }
    virtual bool reportsCurrentChannel() const { return true; }
    virtual bool activeChannelsOnDevice() const { return false; }
    virtual bool channelsNamedByDevice() const { return false; }
    virtual bool presetBoundToChannel() const { return false; }

    NuxDeviceConfiguration& config() { return *_config; }
    const NuxDeviceConfiguration& config() const { return *_config; }
    // The protocol object, created on first use and kept. Only the concrete models have one.
    DeviceCommunication& communication();
    bool hasCommunication();

    // ---- operations with per-model answers -------------------------------------------
    virtual DrumStyles getDrumStyles() const { return {}; }
    // The number of styles of the table in use at this moment.
    int getDrumStylesCount();
    // A new free-standing preset of the model's kind for that channel, with an empty
    // channel name.
    virtual std::unique_ptr<Preset> getCustomPreset(int channel);
    virtual NuxSettingsBlock getSettingsWidget() const { return NuxSettingsBlock::None; }
    virtual QString getProductNameVersion(int /*index*/) const { return productNameShort(); }
    // The firmware number reported by the amplifier.
    virtual void setFirmwareVersion(int /*number*/) {}
    // The firmware date the Rodu Vod kind reports.
    virtual void setFirmwareDate(const QString& /*date*/) {}
    // The model's tuner and looper; null on a model without one.
    virtual Tuner* tuner() { return nullptr; }
    virtual Looper* looper() { return nullptr; }
    // A firmware generation chosen in the settings or restored from the preferences.
    virtual void setFirmwareVersionByIndex(int /*index*/) {}
    virtual void onConnect();
    virtual void onDisconnect();
    QString getProductNameForQR() const { return productNameForQR(); }

    // ---- QR texts ----------------------------------------------------------------------
    // "nux://ZezoraZoz:" and the base64 of the channel's QR header and payload; empty for
    // a channel the model does not have.
    QString channelToQR(int channel) const;
    // Reads a QR text into the current channel's preset, which sends it whole when it is
    // accepted; an accepted text also clears the shown preset name.
    PresetQRError setupFromQRData(const QString& text);

    // ---- preset maps (the stored form of a channel preset; see PresetMap) ----------------
    bool isPresetSupported(const Json& map) const;
    // The current channel's preset as a map.
    Json presetToJson() const;
    // Loads a map into the current channel (sending it) or, with qrOnly, into a new
    // detached preset that is returned; nullptr otherwise and for a refused map.
    std::unique_ptr<Preset> presetFromJson(const Json& map,
                                           std::optional<double> cabinetLevel = std::nullopt,
                                           bool dontChangeChannel = false, bool qrOnly = false);
    // The QR text of a stored map; nothing for a refused map.
    std::optional<QString> jsonToQR(const Json& map);

    // ---- slots -------------------------------------------------------------------------
    const ProcessorInfo* getProcessorInfoByKey(const QString& key) const;
    virtual std::optional<int> getSlotByEffectKeyName(const QString& key) const;

    // ---- channels ------------------------------------------------------------------------
    // The channel presets are made on first use, each on its own: a run edits one model,
    // the first frame shows one channel, and making a preset builds its whole effect
    // catalogue. presets() makes every channel's.
    const std::vector<std::unique_ptr<Preset>>& presets() const;
    Preset* getPreset(int channel) const;
    // The name a channel's preset has, without making the preset.
    QString presetChannelName(int channel) const { return _presetChannelNames.value(channel); }
    Preset* currentPreset() const { return getPreset(_selectedChannel); }
    int selectedChannel() const { return _selectedChannel; }
    int selectedSlot() const { return _selectedSlot; }
    void setSelectedSlot(int slot) { _selectedSlot = slot; }
    bool presetsReady() const { return _presetsReady; }
    void setPresetsReady(bool ready) { _presetsReady = ready; }

    bool getChannelActive(int channel) const;
    void toggleChannelActive(int channel);
    void setSelectedChannel(int channel, bool notifyDevice, bool notifyUI, bool sendFullPreset);

    // Whether a note on a stored preset is said for the first time in this run: a jam
    // track loads its presets again at every seek and loop, and the debug log would
    // repeat the same notes tens of times.
    bool firstTimeNoted(const QString& note) {
        if (_notesTold.contains(note)) return false;
        _notesTold.insert(note);
        return true;
    }

    // ---- what the protocol object passes on ----------------------------------------------
    // One MIDI message without the two BLE-MIDI header bytes.
    void onDataReceived(const QByteArray& bytes);
    // The last channel preset has been read from the amplifier.
    void onPresetsReady();

    // ---- drum machine ----------------------------------------------------------------------
    bool drumsEnabled() const { return _config->drumsEnabled; }
    int selectedDrumStyle() const { return _config->selectedDrumStyle; }
    double drumsVolume() const { return _config->drumsVolume; }
    double drumsTempo() const { return _config->drumsTempo; }
    // send false only stores the flag: the amplifier it would tell is gone.
    void setDrumsEnabled(bool on, bool send = true);
    void setDrumsStyle(int style);
    void setDrumsLevel(double level, bool send);
    void setDrumsTempo(double tempo, bool send);
    // The drums switched on at a tempo, each value sent once: the switch, then the tempo
    // when it changed; or one message where the tempo's carries the switch.
    void startDrumsAt(double tempo);
    void resetDrumSettings();

    // ---- levels and device presets ----------------------------------------------------------
    // Sends the master-volume-scaled parameters of the current amplifier effect.
    void sendAmpLevel();
    void resetNuxPresets();
    void saveNuxPreset();

    // ---- cabinet names ----------------------------------------------------------------------
    void renameCabinet(int cabinetNumber, const QString& name);

Q_SIGNALS:
    // The four change streams; the presets announce their edits here and the device
    // control is the only listener.
    void parameterChanged(Parameter* parameter);
    void effectChanged(int slot);
    void effectSwitched(int slot);
    void slotSwapped(int position);
    // The model's own state changed (listeners redraw).
    void modelChanged();

protected:
    NuxDevice(NuxDeviceHost* control, std::unique_ptr<NuxDeviceConfiguration> config);

    // Run by each concrete constructor once its own fields are set: fills channelNames
    // and the active-channel flags, and keeps the factory that makes a channel's preset
    // with its given name when that preset is first asked for. The factory must make a
    // preset as the model's state is at that moment, and must not ask for the model's
    // presets.
    using PresetFactory = std::function<std::unique_ptr<Preset>(int channel, const QString& name)>;
    void createPresets(const QStringList& presetChannelNames, const QStringList& channelNamesList,
                       PresetFactory factory);
    // The presets made so far; a change of the model's state need not reach presets
    // that do not exist yet.
    std::vector<Preset*> presetsMade() const;

    virtual std::unique_ptr<DeviceCommunication> createCommunication();
    // A slot descriptor of a model's constant list; stockIcon names a standard icon
    // when glyph is 0.
    static ProcessorInfo slotInfo(const char* shortName, const char* longName, const char* keyName,
                                  NuxFXID id, QRgb argb, char32_t glyph,
                                  const char* stockIcon = "");
    bool isConnected() const;

private:
    void onKnobChange(int cc, int value);
    void onChannelChangeReported(int channel);

    NuxDeviceHost* _host;
    QStringList _channelNames;
    // One entry per channel, empty until that channel's preset is made.
    mutable std::vector<std::unique_ptr<Preset>> _presets;
    PresetFactory _presetFactory;
    mutable int _presetBeingMade = -1;
    QStringList _presetChannelNames;
    bool _presetsReady = false;
    int _selectedChannel = 0;
    int _selectedSlot = 0;
    std::unique_ptr<NuxDeviceConfiguration> _config;
    std::unique_ptr<DeviceCommunication> _communication;
    // A tempo within the drums' range, as the amplifier receives it.
    double drumsTempoAsStored(double tempo);
    // The drum level and tempo were last stored without being sent.
    bool _drumsLevelUnsent = false;
    bool _drumsTempoUnsent = false;
    QSet<QString> _notesTold;
};
