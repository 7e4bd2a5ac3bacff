#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "bluetooth/devices/NuxFXID.h"
#include "bluetooth/devices/effects/Processor.h"
#include "bluetooth/devices/presets/ChangeStack.h"
#include "bluetooth/devices/presets/PresetQRError.h"

class NuxDevice;

// The editable state of one amplifier channel: per effect slot, the effect models the
// slot can hold, which one is selected and whether the slot is on. Each amplifier
// family has its own kind, which builds the effect lists (with make<...>()) and keeps
// the per-slot state through the store hooks below.
//
// A preset never sends anything itself: an edit made with notify true is pushed into
// one of the owning model's four change streams, whose listener sends it. Changes from
// the amplifier and loads of stored presets use notify false and are never echoed.
class Preset {
public:
    Preset(NuxDevice* device, int channel, QString channelName);
    virtual ~Preset();
    Preset(const Preset&) = delete;
    Preset& operator=(const Preset&) = delete;

    NuxDevice* device() const { return _device; }
    int channel() const { return _channel; }
    const QString& channelName() const { return _channelName; }
    // The undo history; the preset editor adds to it, the preset never does.
    ChangeStack& changes() { return _changes; }

    // ---- slot interface ----
    // The slot's effect models in display order; an unknown slot yields an empty list.
    virtual const std::vector<Processor*>& getEffectsForSlot(int slot) const = 0;
    // Position of the selected model in that list (0 for single-model slots).
    virtual int getSelectedEffectForSlot(int slot) const = 0;
    // Stores the index (a position in the slot's list) and, with notify, pushes the
    // slot number into the effect stream. An index outside the list is ignored.
    void setSelectedEffectForSlot(int slot, int index, bool notify);
    // Whether the slot is on; slots that cannot be switched answer true.
    virtual bool slotEnabled(int slot) const = 0;
    // Stores the flag and, with notify, pushes the slot number into the slot-enable
    // stream. A slot that cannot be switched (or has no effects) ignores the call.
    void setSlotEnabled(int slot, bool enabled, bool notify);
    virtual bool slotSwitchable(int slot) const;
    virtual NuxFXID getFXIDFromSlot(int slot) const;
    virtual std::optional<int> getSlotFromFXID(NuxFXID fxid) const;
    // Moves a slot (on kinds whose chain can be reordered) and pushes the target
    // position into the slot-move stream. Positions outside the chain are ignored.
    void swapProcessorSlots(int from, int to);
    // Colour of the slot's button: the model's slot descriptor, grey when none.
    virtual QColor effectColor(int slot) const;
    virtual std::vector<QColor> channelColorsList() const;
    QColor channelColor() const;
    // Channel volume in dB; kinds without one answer 0.0 and ignore the rest.
    virtual double volume() const { return 0.0; }
    virtual void setVolume(double value, bool send);
    virtual void sendVolume() {}
    // The volume as the amplifier reports it, 0..100, on kinds with a channel volume;
    // nothing is sent.
    virtual void setVolumeRaw(int /*raw*/) {}
    // A chain order the amplifier reported (kinds with a reorderable chain); false when
    // it was not applied.
    virtual bool setChain(const std::vector<int>& /*ids*/) { return false; }
    virtual void setFirmwareVersion(int versionIndex);
    // Position of the model with that device index in the slot of that identifier;
    // base: the device index itself, 0 when that is outside the list.
    virtual int getEffectArrayIndexFromNuxIndex(NuxFXID fxid, int nuxIndex) const;
    virtual std::vector<Processor*> amplifierList() const = 0;
    // The channel's cabinet models in list order, where the amplifier's user cabinet
    // names land; kinds without named user cabinets answer none.
    virtual std::vector<Processor*> cabinetList() const { return {}; }
    virtual QString getAmpNameByNuxIndex(int nuxIndex, int versionIndex) const;
    // Payload length of the generic writer (40 or 113).
    virtual int qrDataLength() const = 0;
    // Payload reader, without any announcement.
    virtual void setupPresetFromNuxDataArray(const NuxData& data);
    // Payload writer: [QR id, QR version] followed by qrDataLength() bytes.
    virtual NuxData createNuxDataFromPreset() const;

    // The selected model of a slot; nullptr for a slot without models.
    Processor* selectedEffect(int slot) const;

    // ---- values ----
    // Sets the value and, with notify, pushes the parameter into the parameter stream.
    void setParameterValue(Parameter* parameter, double value, bool notify = true);

    // ---- a preset dump arriving in numbered pieces ----
    // Stores piece index of total. A total of 0 or less, or an index outside
    // 0..total-1, is ignored with a debug line; a new total discards the pieces so far.
    void addNuxPayloadPiece(NuxData data, int index, int total);
    // True when no piece is missing (also when there are none).
    bool payloadPiecesReady() const;
    void resetNuxData();
    // Joins the pieces in index order and reads them. Edits the read replaces leave the
    // undo history with it.
    void setupPresetFromNuxData();

    // ---- QR text ----
    // Imports a QR text and, when accepted, sends the whole preset. Anything that is
    // not exactly the prefix followed by valid base64 of at least the header and a
    // full payload changes nothing and sends nothing.
    PresetQRError setupPresetFromQRData(const QString& text);
    static QString qrPrefix();
    // The QR text of a payload made by createNuxDataFromPreset().
    static QString qrTextFromData(const NuxData& data);

    // The base channel colour list (ARGB).
    static const std::vector<QColor>& baseChannelColors();

protected:
    // Kinds store the per-slot state here; the base does the checks and announcements.
    virtual void storeSelectedEffectForSlot(int slot, int index) = 0;
    virtual void storeSlotEnabled(int slot, bool enabled) = 0;
    // Kinds whose chain can be reordered move the slot here; others do nothing.
    virtual void storeSlotSwap(int from, int to);

    // Builds an effect model owned by this preset.
    template <class T, class... Args>
    T* make(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* p = owned.get();
        _ownedEffects.push_back(std::move(owned));
        return p;
    }
    // The empty list of an unknown slot.
    static const std::vector<Processor*>& noEffects();

private:
    void readSlot(int slot, const NuxData& data);

    NuxDevice* _device;
    int _channel;
    QString _channelName;
    ChangeStack _changes;
    std::vector<NuxData> _pieces;
    std::vector<std::unique_ptr<Processor>> _ownedEffects;
};
