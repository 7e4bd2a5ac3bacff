/*
 * Mirrors the text held by DebugConsole in a read-only field. The page connects to the console's
 * two signals and then loads what is already there; after that single lines are appended, and a
 * replaced text is loaded whole. Both buttons act on the console, not on the field. The two free
 * functions at the top also serve DeveloperPage.
 */
#include "UI/pages/developer/DebugConsolePage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "UI/theme/AppTheme.h"
#include "utilities/DebugPrint.h"

QPlainTextEdit* makeConsoleField(QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setReadOnly(true);
    field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    // If the named font is missing, the hint lets Qt look for another fixed-width one.
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    field->setFont(mono);
    return field;
}

void appendConsoleLine(QPlainTextEdit* field, const QString& line) {
    QScrollBar* bar = field->verticalScrollBar();
    // Measured before the append, since the new line raises the maximum. With a maximum of 100 a
    // reader at 96 still counts as at the end, one at 95 does not.
    const bool atEnd = bar->value() >= bar->maximum() - 4;
    // An empty field takes the line as its first, not after an empty one.
    if (field->document()->isEmpty())
        field->setPlainText(line);
    else
        field->appendPlainText(line);
    if (atEnd) bar->setValue(bar->maximum());
}

DebugConsolePage::DebugConsolePage(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Debug console"));
    setObjectName(QStringLiteral("DebugConsolePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    _field = makeConsoleField(this);
    column->addWidget(_field, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    _copy = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    _clear = new QPushButton(QStringLiteral("Clear"), this);
    AppTheme::setButtonStyle(_copy, AppTheme::ButtonStyle::raised);
    AppTheme::setButtonStyle(_clear, AppTheme::ButtonStyle::raised);
    buttons->addStretch(1);
    buttons->addWidget(_copy);
    buttons->addWidget(_clear);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // The whole text, also lines printed after the page was opened.
    connect(_copy, &QPushButton::clicked, this,
            [] { QGuiApplication::clipboard()->setText(DebugConsole::instance().text()); });
    connect(_clear, &QPushButton::clicked, this, [] { DebugConsole::instance().clear(); });

    DebugConsole& console = DebugConsole::instance();
    // With this as the receiver, Qt drops both connections when the page is destroyed.
    connect(&console, &DebugConsole::lineAppended, this, &DebugConsolePage::appendLine);
    connect(&console, &DebugConsole::textReplaced, this, &DebugConsolePage::showWholeText);
    showWholeText();
}

void DebugConsolePage::showWholeText() {
    QString text = DebugConsole::instance().text();
    // Each line ends with a line break; the field holds the lines, not an empty last one.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    _field->setPlainText(text);
    // setPlainText() puts the view back at the top, so it is moved to the newest line.
    _field->verticalScrollBar()->setValue(_field->verticalScrollBar()->maximum());
}

void DebugConsolePage::appendLine(const QString& line) {
    appendConsoleLine(_field, line);
}
