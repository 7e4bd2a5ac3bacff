#pragma once

#include <QStyledItemDelegate>

class NuxDevice;
class PresetTreeView;

// Draws the rows of the preset list: category titles with their open/closed arrow and
// menu button, preset rows (PresetItem), the drop targets and the drag placeholder.
// Presets hidden by the hide flag take no space, so list positions stay library
// positions.
class PresetListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int categoryHeight = 56;
    static constexpr int rowEndTargetHeight = 12;
    static constexpr int listEndTargetHeight = 60;

    explicit PresetListDelegate(PresetTreeView* view);

    // What every row depends on, read by the list at each build.
    void setState(NuxDevice* device, bool hideFlag) {
        _device = device;
        _hide = hideFlag;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintCategory(QPainter& p, const QRect& r, const QModelIndex& index, bool hovered) const;
    void paintPlaceholder(QPainter& p, const QRect& r) const;

    PresetTreeView* _view;
    NuxDevice* _device = nullptr;
    bool _hide = false;
};
