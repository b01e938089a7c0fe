#pragma once

// The clinic's WhatsApp messages: the texts the front desk sends to confirm an appointment and
// to greet a birthday, kept in dados_local/config/mensagens.json beside clinica.json (whose
// keys other readers fix), their placeholders, and the wa.me link that carries one of them.
//
// Nothing here sends anything: the link is handed to the system's opener, and the browser or
// the WhatsApp application shows the message ready to be sent by the receptionist.

#include "clinica_desktop/core/json_io.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace mensagens {

// A minor's messages go to the guardian and speak to the guardian about the patient, so each
// message has a second text for that case; a clinic that changed only the first keeps it for
// adults and gets the default guardian text.
struct Modelos {
    QString confirmacao;              // to confirm an appointment
    QString aniversario;              // "Enviar parabéns"
    QString confirmacao_responsavel;  // the confirmation sent to a patient's guardian
    QString aniversario_responsavel;  // the birthday greeting sent to a patient's guardian
    // The confirmation or the birthday text for a message that goes to the guardian or not.
    const QString& da_confirmacao(bool para_responsavel) const {
        return para_responsavel ? confirmacao_responsavel : confirmacao;
    }
    const QString& do_aniversario(bool para_responsavel) const {
        return para_responsavel ? aniversario_responsavel : aniversario;
    }
};

// The texts used when the file or one of its keys is missing or empty.
Modelos padrao();

// dados_local/config/mensagens.json (the config folder is created).
QString caminho(const QString& base);

// The templates in `caminho`: the defaults when the file does not exist, the file's texts
// over them otherwise (a missing, empty or non-text key keeps its default). Raises
// std::runtime_error, with the reason, when the file exists but is not a readable JSON object.
Modelos ler(const QString& caminho);
// The same, never raising: the defaults when the file cannot be read, with the reason in
// `erro` (left alone otherwise).
Modelos ler_ou_padrao(const QString& caminho, QString* erro = nullptr);

// Writes every template (an empty one as its default), atomically and under the file's lock.
// Returns what was written. Raises on failure (core::ArquivoOcupado when another computer
// holds the lock).
Modelos gravar(const QString& caminho, const Modelos& m);

// What fills the placeholders.
struct Dados {
    QString nome;     // the patient's name as shown
    QString clinica;  // nome_clinica of the settings (empty: "nossa clínica")
    QString data;     // dd/mm/aaaa
    QString hora;     // HH:MM
    QString idade;    // the age completed this year, e.g. "40"
    QString responsavel;  // the guardian's name, when the message goes to the guardian
};

// The placeholders a template may use, for the settings screen: "{nome}" and the rest.
QStringList marcadores();

// `modelo` with every known placeholder replaced, in one pass (a name holding "{hora}" stays
// as it is). {primeiro_nome} is the name's first word, {responsavel} the guardian's first
// name. Unknown braces are left as typed.
QString preencher(const QString& modelo, const Dados& d);

// Whom a patient's message goes to: the guardian when the patient is a minor (or has a
// guardian and no telephone of their own) and the guardian has a name; the patient otherwise.
struct Destino {
    QString telefone;     // the number to use, as typed in the record
    QString responsavel;  // the guardian's name when the message goes to the guardian, else empty
    bool para_responsavel() const { return !responsavel.isEmpty(); }
    // Who answers that number, for the messages on screen: the patient's name as given, or
    // "Carla Sá (responsável por Ana Sá)".
    QString quem(const QString& nome_paciente) const;
    // Why the number cannot be used, from the reason telefone_br gives, told of the guardian's
    // number when it is the guardian's.
    QString motivo(const QString& motivo_do_numero) const;
};
// `ficha` is the patient's record, `hoje` decides who is a minor.
Destino destino(const core::Json& ficha, const QDate& hoje);

// https://wa.me/<numero>?text=<the text's UTF-8 percent-encoded>. `numero` is the
// international form of telefone_br (digits only). Line breaks become %0A (CR LF and CR too).
QString link_whatsapp(const QString& numero, const QString& texto);

}  // namespace mensagens
