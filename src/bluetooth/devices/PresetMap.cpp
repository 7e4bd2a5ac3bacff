#include "bluetooth/devices/PresetMap.h"

#include <algorithm>

#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxDeviceHost.h"
#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/presets/PlugAirPreset.h"
#include "bluetooth/devices/presets/PlugProPreset.h"
#include "bluetooth/devices/presets/Preset.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"
#include "platform/PresetsStorage.h"
#include "utilities/DebugPrint.h"

namespace {

constexpr const char* kInactive = "inactiveEffects";

std::string key(const QString& s) {
    return s.toStdString();
}

Json effectObject(const Processor& effect, std::optional<bool> enabled) {
    Json obj = Json::object();
    obj["fx_type"] = effect.nuxIndex();
    if (enabled) obj["enabled"] = *enabled;
    for (const Parameter* p : effect.parameters())
        obj[key(p->key())] = static_cast<double>(p->value());
    return obj;
}

double clampToRange(const Parameter& p, double value) {
    const ValueFormatter* f = p.formatter();
    return std::clamp(value, static_cast<double>(f->min()), static_cast<double>(f->max()));
}

// The slot of a preset that holds the slot kind of a descriptor: a chain position on
// the reorderable models, the identifier itself on the others.
std::optional<int> slotOf(const NuxDevice& device, const Preset& preset,
                          const ProcessorInfo& info) {
    std::optional<int> slot = device.effectsReorderable()
                                  ? preset.getSlotFromFXID(info.nuxFXID)
                                  : std::optional<int>(info.nuxFXID.toInt());
    if (slot && (*slot < 0 || *slot >= device.effectsChainLength())) return std::nullopt;
    return slot;
}

// Reads one slot object into slot s of preset P (Algorithms 3 of the map).
// Missing parameter keys are added to notes rather than printed: the caller says each
// only once.
void parseEffect(NuxDevice& device, const Json& obj, int s, Preset& P, int version,
                 int modelVersion, bool inactive, std::optional<double> cabinetLevel,
                 QStringList& notes) {
    if (!obj.is_object()) {
        debugPrint(QStringLiteral("Preset map: slot %1 is not an object, skipped").arg(s));
        return;
    }
    const std::optional<qint64> fxType =
        json_util::find(obj, "fx_type") ? json_util::toInt(obj["fx_type"]) : std::nullopt;
    if (!fxType || *fxType < 0 || *fxType > 127) {
        debugPrint(QStringLiteral("Preset map: slot %1 has no usable fx_type, skipped").arg(s));
        return;
    }
    bool on = false;
    if (!inactive) {
        const std::optional<bool> enabled =
            json_util::find(obj, "enabled") ? json_util::toBool(obj["enabled"]) : std::nullopt;
        if (!enabled) {
            debugPrint(QStringLiteral("Preset map: slot %1 has no usable enabled, skipped").arg(s));
            return;
        }
        on = *enabled;
    }

    const NuxFXID id = P.getFXIDFromSlot(s);
    int n = static_cast<int>(*fxType);
    int k = P.getEffectArrayIndexFromNuxIndex(id, n);
    if (version != modelVersion) {
        // A preset of the other firmware generation: its model lands on its equivalent.
        // Only the Vorove Dadu/Air has two; the lookup reads the other generation's list
        // without switching the preset, which would move selections of other slots.
        const auto* twoGenerations = dynamic_cast<const PlugAirPreset*>(&P);
        const std::optional<int> position =
            twoGenerations ? twoGenerations->equivalentPosition(s, version, n) : std::nullopt;
        const auto& effects = P.getEffectsForSlot(s);
        if (!position || *position < 0 || static_cast<size_t>(*position) >= effects.size()) {
            // Stored values of a model this generation lacks belong to no model here.
            if (inactive) return;
            k = 0;
            on = false;
            n = 0;
        } else {
            k = *position;
            n = effects[k]->nuxIndex();
        }
    }

    Processor* effect = nullptr;
    if (inactive) {
        const auto& effects = P.getEffectsForSlot(s);
        for (Processor* e : effects)
            if (e->nuxIndex() == n) effect = e;  // the last with that number
        if (!effect) return;
    } else {
        P.setSelectedEffectForSlot(s, k, false);
        P.setSlotEnabled(s, on, false);
        effect = P.selectedEffect(s);
        if (!effect) return;
    }

    const bool overrideLevel =
        cabinetLevel && device.cabinetSupported() && s == device.cabinetSlotIndex();
    for (Parameter* p : effect->parameters()) {
        const std::string name = key(p->key());
        if (overrideLevel && p->key() == QLatin1String("level")) {
            P.setParameterValue(p, clampToRange(*p, *cabinetLevel), false);
            continue;
        }
        const Json* stored = json_util::find(obj, name.c_str());
        if (!stored) {
            if (version == modelVersion)
                notes << QStringLiteral("Warning: No key %1 for effect %2 in slot %3")
                             .arg(p->key())
                             .arg(n)
                             .arg(s);
            continue;
        }
        const std::optional<double> value = json_util::toNumber(*stored);
        if (!value) {
            debugPrint(QStringLiteral("Preset map: %1 of slot %2 is not a number, kept")
                           .arg(p->key())
                           .arg(s));
            continue;
        }
        P.setParameterValue(p, clampToRange(*p, *value), false);
    }
}

}  // namespace

bool PresetMap::isPresetSupported(const NuxDevice& device, const Json& map) {
    return json_util::getString(map, "product_id", QString()) == device.presetClass();
}

std::optional<PresetMap::Header> PresetMap::readHeader(const NuxDevice& device, const Json& map,
                                                       QString* why) {
    auto refuse = [why](const char* reason) -> std::optional<Header> {
        if (why) *why = QString::fromLatin1(reason);
        return std::nullopt;
    };
    if (!map.is_object()) return refuse("not an object");
    Header header;
    if (const Json* v = json_util::find(map, "version")) {
        const std::optional<qint64> read = json_util::toInt(*v);
        if (!read || *read < 0 || *read >= device.firmwareVersionCount())
            return refuse("unsupported version");
        header.version = static_cast<int>(*read);
    }
    const Json* c = json_util::find(map, "channel");
    const std::optional<qint64> read = c ? json_util::toInt(*c) : std::nullopt;
    if (!read || *read < 0 || *read >= device.channelCount()) return refuse("no such channel");
    header.channel = static_cast<int>(*read);
    return header;
}

bool PresetMap::isPresetLoadable(const NuxDevice& device, const Json& map) {
    return isPresetSupported(device, map) && readHeader(device, map).has_value();
}

Json PresetMap::toJson(const NuxDevice& device) {
    Json map = Json::object();
    const Preset* preset = device.currentPreset();
    map["channel"] = device.selectedChannel();
    map["product_id"] = key(device.presetClass());
    map["version"] = device.productVersion();
    if (!preset) return map;
    if (!device.masterVolumeEmulated()) map["volume"] = static_cast<double>(preset->volume());

    const int length = device.effectsChainLength();
    for (int i = 0; i < length; ++i) {
        const ProcessorInfo* info = device.getProcessorInfoByFXID(preset->getFXIDFromSlot(i));
        const Processor* effect = preset->selectedEffect(i);
        if (!info || !effect) continue;
        map[key(info->keyName)] = effectObject(*effect, preset->slotEnabled(i));
    }

    Json inactive = Json::object();
    const int cabinetSlot = device.cabinetSlotIndex();
    for (int i = 0; i < length; ++i) {
        if (i == cabinetSlot) continue;
        const ProcessorInfo* info = device.getProcessorInfoByFXID(preset->getFXIDFromSlot(i));
        if (!info) continue;
        const auto& effects = preset->getEffectsForSlot(i);
        const int selected = preset->getSelectedEffectForSlot(i);
        Json others = Json::array();
        for (size_t e = 0; e < effects.size(); ++e)
            if (static_cast<int>(e) != selected)
                others.push_back(effectObject(*effects[e], std::nullopt));
        if (!others.empty()) inactive[key(info->keyName)] = std::move(others);
    }
    map[kInactive] = std::move(inactive);
    return map;
}

PresetMap::LoadResult PresetMap::fromJson(NuxDevice& device, const Json& map,
                                          std::optional<double> cabinetLevel,
                                          bool dontChangeChannel, bool qrOnly) {
    LoadResult result;
    auto refuse = [&result](const QString& why) {
        debugPrint(QStringLiteral("Preset map refused: ") + why);
        result.error = why;
        return std::move(result);
    };
    // Everything that could refuse the map is checked before anything changes.
    QString why;
    const std::optional<Header> header = readHeader(device, map, &why);
    if (!header) return refuse(why);
    const int version = header->version;
    const int channel = header->channel;

    NuxDeviceHost* control = device.host();
    if (!qrOnly) {
        BLEMidiHandler::instance().clearDataQueue();
        // The screens hear of the load once, at its end: told of the channel here too,
        // they rebuilt before the first effect left (with a large library, tens of ms).
        if (!dontChangeChannel || device.presetBoundToChannel())
            device.setSelectedChannel(channel, true, false, false);
    }

    std::unique_ptr<Preset> detached;
    Preset* target = nullptr;
    // The generation whose effect lists the values land in. A QR text is made in the
    // map's own generation, on a scratch preset: the live channels stay as they are.
    int generation = device.productVersion();
    if (qrOnly) {
        detached = device.getCustomPreset(channel);
        target = detached.get();
        if (target && version != generation) {
            target->setFirmwareVersion(version);
            generation = version;
        }
    } else {
        target = device.currentPreset();
    }
    if (!target) return refuse(QStringLiteral("no preset to load into"));

    if (const Json* volume = json_util::find(map, "volume")) {
        if (const std::optional<double> dB = json_util::toNumber(*volume))
            target->setVolume(*dB, !qrOnly);
        else
            debugPrint(QStringLiteral("Preset map: volume is not a number, kept"));
    }

    // The slot objects of the map, in its key order.
    std::vector<const ProcessorInfo*> named;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const ProcessorInfo* info = device.getProcessorInfoByKey(QString::fromStdString(it.key()));
        if (info && it.value().is_object()) named.push_back(info);
    }
    // A map may hold only some slots: those it lacks keep what they have. Such a map says
    // nothing of where its slots sit, so the chain stays as it is; reading its few keys
    // as the first positions would move them to the front of the chain.
    QStringList lacking;
    for (int s = 0; s < device.effectsChainLength(); ++s) {
        const ProcessorInfo* info = device.getProcessorInfoByFXID(target->getFXIDFromSlot(s));
        if (info && std::find(named.begin(), named.end(), info) == named.end())
            lacking << info->keyName;
    }
    QStringList notes;
    if (!lacking.isEmpty()) {
        const QString name = json_util::getString(map, "name", QString());
        notes << QStringLiteral("%1 holds no %2: %3")
                     .arg(name.isEmpty() ? QStringLiteral("Preset map")
                                         : QStringLiteral("Preset \"%1\"").arg(name),
                          lacking.join(QStringLiteral(", ")),
                          qrOnly ? QStringLiteral("those slots are left at their defaults")
                                 : QStringLiteral("those slots keep their settings"));
    }

    // The key order of the slot objects is the chain order.
    if (device.effectsReorderable() && lacking.isEmpty()) {
        if (auto* reorderable = dynamic_cast<PlugProPreset*>(target)) {
            int position = 0;
            for (const ProcessorInfo* info : named)
                if (position < PlugProPreset::chainLength)
                    reorderable->setFXIDAtSlot(position++, info->nuxFXID);
        }
    }

    for (auto it = map.begin(); it != map.end(); ++it) {
        const ProcessorInfo* info = device.getProcessorInfoByKey(QString::fromStdString(it.key()));
        if (!info) continue;
        const std::optional<int> slot = slotOf(device, *target, *info);
        if (!slot) continue;
        parseEffect(device, it.value(), *slot, *target, version, generation, false, cabinetLevel,
                    notes);
        if (!qrOnly && control) control->sendFullEffectSettings(*slot);
    }

    if (!qrOnly) {
        const Json* inactive = json_util::find(map, kInactive);
        if (inactive && inactive->is_object()) {
            for (auto it = inactive->begin(); it != inactive->end(); ++it) {
                const ProcessorInfo* info =
                    device.getProcessorInfoByKey(QString::fromStdString(it.key()));
                if (!info || !it.value().is_array()) continue;
                const std::optional<int> slot = slotOf(device, *target, *info);
                if (!slot) continue;
                for (const Json& obj : it.value())
                    parseEffect(device, obj, *slot, *target, version, generation, true,
                                std::nullopt, notes);
            }
        }
        if (device.effectsReorderable()) device.communication().sendSlotOrder();
        if (control) {
            // The name is news to every screen too: told once the packets are queued.
            control->setPresetName(json_util::getString(map, "name", QString()));
            const PresetCategory* category = PresetsStorage::instance().findCategoryOfPreset(map);
            control->setPresetCategory(category ? category->name() : QString());
            control->setPresetUuid(json_util::getString(map, "uuid", QString()));
            control->forceNotifyListeners();
        }
    }

    // A jam track loads the same stored preset at every seek and loop: what it lacks is
    // said the first time.
    const QString who =
        json_util::getString(map, "uuid", json_util::getString(map, "name", QString()));
    for (const QString& note : notes)
        if (device.firstTimeNoted(who + '\n' + note)) debugPrint(note);

    result.accepted = true;
    result.preset = std::move(detached);
    return result;
}

std::optional<QString> PresetMap::jsonToQR(NuxDevice& device, const Json& map) {
    LoadResult loaded = fromJson(device, map, std::nullopt, false, true);
    if (!loaded.accepted || !loaded.preset) return std::nullopt;
    return Preset::qrTextFromData(loaded.preset->createNuxDataFromPreset());
}
