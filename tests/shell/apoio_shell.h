/*
 * Builds, starts and inspects a whole clinic program for the shell tests. The constructor can
 * write preferences, which must be on disk before iniciar() starts the program. Until iniciar()
 * has run, app is null, so botao() and texto() can't be used.
 */
#pragma once

#include "abridor_teste.h"
#include "apoio.h"
#include "clinica_desktop/main_app.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

// A started clinic program on a temporary resource base, with its deferred set-ups run.
struct AppTeste {
    // Declared before app, so the program is destroyed while its folder and opener still exist.
    apoio::BaseTemporaria base;
    apoio::AbridorTeste abridor;
    std::unique_ptr<MainApp> app;

    explicit AppTeste(const char* prefs = nullptr) {
        if (prefs) base.escrever(QStringLiteral("dados_local/config/app_prefs.json"), prefs);
    }
    MainApp& iniciar() {
        app = std::make_unique<MainApp>(base.caminho());
        app->_abridor = abridor.comando();
        app->iniciar();
        apoio::esperar(30);
        return *app;
    }
    QAbstractButton* botao(const QString& tela, const QString& id) const {
        return app->w<QAbstractButton>(tela, id);
    }
    QString texto(const QString& tela, const QString& id) const {
        auto* l = app->w<QLabel>(tela, id);
        return l ? l->text() : QString();
    }
    QByteArray prefs() const { return base.ler(QStringLiteral("dados_local/config/app_prefs.json")); }
};
