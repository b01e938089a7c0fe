#pragma once

// Shared by the fuzz targets: the input as text, a scratch folder on a memory file system
// when there is one (the record writers sync every file they write), and a check that stops
// the run with a message when an invariant breaks.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline QByteArray bytes(const uint8_t* dados, size_t n) {
    return QByteArray(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(n));
}

inline QString texto(const uint8_t* dados, size_t n) { return QString::fromUtf8(bytes(dados, n)); }

inline const QTemporaryDir& rascunho() {
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/fuzz_clinica-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/fuzz_clinica-XXXXXX"));
    return dir;
}

// Writes `conteudo` to `relativo` under the scratch folder (creating folders); its path.
inline QString escrever(const QString& relativo, const QByteArray& conteudo) {
    const QString caminho = rascunho().filePath(relativo);
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(conteudo);
    return caminho;
}

#define FUZZ_CONFIRMAR(condicao)                                                          \
    do {                                                                                  \
        if (!(condicao)) {                                                                \
            std::fprintf(stderr, "invariante quebrada: %s (%s:%d)\n", #condicao, __FILE__, \
                         __LINE__);                                                       \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

}  // namespace fuzz
