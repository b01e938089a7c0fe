#pragma once

// The appointments of every patient, gathered for the agenda's day list, the month's marks
// and the double-booking check, and every patient's birth date and telephone for the month's
// birthdays, without parsing every ficha.json at each click.
//
// The records stay the only truth. The index keeps, per patient folder, what it read from
// that folder's ficha.json (display name, birth date, telephone, and the appointments with
// their confirmation mark) together with the file's size,
// modification and change times as they were when it was read. Each `atualizar` lists the
// patient folders and looks at every ficha.json's times and size (no reading): a folder that
// is new, a record whose times or size differ, and a record written so recently that a
// further write could keep the same times (within `kMargemRelogio` of the moment it was
// read) are read again; folders that are gone are dropped. So what the queries answer is
// always what the records hold at that moment.
//
// The index is also kept in one file beside the data, `dados_local/cache/indice_agenda.bin`
// (a folder of its own, never inside `pacientes`, so no listing takes it for a patient),
// written atomically whenever it changed. A program that starts reads it and only checks
// the records; a missing, damaged or foreign file is ignored and rebuilt from the records.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include "clinica_desktop/aniversarios.h"

#include <array>
#include <functional>

namespace indice_agenda {

// One appointment as the agenda lists it.
struct Consulta {
    QString slug;  // the patient's folder
    QString nome;  // the patient's display name (record's `nome`, else the slug's title form)
    QDate data;
    QString hora;  // as stored, trimmed
    QString obs;   // as stored, trimmed
    bool confirmado = false;  // the patient confirmed it (`confirmado` true in the record)
    QString telefone;         // the patient's telephone as typed in the form
};

// A record may be rewritten within this time of the moment it was read and keep the same
// modification time on file systems that count time coarsely (FAT, some network shares):
// such a record is read again at the next look.
inline constexpr qint64 kMargemRelogio = 2000;  // ms

// Path of the index file for a resource base (under its data root; nothing is created).
QString caminho_indice(const QString& base);

class Indice {
public:
    // `base` is the program's resource base (the data root is found through the store).
    // `margem`: see kMargemRelogio (tests that age records by hand use 0).
    explicit Indice(QString base, qint64 margem = kMargemRelogio);

    // Brings the index up to date with the records (see above). `ao_ler(n)` is called before
    // n > 0 records are read, so the caller can show a busy cursor. Returns true when any
    // answer may have changed. Never raises: an unreadable record counts as one without
    // appointments, and a failed write of the index file only costs time at the next start.
    bool atualizar(const std::function<void(int)>& ao_ler = {});

    // The appointments of day `dia`, by time ("HH:MM" first, in order; other texts after),
    // then name, then folder, then their order in the record.
    QVector<Consulta> do_dia(const QDate& dia) const;
    // How many appointments each day of the month has: element d is day d (0 unused).
    std::array<int, 32> contagem_do_mes(int ano, int mes) const;
    // The appointments at `dia` and `hora` ("HH:MM"); a stored time is compared by the save's
    // own rule, so "9:05" finds "09:05". Ordered as do_dia.
    QVector<Consulta> no_horario(const QDate& dia, const QString& hora) const;

    // Every patient with the name, birth date and telephone of its record (in no order): what
    // the month's birthdays are chosen from, without reading the records again.
    QVector<aniversarios::Paciente> pacientes() const;

    // How many records the last atualizar read (for tests and the benchmark).
    int lidos_na_ultima() const { return m_lidos; }
    // Whether the last atualizar found an index file it could use.
    bool arquivo_aproveitado() const { return m_aproveitado; }

    // What is kept of one record.
    struct Item {
        QDate data;
        QString hora;
        QString obs;
        bool confirmado = false;
    };
    struct Registro {
        bool existe = false;  // whether ficha.json was there
        qint64 tamanho = -1;
        qint64 modificado = 0;  // ns since 1970 (plataforma::EstadoArquivo)
        qint64 alterado = 0;    // ns since 1970
        qint64 lido_em = 0;     // ns since 1970
        QString nome;
        QString nascimento;  // as typed
        QString telefone;    // as typed
        QString cpf;         // as typed
        QVector<Item> itens;
    };
    // What the index holds of the record in folder `pasta` (as of the last atualizar), or
    // nullptr when that folder has no record.
    const Registro* registro(const QString& pasta) const;

private:
    void carregar_arquivo();
    void gravar_arquivo() const;

    QString m_base;
    qint64 m_margem;
    QHash<QString, Registro> m_registros;  // by folder name
    bool m_carregado = false;
    bool m_aproveitado = false;
    int m_lidos = 0;
};

// Reads one record's bytes into `r` (name, birth date, telephone and appointments). Entries that are not objects
// or whose `data` is not a real YYYY-MM-DD date are left out, as the agenda's modal does.
void ler_registro(const QByteArray& bytes, const QString& slug, Indice::Registro& r);

}  // namespace indice_agenda
