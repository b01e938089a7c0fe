#pragma once

// What a screen class gets from the program's shell (MainApp): the widgets of the screens,
// the message popups, the system's opener, the clinic's data. A screen's source includes this,
// never main_app.h nor another screen's header.

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

namespace dados {
class Clinica;
}
namespace indice_agenda {
class Indice;
}

namespace telas {

class Contexto {
public:
    virtual ~Contexto() = default;

    // The program's window (the parent of dialogs) and its resource base (the program's folder).
    virtual QWidget* janela() const = 0;
    virtual const QString& base() const = 0;
    // The screen named `nome`, built if it was not yet, or nullptr.
    virtual QWidget* tela(const QString& nome) const = 0;
    // The widget `widget_id` of the screen `screen_name`, or nullptr. Never throws.
    virtual QWidget* _w(const QString& screen_name, const QString& widget_id) const = 0;
    // A message popup (non-blocking; a click outside closes it); nullptr when none could be shown.
    virtual QWidget* _alert(const QString& titulo, const QString& msg) = 0;
    // Opens a file, folder or link with the system's opener, in the background; `ao_falhar`
    // runs on the window's thread when it could not (`iniciou`: the opener itself ran).
    virtual bool _abrir_com_sistema(const QString& caminho,
                                    std::function<void(const QString& erro, bool iniciou)> ao_falhar) = 0;
    // Brings the screen `id_tela` into view.
    virtual void mudar_tela(const QString& id_tela) = 0;
    // The object whose slots the layouts name (a screen's own bindings call them by name).
    virtual QObject* alvo_das_acoes() = 0;
    // Runs `f` once on the window's thread after `segundos`; 0 means the next frame.
    virtual void agendar(double segundos, std::function<void()> f) = 0;
    // Whether the screen `nome` has been built (its layout loaded), without building it.
    virtual bool tela_construida(const QString& nome) const = 0;
    // The message popup for a file made but not opened (where it is; `oferecer_pasta`: with a
    // button that opens its folder).
    virtual void _avisar_arquivo_nao_aberto(const QString& titulo, const QString& arquivo, bool oferecer_pasta) = 0;
    // Shows `aviso` (when not empty) and runs `seguir` once it is closed; else runs it now.
    virtual void _avisar_e_seguir(const QString& titulo, const QString& aviso, const std::function<void()>& seguir) = 0;

    // ---- the patient the screens act on
    // The patient of the first active-patient slot that is set (chart, registry, form).
    virtual QString _paciente_atual() const = 0;
    // The chart's patient and the agenda's chosen one (folder names; empty: none).
    virtual QString paciente_do_odontograma() const = 0;
    virtual QString paciente_da_agenda() const = 0;
    virtual void definir_paciente_da_agenda(const QString& pasta) = 0;
    // The program's active patient (paciente_ativo: the budget's and the documents').
    virtual QString paciente_ativo_atual() const = 0;
    // The registry's chosen patient (a folder name; empty: none).
    virtual QString paciente_do_cadastro() const = 0;
    virtual void definir_paciente_do_cadastro(const QString& pasta) = 0;
    // The label of a patient's folder as the lists show it (with what tells namesakes apart).
    virtual QString _rotulo_paciente(const QString& pasta) = 0;
    virtual QStringList _rotulos_pacientes(const QStringList& pastas) = 0;
    // The red line of the medical history's alerts under the patient's name on screen
    // `tela_nome` (hidden for an empty `slug`).
    virtual void _anamnese_mostrar(const QString& tela_nome, const QString& slug) = 0;
    // Draws the odontogram screen as it is now into the PNG `arquivo` (for a record saved
    // without its picture); false when it could not.
    virtual bool desenhar_odontograma(const QString& arquivo) = 0;

    // The clinic's data.
    virtual dados::Clinica& dados() = 0;
    // The patients and their appointments, up to date, with a busy pointer while many records
    // are read.
    virtual indice_agenda::Indice& _ag_indice_atualizado(bool* mudou = nullptr) = 0;
    // The same as last brought up to date, or null before the first time.
    virtual indice_agenda::Indice* pacientes_e_consultas_como_estao() const = 0;

protected:
    Contexto() = default;
    Contexto(const Contexto&) = default;
    Contexto& operator=(const Contexto&) = default;
};

}  // namespace telas
