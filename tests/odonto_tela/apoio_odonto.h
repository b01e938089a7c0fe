/*
 * Starts the real program on a temporary base folder whose preferences select a consulting room,
 * and gives tests short ways to reach the odontogram's widgets. The preferences are written before
 * the program is created, because they decide its first screen. Every lookup goes through the
 * running program, so none may be used before it has been started.
 */
#pragma once

#include "abridor_teste.h"
#include "apoio.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/main_app.h"
#include "clinica_desktop/widgets/hotspot_button.h"

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

// The clinic program started in a consulting room, so the odontogram is the current screen.
struct Odonto {
    // Declared before the program, so it is destroyed after it: the folder outlives its user.
    apoio::BaseTemporaria base;
    apoio::AbridorTeste abridor;
    std::unique_ptr<MainApp> app;
    const QString tela = QStringLiteral("odontogramapage");

    // Pass false to change files in the base first, such as removing a chart picture, then call
    // iniciar().
    explicit Odonto(bool iniciar_ja = true) {
        base.escrever(QStringLiteral("dados_local/config/app_prefs.json"),
                      R"({"ambiente": "consultorio", "consultorio": "sala 1", "remember_last": true})");
        if (iniciar_ja) iniciar();
    }
    MainApp& iniciar() {
        app = std::make_unique<MainApp>(base.caminho());
        app->_abridor = abridor.comando();
        app->iniciar();
        apoio::esperar(60);
        return *app;
    }
    template <typename T = QWidget>
    T* w(const char* id) const {
        return app->w<T>(tela, QString::fromLatin1(id));
    }
    QList<widgets::HotspotButton*> marcadores() const {
        return w("overlay_container")->findChildren<widgets::HotspotButton*>(Qt::FindDirectChildrenOnly);
    }
    // Null when the current arch has no such tooth.
    widgets::HotspotButton* marcador(const QString& codigo) const {
        return w("overlay_container")->findChild<widgets::HotspotButton*>(QStringLiteral("odo_dente_") + codigo);
    }
    QListView* lista() const { return w<QListView>("lista_marcacoes"); }
    // Texts of the annotation list's rows, in order.
    QStringList linhas() const {
        QStringList textos;
        const QAbstractItemModel* m = lista()->model();
        // A list without a model gives no rows.
        for (int i = 0; m && i < m->rowCount(); ++i) textos << m->index(i, 0).data().toString();
        return textos;
    }
    // Clicks the middle of row `i` of the annotation list.
    void clicar_linha(int i) const {
        const QRect r = lista()->visualRect(lista()->model()->index(i, 0));
        // visualRect() uses viewport coordinates, so the click goes to the viewport.
        QTest::mouseClick(lista()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Null while no tooth popup exists.
    QDialog* popup_dente() const { return app->janela()->findChild<QDialog*>(QStringLiteral("odo_popup_dente")); }
    // Adds an annotation through the tooth popup.
    void anotar(const QString& codigo, const QString& texto);
};
