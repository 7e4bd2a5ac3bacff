#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/PresetCategory.h"
#include "platform/StoredPreset.h"
#include "utilities/Async.h"
#include "utilities/Json.h"

class FileRewriter;
struct DecodedLibrary;

// What a restore did with its entries.
struct PresetImport {
    int stored = 0;
    // Equivalent to a preset of the category, whatever its name there, so not stored
    // again.
    int alreadyThere = 0;
    // Every one of the numbered names tried for it was taken.
    int noFreeName = 0;
    // Entries the restore could not read (no text "category" or "name", a number out of
    // range, nesting too deep for the library), each named by its "name" or, without
    // one, by its place in the backup ("entry 3"); the others are restored.
    QStringList unreadable;
    // The text's "type" is neither "preset-single" nor "preset-multiple".
    bool unknownType = false;
    // The library holds what was stored, but its file could not be written (the library
    // tells the user why, once).
    bool unsaved = false;
};

// Direction of findAdjacentPreset.
enum class PresetChangeDirection { previous, next };

// The program's single preset library: ordered named categories of stored presets,
// kept in "presets.json" in the application-support folder and rewritten whole after
// every change; listeners hear changed() after each write.
//
// Stored presets are shared: a holder of one (a jam-track event, say) keeps a valid
// object after the library let go of it. Operations that change a preset find it in
// the library by its "uuid".
class PresetsStorage : public QObject {
    Q_OBJECT
public:
    using PresetPtr = std::shared_ptr<const StoredPreset>;

    static PresetsStorage& instance();
    // Drops the library (after its pending writes) so the next instance() is a fresh,
    // empty, not loaded one. Tests only.
    static void resetForTests();

    // Finds the data folder and loads "presets.json" on a worker thread, converting an
    // old-format file and upgrading a version-1 file (both written back at once).
    // done runs on the event loop when loading has ended; it never fails. Called once.
    //
    // When another program holds the file for writing (a sync tool, say), done runs as
    // soon as the read finds that out, with the library not loaded: the read waits for
    // that program on the worker, the user is told, and loaded() and changed() follow
    // once the library is there. Meanwhile every change is refused (see
    // stillReadingError), since the file it would be written to has not been read.
    void init(std::function<void()> done = {});
    // From the moment the read found the file held by another program until the
    // library has loaded.
    bool isWaitingForWriter() const { return _waitingForWriter; }
    // What a change of the library fails with while isWaitingForWriter().
    static QString stillReadingError();
    // The same while the data folder does not answer at start: init() then goes on at
    // once, and the library is read once the folder's lock is held (DataFolderGate).
    bool isWaitingForFolder() const { return _waitingForFolder; }
    static QString folderNotAnsweringError();
    // Starts reading and decoding "presets.json" on a worker at once, so that the init()
    // that follows finds the work done or under way; start-up calls it before its other
    // set-up. Nothing is applied until init(), and an init() for another folder reads
    // its own file.
    void prefetch();
    // Presets read from the file hold their texts in its mapping at first (so the first
    // frame does not wait for compression); this packs them on workers and, back on the
    // event loop, swaps each packed text in where the preset has not changed meanwhile,
    // then lets the file go and calls done. Start-up calls it once its first frame is up;
    // otherwise the library does so itself a few seconds after loading.
    void packHeldTexts(std::function<void()> done = {});
    // Calls done once the library has loaded, checking before each wait: at most 20
    // waits of 200 ms, then done runs anyway.
    void waitLoading(std::function<void()> done);
    bool isLoaded() const { return _loaded; }
    const QString& filePath() const { return _filePath; }

    // The categories in library order (read only: change them through the operations).
    const std::vector<std::unique_ptr<PresetCategory>>& categories() const { return _categories; }
    const QStringList& categoryNames() const { return _categoryNames; }

    // Stores preset (a preset map) as name in category (created at the end when
    // missing). A preset of that name there is overwritten in place and keeps its uuid;
    // otherwise preset gets a fresh uuid and is appended. Returns the stored uuid at
    // once; the write follows, and done (when given) hears how it went: "Error saving
    // file" when the write failed. Names longer than maxNameLength are cut to it, here
    // and in every rename.
    QString savePreset(Json preset, const QString& name, const QString& category,
                       StatusCallback done = {});

    bool presetExists(const QString& name, const QString& category) const;
    PresetPtr findPreset(const QString& name, const QString& category) const;
    PresetPtr findPresetInCategory(const QString& name, const PresetCategory* category) const;
    PresetPtr findPresetByUuid(const QString& uuid) const;
    // The first category holding a preset with the map's (or preset's) "uuid".
    const PresetCategory* findCategoryOfPreset(const Json& presetMap) const;
    const PresetCategory* findCategoryOfPreset(const StoredPreset& preset) const;
    const PresetCategory* findCategoryByName(const QString& name) const;
    // The previous or next preset in library order from the preset with that uuid (from
    // before the first preset when no preset has it); across moves on to the
    // neighbouring category that holds presets, otherwise the step wraps inside the
    // category. None when there is nothing to step to.
    PresetPtr findAdjacentPreset(const QString& uuid, bool across,
                                 PresetChangeDirection direction) const;

    // Operations the screens wait on: done gets "Category not found", "Preset not found",
    // "Can't clone preset", or "Error saving file" when the write failed (the change
    // then stays in memory). A category is not renamed to the name of another one:
    // "Name already taken!".
    void renameCategory(const QString& oldName, const QString& newName, StatusCallback done = {});
    // Completes with the uuids of the presets the category held, in order.
    void deleteCategory(const QString& name, ResultCallback<QStringList> done = {});
    void changePresetCategory(const QString& oldCategory, const QString& presetName,
                              const QString& newCategory, StatusCallback done = {});
    void duplicatePreset(const QString& category, const QString& presetName,
                         StatusCallback done = {});
    void changeChannel(const StoredPreset& preset, int channel, StatusCallback done = {});
    void renamePreset(const StoredPreset& preset, const QString& newName, StatusCallback done = {});
    void deletePreset(const StoredPreset& preset, StatusCallback done = {});
    void deletePreset(const QString& uuid, StatusCallback done = {});

    // Moves the category at oldIndex to newIndex (an index of the list after the
    // removal). Returns false, changing nothing, for an index out of range.
    bool reorderCategories(int oldIndex, int newIndex);
    // Moves a preset, possibly into another category. False, changing nothing, for an
    // index out of range or when another target category already holds its name.
    bool reorderPresets(int oldItemIndex, int oldCategoryIndex, int newItemIndex,
                        int newCategoryIndex);
    // Drops the import mark when the preset has it; the write follows.
    void clearNewFlag(const StoredPreset& preset);

    // Adds "product_id" "mighty_plug_air" and a fresh uuid where they are missing.
    Json& fixPresetCompatibility(Json& presetMap) const;
    // Below version 2: every category without a "uuid" gets one.
    void upgradeDataVersion(qint64 fileVersion);

    // Backup texts. presetToJson: the "preset-single" text of one preset; none when the
    // category or the preset is missing. presetsToJson: the "preset-multiple" text of a
    // category, or of the whole library for the empty name; none when that gives no
    // preset or the category is missing.
    std::optional<QString> presetToJson(const QString& category, const QString& presetName) const;
    std::optional<QString> presetsToJson(const QString& category) const;
    // Imports a backup text (UTF-8) and completes with what became of its entries. The
    // whole text is checked, off the event loop, before anything is stored: "Wrong File"
    // for text that is not JSON (or not UTF-8, or over 16 MiB) or an object without
    // "type", "Invalid preset data" for other malformed content; an unknown "type"
    // stores nothing. The entries are then stored a slice at a time, importProgress
    // telling how far a large restore has come. Restores run one after another.
    void presetsFromJson(const QByteArray& text, ResultCallback<PresetImport> done);
    // Largest backup file an import accepts.
    static constexpr qsizetype kMaxBackupBytes = 16 * 1024 * 1024;
    // What a restore of a text over it fails with ("The selected file is too large to
    // restore: it is 17.0 MiB, over the 16 MiB a restore reads."), and whether an error
    // is that one.
    static QString tooLargeToRestore(qint64 size);
    static bool isTooLargeError(const QString& error);
    // Why a backup text of text's size would not be restored ("it would be 17.0 MiB, over
    // the 16 MiB a restore reads"); empty when it fits. Such a text is not saved at all.
    static QString backupOverLimitReason(const QString& text);
    // Deepest nesting of a preset map the library takes in (the preset object counts
    // as 1). Real presets nest 3 deep; the limit sits far below what the library file's
    // reader refuses, so a preset that was taken in can never stop the library loading.
    static constexpr int kMaxPresetNesting = 16;
    static bool fitsInLibrary(const Json& preset);

    // The first free "<name> (N)" (or raised "(N)") in the category, trying 999.
    std::optional<QString> findFreeName(const QString& name, const QString& category) const;
    // The same rule over any set of names, starting at candidate from; tried (when given)
    // gets the number of the candidate returned, or of the last one tried.
    static std::optional<QString> freeNameAmong(const QString& name,
                                                const std::function<bool(const QString&)>& taken,
                                                int from = 1, int* tried = nullptr);

Q_SIGNALS:
    // After every write of the file (right away when there is no file).
    void changed();
    // Once the library has loaded (before init's done, or after it when the read waited
    // for another program).
    void loaded();
    // Between the slices of a restore: entries done of total.
    void importProgress(int done, int total);

private:
    PresetsStorage();
    ~PresetsStorage() override;
    // "Error saving file", with the system's reason for the last failed write.
    static QString savingError();
    static Status statusOf(bool ok);

    struct Location {
        int category = -1;
        int index = -1;
        bool valid() const { return category >= 0; }
    };
    Location locateByUuid(const QString& uuid) const;
    PresetCategory* categoryByName(const QString& name) const;
    // A version-4 uuid that no stored preset has.
    QString freshPresetUuid() const;
    void rebuildCategoryNames();
    // Rebuilds the names, starts a write and, when done is given, calls it with the
    // write's outcome.
    void commit(std::function<void(bool ok)> done = {});
    void finishLoading(std::shared_ptr<DecodedLibrary> decoded, QString path,
                       std::function<void()> done);
    void waitStep(int waitsLeft, std::function<void()> done);
    // Runs fn on a later turn of the event loop (unless the library is gone by then).
    void later(std::function<void()> fn);

    std::vector<std::unique_ptr<PresetCategory>> _categories;
    QStringList _categoryNames;
    QString _filePath;
    bool _loaded = false;
    bool _waitingForWriter = false;
    bool _waitingForFolder = false;
    // Fails done (later) and returns true while the library is still being read.
    bool refusedWhileReading(const StatusCallback& done);
    std::unique_ptr<FileRewriter> _rewriter;
    std::shared_ptr<int> _alive;
    struct Prefetch;
    std::shared_ptr<Prefetch> startReading(const QString& path);
    std::shared_ptr<Prefetch> _prefetch;
    struct Packing;
    std::shared_ptr<Packing> collectHeldTexts() const;
    void swapInPacked(Packing& packing);
    // packHeldTexts on this thread, at once, ending one under way (tests).
    void packHeldTextsNow();
    std::shared_ptr<Packing> _packing;                           // under way
    std::function<void(const char*, const char*)> _letGoOfHeld;  // see DecodedLibrary
    // The file differs from the written form in its spacing only: once start-up has
    // settled (the texts packed), it is written again in the program's own form.
    bool _rewriteInOwnForm = false;

    struct LookupIndex;
    std::unique_ptr<LookupIndex> _index;  // while a restore needs it
    struct Import;
    std::deque<std::shared_ptr<Import>> _imports;  // the first is under way
    void startImport();
    void importSlice();
    void finishImport(const QString& error);
    void importEntry(Json entry, Import& import);
};
