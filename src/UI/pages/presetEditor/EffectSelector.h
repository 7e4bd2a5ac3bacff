#pragma once

#include <QWidget>

#include "UI/popups/CustomPopupMenu.h"
#include "UI/theme/LayoutMode.h"

class EffectChainBar;
class EffectEditor;
class NuxDevice;
class Preset;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QToolButton;

// The effect chain bar, the line with the slot's name, its effect (a popup list of the
// slot's effects grouped by category), previous and next and the slot's switch, and the
// effect editor of the slot. Every effect choice, slot switch and move in the chain is
// an undoable change of the channel's preset; the slot being edited lives in the model.
class EffectSelector : public QWidget {
    Q_OBJECT
public:
    explicit EffectSelector(QWidget* parent = nullptr);

    void setup(NuxDevice* device, Preset* preset, EditorLayoutMode mode, bool verticalDrag);

    // The actions of the controls, also used by tests.
    void setSelectedEffect(int index);
    void selectSlot(int slot);
    void switchSlot(int slot);
    void moveSlot(int from, int to);
    void previousEffect();
    void nextEffect();

    EffectChainBar* chainBar() const { return _chain; }
    EffectEditor* effectEditor() const { return _editor; }
    customPopupMenu::PopupMenuButton* effectMenuButton() const { return _menu; }
    customPopupMenu::PopupMenuEntries effectEntries() const;
    QLabel* slotNameLabel() const { return _slotName; }
    QLabel* effectNameLabel() const { return _effectName; }
    QToolButton* previousButton() const { return _prev; }
    QToolButton* nextButton() const { return _next; }
    QAbstractButton* slotSwitch() const { return _switch; }

private:
    void refresh();

    NuxDevice* _device = nullptr;
    Preset* _preset = nullptr;
    EditorLayoutMode _mode = EditorLayoutMode::expand;
    bool _verticalDrag = false;
    EffectChainBar* _chain;
    customPopupMenu::PopupMenuButton* _menu;
    QWidget* _header;
    QLabel* _slotIcon;
    QLabel* _slotName;
    QLabel* _effectName;
    QToolButton* _prev;
    QToolButton* _next;
    QAbstractButton* _switch;
    EffectEditor* _editor;
};
