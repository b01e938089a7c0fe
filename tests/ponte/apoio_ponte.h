#pragma once
// Support for the bridge's tests: a resource base whose calculator is the stand-in program,
// and looks at processes through /proc.

#include "apoio.h"

#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace ponte_teste {

// A resource base holding the stand-in calculator at bin/odonto_orcamento/Quelvara, with
// `comportamento` as its behaviour file.
class BaseComCalculadora : public apoio::BaseTemporaria {
public:
    explicit BaseComCalculadora(const QByteArray& comportamento = "janela", bool com_recursos = true);
    QString pasta_calculadora() const;
    QString exe() const;
    void comportamento(const QByteArray& texto) const;
};

// Path of the stand-in programs built with the tests.
QString quelvara_falso();
QString clinica_falsa();

// True while the process exists and is not a zombie.
bool vivo(long long pid);
// Waits up to `ms` for the process to end; true when it did.
bool esperar_fim(long long pid, int ms);
// Processes of this user whose program file is `exe` (real path).
QList<long long> processos_do_programa(const QString& exe);
// The command line of a process, split at its NULs.
QStringList linha_de_comando(long long pid);
// The target of a /proc link of the process ("cwd", "fd/1").
QString link_proc(long long pid, const QString& qual);

}  // namespace ponte_teste
