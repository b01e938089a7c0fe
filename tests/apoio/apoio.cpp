/*
 * Gives tests a throwaway base folder and a way to let Qt's event loop run. A BaseTemporaria
 * starts either empty or with the program's resources copied in, so a test can change them without
 * touching the source ones. Its file methods resolve each relative path through em(), and writing
 * creates the parent folders. The folder goes when the object does.
 */
#include "apoio.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace apoio {

QString recursos_fonte() { return QStringLiteral(CLINICA_RECURSOS_DIR); }

void copiar_arvore(const QString& origem, const QString& destino) {
    QDir().mkpath(destino);
    // Files alone are listed, so an empty folder in the source is not copied.
    QDirIterator it(origem, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arq = it.next();
        const QString rel = QDir(origem).relativeFilePath(arq);
        const QString alvo = QDir(destino).filePath(rel);
        QDir().mkpath(QFileInfo(alvo).path());
        // QFile::copy does not overwrite, so an older copy has to go first.
        QFile::remove(alvo);
        QFile::copy(arq, alvo);
    }
}

BaseTemporaria::BaseTemporaria(bool com_recursos) {
    if (!com_recursos) return;
    const QString fonte = recursos_fonte();
    for (const char* pasta : {"kv", "imagens_odonto", "icones"}) {
        copiar_arvore(QDir(fonte).filePath(QLatin1String(pasta)), em(QLatin1String(pasta)));
    }
    QFile::copy(QDir(fonte).filePath(QStringLiteral("tema.qss")), em(QStringLiteral("tema.qss")));
}

QString BaseTemporaria::em(const QString& relativo) const { return QDir(m_dir.path()).filePath(relativo); }

void BaseTemporaria::escrever(const QString& relativo, const QByteArray& conteudo) const {
    const QString alvo = em(relativo);
    QDir().mkpath(QFileInfo(alvo).path());
    QFile f(alvo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(conteudo);
}

QByteArray BaseTemporaria::ler(const QString& relativo) const {
    QFile f(em(relativo));
    // A file that cannot be opened reads as empty; existe() tells a missing file from an empty
    // one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool BaseTemporaria::existe(const QString& relativo) const { return QFileInfo::exists(em(relativo)); }

void BaseTemporaria::remover(const QString& relativo) const {
    const QString alvo = em(relativo);
    if (QFileInfo(alvo).isDir())
        QDir(alvo).removeRecursively();
    else
        QFile::remove(alvo);
}

void esperar(int ms) {
    QElapsedTimer t;
    t.start();
    // The last pass over the events comes after the time is up, so every timer due within
    // `ms` has fired on return, however long the process was kept off the processor.
    for (;;) {
        // With `ms` 0 this is true at once, and the events still get one pass.
        const bool fim = t.elapsed() >= ms;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (fim) break;
        QThread::msleep(1);
    }
}

}  // namespace apoio
