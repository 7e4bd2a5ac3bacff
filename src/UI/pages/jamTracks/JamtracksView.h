#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class PageNavigator;
class ValueAnimation;

// The Jam Tracks tab's navigator with the setlist player over its bottom: while a track
// is in play the navigator leaves a band of bandHeight free at its bottom and the mini
// player (or, expanded, the full player) stands there, the two cross-fading into each
// other. It follows SetlistPlayerState::instance().
class JamtracksView : public QWidget {
    Q_OBJECT
public:
    static constexpr int bandHeight = 56;
    static constexpr qint64 fadeMs = 250;

    explicit JamtracksView(PageNavigator* navigator, QWidget* parent = nullptr);
    ~JamtracksView() override;

    PageNavigator* navigator() const { return _navigator; }
    // The player view shown (the one fading in during a switch), or nullptr.
    QWidget* playerView() const { return _view; }
    // A track is in play while the player has a setlist and its index is within it.
    static bool trackInPlay();

    // Shows, hides or switches the player view to match the player.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void finishFade();

    PageNavigator* _navigator;
    QPointer<QWidget> _view;
    QPointer<QWidget> _leaving;
    std::unique_ptr<ValueAnimation> _fade;
};
