// The tooth marker: its drawing and its release rule.

#include "clinica_desktop/widgets/hotspot_button.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using widgets::HotspotButton;

QImage desenho(HotspotButton& b) {
    QImage img(b.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    b.render(&img, {}, {}, QWidget::DrawChildren);
    return img;
}

TEST(HotspotButton, ValoresIniciaisEDesenho) {
    HotspotButton b;
    EXPECT_TRUE(b.indicator_visible());
    EXPECT_FALSE(b.hovered());
    EXPECT_EQ(b.base_d(), 10.0);
    EXPECT_EQ(b.hover_extra(), 3.0);
    EXPECT_EQ(b.color_rgba(), QColor::fromRgbF(0.05f, 0.55f, 1.0f, 0.6f));

    b.resize(28, 28);
    b.set_base_d(12);
    b.set_hover_extra(4);
    // 12 px across normally, 16 px under the pointer, centred in the box; nothing when hidden.
    struct Caso {
        bool visivel, sob_ponteiro;
        int x_dentro;  // a pixel on the centre row inside the circle's edge
        int x_fora;    // the first one outside it
    };
    for (const Caso& c : {Caso{true, false, 9, 7}, Caso{true, true, 7, 5}}) {
        b.set_indicator_visible(c.visivel);
        b.set_hovered(c.sob_ponteiro);
        const QImage img = desenho(b);
        EXPECT_GT(img.pixelColor(14, 14).alpha(), 140) << c.sob_ponteiro;
        EXPECT_GT(img.pixelColor(c.x_dentro, 14).alpha(), 100) << c.sob_ponteiro;
        EXPECT_EQ(img.pixelColor(c.x_fora, 14).alpha(), 0) << c.sob_ponteiro;
        EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);
    }
    b.set_indicator_visible(false);
    const QImage vazio = desenho(b);
    EXPECT_EQ(vazio.pixelColor(14, 14).alpha(), 0);
}

TEST(HotspotButton, DenteAnotadoMesmoTamanhoOutraCor) {
    HotspotButton b;
    b.resize(28, 28);
    b.set_base_d(12);
    b.set_anotacoes(3);
    EXPECT_EQ(b.anotacoes(), 3);
    const QImage img = desenho(b);
    // Orange in the middle, nothing beyond the usual 12 px circle; the layout's colour kept.
    const QColor meio = img.pixelColor(14, 14);
    EXPECT_GT(meio.red(), 200);
    EXPECT_LT(meio.blue(), 80);
    EXPECT_EQ(meio.alpha(), 255);
    EXPECT_EQ(img.pixelColor(7, 14).alpha(), 0);
    EXPECT_EQ(b.color_rgba(), QColor::fromRgbF(0.05f, 0.55f, 1.0f, 0.6f));
    // From the edge inwards, on the picture's white: a dark outline, then the white ring, then
    // the orange; the ring shows on white because the outline is around it.
    QImage sobre_branco(img.size(), QImage::Format_ARGB32);
    sobre_branco.fill(Qt::white);
    {
        QPainter p(&sobre_branco);
        p.drawImage(0, 0, img);
    }
    auto luz = [&](int x) { return qGray(sobre_branco.pixel(x, 14)); };
    EXPECT_LT(luz(8), 110);   // outline, at the circle's edge (x = 8 to 20)
    EXPECT_GT(luz(10), 200);  // white ring
    EXPECT_LT(qBlue(sobre_branco.pixel(12, 14)), 80);  // orange inside
    EXPECT_LT(luz(19), 110);
    EXPECT_GT(qGray(sobre_branco.pixel(6, 14)), 250);  // outside: the white picture
    // Hidden markers stay hidden, treated or not; back to none is the plain marker.
    b.set_indicator_visible(false);
    EXPECT_EQ(desenho(b).pixelColor(14, 14).alpha(), 0);
    b.set_indicator_visible(true);
    b.set_anotacoes(0);
    EXPECT_GT(desenho(b).pixelColor(14, 14).blue(), 200);
}

// A window with a marker at (50, 50) and a plain button beside it.
struct Cena {
    QWidget janela;
    HotspotButton* marcador;
    QPushButton* vizinho;
    QList<HotspotButton*> chamados;
    Cena() {
        janela.resize(200, 200);
        marcador = new HotspotButton(&janela, [this](HotspotButton* b) { chamados << b; });
        marcador->setGeometry(50, 50, 28, 28);
        vizinho = new QPushButton(QStringLiteral("x"), &janela);
        vizinho->setGeometry(120, 50, 40, 28);
        janela.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
    }
};

TEST(HotspotButton, SoltarDentroDaCaixaChamaOCallback) {
    struct Caso {
        const char* nome;
        bool indicador;
        QWidget* (*origem)(Cena&);
        QPoint inicio, fim;  // in window coordinates
        bool chama;
    };
    auto marcador = [](Cena& c) -> QWidget* { return c.marcador; };
    auto vizinho = [](Cena& c) -> QWidget* { return c.vizinho; };
    auto janela = [](Cena& c) -> QWidget* { return &c.janela; };
    const Caso casos[] = {
        {"clique no centro", true, marcador, {64, 64}, {64, 64}, true},
        {"canto da caixa, fora do circulo", true, marcador, {51, 51}, {51, 51}, true},
        {"marcador escondido", false, marcador, {64, 64}, {64, 64}, true},
        {"comeca fora e termina no marcador", true, janela, {10, 10}, {60, 60}, true},
        {"comeca noutro botao e termina no marcador", true, vizinho, {130, 60}, {60, 60}, true},
        {"comeca no marcador e termina fora", true, marcador, {64, 64}, {100, 100}, false},
        {"fora", true, janela, {10, 10}, {10, 10}, false},
    };
    for (const Caso& c : casos) {
        Cena cena;
        cena.marcador->set_indicator_visible(c.indicador);
        QWidget* w = c.origem(cena);
        QTest::mousePress(w, Qt::LeftButton, {}, w->mapFrom(&cena.janela, c.inicio));
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFrom(&cena.janela, c.fim));
        EXPECT_EQ(cena.chamados.size(), c.chama ? 1 : 0) << c.nome;
        if (c.chama && !cena.chamados.isEmpty()) {
            EXPECT_EQ(cena.chamados.first(), cena.marcador) << c.nome;
        }
    }
}

TEST(HotspotButton, CallbackQueApagaOMarcadorNaoQuebra) {
    Cena cena;
    cena.marcador->set_callback([&](HotspotButton* b) { delete b; });
    QTest::mouseClick(cena.marcador, Qt::LeftButton, {}, QPoint(14, 14));
    EXPECT_EQ(cena.janela.findChildren<HotspotButton*>().size(), 0);
}

}  // namespace
