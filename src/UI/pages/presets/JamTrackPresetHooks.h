#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Where the preset list meets the jam tracks: the track library's uses of stored
// presets, and the notice that covers the list while a playing track loads presets.
// The jam-track side fills these in when it starts; until then presets are used by no
// track and nothing covers the list.
class JamTrackPresetHooks : public QObject {
    Q_OBJECT
public:
    static JamTrackPresetHooks& instance();

    // ---- the track library's uses of presets ----
    std::function<bool(const QString& uuid)> isPresetInUse;
    std::function<void(const QString& uuid)> removePresetInstances;
    std::function<void(const QStringList& uuids)> removeMultiplePresetsInstances;

    bool presetInUse(const QString& uuid) const { return isPresetInUse && isPresetInUse(uuid); }
    void removeUses(const QString& uuid) const {
        if (removePresetInstances) removePresetInstances(uuid);
    }
    void removeUses(const QStringList& uuids) const {
        if (removeMultiplePresetsInstances) removeMultiplePresetsInstances(uuids);
    }

    // ---- the notice over the list ----
    // True while the player plays and its open track (or no track) drives presets.
    std::function<bool()> presetChangesDriven;
    // Builds the notice over covered; onBypass runs after its Bypass button, and the
    // host rebuilds then.
    std::function<QWidget*(QWidget* covered, std::function<void()> onBypass)> createNotice;

    bool noticeWanted() const {
        return presetChangesDriven && createNotice && presetChangesDriven();
    }
    // The player's state changed: hosts rebuild.
    void notifyPlayerChanged() { Q_EMIT playerChanged(); }
    // Back to the defaults (tests).
    void reset();

Q_SIGNALS:
    void playerChanged();

private:
    JamTrackPresetHooks() = default;
};
