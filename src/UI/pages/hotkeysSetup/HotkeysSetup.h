#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "UI/widgets/common/WindowPage.h"
#include "midi/controllers/HotkeyControl.h"

class MidiController;
class QLabel;
class QToolButton;
class QVBoxLayout;

// One hotkey of a setup page: its icon, title, the label of the input assigned to it
// ("None" when there is none) and, for parameter hotkeys, an info button. A value hotkey
// on the keyboard is disabled: keys have no position. Space or Enter taps the focused row.
class HotkeyRow : public QWidget {
    Q_OBJECT
public:
    struct Spec {
        QString title;
        char32_t glyph = 0;
        bool tunerGlyph = false;  // the program's own tuner glyph
        std::optional<QColor> color;
        HotkeyControl control = HotkeyControl::PreviousChannel;
        int index = 0;
        bool sliderMode = false;
        std::function<void()> info;
    };

    HotkeyRow(Spec spec, const QString& assigned, bool enabled, QWidget* parent = nullptr);

    const Spec& spec() const { return _spec; }
    QString title() const { return _spec.title; }
    QString assignedText() const;
    QString subtitle() const;
    QToolButton* infoButton() const { return _info; }
    void tap();

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Spec _spec;
    QLabel* _assigned;
    QLabel* _subtitle = nullptr;
    QToolButton* _info = nullptr;
};

// The hotkeys of one category for one controller. A tap on a row opens the learn
// dialog; when it closes, learn mode ends and the rows show the new assignment.
class HotkeysSetup : public WindowPage {
    Q_OBJECT
public:
    HotkeysSetup(std::shared_ptr<MidiController> controller, HotkeyCategory category,
                 QWidget* parent = nullptr);

    static QString titleFor(HotkeyCategory category);
    const std::vector<HotkeyRow*>& rows() const { return _rows; }
    // The row of that title, or null.
    HotkeyRow* row(const QString& title) const;

private:
    void rebuild();
    // The rows hold actions of this page (the info buttons open dialogs over it).
    std::vector<HotkeyRow::Spec> specs();
    void openLearnDialog(const HotkeyRow::Spec& spec);

    std::shared_ptr<MidiController> _controller;
    HotkeyCategory _category;
    QWidget* _list = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    std::vector<HotkeyRow*> _rows;
};
