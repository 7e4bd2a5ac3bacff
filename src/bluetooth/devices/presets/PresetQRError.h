#pragma once

// The result of importing a preset QR text.
enum class PresetQRError { Ok, UnsupportedFormat, WrongDevice, WrongFWVersion };
