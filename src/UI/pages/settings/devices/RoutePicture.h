#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// A route of the amplifier's USB audio: its name, the code the amplifier takes, its
// picture and what the route allows besides.
struct RouteModel {
    QString name;
    int routeCode;
    QString asset;
    bool loopbackAllowed = false;
    bool dryWetAllowed = false;
};

// The route of that code in a page's table, or nullptr.
const RouteModel* findRoute(const QList<RouteModel>& routes, int routeCode);

// The picture of a USB audio route, named by its asset path: the signal flow between
// guitar, amplifier and computer, drawn to the widget's width.
class RoutePicture : public QWidget {
    Q_OBJECT
public:
    explicit RoutePicture(QWidget* parent = nullptr);
    void setAsset(const QString& asset);
    const QString& asset() const { return _asset; }
    QSize sizeHint() const override { return {360, 150}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _asset;
};
