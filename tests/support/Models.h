#pragma once

#include <ostream>
#include <vector>

// The device control's eight models in its list order, for tests that pick one by index.
// A test traces or names its cases with modelName(); gtest prints them by name too.
enum Model {
    PlugAir = 0,  // Vorove Dadu/Air
    PlugPro = 1,  // Dururo Zaza Dez
    Space = 2,    // Voviva Dovir
    M8BT = 3,     // Roduvi 8DU
    M2040 = 4,    // Zoreva 20/40 ZO
    Lite = 5,     // Voveri Dedu ZU
    LiteMk2 = 6,  // Rodava Zedu RuDO
    M8BTMk2 = 7   // Radozi 8VE ZeVU
};

inline const std::vector<Model> allModels = {PlugAir, PlugPro, Space,   M8BT,
                                             M2040,   Lite,    LiteMk2, M8BTMk2};

inline const char* modelName(Model m) {
    static const char* const names[] = {"Vorove Dadu/Air",  "Dururo Zaza Dez", "Voviva Dovir",
                                        "Roduvi 8DU",       "Zoreva 20/40 ZO", "Voveri Dedu ZU",
                                        "Rodava Zedu RuDO", "Radozi 8VE ZeVU"};
    return m >= PlugAir && m <= M8BTMk2 ? names[m] : "unknown model";
}

inline void PrintTo(Model m, std::ostream* os) {
    *os << modelName(m);
}
