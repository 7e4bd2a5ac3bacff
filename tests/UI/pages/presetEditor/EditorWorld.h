#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "UI/WidgetEvents.h"
#include "UI/pages/presetEditor/ChannelSelector.h"
#include "UI/pages/presetEditor/EffectEditor.h"
#include "UI/pages/presetEditor/EffectSelector.h"
#include "UI/pages/presetEditor/PresetEditor.h"
#include "UI/pages/presetEditor/SlidersEditor.h"
#include "UI/popups/AppDialog.h"
#include "UI/utils/ViewStateBucket.h"
#include "UI/widgets/common/ThickSlider.h"
#include "UI/widgets/presets/EffectChainBar.h"
#include "UI/widgets/presets/EffectChainButton.h"
#include "bluetooth/device_control/PacketText.h"
#include "bluetooth/devices/presets/ChangeStack.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/PresetsStorage.h"
#include "support/EventLoopWait.h"
#include "support/SimulatedAmpWorld.h"
#include "support/SimulatedPlugProAmp.h"
#include "utilities/DelayTapTimer.h"

// The models in the device control's order.
enum EditorModel {
    PlugAir = 0,
    RoduVod = 1,
    Space = 2,
    M8BT = 3,
    M2040BT = 4,
    Lite = 5,
    LiteMk2 = 6
};

// The Editor tab against a simulated amplifier in virtual time, with an empty data folder.
class EditorTest : public ::testing::Test {
protected:
    EditorTest() {
        ViewStateBucket::global().clear();
        DelayTapTimer::reset();
        PresetsStorage::resetForTests();
    }
    ~EditorTest() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppDialog*>(w); d && d->isVisible()) d->closeThen(nullptr);
        _editor.reset();
        widget_events::flushDeletes();
        DelayTapTimer::reset();
        PresetsStorage::resetForTests();
        ViewStateBucket::global().clear();
    }

    // An amplifier of the model, connected and settled; the packets of the connection
    // are forgotten.
    // before runs once the amplifier exists and before it connects.
    SimulatedAmp& connect(EditorModel model, const std::function<void()>& before = {}) {
        amp = &world.addAmpFor(model);
        if (model == RoduVod || model == Space || model == LiteMk2)
            pro = std::make_unique<SimulatedPlugProAmp>(*amp);
        if (before) before();
        world.connectAndSettle();
        world.clearWritten();
        return *amp;
    }
    // Reads the (empty) preset library of the world's data folder, as the program does
    // at start.
    void loadLibrary() {
        bool loaded = false;
        PresetsStorage::instance().init([&] { loaded = true; });
        EXPECT_TRUE(spinUntil([&] { return loaded; }));
    }
    // Chooses the model without an amplifier.
    void chooseModel(EditorModel model) { world.control().setDeviceIndex(model); }

    // The editor as a window, 900x700 unless a size is given; a size resizes it.
    PresetEditor& editor(std::optional<QSize> size = std::nullopt) {
        if (!_editor) {
            _editor = std::make_unique<PresetEditor>();
            _editor->resize(size.value_or(QSize(900, 700)));
            _editor->show();
            QApplication::processEvents();
        } else if (size) {
            _editor->resize(*size);
            // Layout requests travel up one level per turn of the event loop.
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
        }
        return *_editor;
    }
    NuxDevice& model() { return world.control().device(); }
    Preset& preset() { return *model().currentPreset(); }
    ChangeStack& changes() { return world.control().changes(); }
    ChannelSelector& channels() { return *editor().channelSelector(); }
    EffectSelector& selector() { return *channels().effectSelector(); }
    SlidersEditor& sliders() { return *selector().effectEditor()->slidersEditor(); }
    EffectChainBar& chain() { return *selector().chainBar(); }
    // The slot of the chain that holds the slot descriptor with that key.
    int slotOf(const QString& key) {
        const ProcessorInfo* info = model().getProcessorInfoByKey(key);
        return info ? preset().getSlotFromFXID(info->nuxFXID).value_or(-1) : -1;
    }
    void editSlot(const QString& key) { selector().selectSlot(slotOf(key)); }
    Parameter* parameter(int slot, const QString& name) {
        for (Parameter* p : preset().selectedEffect(slot)->parameters())
            if (p->name() == name) return p;
        return nullptr;
    }

    // A drag of the slider by dx pixels per movement.
    void drag(ThickSlider* s, int moves, double dx) {
        QPointF at(s->width() / 2.0, s->height() / 2.0);
        widget_events::press(s, at);
        for (int i = 0; i < moves; ++i) {
            at.rx() += dx;
            widget_events::move(s, at);
        }
        widget_events::release(s, at);
    }
    // The control changes written since the last clear.
    QStringList sentControlChanges() {
        QStringList out;
        for (const QString& t : packetTexts(world.written()))
            if (t.startsWith(QLatin1String("CC "))) out << t;
        return out;
    }
    static QList<AppDialog*> openDialogs() {
        QList<AppDialog*> result;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppDialog*>(w); d && d->isVisible()) result.append(d);
        return result;
    }

    SimulatedAmpWorld world;
    SimulatedAmp* amp = nullptr;
    std::unique_ptr<SimulatedPlugProAmp> pro;
    std::unique_ptr<PresetEditor> _editor;
};
