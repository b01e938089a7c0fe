/*
 * Answers the clinic's calls by building a path from m_base and handing the work to the store
 * functions, which do the reading, locking and writing. Failed reads of the settings, logo,
 * templates or a single record end here in an empty or default result, while exceptions from
 * writes and from the index update go on to the caller. The state shared between calls is m_base,
 * fixed at construction, and m_indice, which pacientes_e_consultas makes once and then keeps up to
 * date.
 */
#include "clinica_desktop/dados/pasta/clinica_pasta.h"

#include "clinica_desktop/cadastros.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/storage_ficha.h"
#include "comum/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <utility>

namespace dados {

ClinicaPasta::ClinicaPasta(QString base) : m_base(std::move(base)) {}

// Defined here, where indice_agenda.h is included: the header only declares Indice, and m_indice's
// unique_ptr needs the full type to delete it.
ClinicaPasta::~ClinicaPasta() = default;

config_clinica::ConfigClinica ClinicaPasta::configuracao() const {
    try {
        return config_clinica::ler_config(config_clinica::clinica_json_path(m_base));
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[CONFIG] Falha ao ler clinica.json: %1").arg(QString::fromUtf8(e.what())));
        return {};
    }
}

config_clinica::ConfigClinica ClinicaPasta::gravar_configuracao(const config_clinica::ConfigClinica& mostrada,
                                                              const config_clinica::ConfigClinica& nova) {
    return config_clinica::gravar_config_do_formulario(config_clinica::clinica_json_path(m_base), mostrada, nova);
}

QByteArray ClinicaPasta::logo() const {
    try {
        QFile f(config_clinica::logo_png_path(m_base));
        // A missing or unreadable file gives empty bytes without a log line; only a failure to get
        // the path is logged.
        if (!QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    } catch (const std::exception& e) {  // the config folder cannot be made
        comum::log_linha(QStringLiteral("[CONFIG] %1").arg(QString::fromUtf8(e.what())));
        return {};
    }
}

bool ClinicaPasta::tem_logo() const {
    try {
        // Existence alone is tested, so true does not promise that logo() returns bytes.
        return QFileInfo::exists(config_clinica::logo_png_path(m_base));
    } catch (const std::exception&) {
        return false;
    }
}

void ClinicaPasta::gravar_logo(const QString& arquivo) {
    // Works from m_base alone; touching m_indice here would break the promise that this may run on
    // its own thread.
    config_clinica::gravar_logo(arquivo, config_clinica::logo_png_path(m_base));
}

void ClinicaPasta::remover_logo() { config_clinica::remover_logo(config_clinica::logo_png_path(m_base)); }

mensagens::Modelos ClinicaPasta::gravar_modelos_de_mensagem(const mensagens::Modelos& modelos) {
    return mensagens::gravar(mensagens::caminho(m_base), modelos);
}

mensagens::Modelos ClinicaPasta::modelos_de_mensagem() const {
    QString erro;
    mensagens::Modelos m;
    try {
        m = mensagens::ler_ou_padrao(mensagens::caminho(m_base), &erro);
    } catch (const std::exception& e) {  // the config folder cannot be made
        erro = QString::fromUtf8(e.what());
        m = mensagens::padrao();
    }
    // Both kinds of failure meet here, the one reported through erro and the one thrown, so either
    // leaves one log line.
    if (!erro.isEmpty()) comum::log_linha(QStringLiteral("[CONFIG] Falha ao ler mensagens.json: %1").arg(erro));
    return m;
}

std::optional<core::Json> ClinicaPasta::ficha(const QString& paciente) const {
    if (paciente.isEmpty()) return std::nullopt;
    // Read as it is, without creating anything: a list may name a folder that is gone.
    storage::FichaLida lida;
    try {
        lida = storage::ler_ficha(
            storage::caminho_dados(m_base, {QStringLiteral("pacientes"), paciente, QStringLiteral("ficha.json")}));
    } catch (const std::exception&) {  // the data folder is out of reach
        return std::nullopt;
    }
    if (lida.estado != storage::EstadoFicha::objeto) return std::nullopt;
    // lida.dados is a member of a local, which a plain return would copy, hence the explicit move.
    return std::move(lida.dados);
}

core::Json ClinicaPasta::alterar_ficha(const QString& paciente, bool criar_se_ausente,
                                       const std::function<void(core::Json& ficha)>& alterar) {
    // The patient's folder as the lists name it (created when missing), and its record.
    const QString caminho = QDir(cadastros::pasta_paciente(m_base, paciente)).filePath(QStringLiteral("ficha.json"));
    // The callback goes down to the store function so that reading, changing and writing share one
    // lock; calling ficha() first and saving later could overwrite another computer's change.
    return storage::alterar_ficha(caminho, criar_se_ausente ? storage::SeAusente::criar : storage::SeAusente::recusar,
                                  alterar);
}

indice_agenda::Indice& ClinicaPasta::pacientes_e_consultas(const std::function<void(int n)>& antes_de_ler, bool* mudou) {
    if (!m_indice) m_indice = std::make_unique<indice_agenda::Indice>(m_base);
    // The update runs on every call, whether or not the caller asked for mudou. The reference
    // returned is to the same index each time and lasts as long as this object.
    const bool m = m_indice->atualizar(antes_de_ler);
    if (mudou) *mudou = m;
    return *m_indice;
}

std::unique_ptr<Clinica> abrir_pasta(const QString& base) { return std::make_unique<ClinicaPasta>(base); }

}  // namespace dados
