#pragma once

// Shared test support: a temporary resource base and stdout capture.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

// Readable QString values in GoogleTest failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[';
    for (const QString& s : l) *os << '"' << s.toStdString() << "\" ";
    *os << ']';
}

namespace apoio {

// A resource base in a temporary folder, holding a copy of the program's resources
// (kv/, imagens_odonto/, icones/, tema.qss). Removed when destroyed.
class BaseTemporaria {
public:
    explicit BaseTemporaria(bool com_recursos = true);
    QString caminho() const { return m_dir.path(); }
    QString em(const QString& relativo) const;
    // Writes a file (creating folders) under the base.
    void escrever(const QString& relativo, const QByteArray& conteudo) const;
    QByteArray ler(const QString& relativo) const;
    bool existe(const QString& relativo) const;
    void remover(const QString& relativo) const;

private:
    QTemporaryDir m_dir;
};

// Copies a folder tree.
void copiar_arvore(const QString& origem, const QString& destino);

// Folder of the source resources (recursos/ of the repository).
QString recursos_fonte();

// Runs the event loop for `ms` milliseconds (lets one-shot timers fire).
void esperar(int ms);

}  // namespace apoio
