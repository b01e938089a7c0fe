// GoogleTest entry point for tests that need a QApplication (widgets, timers, images).
#include "comum/inicio.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // As the programs do: their threads run here too.
    comum::preparar_processo();
    QApplication app(argc, argv);
    // The programs' text font, so that screens are measured with what users see (under Wine
    // too, where the Windows build's own copy of it is the only one).
    comum::instalar_fonte();
    // Every test that reaches the opener replaces it (apoio::AbridorTeste). Should one not,
    // the system's opener it would find first on the PATH is this one, which opens nothing:
    // a test never starts the machine's PDF viewer or file manager, whatever is installed.
    QTemporaryDir sem_abridor;
    for (const char* nome : {"xdg-open", "open"}) {
        QFile f(sem_abridor.filePath(QString::fromLatin1(nome)));
        if (f.open(QIODevice::WriteOnly)) {
            f.write("#!/bin/sh\nexit 0\n");
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    qputenv("PATH", QFile::encodeName(QDir::toNativeSeparators(sem_abridor.path())) +
                        QString(QDir::listSeparator()).toLatin1() + qgetenv("PATH"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
