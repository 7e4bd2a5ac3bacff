#pragma once

#include <QList>
#include <QScrollArea>

class BLEMidiHandler;
class QAbstractButton;
class QVBoxLayout;

// The amplifiers found by the latest scan, one row each in scan order: the advertised
// name (blue for the connected amplifier) with a Bluetooth icon. A tap connects it.
// The list is read again whenever the scanning state or the setup status changes, and
// on refresh().
class DeviceList : public QScrollArea {
    Q_OBJECT
public:
    explicit DeviceList(BLEMidiHandler& handler, QWidget* parent = nullptr);

    void refresh();
    // Whether id is the id of the connected amplifier (compared in lower case).
    bool isConnected(const QString& id) const;

    int rowCount() const { return _rows.size(); }
    QAbstractButton* row(int index) const { return _rows.value(index); }

private:
    BLEMidiHandler& _handler;
    QWidget* _inner;
    QVBoxLayout* _layout;
    QList<QAbstractButton*> _rows;
};
