/*
 * Works out a cabinet's shown name from the user's preferences, using a shared provider to learn
 * which model's names apply.
 */
#include "bluetooth/devices/effects/plug_air/Cabinet.h"

#include "platform/SharedPrefs.h"

namespace plug_air {

namespace {

CabinetMP2::ProductIdProvider& productIdProvider() {
    // A function-local static is built on first use, so it is ready even for a call made during
    // static initialisation. It starts empty.
    static CabinetMP2::ProductIdProvider provider;
    return provider;
}

}  // namespace

CabinetMP2::CabinetMP2(int index, QString modelName, bool isSeparator, QString category)
    : Cabinet(std::move(modelName), isSeparator, std::move(category)), _index(index) {
    addParameter("Level", "level", ValueFormatters::decibelMP2(), 18, 11, 0, false, "Level",
                 ControllerHandleId::cabLevel);
}

QString CabinetMP2::name() const {
    const ProductIdProvider& provider = productIdProvider();
    QString productId = provider ? provider() : QString();
    // An unset provider and one that returns an empty id both end at this fallback.
    if (productId.isEmpty()) productId = QStringLiteral("mighty_plug_air");
    if (const std::optional<QString> custom =
            SharedPrefs::instance().getCustomCabinetName(productId, _index))
        return *custom;
    return modelName();
}

void CabinetMP2::setCurrentProductIdProvider(ProductIdProvider provider) {
    productIdProvider() = std::move(provider);
}

// Returns a copy, so a caller can keep it and set it again later.
CabinetMP2::ProductIdProvider CabinetMP2::currentProductIdProvider() {
    return productIdProvider();
}

}  // namespace plug_air
