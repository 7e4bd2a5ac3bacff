#pragma once

class NuxDevice;
class NuxMightyPlugPro;
class NuxMightySpace;
class NuxPlugProConfiguration;
class PlugProControls;

// What the settings pages may offer on a model: a page shows only what the model's own
// record keeps and its protocol can do. The blocks and the pages they open both ask
// here, so neither needs the other.
namespace device_settings {
// The USB controls of the Rodu Vod protocol together with the record that keeps their
// values; none on a model whose record keeps no USB values.
struct ProUsb {
    PlugProControls* controls = nullptr;
    NuxPlugProConfiguration* record = nullptr;
    explicit operator bool() const { return controls && record; }
};
ProUsb proUsb(NuxDevice& model);
// The Bluetooth EQ and microphone pages need a Dururo Zaza Dez kind model.
NuxMightyPlugPro* plugPro(NuxDevice& model);
NuxMightySpace* space(NuxDevice& model);
bool connected();
}  // namespace device_settings
