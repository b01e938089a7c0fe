#pragma once

// MainApp: the one object the clinic program's layouts talk to. It owns the window, the
// screens and the app-wide state, and coordinates the feature modules. Its methods are
// implemented in one source file per screen group (main_app_<area>.cpp); operations that
// layouts bind are slots so the layout binder can call them by name.

#include "comum/layouts.h"
#include "comum/theme.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;

namespace telas {
class Tela;
}

class MainApp : public QObject {
    Q_OBJECT

public:
    // `base` is the resource base: kv/, imagens_odonto/, icones/, bin/ and dados_local/.
    explicit MainApp(QString base, QObject* parent = nullptr);
    ~MainApp() override;

    const QString& base() const { return m_base; }
    QWidget* janela() const { return m_janela; }
    QWidget* raiz() const { return m_raiz; }
    comum::Layouts* layouts() const { return m_layouts.get(); }

    // build(), puts its root in the window, shows the window and runs on_start().
    void iniciar();
    // Builds the content of the window (see the start-up sequence in main_app.cpp).
    QWidget* build();
    void on_start();
    void on_stop();

    // Loads kv/<nome>.ui; prints the warning line when missing.
    QWidget* load_kv(const QString& nome);

    // The widget `widget_id` of the screen `screen_name`, or nullptr. Never throws.
    QWidget* _w(const QString& screen_name, const QString& widget_id) const;
    template <typename T>
    T* w(const QString& screen_name, const QString& widget_id) const {
        return qobject_cast<T*>(_w(screen_name, widget_id));
    }
    // The screen named `nome` (a screen of `sm`, or the menu), or nullptr.
    QWidget* tela(const QString& nome) const;
    // Adds a new screen of `classe` under `nome` to the screen manager.
    QWidget* adicionar_tela(const QString& classe, const QString& nome);
    QString tela_atual() const;

    // Runs `f` once on the UI thread after `segundos`; 0 means the next frame.
    void agendar(double segundos, std::function<void()> f);

    // ---- active patient ------------------------------------------------------------
    QString _paciente_atual() const;

    // ---- message popups (non-blocking; a click outside closes them) ----------------
    QWidget* _alert(const QString& titulo, const QString& msg);
    QWidget* _popup_erro(const QString& titulo, const QString& mensagem);
    QWidget* _popup_info(const QString& titulo, const QString& mensagem);

    // ---- working environment -------------------------------------------------------
    void aplicar_menu_por_ambiente();
    void _init_ambiente_select();
    void escolher_recepcao();
    void escolher_consultorio(const QString& sala);
    void _entrar_recepcao();
    void _entrar_consultorio(const QString& sala);

    // ---- deferred set-ups of the feature screens (run on the first frame) -----------
    void _setup_odontograma();
    void _wire_config_page();
    void _apply_cadastros_footer();
    void _ag_setup();

    // ---- calculator bridge hooks ----------------------------------------------------
    void _atualizar_posicao_exe();

    // ---- helpers of the feature groups (non-slot), by group --------------------------
    // -- patient form
    // The name to show for a patient slug: the record's `nome`, trimmed, or the title form of
    // the slug when there is none (maria_da_silva -> Maria Da Silva); empty for an empty slug.
    QString _get_display_patient_name(const QString& paciente_slug) const;

    // -- odontogram

    // -- agenda

    // -- registry

    // -- clinic settings

    // -- reports

    // -- budget

public Q_SLOTS:
    // Operations bound by the layouts, by screen group. Each group keeps to its section.
    // -- shell and environments
    void mudar_tela(const QString& id_tela);
    QString caminho_recurso(const QString& caminho) const;
    void trocar_ambiente();
    void _on_lembrar_toggle(bool ativo);

    // -- patient form (ficha_)
    void ficha_salvar();
    void limpar_form_ficha();

    // -- odontogram (odonto_)

    // -- agenda (ag_)

    // -- registry (cad_)

    // -- clinic settings (config_)

    // -- reports (history PDF popup)

    // -- budget and calculator bridge

public:
    // ---- state (see each feature for its meaning) -----------------------------------
    QString title;
    QStackedWidget* sm = nullptr;
    comum::Theme theme;

    // Active-patient slots; an empty text means none.
    QString paciente_ativo;
    QString _odo_paciente_atual;
    QString _cad_paciente_sel;
    QString _ag_paciente_sel;

    // ---- patient form state ----------------------------------------------------------

    // ---- odontogram state ------------------------------------------------------------

    // ---- agenda state ------------------------------------------------------------------

    // ---- registry state ----------------------------------------------------------------

    // ---- clinic settings and reports state ----------------------------------------------

    // ---- budget state ------------------------------------------------------------------

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QWidget* popup_base(const QString& titulo, int largura, int altura);

    QString m_base;
    QPointer<QWidget> m_janela;
    QPointer<QWidget> m_raiz;
    std::unique_ptr<comum::Layouts> m_layouts;
};
