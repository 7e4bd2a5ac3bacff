#pragma once

#include <QString>

class QLabel;
class QWidget;
class JamListRow;

// Pieces shared by the media library's pages.
namespace media_rows {

// A row with the text and an arrow at its end.
JamListRow* arrowRow(const QString& text, QWidget* parent = nullptr);
// The grey "Loading..." text shown while a query runs.
QLabel* loadingLabel(QWidget* parent);

}  // namespace media_rows
