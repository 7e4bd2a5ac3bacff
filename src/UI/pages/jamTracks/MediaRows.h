#pragma once

#include <QString>

class QLabel;
class QWidget;
class SelectableRow;

// Pieces shared by the media library's pages.
namespace media_rows {

// A row with the text and an arrow at its end.
SelectableRow* arrowRow(const QString& text, QWidget* parent = nullptr);
// The grey "Loading..." text shown while a query runs.
QLabel* loadingLabel(QWidget* parent);

}  // namespace media_rows
