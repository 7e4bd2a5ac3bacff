#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <vector>

#include "utilities/Scheduler.h"

class NuxMightyPlugPro;
class NuxMightySpace;
class Parameter;
class PlugProCommunication;
class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class VerticalThickSlider;
namespace plug_pro {
class DeviceEQ;
}

// "EQ Group": the label and a drop-down of the four stored groups. Choosing a group,
// also the one already chosen, reports it.
class EQGroup : public QWidget {
    Q_OBJECT
public:
    explicit EQGroup(QWidget* parent = nullptr);
    void setGroup(int group);
    int group() const;
    QComboBox* comboBox() const { return _combo; }

Q_SIGNALS:
    void groupChosen(int group);

private:
    QComboBox* _combo;
};

// The phase-invert and mute toggles of the Bluetooth audio. It keeps no state: a press
// reports the negation of the flag it shows.
class BTAudioOptions : public QWidget {
    Q_OBJECT
public:
    explicit BTAudioOptions(QWidget* parent = nullptr);
    void setFlags(bool invert, bool mute);
    QToolButton* invertButton() const { return _invert; }
    QToolButton* muteButton() const { return _mute; }

Q_SIGNALS:
    void invertPressed(bool invert);
    void mutePressed(bool mute);

private:
    QToolButton* _invert;
    QToolButton* _mute;
    bool _invertOn = false;
    bool _muteOn = false;
};

// One vertical slider per parameter of an equalizer: movements are reported with the
// thinning flag, and a drag's end with the final value.
class EQBands : public QWidget {
    Q_OBJECT
public:
    EQBands(const std::vector<Parameter*>& parameters, QWidget* parent = nullptr);
    const std::vector<Parameter*>& parameters() const { return _parameters; }
    void refresh();
    VerticalThickSlider* slider(int index) const { return _sliders.value(index); }
    int count() const { return int(_sliders.size()); }

Q_SIGNALS:
    void bandChanged(Parameter* parameter, double value, bool skip);
    void bandDragEnded(Parameter* parameter, double value);

private:
    std::vector<Parameter*> _parameters;
    QList<VerticalThickSlider*> _sliders;
};

// What the two EQ pages share: a group of a ten-band device EQ read from the amplifier
// on opening and at every group choice, edited band by band, reset and saved. The bands
// wait, greyed, for the reply of the latest request; a request that was not sent or
// that a newer one replaced leaves nothing waiting.
class TenBandEQPage : public QWidget {
    Q_OBJECT
public:
    // How long a group request waits for its reply, and how many are sent before the page
    // gives up and says so.
    static constexpr qint64 replyTimeoutMs = 2000;
    static constexpr int replyAttempts = 2;

    bool awaitingReply() const { return _awaitingReply; }
    // The amplifier answered none of the requests for the shown group.
    bool replyLost() const { return _replyLost; }
    QString statusText() const;
    EQGroup* groupPicker() const { return _group; }
    EQBands* bands() const { return _bands; }
    QPushButton* resetButton() const { return _reset; }
    QPushButton* saveButton() const { return _save; }
    bool isPortrait() const { return _portrait; }

protected:
    TenBandEQPage(const QString& title, const QString& headerText, char32_t headerIcon,
                  QWidget* parent);
    // Called once by the subclass when its model is known; false: unavailable page.
    void setUp(plug_pro::DeviceEQ* eq, PlugProCommunication* communication, QWidget* options);

    virtual int storedGroup() const = 0;
    virtual void storeGroup(int group) = 0;
    virtual void sendGroup(int group) = 0;
    virtual void saveGroup(int group) = 0;
    virtual void sendRequest(int group, std::function<void(const std::vector<int>&)> onReply) = 0;
    virtual bool requestPending() const = 0;
    virtual void applyReply(const std::vector<int>& bytes);
    // The 7-bit values of Reset, by parameter; empty means every value 0.
    virtual std::vector<int> resetValues() const { return {}; }
    virtual void refreshOptions() {}

    void refresh();
    void requestGroup(int attempt = 1);
    plug_pro::DeviceEQ* eq() const { return _eq; }
    PlugProCommunication* communication() const { return _communication; }
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void onReply(quint64 token, const std::vector<int>& bytes);
    void onReplyTimeout(quint64 token, int attempt);
    void resetCurve();
    void setBand(Parameter* p, double value);

    QString _headerText;
    char32_t _headerIcon;
    plug_pro::DeviceEQ* _eq = nullptr;
    PlugProCommunication* _communication = nullptr;
    bool _awaitingReply = false;
    bool _replyLost = false;
    quint64 _requestToken = 0;
    TimerHandle _replyTimer;
    bool _portrait = true;
    bool _laidOut = false;

    QBoxLayout* _header = nullptr;
    QWidget* _headerTitle = nullptr;
    EQGroup* _group = nullptr;
    QWidget* _options = nullptr;
    QWidget* _buttons = nullptr;
    QPushButton* _reset = nullptr;
    QPushButton* _save = nullptr;
    QLabel* _waiting = nullptr;
    EQBands* _bands = nullptr;
};

// "Bluetooth EQ Settings" of the Dururo Zaza Dez and Voviva Dovir: the Bluetooth audio
// EQ group, with phase invert and mute.
class PlugProEQSettings : public TenBandEQPage {
    Q_OBJECT
public:
    explicit PlugProEQSettings(QWidget* parent = nullptr);
    BTAudioOptions* audioOptions() const { return _audio; }

protected:
    int storedGroup() const override;
    void storeGroup(int group) override;
    void sendGroup(int group) override;
    void saveGroup(int group) override;
    void sendRequest(int group, std::function<void(const std::vector<int>&)> onReply) override;
    bool requestPending() const override;
    void applyReply(const std::vector<int>& bytes) override;
    void refreshOptions() override;

private:
    NuxMightyPlugPro* _model = nullptr;
    BTAudioOptions* _audio = nullptr;
};

// "Speaker EQ Settings" of the Voviva Dovir.
class SpaceSpeakerEQSettings : public TenBandEQPage {
    Q_OBJECT
public:
    explicit SpaceSpeakerEQSettings(QWidget* parent = nullptr);
    // Group 1's curve as the amplifier comes, in 7-bit values.
    static const std::vector<int>& factoryCurve();

protected:
    int storedGroup() const override;
    void storeGroup(int group) override;
    void sendGroup(int group) override;
    void saveGroup(int group) override;
    void sendRequest(int group, std::function<void(const std::vector<int>&)> onReply) override;
    bool requestPending() const override;
    std::vector<int> resetValues() const override;

private:
    NuxMightySpace* _model = nullptr;
};
