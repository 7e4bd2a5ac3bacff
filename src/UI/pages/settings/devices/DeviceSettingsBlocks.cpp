/*
 * Builds the rows that the Settings tab shows for one amplifier model. createSettingsBlock() picks
 * the block class by the value the model names, and the block's constructor adds its rows through
 * addTile(), which keeps with a row the function that shows its state. A change goes into the
 * model first and refresh() then runs those functions again, so the rows follow the model rather
 * than the tap. Rows that lead to a page build it on the tap and hand it to openPage(). The
 * lambdas hold the model by plain pointer, so it must outlive the block.
 */
#include "UI/pages/settings/devices/DeviceSettingsBlocks.h"

#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "UI/pages/settings/SettingsTile.h"
#include "UI/pages/settings/devices/PlugAirUsbSettings.h"
#include "UI/pages/settings/devices/PlugProEQSettings.h"
#include "UI/pages/settings/devices/PlugProMicSettings.h"
#include "UI/pages/settings/devices/PlugProUsbSettings.h"
#include "UI/popups/AlertDialogs.h"
#include "UI/popups/OptionDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/PageNavigator.h"
#include "UI/widgets/common/SnackBar.h"
#include "bluetooth/devices/NuxMightyLiteMk2.h"
#include "bluetooth/devices/NuxMightyPlug.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/NuxMightySpace.h"

namespace {
// Material glyphs of the rows.
constexpr char32_t bluetoothAudioIcon = 0xE60F;
constexpr char32_t micIcon = 0xE029;
constexpr char32_t restartIcon = 0xF053;
constexpr char32_t ecoIcon = 0xEA35;

// A greyed row says why, after what it shows of its own.
void enableWhileConnected(SettingsTile* tile, const QString& own = QString()) {
    const bool connected = device_settings::connected();
    tile->setEnabled(connected);
    // With own "Rock" and no link the subtitle reads "Rock · Needs the amplifier: it is not
    // connected"; with no own text it is the reason alone. Once connected, own replaces the whole
    // subtitle, so an empty own also clears an old reason.
    if (connected)
        tile->setSubtitle(own);
    else
        tile->setSubtitle(own.isEmpty() ? device_settings::needsAmplifierText()
                                        : own + QStringLiteral(" · ") +
                                              device_settings::needsAmplifierText());
}
}  // namespace

namespace device_settings {
const QString& needsAmplifierText() {
    static const QString text = QStringLiteral("Needs the amplifier: it is not connected");
    return text;
}

// Decides what becomes of page: without a navigator around from nobody would take it, so it is
// deleted here. The caller must not use page after the call.
void openPage(QWidget* from, QWidget* page) {
    if (PageNavigator* nav = PageNavigator::of(from))
        nav->push(page);
    else
        delete page;
}
}  // namespace device_settings

// ---- SettingsBlock -----------------------------------------------------------------------

SettingsBlock::SettingsBlock(QWidget* parent) : QWidget(parent) {
    // addTile() and addDivider() reach this column through layout(), so it must exist before the
    // first row is added.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

SettingsTile* SettingsBlock::addPageRow(const QString& title, char32_t icon,
                                        std::function<QWidget*()> makePage) {
    auto* tile = new SettingsTile(title, SettingsTile::Trailing::arrow);
    tile->setIcon(MaterialIcons::icon(icon));
    // makePage runs on each tap, not while the row is built, so a page starts from the model as it
    // is then.
    connect(tile, &SettingsTile::clicked, this,
            [this, makePage] { device_settings::openPage(this, makePage()); });
    return addTile(tile, [](SettingsTile* t) { enableWhileConnected(t); });
}

SettingsTile* SettingsBlock::addTile(SettingsTile* tile, std::function<void(SettingsTile*)> show) {
    tile->setParent(this);
    layout()->addWidget(tile);
    // show is moved into the list here, so the first call below has to go through the stored
    // function; the parameter can no longer be relied on.
    _rows.append({tile, std::move(show)});
    if (_rows.last().show) _rows.last().show(tile);
    return tile;
}

void SettingsBlock::refresh() {
    // Rows added without a show function keep what they were given. A show function must not add
    // rows, as the loop runs over the list itself.
    for (const Row& row : _rows)
        if (row.show) row.show(row.tile);
}

void SettingsBlock::addDivider() {
    layout()->addWidget(makeSettingsDivider(this));
}

SettingsTile* SettingsBlock::addPresetResetRow(NuxDevice& model) {
    auto* tile = new SettingsTile(QStringLiteral("Reset Device Presets"));
    tile->setIcon(MaterialIcons::icon(restartIcon));
    NuxDevice* m = &model;
    connect(tile, &SettingsTile::clicked, this, [this, m] {
        // The amplifier may have gone since the row was drawn.
        if (!device_settings::connected()) return;
        // The answer comes through a callback that may outlive the block, hence the QPointer to
        // the block.
        AlertDialogs::showConfirmDialog(
            this, QStringLiteral("Cancel"), QStringLiteral("Reset"),
            QStringLiteral("Are you sure?"),
            [self = QPointer<SettingsBlock>(this), m](bool reset) {
                if (!reset) return;
                // Or while the question was open.
                if (!device_settings::connected()) {
                    SnackBar::show(self,
                                   QStringLiteral("Not reset: the amplifier is not connected"),
                                   SnackBar::Kind::Error);
                    return;
                }
                m->resetNuxPresets();
            },
            QStringLiteral("Reset device presets"), AppColors::red);
    });
    return addTile(tile, [](SettingsTile* t) { enableWhileConnected(t); });
}

// ---- PlugProSettings ---------------------------------------------------------------------

PlugProSettings::PlugProSettings(NuxDevice& model, bool isSpace, QWidget* parent)
    : SettingsBlock(parent), _isSpace(isSpace) {
    setObjectName(QStringLiteral("PlugProSettings"));
    // Read once for the choice of rows below: refresh() greys or frees rows but does not add or
    // remove them.
    const bool connected = device_settings::connected();

    if (device_settings::proUsb(model)) {
        addPageRow(QStringLiteral("USB Audio Settings"), MaterialIcons::volumeUp,
                   [] { return new PlugProUsbSettings(); });
    }
    NuxMightyPlugPro* pro = device_settings::plugPro(model);
    if (pro) {
        addPageRow(QStringLiteral("Bluetooth Audio EQ"), bluetoothAudioIcon,
                   [] { return new PlugProEQSettings(); });
    }
    NuxMightySpace* space = device_settings::space(model);
    // tunerAvailable() counts only while connected: without a link the row is offered, greyed, on
    // a NuxMightySpace, and with a link it needs a true answer.
    if (isSpace && space && (!connected || space->tunerAvailable())) {
        addPageRow(QStringLiteral("Speaker EQ"), MaterialIcons::speaker,
                   [] { return new SpaceSpeakerEQSettings(); });
    }
    if (!isSpace && pro) {
        addPageRow(QStringLiteral("Microphone Settings"), micIcon,
                   [] { return new PlugProMicSettings(); });
    }
    addPresetResetRow(model);
    addDivider();
}

// ---- PlugAirSettings ---------------------------------------------------------------------

const QStringList& plugAirBtEqNames() {
    // The position is the curve number that btEq() returns and setBtEq() takes: 5 is "Metal".
    // Reordering the list would put names on the wrong curves.
    static const QStringList names{
        QStringLiteral("Normal"),     QStringLiteral("Acoustic"),   QStringLiteral("Blues"),
        QStringLiteral("Clean Bass"), QStringLiteral("Guitar Cut"), QStringLiteral("Metal"),
        QStringLiteral("Pop"),        QStringLiteral("Rock"),       QStringLiteral("Solo Cut")};
    return names;
}

OptionDialog* showPlugAirBtEqDialog(QWidget* context, NuxMightyPlug& model,
                                    std::function<void()> done) {
    NuxMightyPlug* m = &model;
    // Kept as the record had it, unbounded, so that Cancel puts back exactly that number even
    // where the list has no name for it.
    const int before = model.btEq();
    // Only the row marked at first is bounded: with nine names a stored 12 marks row 8 and a
    // stored -1 marks row 0.
    const int shown = qBound(0, before, int(plugAirBtEqNames().size()) - 1);
    // The tab in sight builds its rows anew as the link goes, and the dialog goes with its
    // block; one that outlives the link (the rows left as they were) is greyed as the pages
    // are and takes no curve: one stored then would show as the amplifier's while it never
    // reached it. Cancel still closes; with nothing to put back on, the record keeps the
    // curve last heard.
    OptionDialog* dialog = AlertDialogs::showOptionDialog(
        context, QStringLiteral("OK"), AppColors::hint,
        [m, before, done](bool ok, int index) {
            if (device_settings::connected()) m->setBtEq(ok ? index : before);
            if (done) done();
        },
        plugAirBtEqNames(), QStringLiteral("Bluetooth Audio EQ"), shown,
        [m](int index) {
            if (device_settings::connected()) m->setBtEq(index);
        });
    auto* notice = new AmpLinkNotice(device_settings::needsAmplifierText(),
                                     AmpLinkNotice::Shown::whileDisconnected, dialog);
    dialog->contentLayout()->insertWidget(0, notice);
    for (int i = 0; i < plugAirBtEqNames().size(); ++i) notice->guard(dialog->row(i));
    notice->guard(dialog->confirmButton());
    // Dismissed without an answer, the dialog leaves the last curve tried on the
    // amplifier: put back the one of before, as Cancel does.
    QObject::connect(dialog, &AppDialog::dismissed, context, [m, before, done] {
        if (device_settings::connected()) m->setBtEq(before);
        if (done) done();
    });
    dialog->present();
    return dialog;
}

PlugAirSettings::PlugAirSettings(NuxMightyPlug& model, QWidget* parent) : SettingsBlock(parent) {
    setObjectName(QStringLiteral("PlugAirSettings"));
    NuxMightyPlug* m = &model;

    addPageRow(QStringLiteral("USB Audio Settings"), MaterialIcons::volumeUp,
               [] { return new PlugAirUsbSettings(); });

    auto* bt =
        new SettingsTile(QStringLiteral("Bluetooth Audio EQ"), SettingsTile::Trailing::arrow);
    bt->setIcon(MaterialIcons::icon(bluetoothAudioIcon));
    // With refresh() as done the curve is read again, so the subtitle names the one the model
    // ended with, after OK, Cancel or a dismissal alike.
    connect(bt, &SettingsTile::clicked, this,
            [this, m] { showPlugAirBtEqDialog(this, *m, [this] { refresh(); }); });
    // value() gives an empty string for a curve number outside the list, so the row then shows no
    // name instead of reading past the end.
    addTile(bt,
            [m](SettingsTile* t) { enableWhileConnected(t, plugAirBtEqNames().value(m->btEq())); });

    addPresetResetRow(model);

    auto* eco = new SettingsTile(QStringLiteral("Eco Mode"), SettingsTile::Trailing::toggle);
    eco->setIcon(MaterialIcons::icon(ecoIcon));
    connect(eco, &SettingsTile::toggled, this, [this, m](bool on) {
        // The tile has already flipped its switch; refresh() sets it again from ecoMode(), so it
        // shows what the model kept. setChecked() does not report, so this handler is not run
        // again.
        m->setEcoMode(on);
        refresh();
    });
    addTile(eco, [m](SettingsTile* t) {
        enableWhileConnected(t);
        t->setChecked(m->ecoMode());
    });
    addDivider();
}

// ---- LiteMk2Settings ---------------------------------------------------------------------

LiteMk2Settings::LiteMk2Settings(NuxMightyLiteMk2& model, QWidget* parent) : SettingsBlock(parent) {
    setObjectName(QStringLiteral("LiteMk2Settings"));
    addPageRow(QStringLiteral("USB Audio Settings"), MaterialIcons::volumeUp,
               [] { return new PlugProUsbSettings(); });
    addPresetResetRow(model);
    addDivider();
}

// ---- the model's block --------------------------------------------------------------------

QWidget* createSettingsBlock(NuxDevice& model, QWidget* parent) {
    switch (model.getSettingsWidget()) {
        case NuxSettingsBlock::PlugAir:
            // The block name alone is not enough: PlugAirSettings needs the concrete class, so a
            // model of another class gets no block.
            if (auto* plug = dynamic_cast<NuxMightyPlug*>(&model))
                return new PlugAirSettings(*plug, parent);
            return nullptr;
        case NuxSettingsBlock::PlugPro:
            // This block takes the general device and tests row by row what the model can do, so
            // no cast is needed here.
            return new PlugProSettings(model, false, parent);
        case NuxSettingsBlock::PlugProSpace:
            return new PlugProSettings(model, true, parent);
        case NuxSettingsBlock::LiteMk2:
            if (auto* lite = dynamic_cast<NuxMightyLiteMk2*>(&model))
                return new LiteMk2Settings(*lite, parent);
            return nullptr;
        // With no default label a compiler can warn when a new enumerator has no case. Callers
        // must expect nullptr.
        case NuxSettingsBlock::None:
            break;
    }
    return nullptr;
}
