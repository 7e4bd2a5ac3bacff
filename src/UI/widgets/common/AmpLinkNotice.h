#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>

// A line that says the amplifier is not connected, shown while it is not, above
// controls that cannot work without it; those are disabled meanwhile, so nothing looks
// as if it reached an amplifier that is not there.
class AmpLinkNotice : public QLabel {
    Q_OBJECT
public:
    enum class Shown {
        // Whenever no amplifier is connected.
        whileDisconnected,
        // Only after a link of this run went down, until one is complete again: pages
        // that also serve to edit without an amplifier.
        afterADrop,
    };

    AmpLinkNotice(const QString& text, Shown shown, QWidget* parent);
    // The widget is enabled only while the amplifier is connected.
    void guard(QWidget* widget);
    bool linked() const;

    static const QString& pageText();
    // Whether a notice says it in sight in that window now: where one does, nothing else
    // needs to tell the user the amplifier is gone.
    static bool shownIn(QWidget* window);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // Narrows the text to the least width that keeps its number of lines, centred, so
    // the lines come out of even length: a last line of one word ("is.") read as a
    // stray.
    void balanceLines();

    Shown _shown;
    QList<QPointer<QWidget>> _guarded;
};
