/*
 * Shows, for one controller handle, which parameter it reaches in each of the given effects. The
 * constructor walks the effects once, and each pass adds both a visible row and the matching entry
 * of _rows, so the two keep the same order. The names are read at that moment and no effect
 * pointer is kept, so a later change to an effect does not show in an open dialog.
 */
#include "UI/popups/midiControlInfo/MidiControlInfoDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "UI/popups/BackTitleRow.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/DragScroll.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/effects/Processor.h"

MidiControlInfoDialog* MidiControlInfoDialog::buildDialog(QWidget* context,
                                                          const std::vector<Processor*>& effects,
                                                          ControllerHandleId id) {
    auto* dialog = new MidiControlInfoDialog(context ? context->window() : nullptr, effects, id);
    dialog->present();
    return dialog;
}

MidiControlInfoDialog::MidiControlInfoDialog(QWidget* parent,
                                             const std::vector<Processor*>& effects,
                                             ControllerHandleId id)
    : AppDialog(parent) {
    setObjectName(QStringLiteral("MidiControlInfoDialog"));
    addBackTitleRow(this, QStringLiteral("Control Info"));

    auto* box = new QScrollArea(this);
    box->setObjectName(QStringLiteral("ControlInfoBox"));
    box->setFixedSize(300, 400);
    box->setWidgetResizable(true);
    // The selector by object name keeps the border on the box; a bare rule would also reach the
    // labels inside.
    box->setStyleSheet(
        QStringLiteral("#ControlInfoBox { border: 1px solid %1; }").arg(AppColors::grey300.name()));
    auto* list = new QWidget(box);
    auto* rowsLayout = new QVBoxLayout(list);
    rowsLayout->setContentsMargins(8, 4, 8, 4);
    for (const Processor* effect : effects) {
        QString parameter = QStringLiteral("N/A");
        // Where several parameters carry the handle, the last one is the one named.
        for (const Parameter* p : effect->parameters())
            if (p->handle() && p->handle()->id == id) parameter = p->name();
        _rows.emplace_back(effect->name(), parameter);
        auto* row = new QHBoxLayout();
        auto* name = new QLabel(effect->name(), list);
        name->setWordWrap(true);
        row->addWidget(name, 1);
        auto* value = new QLabel(parameter, list);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value);
        rowsLayout->addLayout(row);
    }
    // The scroll area stretches the list to its full height, so this takes the spare space and a
    // short list stays at the top.
    rowsLayout->addStretch(1);
    box->setWidget(list);
    DragScroll::install(box);
    contentLayout()->addWidget(box, 0, Qt::AlignHCenter);
}
