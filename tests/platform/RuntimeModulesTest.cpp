#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/RuntimeModules.h"

namespace {

const QString kModule = QStringLiteral("libtonewell_example.so");

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Where the program looks for a module, for the layouts it runs from. The current folder
// holds a module of the same name in every case: it must never be the one found.
TEST(RuntimeModulesTest, AModuleIsFoundBesideTheProgramOrInTheInstalledModuleFolder) {
    struct Case {
        const char* name;
        bool beside;
        bool installed;
        const char* expected;  // relative to the root of the layout
    };
    const Case cases[] = {
        {"build tree: beside the program", true, false, "bin/libtonewell_example.so"},
        {"installed: lib/tonewell next to bin", false, true, "lib/tonewell/libtonewell_example.so"},
        {"both: the build tree's wins", true, true, "bin/libtonewell_example.so"},
        {"neither: reported at the installed place", false, false,
         "lib/tonewell/libtonewell_example.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString bin = root.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        if (c.beside) touch(QDir(bin).filePath(kModule));
        if (c.installed) touch(root.filePath(QStringLiteral("lib/tonewell/") + kModule));
        QTemporaryDir elsewhere;
        touch(QDir(elsewhere.path()).filePath(kModule));
        const QString before = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        const QString found = RuntimeModules::path(kModule, bin);
        QDir::setCurrent(before);
        EXPECT_EQ(found, root.filePath(QString::fromLatin1(c.expected)));
    }
}

}  // namespace
