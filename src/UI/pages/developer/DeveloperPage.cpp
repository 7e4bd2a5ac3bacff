/*
 * Sends hand-made MIDI messages and lists incoming packets. _values is the one store behind both
 * tabs: a picker, slider or switch writes its entry and calls refresh(), which sets the controls
 * from the store again, and the Send slots read it. Packets arrive through a callback given to
 * NuxDeviceControl and depend on developer mode, which the constructor turns on and leave() turns
 * off. leave() runs from the leave guard and from the destructor.
 */
#include "UI/pages/developer/DeveloperPage.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "UI/pages/developer/DebugConsolePage.h"
#include "UI/pages/settings/SettingsTile.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/NumberPicker.h"
#include "UI/widgets/common/PageNavigator.h"
#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/NuxDeviceControl.h"

namespace {
// The console keeps this many packets; older ones scroll away for good.
constexpr int consoleLines = 20000;

// A picker from min to 127 in cells 60 wide, grey numbers beside the value; reached
// with Tab and stepped with the arrow keys like the other controls of the page.
NumberPicker* makePicker(int min, QWidget* parent) {
    auto* picker = new NumberPicker(parent);
    picker->setItemSize(60, 50);
    picker->setRange(min, 127);
    picker->setValue(min);
    QFont font = picker->font();
    font.setPixelSize(18);
    picker->setTextStyle({font, AppColors::grey});
    picker->setFocusPolicy(Qt::StrongFocus);
    return picker;
}
}  // namespace

QString DeveloperPage::packetText(const QByteArray& packet) {
    QStringList bytes;
    bytes.reserve(packet.size());
    // char may be signed, and 0x80 would then print as -128; through quint8 it prints as 128.
    for (char c : packet) bytes << QString::number(quint8(c));
    return QLatin1Char('[') + bytes.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Number 5 with additional -1 gives, in hex, 80 80 F0 43 58 70 05 02 80 F7; additional 3 puts an
// 03 right after the 02.
QByteArray DeveloperPage::sysExRequest(int number, int additional) {
    QByteArray p;
    for (int b : {0x80, 0x80, 0xF0, 0x43, 0x58, 0x70}) p.append(char(b));
    // SysEx data bytes must stay below 0x80, hence the masks: 130 would go out as 2.
    p.append(char(number & 0x7F));
    p.append(char(0x02));
    if (additional >= 0) p.append(char(additional & 0x7F));
    p.append(char(0x80));
    p.append(char(0xF7));
    return p;
}

DeveloperPage::DeveloperPage(QWidget* parent) : QWidget(parent) {
    // Titled like the row that opens it: a bar with a bare arrow did not say where one was.
    setWindowTitle(QStringLiteral("MIDI Commands Utility"));
    setObjectName(QStringLiteral("DeveloperPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);

    _console = makeConsoleField(this);
    _console->setObjectName(QStringLiteral("DeveloperConsole"));
    _console->setMaximumBlockCount(consoleLines);
    // refresh() finds this effect through the field and uses it to dim the console when developer
    // mode is off.
    _console->setGraphicsEffect(new QGraphicsOpacityEffect(_console));
    column->addWidget(_console, 1);

    _pager = new QTabWidget(this);
    _pager->setFixedHeight(350);
    // Entries 0 and 1 of _values belong to this tab, 2 and 3 to the next. The SysEx value range
    // begins at -1, the choice of no additional byte.
    _pager->addTab(buildPage(QStringLiteral("CC Message"), QStringLiteral("CC Number"),
                             QStringLiteral("Value (numeric)"), 0, 0, 1, _cc),
                   QStringLiteral("CC"));
    _pager->addTab(buildPage(QStringLiteral("SysEx Request"), QStringLiteral("SysEx number"),
                             QStringLiteral("Additional (-1 - no val)"), -1, 2, 3, _sysEx),
                   QStringLiteral("SysEx"));
    column->addWidget(_pager);
    // A Send with no amplifier to reach went nowhere without a word: greyed, with the
    // reason above the console.
    _linkNotice = new AmpLinkNotice(
        QStringLiteral("The amplifier is not connected: nothing can be sent until it is."),
        AmpLinkNotice::Shown::whileDisconnected, this);
    _linkNotice->guard(_cc.send);
    _linkNotice->guard(_sysEx.send);
    column->insertWidget(0, _linkNotice);
    connect(_cc.send, &QPushButton::clicked, this, &DeveloperPage::sendCC);
    connect(_sysEx.send, &QPushButton::clicked, this, &DeveloperPage::sendSysEx);

    NuxDeviceControl& control = NuxDeviceControl::instance();
    QPointer<DeveloperPage> self(this);
    // The callback can outlive the page, so it holds a QPointer, which turns null when the page is
    // destroyed.
    control.setDeveloperDataCallback([self](const QByteArray& packet) {
        if (self) self->onDataReceive(packet);
    });
    control.setDeveloperMode(true);
    PageNavigator::addLeaveGuard(this, [this](NestedWillPopScope::Answer answer) {
        leave();
        answer(true);
    });
    // Needs both tabs built, as it writes to the controls of each, and developer mode already set,
    // as it reads the flag to light the console.
    refresh();
}

DeveloperPage::~DeveloperPage() {
    // The timer's lambda holds a plain this and must not fire once the page is gone.
    _dragSettle.cancel();
    leave();
}

void DeveloperPage::leave() {
    // The callback stays installed; with the flag off it is not called.
    NuxDeviceControl::instance().setDeveloperMode(false);
    // Also works from the destructor: the child widgets are deleted later, by QWidget's own
    // destructor.
    refresh();
}

QWidget* DeveloperPage::buildPage(const QString& title, const QString& numberLabel,
                                  const QString& valueLabel, int valueMin, int numberIndex,
                                  int valueIndex, Controls& c) {
    // Made without a parent; addTab() takes ownership.
    auto* page = new QWidget();
    page->setObjectName(title);
    auto* col = new QVBoxLayout(page);
    col->setSpacing(6);
    auto* heading = new QLabel(title, page);
    QFont hf = heading->font();
    hf.setPixelSize(18);
    heading->setFont(hf);
    col->addWidget(heading);

    auto pickerRow = [page, col](const QString& label, NumberPicker* picker) {
        auto* row = new QHBoxLayout();
        auto* l = new QLabel(label, page);
        row->addWidget(l, 1);
        row->addWidget(picker);
        col->addLayout(row);
    };
    c.number = makePicker(0, page);
    c.number->setObjectName(numberLabel);
    c.number->setOnChanged([this, numberIndex](int v) {
        _values[size_t(numberIndex)] = v;
        refresh();
    });
    pickerRow(numberLabel, c.number);

    c.value = makePicker(valueMin, page);
    c.value->setObjectName(valueLabel);
    c.value->setOnChanged([this, valueIndex](int v) {
        // While a slider is held (and shortly after) the picker follows the slider.
        if (_sliderDragging) {
            // Nothing is stored; refresh() puts the picker back on the slider's value.
            refresh();
            return;
        }
        _values[size_t(valueIndex)] = v;
        refresh();
    });
    pickerRow(valueLabel, c.value);

    auto* sliderRow = new QHBoxLayout();
    c.slider = new QSlider(Qt::Horizontal, page);
    c.slider->setRange(valueMin, 127);
    c.sliderLabel = new QLabel(page);
    c.sliderLabel->setMinimumWidth(36);
    c.sliderLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sliderRow->addWidget(c.slider, 1);
    sliderRow->addWidget(c.sliderLabel);
    col->addLayout(sliderRow);
    connect(c.slider, &QSlider::valueChanged, this, [this, valueIndex](int v) {
        // refresh() moves the slider itself, which emits valueChanged; without this check it would
        // be entered again halfway through its own pass.
        if (_refreshing) return;
        _values[size_t(valueIndex)] = v;
        refresh();
    });
    connect(c.slider, &QSlider::sliderPressed, this, [this] {
        // Stops the countdown of an earlier release. Let go at 0 ms and grabbed again at 500, the
        // slider would otherwise lose its flag at 800 while still held.
        _dragSettle.cancel();
        _sliderDragging = true;
    });
    connect(c.slider, &QSlider::sliderReleased, this, [this] {
        _dragSettle.cancel();
        // The flag stays up for another 800 ms, so a late report from the picker is still put back
        // rather than stored. Both tabs share the flag and the timer.
        _dragSettle =
            Scheduler::instance().singleShot(dragSettleMs, [this] { _sliderDragging = false; });
    });

    c.valueSwitch =
        new SettingsTile(QStringLiteral("Value (switch)"), SettingsTile::Trailing::toggle, page);
    c.valueSwitch->setMinimumHeight(44);
    connect(c.valueSwitch, &SettingsTile::toggled, this, [this, valueIndex](bool on) {
        _values[size_t(valueIndex)] = on ? 127 : 0;
        refresh();
    });
    col->addWidget(c.valueSwitch);
    col->addStretch(1);

    auto* buttons = new QHBoxLayout();
    c.send = new QPushButton(QStringLiteral("Send"), page);
    c.clear = new QPushButton(QStringLiteral("Clear console"), page);
    AppTheme::setButtonStyle(c.send, AppTheme::ButtonStyle::raised);
    AppTheme::setButtonStyle(c.clear, AppTheme::ButtonStyle::raised);
    connect(c.clear, &QPushButton::clicked, this, [this] { _console->clear(); });
    buttons->addStretch(1);
    buttons->addWidget(c.send);
    buttons->addWidget(c.clear);
    buttons->addStretch(1);
    col->addLayout(buttons);
    return page;
}

void DeveloperPage::refresh() {
    _refreshing = true;
    auto show = [](Controls& c, int number, int value) {
        c.number->setValue(number);
        c.value->setValue(value);
        c.slider->setValue(value);
        c.sliderLabel->setText(QString::number(value));
        // Anything but 0 shows as on: 40 lights the switch, and turning it off stores 0.
        c.valueSwitch->setChecked(value != 0);
    };
    show(_cc, _values[0], _values[1]);
    show(_sysEx, _values[2], _values[3]);
    _refreshing = false;
    const bool live = NuxDeviceControl::instance().developerMode();
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_console->graphicsEffect()))
        effect->setOpacity(live ? 1.0 : 0.5);
    // With developer mode off the dimmed console also lets mouse events through, so it cannot be
    // scrolled or selected with the mouse.
    _console->setAttribute(Qt::WA_TransparentForMouseEvents, !live);
}

void DeveloperPage::sendCC() {
    // The notice guards the button; this covers a click that still gets here without a link.
    if (!NuxDeviceControl::instance().isConnected()) return;
    BLEMidiHandler::instance().sendData(NuxDeviceControl::createCCMessage(_values[0], _values[1]));
}

void DeveloperPage::sendSysEx() {
    if (!NuxDeviceControl::instance().isConnected()) return;
    // A stored -1 is passed on as it is and makes sysExRequest() leave the additional byte out.
    BLEMidiHandler::instance().sendData(sysExRequest(_values[2], _values[3]));
}

void DeveloperPage::onDataReceive(const QByteArray& packet) {
    // packetText() puts no line break in its text, so each packet is one block and consoleLines
    // counts packets.
    appendConsoleLine(_console, packetText(packet));
}
