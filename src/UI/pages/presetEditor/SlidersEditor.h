#pragma once

#include <QWidget>
#include <vector>

#include "UI/theme/LayoutMode.h"

class ModeControl;
class NuxDevice;
class Parameter;
class Preset;
class Processor;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ThickSlider;

// The controls of one effect, one per parameter in catalog order: a thick slider, or a
// row of toggles for a switch parameter, a Tap button after every delay time, and on the
// Vorove Dadu/Air's cabinet slot the block that renames the cabinet. Every finished
// change is one undo step of the channel's history.
class SlidersEditor : public QWidget {
    Q_OBJECT
public:
    explicit SlidersEditor(QWidget* parent = nullptr);

    // Shows the slot's selected effect; the same effect again only refreshes the values.
    void setup(NuxDevice* device, Preset* preset, int slot, EditorLayoutMode mode,
               bool verticalDrag);

    Processor* effect() const { return _effect; }
    ThickSlider* slider(const QString& parameterName) const;
    ModeControl* modeControl(const QString& parameterName) const;
    QPushButton* tapButton() const;
    QPushButton* renameButton() const { return _rename; }
    QPushButton* resetNameButton() const { return _resetName; }
    QLabel* cabinetToolLink() const { return _link; }
    QList<ThickSlider*> sliders() const;

    // The tool's page, which the cabinet block's line opens.
    static const char* cabinetToolAddress;

private:
    struct Row {
        Parameter* parameter = nullptr;
        ThickSlider* slider = nullptr;
        ModeControl* mode = nullptr;
        QPushButton* tap = nullptr;
    };

    void rebuildRows();
    void refreshRows();
    void onTap(Parameter* parameter);
    void renameCabinet();
    void resetCabinetName();
    void openCabinetTool();
    QColor effectColor() const;

    NuxDevice* _device = nullptr;
    Preset* _preset = nullptr;
    int _slot = -1;
    Processor* _effect = nullptr;
    EditorLayoutMode _mode = EditorLayoutMode::expand;
    bool _verticalDrag = false;
    double _dragStartValue = 0;
    QVBoxLayout* _column;
    std::vector<Row> _rows;
    QWidget* _cabinetBlock = nullptr;
    QPushButton* _rename = nullptr;
    QPushButton* _resetName = nullptr;
    QLabel* _link = nullptr;
};
