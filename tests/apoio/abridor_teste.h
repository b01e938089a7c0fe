#pragma once

// A stand-in for the system's opener (xdg-open, open, the Windows shell). No test starts the
// machine's own: a PDF viewer set as the default can keep xdg-open running until the viewer is
// closed, and what a machine has installed must not change a test's result. The stand-in is a
// script that notes each path it is asked to open and ends with the exit code it was given.

#include <QFile>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace apoio {

class AbridorTeste {
public:
    // `codigo`: the opener's exit code (0: opened; xdg-open ends with 3 when no application
    // can open the file).
    explicit AbridorTeste(int codigo = 0) { definir_codigo(codigo); }

    // The command to put in MainApp::_abridor (or pass to storage::open_in_explorer).
    QString comando() const { return m_dir.filePath(QStringLiteral("abridor.sh")); }

    void definir_codigo(int codigo) {
        QFile f(comando());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                    .arg(m_dir.filePath(QStringLiteral("abertos.txt")))
                    .arg(codigo)
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The paths it was asked to open, oldest first.
    QStringList abertos() const {
        QFile f(m_dir.filePath(QStringLiteral("abertos.txt")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void esquecer() { QFile::remove(m_dir.filePath(QStringLiteral("abertos.txt"))); }

private:
    QTemporaryDir m_dir;
};

// Runs the event loop until `espiao` has counted `n` signals (an opener's end), or 10 s pass.
inline bool esperar_sinais(QSignalSpy& espiao, int n = 1) {
    while (espiao.count() < n) {
        if (!espiao.wait(10000)) return espiao.count() >= n;
    }
    return true;
}

}  // namespace apoio
