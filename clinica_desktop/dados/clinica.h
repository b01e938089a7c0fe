#pragma once

// The clinic's data, as one object: made once at start for the data folder chosen, and handed
// to the screens. Its methods speak of the clinic's things (the clinic's settings, a patient's
// record, the patients and their appointments), never of files, so that another engine can
// stand behind the same calls. The data folder engine is dados/pasta/clinica_pasta.h.
//
// Screens move onto it one by one; what has not moved yet still calls the store functions of
// core/ with the resource base.

#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/mensagens.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace indice_agenda {
class Indice;
}

namespace dados {

class Clinica {
public:
    virtual ~Clinica() = default;
    Clinica() = default;
    Clinica(const Clinica&) = delete;
    Clinica& operator=(const Clinica&) = delete;

    // The clinic's settings; empty texts when they cannot be read (logged as
    // "[CONFIG] Falha ao ler clinica.json: ...").
    virtual config_clinica::ConfigClinica configuracao() const = 0;
    // Saves the settings form: `nova` as typed over `mostrada`, what the form showed, so a field
    // the user did not touch keeps another computer's change. Returns what is now stored.
    // Raises when it cannot be written (nothing changed).
    virtual config_clinica::ConfigClinica gravar_configuracao(const config_clinica::ConfigClinica& mostrada,
                                                              const config_clinica::ConfigClinica& nova) = 0;

    // The clinic's logo as stored (a PNG), or empty bytes when there is none or it cannot be read.
    virtual QByteArray logo() const = 0;
    // Whether a logo is stored (readable or not).
    virtual bool tem_logo() const = 0;
    // Stores the picture of the file `arquivo` (PNG or JPEG the user chose) as the logo, made
    // smaller to what the documents need. Raises with the reason when it cannot (nothing changed).
    // Safe to call from a thread of its own.
    virtual void gravar_logo(const QString& arquivo) = 0;
    // Removes the logo; raises when it cannot (core::ArquivoOcupado when another computer holds it).
    virtual void remover_logo() = 0;

    // The WhatsApp message templates; the default ones where they cannot be read (logged as
    // "[CONFIG] Falha ao ler mensagens.json: ...").
    virtual mensagens::Modelos modelos_de_mensagem() const = 0;
    // Saves the templates; returns them as stored (an emptied one is its default again). Raises
    // when they cannot be written.
    virtual mensagens::Modelos gravar_modelos_de_mensagem(const mensagens::Modelos& modelos) = 0;
    // The record of the patient `paciente` (a patient's folder name) as it is stored, or
    // nothing when there is none or it cannot be read. Creates nothing.
    virtual std::optional<core::Json> ficha(const QString& paciente) const = 0;
    // Changes the record of the patient `paciente` (a folder name): `alterar` gets the record
    // as it is under its lock and changes only its own keys; the whole record is then written
    // in one step (another computer's changes of other keys are kept). A patient without a
    // record gets one holding only what `alterar` wrote when `criar_se_ausente`; otherwise (and
    // for a record that is unreadable, or that should be there and is not) it raises
    // storage::FichaAusente or FichaIlegivel and writes nothing. Returns the record written.
    virtual core::Json alterar_ficha(const QString& paciente, bool criar_se_ausente,
                                     const std::function<void(core::Json& ficha)>& alterar) = 0;
    // Every patient's identification and appointments, brought up to date with what is stored
    // (see indice_agenda.h). `antes_de_ler(n)` is called before n records have to be read;
    // `mudou`, when given, tells whether anything changed since the last call.
    virtual indice_agenda::Indice& pacientes_e_consultas(const std::function<void(int n)>& antes_de_ler = {},
                                                            bool* mudou = nullptr) = 0;
};

// The data folder engine for the program whose resource base is `base` (the data folder is
// the one storage::raiz_dados decides for it).
std::unique_ptr<Clinica> abrir_pasta(const QString& base);

}  // namespace dados
