#pragma once

#include <QString>
#include <QWidget>

// A tab whose page is not there yet: its title, quietly, in the middle.
class EmptyTabPage : public QWidget {
    Q_OBJECT
public:
    explicit EmptyTabPage(const QString& title, QWidget* parent = nullptr);
    const QString& title() const { return _title; }

private:
    QString _title;
};
