#pragma once

#include <QLabel>

// The app bar's title: the loaded preset's name followed by " - Tonewell", or just
// "Tonewell" while no preset (or a name of blanks) is loaded.
class AppBarTitle : public QLabel {
    Q_OBJECT
public:
    explicit AppBarTitle(QWidget* parent = nullptr);

    static QString titleFor(const QString& presetName);

    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // A long preset name is cut with an ellipsis rather than clipped.
    void paintEvent(QPaintEvent* event) override;

private:
    void showName(const QString& presetName);
};
