/*
 * Presents custom-painted widgets to assistive tools as buttons. install() files a Behaviour under
 * a class name; Qt then calls factory, which looks the name up and builds a ButtonAccessible that
 * runs the behaviour's functions on its widget.
 */
#include "UI/widgets/common/ButtonAccessible.h"

#include <QHash>
#include <QWidget>

namespace {

QHash<QString, ButtonAccessible::Behaviour>& behaviours() {
    static QHash<QString, ButtonAccessible::Behaviour> all;
    return all;
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const auto it = behaviours().constFind(className);
    // After a null answer Qt asks again with the base class's name, so a subclass can find its
    // parent's entry.
    if (it == behaviours().constEnd()) return nullptr;
    return new ButtonAccessible(static_cast<QWidget*>(object), *it);
}

}  // namespace

ButtonAccessible::ButtonAccessible(QWidget* widget, const Behaviour& behaviour)
    : QAccessibleWidget(widget, QAccessible::Button), _behaviour(behaviour) {}

QAccessible::State ButtonAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    // Without the function, the selectable and selected bits keep what QAccessibleWidget reported.
    if (_behaviour.selected) {
        s.selectable = true;
        s.selected = _behaviour.selected(widget());
    }
    if (_behaviour.checked) {
        s.checkable = true;
        s.checked = _behaviour.checked(widget());
    }
    return s;
}

QStringList ButtonAccessible::actionNames() const {
    return {pressAction()};
}

void ButtonAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction() && widget()->isEnabled() && _behaviour.press)
        _behaviour.press(widget());
}

void ButtonAccessible::install(const char* className, Behaviour behaviour) {
    // The static's initialiser runs once, so the factory is registered a single time however many
    // classes are installed.
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
    // Each widget's constructor asks; the behaviour is the class's, so the first one stays.
    const QString name = QString::fromLatin1(className);
    if (!behaviours().contains(name)) behaviours().insert(name, std::move(behaviour));
}
