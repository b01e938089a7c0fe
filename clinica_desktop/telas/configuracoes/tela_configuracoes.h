#pragma once

// The clinic's settings screen ("configpage", layout kv/configpage.ui): the form over the
// clinic's settings, the logo (its preview, the chooser, the import of the chosen picture in
// the background, its removal) and the WhatsApp message templates. The backup part of the same
// screen is wired by the shell, which runs the backups.

#include "clinica_desktop/core/config_clinica.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QThread;
class QWidget;

namespace telas {

class Contexto;

class TelaConfiguracoes : public QObject {
    Q_OBJECT
public:
    explicit TelaConfiguracoes(Contexto& ctx, QObject* parent = nullptr);
    ~TelaConfiguracoes() override;

    // Once the screen is built: its inputs and buttons, then the form filled.
    void preparar();
    // Reads the settings file only to report it when unreadable, as loading the form does;
    // used at start while the screen waits for its first use.
    void verificar_arquivo() const;

    // The form shows the stored settings and templates.
    void carregar_form();
    // Saves the form and the templates, and says so.
    void salvar_form();

    // The logo: the chosen file imported (checked first; the busy pointer while it runs), the
    // preview read again from what is stored, the removal.
    void logo_escolhido(const QString& arquivo);
    void atualizar_logo();
    void remover_logo();
    void abrir_seletor_de_logo();
    // Where the logo chooser opens: the pictures folder, the desktop, home, the program's folder.
    QString pasta_inicial_do_logo() const;

    // Waits for an import of the logo still running (the program is closing).
    void esperar();

    // The logo chooser while it is open, and the import while it runs (for tests).
    QPointer<QWidget> _logo_popup;
    QPointer<QThread> _thread_logo;

private:
    template <typename T>
    T* widget(const QString& id) const;
    void ligar_mensagens();
    void carregar_mensagens();
    // Raises when the templates cannot be written.
    void salvar_mensagens();

    Contexto& m_ctx;
    // The inputs, taken when the screen is wired (null when the layout lacks them).
    QPointer<QWidget> m_nome_clinica, m_telefone, m_email, m_endereco, m_nome_dentista, m_cro;
    QPointer<QWidget> m_logo_img;
    // The settings as the form last showed them: a save keeps another computer's change of a
    // field the user did not touch here.
    config_clinica::ConfigClinica m_mostrada;
};

}  // namespace telas
