#include "UI/widgets/common/BlinkWidget.h"

#include <QPointer>

BlinkWidget::BlinkWidget(QWidget* first, QWidget* second, int intervalMs, QWidget* parent)
    : QStackedWidget(parent) {
    addWidget(first);
    addWidget(second);
    setCurrentIndex(0);
    QPointer<BlinkWidget> self(this);
    _clock = Scheduler::instance().periodic(std::max(1, intervalMs), [self] {
        if (self) self->setCurrentIndex(1 - self->currentIndex());
    });
}

BlinkWidget::~BlinkWidget() {
    _clock.cancel();
}
