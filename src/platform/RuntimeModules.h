#pragma once

#include <QString>
#include <QtGlobal>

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

    // symbol of the module file at path, which is loaded on the first call and kept for
    // the rest of the run (a module's code must outlive every callback it handed out).
    // Safe on any thread. nullptr when the file is missing or is not the module; problem
    // then says which, naming the feature by what: "Bluetooth module not found: <path>"
    // or "Bluetooth module not usable: <reason>".
    static QFunctionPointer resolve(const QString& path, const char* symbol, const QString& what,
                                    QString* problem);

    // For modules whose entry symbol is a function returning the module's one interface
    // object: that object, from the module file named fileName, or nullptr with problem
    // set as resolve() sets it.
    template <class Interface>
    static Interface* entry(const QString& fileName, const char* symbol, const QString& what,
                            QString* problem) {
        using Entry = Interface* (*)();
        const auto fn = reinterpret_cast<Entry>(resolve(path(fileName), symbol, what, problem));
        return fn ? fn() : nullptr;
    }

    // Tests and benchmarks, whose programs lie elsewhere: modules are looked for in
    // folder in place of the program's own (empty: the program's again).
    static void setFolderForTests(const QString& folder);
};
