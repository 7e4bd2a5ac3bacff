#pragma once

class AppDialog;
class QString;
class QToolButton;

// The heading of a dialog that is left by a back arrow: a white back arrow, which closes
// the dialog, and the title beside it in the dialog's title font. Added at the end of the
// dialog's content; returns the arrow.
QToolButton* addBackTitleRow(AppDialog* dialog, const QString& title);
