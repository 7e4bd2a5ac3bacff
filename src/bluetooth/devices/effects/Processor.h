#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bluetooth/devices/effects/ControllerHandleId.h"
#include "bluetooth/devices/effects/EffectEditorUI.h"
#include "bluetooth/devices/effects/MidiControllerHandle.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/value_formatters/ValueFormatters.h"

// The amplifier's binary preset image (and the pieces of a preset dump): one byte per
// entry, parameters 0..100.
using NuxData = std::vector<std::uint8_t>;

// One effect model that can sit in an effect slot. Everything that varies between
// models is a virtual constant member; the constructor only sets the display name,
// the separator flag, the category and the parameter list.
//
// A catalog declares one base class per slot of its family holding the slot facts,
// and one small class per model (namespace = family folder):
//
//   namespace plug_pro {
//   class PlugProAmplifier : public Amplifier {         // slot facts, once per slot
//   public:
//       using Amplifier::Amplifier;
//       std::optional<int> nuxEffectTypeIndex() const override { return 3; }
//       std::optional<int> nuxEnableIndex() const override { return 3; }
//       int nuxEnableMask() const override { return 0x40; }
//       bool nuxEnableInverted() const override { return true; }
//       int midiCCEnableValue() const override { return 3; }
//       int midiCCSelectionValue() const override { return 3; }
//       std::optional<MidiControllerHandle> midiControlToggle() const override {
//           return slotHandle(ControllerHandleId::ampToggle);
//       }
//       // ... midiControlPrev/Next/On/Off the same way
//   };
//
//   class JazzClean : public PlugProAmplifier {          // one model
//   public:
//       JazzClean() : PlugProAmplifier("Jazz Clean") {
//           // name, key, formatter, payload index, CC, default, scaled, handle
//           addParameter("Gain", "gain", ValueFormatters::percentageMPPro(), 10, 14, 50,
//                        false, "Gain", ControllerHandleId::ampGain);
//           addParameter("Bright", "bright", ValueFormatters::brightModePro(), 15, 19, 0);
//       }
//       int nuxIndex() const override { return 1; }
//       int defaultCab() const override { return 0; }
//   };
//   }  // namespace plug_pro
//
// A model that opens a group in the effect list passes isSeparator and category to the
// constructor: PlugProCabinet("...", true, "User IRs").
class Processor {
public:
    explicit Processor(QString name, bool isSeparator = false, QString category = QString());
    virtual ~Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    // Display name; virtual so a model can show a name the user gave it.
    virtual QString name() const { return _name; }
    void setName(const QString& name) { _name = name; }
    // A user cabinet takes the name the amplifier reports for its impulse response; every
    // other model keeps its own (false).
    virtual bool setReportedName(const QString& /*name*/) { return false; }
    const std::vector<Parameter*>& parameters() const { return _parameterList; }
    bool isSeparator() const { return _isSeparator; }
    const QString& category() const { return _category; }

    // The model's number inside its slot as the amplifier knows it ("fx_type").
    virtual int nuxIndex() const = 0;
    // Payload byte of the slot's effect number; none when the payload has none.
    virtual std::optional<int> nuxEffectTypeIndex() const { return std::nullopt; }
    // Payload byte of the slot's on/off bits; none when the payload has none.
    virtual std::optional<int> nuxEnableIndex() const { return std::nullopt; }
    virtual int nuxEnableMask() const { return 127; }
    // True when set bits mean off.
    virtual bool nuxEnableInverted() const { return false; }
    // CC that switches the slot (127 on, 0 off, unless it is also the selection CC).
    virtual int midiCCEnableValue() const = 0;
    // CC whose value selects the model; negative = the slot has none. Equal to the
    // enable CC: one CC carries both (effect number in the low 6 bits, 0x40 when off).
    virtual int midiCCSelectionValue() const = 0;

    virtual std::optional<MidiControllerHandle> midiControlToggle() const { return std::nullopt; }
    virtual std::optional<MidiControllerHandle> midiControlPrev() const { return std::nullopt; }
    virtual std::optional<MidiControllerHandle> midiControlNext() const { return std::nullopt; }
    virtual std::optional<MidiControllerHandle> midiControlOn() const { return std::nullopt; }
    virtual std::optional<MidiControllerHandle> midiControlOff() const { return std::nullopt; }

    virtual EffectEditorUI editorUI() const { return EffectEditorUI::Sliders; }

    // Device index of the same model in another firmware version's list; none when
    // that version has no equivalent.
    virtual std::optional<int> getEquivalentEffect(int version) const;

    // Writes the model (effect number, parameter bytes, then the enable bits OR-ed in)
    // into a payload. Positions outside data are skipped with a debug line.
    virtual void getNuxPayload(NuxData& data, bool enabled) const;
    // Reads every parameter from a payload without announcing; a position outside data
    // keeps its value and prints "Error: <index> outside of preset data!".
    virtual void setupFromNuxPayload(const NuxData& data);

protected:
    Parameter* addParameter(QString name, QString key, const ValueFormatter* formatter,
                            int payloadIndex, int midiCC, double defaultValue,
                            bool scaledByMasterVolume = false,
                            std::optional<MidiControllerHandle> handle = std::nullopt);
    Parameter* addParameter(QString name, QString key, const ValueFormatter* formatter,
                            int payloadIndex, int midiCC, double defaultValue,
                            bool scaledByMasterVolume, QString handleLabel,
                            ControllerHandleId handleId);
    static std::optional<MidiControllerHandle> slotHandle(ControllerHandleId id) {
        return MidiControllerHandle::slot(id);
    }

private:
    QString _name;
    bool _isSeparator;
    QString _category;
    std::vector<std::unique_ptr<Parameter>> _parameters;
    std::vector<Parameter*> _parameterList;
};
