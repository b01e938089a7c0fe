/*
 * Builds a temporary base holding a copy of a test executable, and inspects running processes. The
 * constructor makes the folder before copying into it, then writes comportamento.txt beside the
 * copy, which comportamento() can rewrite later. The helpers below work on pids; those that list
 * processes or read their details use /proc, so they need Linux.
 */
#include "apoio_ponte.h"

#include "clinica_desktop/plataforma/processos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QElapsedTimer>

namespace ponte_teste {

QString quelvara_falso() { return QStringLiteral(QUELVARA_FALSO); }
QString clinica_falsa() { return QStringLiteral(CLINICA_FALSA); }

BaseComCalculadora::BaseComCalculadora(const QByteArray& comportamento_inicial, bool com_recursos)
    : apoio::BaseTemporaria(com_recursos) {
    QDir().mkpath(pasta_calculadora());
    QFile::copy(quelvara_falso(), exe());
    QFile::setPermissions(exe(), QFile::permissions(exe()) | QFileDevice::ExeOwner);
    comportamento(comportamento_inicial);
}

QString BaseComCalculadora::pasta_calculadora() const { return em(QStringLiteral("bin/odonto_orcamento")); }
QString BaseComCalculadora::exe() const { return pasta_calculadora() + QStringLiteral("/Quelvara"); }

void BaseComCalculadora::comportamento(const QByteArray& texto) const {
    escrever(QStringLiteral("bin/odonto_orcamento/comportamento.txt"), texto);
}

bool vivo(long long pid) { return plataforma::processo_existe(pid); }

bool esperar_fim(long long pid, int ms) {
    QElapsedTimer t;
    t.start();
    while (vivo(pid)) {
        // Checked only while the process lives: one already gone gives true even with ms at 0.
        if (t.elapsed() > ms) return false;
        QThread::msleep(10);
    }
    return true;
}

QList<long long> processos_do_programa(const QString& exe) {
    QList<long long> saida;
    // The /proc link names the resolved file, so the path compared with it needs its own links
    // resolved too; exe must exist, or this is empty.
    const QString alvo = QFileInfo(exe).canonicalFilePath();
    const auto entradas = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entradas) {
        bool ok = false;
        const long long pid = e.toLongLong(&ok);
        if (!ok || !vivo(pid)) continue;
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == alvo) saida << pid;
    }
    return saida;
}

QStringList linha_de_comando(long long pid) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray dados = f.readAll();
    // Each argument ends in a NUL. Without dropping the last one, "a\0b\0" would split into three
    // parts, the third empty.
    if (dados.endsWith('\0')) dados.chop(1);
    QStringList partes;
    for (const QByteArray& p : dados.split('\0')) partes << QString::fromUtf8(p);
    return partes;
}

QString link_proc(long long pid, const QString& qual) {
    return QFileInfo(QStringLiteral("/proc/%1/%2").arg(pid).arg(qual)).symLinkTarget();
}

}  // namespace ponte_teste
