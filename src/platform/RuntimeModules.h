#pragma once

#include <QString>

// Where the program finds its run-time modules (Bluetooth, camera, QR codec, ...): beside
// the executable in the build tree, and in the module folder of the installed tree
// (lib/tonewell next to bin). Never the current folder or an environment variable: a
// module is code the program runs, so it comes only from where the program itself lies.
class RuntimeModules {
public:
    // The path of the module file named fileName ("libtonewell_qtble.so"). When the file
    // is in neither place, the installed path, which is what a missing module is
    // reported by.
    static QString path(const QString& fileName);
    // The same, for a program at executableDir (the folder of the running executable).
    static QString path(const QString& fileName, const QString& executableDir);
};
