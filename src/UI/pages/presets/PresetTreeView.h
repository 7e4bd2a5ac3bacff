#pragma once

#include <QPoint>
#include <QTreeView>
#include <memory>
#include <optional>

#include "UI/pages/presets/PresetTreeModel.h"
#include "UI/widgets/common/LongPress.h"

class StoredPreset;

// The view of the preset list: category rows that open and close on a click, preset
// rows that load on a click, menu buttons at the rows' right ends, and a press held
// for holdMs that picks a row or a category up to drag it. While something is dragged
// its image follows the pointer (vertically only) and a placeholder row shows where
// it would land.
class PresetTreeView : public QTreeView {
    Q_OBJECT
public:
    static constexpr qint64 holdMs = LongPress::ms;

    explicit PresetTreeView(QWidget* parent = nullptr);

    PresetTreeModel* presetModel() const { return static_cast<PresetTreeModel*>(model()); }
    void setDraggingAllowed(bool on) { _draggingAllowed = on; }
    void setSimplified(bool on) { _simplified = on; }
    bool simplified() const { return _simplified; }

    // ---- the drag in progress ----
    struct Drag {
        PresetTreeModel::Kind what = PresetTreeModel::Kind::None;  // Category or Preset
        int category = -1;                                         // where it came from
        int row = -1;                                              // preset rows only
        std::shared_ptr<const StoredPreset> preset;
        QString title;
        int pointerY = 0;
        int rowLeft = 0;
        int rowWidth = 0;
        // Where it would land: a category position (category drags; the end is the
        // category count) or a category and the preset position it would stand before.
        int targetCategory = -1;
        int targetRow = -1;
        bool targetIsEnd = false;  // the empty target after the last row or category
    };
    const std::optional<Drag>& drag() const { return _drag; }
    bool isDragging() const { return _drag.has_value(); }
    // Drops the drag (and a pending hold) without a drop: the rows under it changed.
    void cancelDrag();

    // ---- geometry, for the delegate and tests ----
    static QRect menuRect(const QRect& row);

Q_SIGNALS:
    void presetClicked(std::shared_ptr<const StoredPreset> preset);
    void presetMenuRequested(std::shared_ptr<const StoredPreset> preset, QPoint globalPos);
    void categoryMenuRequested(int category, QPoint globalPos);
    void categoryToggled(int category, bool expanded);
    // A category dropped before the category at target (the count: the end target).
    void categoryDropped(int oldIndex, int target, bool onEnd);
    // A preset dropped before targetRow of targetCategory, or on that category's end.
    void presetDropped(int oldRow, int oldCategory, int targetRow, int targetCategory, bool onEnd);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void onHold();
    void updateDrag(const QPoint& pos);
    void endDrag(bool drop);
    void click(const QModelIndex& index, const QPoint& pos, const QPoint& globalPos);
    void autoScroll(const QPoint& pos);

    bool _draggingAllowed = true;
    bool _simplified = false;
    QPersistentModelIndex _pressed;
    QPoint _pressPos;
    LongPress _hold;
    std::optional<Drag> _drag;
};
