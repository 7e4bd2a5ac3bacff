#pragma once

#include <QWidget>

#include "utilities/Scheduler.h"

class QLabel;
class QStackedWidget;
class QToolButton;
class ProgressSpinner;

// One result of an online search: a play button, the artist over the title, and in
// multi-select a check mark. Reports taps and long presses; the screen decides.
class OnlineResultRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 longPressMs = 500;

    OnlineResultRow(const QString& artist, const QString& title, QWidget* parent = nullptr);

    // previewed: the play button shows pause. loading: a spinner stands in for it.
    void setPreviewState(bool previewed, bool loading);
    void setSelectionState(bool multiSelect, bool selected);

    QToolButton* playButton() const { return _play; }
    bool isPreviewed() const { return _previewed; }
    bool isHighlighted() const { return _highlighted; }
    bool showsCheck() const;
    bool isChecked() const { return _checked; }
    QString artist() const;
    QString title() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void playPressed();
    void tapped();
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStackedWidget* _lead;
    QToolButton* _play;
    ProgressSpinner* _spinner;
    QLabel* _artist;
    QLabel* _title;
    QLabel* _check;
    bool _previewed = false;
    bool _highlighted = false;
    bool _checked = false;
    bool _pressed = false;
    bool _longPressed = false;
    TimerHandle _longPress;
};
