#pragma once

// The clinic's data kept in the data folder: every file, format, key order, lock and fence as
// the store functions of core/ keep them.

#include "clinica_desktop/dados/clinica.h"

#include <memory>

namespace dados {

class ClinicaPasta final : public Clinica {
public:
    explicit ClinicaPasta(QString base);
    ~ClinicaPasta() override;

    config_clinica::ConfigClinica configuracao() const override;
    config_clinica::ConfigClinica gravar_configuracao(const config_clinica::ConfigClinica& mostrada,
                                                      const config_clinica::ConfigClinica& nova) override;
    QByteArray logo() const override;
    bool tem_logo() const override;
    void gravar_logo(const QString& arquivo) override;
    void remover_logo() override;
    mensagens::Modelos modelos_de_mensagem() const override;
    mensagens::Modelos gravar_modelos_de_mensagem(const mensagens::Modelos& modelos) override;
    std::optional<core::Json> ficha(const QString& paciente) const override;
    core::Json alterar_ficha(const QString& paciente, bool criar_se_ausente,
                             const std::function<void(core::Json& ficha)>& alterar) override;
    indice_agenda::Indice& pacientes_e_consultas(const std::function<void(int n)>& antes_de_ler = {},
                                                            bool* mudou = nullptr) override;

private:
    QString m_base;
    std::unique_ptr<indice_agenda::Indice> m_indice;  // made on its first use
};

}  // namespace dados
