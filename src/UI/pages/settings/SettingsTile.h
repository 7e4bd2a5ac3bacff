#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;
class QHBoxLayout;

// A small on/off switch in the look of the theme: a pill that is blue while on.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {44, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One row of a settings list: an optional icon, a title with an optional subtitle, and
// at its end a right-arrow, a switch, a checkbox or a short text. A tap on an enabled row
// reports clicked(); on a switch or checkbox row it also flips the mark and reports
// toggled() with the new state. A disabled row is greyed and ignores taps.
class SettingsTile : public QWidget {
    Q_OBJECT
public:
    enum class Trailing { none, arrow, toggle, checkbox, text };

    explicit SettingsTile(const QString& title, Trailing trailing = Trailing::none,
                          QWidget* parent = nullptr);

    QString title() const;
    void setSubtitle(const QString& subtitle);
    QString subtitle() const;
    void setIcon(const QIcon& icon);
    void setTitleColor(const QColor& color);
    void setTitleSize(int pixelSize);
    void setTrailingText(const QString& text);
    QString trailingText() const;
    Trailing trailing() const { return _trailing; }

    // The mark of a switch or checkbox row, set without reporting.
    void setChecked(bool checked);
    bool isChecked() const;

    // What a tap does (also for tests).
    void click();

Q_SIGNALS:
    void clicked();
    void toggled(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refreshColors();

    Trailing _trailing;
    QLabel* _icon = nullptr;
    QLabel* _title;
    QLabel* _subtitle;
    QLabel* _trailingText = nullptr;
    QAbstractButton* _mark = nullptr;
    QIcon _iconSource;
    QColor _titleColor;
    bool _pressed = false;
};

// A thin grey line between groups of rows.
QWidget* makeSettingsDivider(QWidget* parent = nullptr);
