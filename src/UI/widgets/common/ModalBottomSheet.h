#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

// A sheet that rises from the bottom of the window over a dimmed page: a tap on the dim
// part, the drag handle pulled down or Escape closes it. The content is owned by the
// sheet; closed() fires once, however the sheet goes.
class ModalBottomSheet : public QWidget {
    Q_OBJECT
public:
    // Shows content over the window of context; null when context is null.
    static ModalBottomSheet* show(QWidget* context, QWidget* content, bool dragHandle = true);
    // The sheet showing in the window of context, or null.
    static ModalBottomSheet* current(QWidget* context);

    QWidget* content() const { return _content; }
    void close();

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ModalBottomSheet(QWidget* window, QWidget* content, bool dragHandle);
    void place();
    QRect panelRect() const;

    QWidget* _content;
    QWidget* _panel;
    bool _closing = false;
    int _pressY = -1;
};
